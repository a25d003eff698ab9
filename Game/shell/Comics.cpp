/*
 * Shows a comics story over the scene. Load builds the frame from a fixed screen and reads a
 * comics XML of images, each with a path, audio and time, and subtitle ids; the pages are scaled
 * and only the first is visible. The fade-in starts once both Load and attachment have happened,
 * from whichever comes second, and plays the current page's sound a second after it ends. Close
 * fades out, destroys the comics and then runs the finish callback. While enabled it stops every
 * input event and the update walk, so nothing beneath reacts.
 */
#include "shell/Comics.h"

#include "AppLog.h"
#include "Application.h"
#include "Localization.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "shell/ClickAction.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <utility>

namespace ui = ZEL::fulcrum::ui;
namespace helpers = ZEL::fulcrum::helpers;
using ui::ReturnCodes;

namespace
{

constexpr const char* FRAME_SCREEN = "xml/screens/comics/comics.xml";
constexpr float PAGE_SCALE = 0.76f;
constexpr float FADE_SECONDS = 0.4f;
constexpr float SOUND_AFTER_SECONDS = 1.0f;
constexpr int EASING_LINEAR = 0;
// The next action waits for the whole fade.
constexpr float WAIT_FOR_IT = -1.0f;

void ReportMissing(int tag, const char* kind)
{
    ZEL::LogError(std::string("Comics: no ") + kind + " with tag " + std::to_string(tag) + " in " +
                  FRAME_SCREEN);
}

// A widget whose parent pointer is set but which is absent from that parent's children counts as
// detached.
bool IsAttached(const ui::CBaseWidget* widget)
{
    const ui::CBaseWidget* parent = widget->GetParent();
    if (parent == nullptr)
    {
        return false;
    }
    const std::vector<ui::CBaseWidget*>& children = parent->GetChildren();
    return std::find(children.begin(), children.end(), widget) != children.end();
}

} // namespace

CComics::~CComics() = default;

void CComics::Init()
{
    CBaseWidget::Init();
    m_FadeTarget = this;
    // Disabled until Load, so Update passes the walk on to the scene beneath.
    SetDisabled(true);
}

void CComics::Load(const std::string& path)
{
    // A fade queue already put on the comics goes with the children; the fade starts again below.
    RemoveAllChildren();
    // Reset so a new file can fade in again, even after an earlier Close.
    m_FadeStarted = false;
    m_Closing = false;
    m_Path = path;
    LoadFromFile(FRAME_SCREEN);

    m_Pages.clear();
    m_Subtitles.clear();
    m_PageSounds.clear();
    m_PageTimes.clear();

    // Enabled and taking touches, but hidden and transparent until the fade shows it.
    SetDisabled(false);
    SetCatchTouch(true);
    SetVisible(false);
    SetOpacity(0.0f);

    m_PagesContainer = GetChildByTag(TAG_PAGES, true);
    if (m_PagesContainer == nullptr)
    {
        ReportMissing(TAG_PAGES, "pages container");
    }
    // After the container lookup, which holds the pages, and before the subtitle text, which shows
    // the first subtitle read here.
    ReadComicsFile(path);

    m_CloseButton = dynamic_cast<ui::CButtonWidget*>(GetChildByTag(TAG_CLOSE, true));
    if (m_CloseButton != nullptr)
    {
        // A disabled button still reports its clicks; they must not close the comics again.
        SetClickAction(m_CloseButton, [this] { Close(); });
    }
    else
    {
        ReportMissing(TAG_CLOSE, "button");
    }

    m_SubtitleText = dynamic_cast<ui::CTextWidget*>(GetChildByTag(TAG_SUBTITLE, true));
    if (m_SubtitleText != nullptr)
    {
        // The first subtitle, or an empty text when the file has none.
        m_SubtitleText->SetText(m_Subtitles.empty() ? std::wstring() : m_Subtitles.front());
    }
    else
    {
        ReportMissing(TAG_SUBTITLE, "text");
    }

    m_CurrentPage = 0;
    m_Loaded = true;
    // Attached before it was loaded: the attachment could not start the fade.
    if (IsAttached(this))
    {
        StartFadeInOnce();
    }
}

