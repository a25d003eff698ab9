#include "shell/SceneSplash.h"

#include "Application.h"
#include "Config.h"
#include "FileSystem.h"
#include "Resource.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "managers/ScenesManager.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;

namespace
{

constexpr float HOLD_TIME = 2.3f;
constexpr int PICTURE_COUNT = 5;
// ".jpeg" passes the file test but is no texture type: it is tried, and left out when it does not load.
constexpr const char* EXTENSIONS[] = {".jpg", ".png", ".jpeg"};
constexpr int EASING_LINEAR = 0;
constexpr float WHOLE_DURATION = -1.0f;

// A picture whose texture did not load would show the placeholder for the whole hold.
CImageWidget* LoadPicture(const std::string& path)
{
    CImageWidget* picture = ZEL::fulcrum::ui::CreateImageWidget();
    picture->SetTexture(path);
    const ZEL::CTextureResource* texture = picture->GetTextureResource();
    const ZEL::STexture* placeholder = ZEL::CTextureResource::GetPlaceholder()->GetTexture();
    // An unregistered type gives the placeholder itself, an undecodable file no texture or its texels.
    if (texture == nullptr || texture->GetTexture() == nullptr || texture->GetTexture() == placeholder)
    {
        picture->Destroy();
        return nullptr;
    }
    picture->SetOpacity(0.0f);
    return picture;
}

} // namespace

CSceneSplash::CSceneSplash() : m_HoldTime(HOLD_TIME) {}

CSceneSplash::~CSceneSplash() = default;

void CSceneSplash::Init()
{
    m_SequenceQueue = nullptr;
    RemoveAllChildren();
    m_Pictures.clear();
    BuildSequence();
}

void CSceneSplash::BuildSequence()
{
    ZEL::CFileSystem& files = g_Application->GetFileSystem();
    for (int n = 1; n <= PICTURE_COUNT; ++n)
    {
        for (const char* extension : EXTENSIONS)
        {
            const std::string path = "Branch/" + std::to_string(n) + extension;
            if (!files.FileExists(path))
            {
                continue;
            }
            if (CImageWidget* picture = LoadPicture(path))
            {
                m_Pictures.push_back(picture);
            }
        }
    }
    for (CImageWidget* picture : m_Pictures)
    {
        AddChild(picture);
    }

    m_SequenceQueue = helpers::CreateActionQueue();
    for (CImageWidget* picture : m_Pictures)
    {
        m_SequenceQueue->AddAction(
            new helpers::CShowAction(FADE_TIME, picture, EASING_LINEAR, WHOLE_DURATION));
        m_SequenceQueue->AddAction(new helpers::CSleepAction(m_HoldTime));
        m_SequenceQueue->AddAction(
            new helpers::CHideAction(FADE_TIME, picture, EASING_LINEAR, WHOLE_DURATION));
    }
    m_SequenceQueue->AddAction(helpers::CreateCallbackAction([this]() { GoToNextScene(); }));
    AddChild(m_SequenceQueue);
}

ReturnCodes CSceneSplash::OnMouseUp(const ZEL::Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    if (answer == ZEL::fulcrum::ui::RC_CONTINUE && m_SequenceQueue != nullptr)
    {
        m_SequenceQueue = m_SequenceQueue->SkipAction();
    }
    return ZEL::fulcrum::ui::RC_CONTINUE;
}

void CSceneSplash::GoToNextScene()
{
    // The callback is the sequence's last step: with an unknown next scene this one stays, and a click
    // then has nothing left to skip.
    m_SequenceQueue = nullptr;
    std::string name;
    g_Application->GetConfig().GetString("after_splash_scene", &name);
    ZEL::fulcrum::managers::GetScenesManager()->SwitchScene(name);
}

CSceneSplash* CreateSceneSplash()
{
    return ZEL::fulcrum::ui::CreateWidget<CSceneSplash>();
}
