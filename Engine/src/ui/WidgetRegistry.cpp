#include "ui/WidgetRegistry.h"

#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"

namespace ZEL::fulcrum::ui
{

CWidgetRegistry* g_WidgetRegistry = nullptr;

CWidgetRegistry* GetWidgetRegistry()
{
    // The loading thread may be the first to ask.
    static std::once_flag created;
    std::call_once(created,
                   []
                   {
                       if (g_WidgetRegistry == nullptr)
                       {
                           g_WidgetRegistry = new CWidgetRegistry();
                       }
                   });
    return g_WidgetRegistry;
}

void CWidgetRegistry::Register(CBaseWidget* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Live.insert(widget);
}

bool CWidgetRegistry::Release(CBaseWidget* widget)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Live.erase(widget) == 0)
    {
        return false;
    }
    m_DeleteQueue.push_back(widget);
    return true;
}

bool CWidgetRegistry::IsLive(const CBaseWidget* widget) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live.count(widget) != 0;
}

void CWidgetRegistry::DeletePending()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_DeleteQueue.empty())
        {
            return;
        }
    }
    for (;;)
    {
        CBaseWidget* widget = nullptr;
        {
            // Not held while deleting: destructors release children into this queue.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_DeleteQueue.empty())
            {
                break;
            }
            widget = m_DeleteQueue.front();
            m_DeleteQueue.pop_front();
        }
        if (widget->IsPersistent())
        {
            continue;
        }
        // A parent the post-draw step did not visit (outside the drawn tree, or skipping it) may still
        // list the widget; its next walk would read freed memory.
        if (CBaseWidget* parent = widget->GetParent())
        {
            parent->ForgetChild(widget);
        }
        delete widget;
    }
    managers::GetScenesManager()->RequestResourceRelease();
}

std::size_t CWidgetRegistry::GetLiveCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live.size();
}

std::size_t CWidgetRegistry::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DeleteQueue.size();
}

} // namespace ZEL::fulcrum::ui
