#include "shell/TrophyWindow.h"

#include "Application.h"
#include "Localization.h"
#include "shell/Results.h"

CTrophyWindow* g_TrophyWindow = nullptr;

void CTrophyWindow::Init()
{
    CWindowWidget::Init();
    SetPersistent(true);
    SetShowSound("trophy");
}

void CTrophyWindow::OnHidden()
{
    if (ZEL::fulcrum::ui::CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    ShowNextQueuedTrophy();
}

void CTrophyWindow::SetTrophy(const std::string& id)
{
    const ZEL::CLocalization& strings = ZEL::g_Application->GetLocalization();
    m_TrophyId = id;
    m_Title = strings.GetText(id + "_title");
    m_Description = strings.GetText(id + "_description");
}
