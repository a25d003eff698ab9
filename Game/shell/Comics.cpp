#include "shell/Comics.h"

#include "ui/WidgetRegistry.h"

#include <utility>

using ZEL::fulcrum::ui::ReturnCodes;

CComics::~CComics() = default;

void CComics::Init()
{
    CBaseWidget::Init();
    SetDisabled(true);
}

ReturnCodes CComics::Update(float seconds)
{
    const ReturnCodes answer = CBaseWidget::Update(seconds);
    if (m_Finished)
    {
        return answer;
    }
    m_Finished = true;
    Callback finished = std::move(m_FinishCallback);
    m_FinishCallback = nullptr;
    // Destroyed before the callback runs, which may replace the scene that holds it.
    Destroy();
    if (finished)
    {
        finished();
    }
    return ZEL::fulcrum::ui::RC_CONTINUE;
}

void CComics::Load(const std::string& path)
{
    m_Path = path;
}

void CComics::SetFinishCallback(Callback callback)
{
    m_FinishCallback = std::move(callback);
}

CComics* CreateComics()
{
    return ZEL::fulcrum::ui::CreateWidget<CComics>();
}