void CComics::ReadComicsFile(const std::string& path)
{
    if (ZEL::g_Application == nullptr)
    {
        // Without the application or the file the comics has no pages or subtitles and
        // PlayPageSound plays nothing.
        return;
    }
    ZEL::CXMLResource* resource = ZEL::g_Application->GetResourceManager().GetXML(path);
    if (resource == nullptr)
    {
        return;
    }
    // The file has two top-level elements and no common root.
    const pugi::xml_document& document = resource->GetDocument();
    ui::CBaseWidget* holder = m_PagesContainer != nullptr ? m_PagesContainer : this;
    // Pages keep the file's order; an image without audio gets an empty sound name and one without
    // time gets 0.
    for (pugi::xml_node image : document.child("images").children("image"))
    {
        ui::CImageWidget* page = ui::CreateImageWidget();
        page->SetTexture(image.attribute("path").as_string());
        page->SetScaleF(PAGE_SCALE, PAGE_SCALE, PAGE_SCALE);
        // Only the first page shows; every later page starts hidden and transparent.
        if (!m_Pages.empty())
        {
            page->SetVisible(false);
            page->SetOpacity(0.0f);
        }
        holder->AddChild(page);
        m_Pages.push_back(page);
        m_PageSounds.emplace_back(image.attribute("audio").as_string());
        m_PageTimes.push_back(image.attribute("time").as_float(0.0f));
    }
    const ZEL::CLocalization& strings = ZEL::g_Application->GetLocalization();
    for (pugi::xml_node subtitle : document.child("subtitles").children("subtitle"))
    {
        m_Subtitles.push_back(strings.GetText(subtitle.attribute("id").as_string()));
    }
    // Released once read; the pages keep only the texture paths taken from it.
    resource->Release();
}

void CComics::OnAddedToParent()
{
    CBaseWidget::OnAddedToParent();
    // Attached before Load: Load starts the fade instead.
    if (m_Loaded)
    {
        StartFadeInOnce();
    }
}

void CComics::StartFadeInOnce()
{
    // A comics already closing never fades in again, and a second call does nothing.
    if (m_FadeStarted || m_Closing)
    {
        return;
    }
    m_FadeStarted = true;
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    queue->AddAction(helpers::CreateShowAction(m_FadeTarget, EASING_LINEAR, FADE_SECONDS, WAIT_FOR_IT));
    queue->AddAction(helpers::CreateSleepAction(SOUND_AFTER_SECONDS));
    queue->AddAction(helpers::CreateCallbackAction([this]() { PlayPageSound(); }));
    AddChild(queue);
}

void CComics::PlayPageSound() const
{
    // No pages, or a page past the sound list, plays nothing.
    if (m_CurrentPage >= 0 && static_cast<size_t>(m_CurrentPage) < m_PageSounds.size())
    {
        ZEL::PlayKnownSound(m_PageSounds[static_cast<size_t>(m_CurrentPage)]);
    }
}

void CComics::SetFinishCallback(Callback callback)
{
    m_FinishCallback = std::move(callback);
}

void CComics::Close()
{
    // A second Close does nothing; the button is disabled as well.
    if (m_Closing)
    {
        return;
    }
    m_Closing = true;
    if (m_CloseButton != nullptr)
    {
        m_CloseButton->SetDisabled(true);
    }
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    queue->AddAction(new helpers::CHideAction(FADE_SECONDS, m_FadeTarget, EASING_LINEAR, WAIT_FOR_IT));
    queue->AddAction(helpers::CreateCallbackAction(
        [this]()
        {
            // Moved out first: the callback may set a new one on this comics, or replace the scene
            // that holds it, which destroys the comics and this action with it.
            Callback finished = std::move(m_FinishCallback);
            m_FinishCallback = nullptr;
            Destroy();
            if (finished)
            {
                finished();
            }
        }));
    AddChild(queue);
}

// Children first; then nothing beneath the comics gets the event.
ReturnCodes CComics::OnMouseMove(const ZEL::Vector& position)
{
    CBaseWidget::OnMouseMove(position);
    return ui::RC_STOP;
}

ReturnCodes CComics::OnMouseDown(const ZEL::Vector& position, int button)
{
    CBaseWidget::OnMouseDown(position, button);
    return ui::RC_STOP;
}

ReturnCodes CComics::OnMouseUp(const ZEL::Vector& position, int button)
{
    CBaseWidget::OnMouseUp(position, button);
    return ui::RC_STOP;
}

ReturnCodes CComics::OnKeyDown(int key)
{
    CBaseWidget::OnKeyDown(key);
    return ui::RC_STOP;
}

ReturnCodes CComics::OnKeyUp(int key)
{
    CBaseWidget::OnKeyUp(key);
    return ui::RC_STOP;
}

ReturnCodes CComics::Update(float seconds)
{
    // Children update first, so the fade and close queues keep running.
    CBaseWidget::Update(seconds);
    // The scene beneath stands still while the story shows.
    return IsDisabled() ? ui::RC_CONTINUE : ui::RC_STOP;
}

CComics* CreateComics()
{
    return ui::CreateWidget<CComics>();
}
