#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_set>

namespace ZEL::fulcrum::ui
{

class CBaseWidget;

// Owns every widget made by a Create function. Destroy hands a widget over; DeletePending deletes what
// was handed over once per drawn frame, after the post-draw step, never during a walk. Has its own lock:
// the loading thread creates windows while the main thread destroys widgets.
class CWidgetRegistry
{
public:
    void Register(CBaseWidget* widget);
    // Moves a live widget to the delete queue; false (nothing queued) when it is not live.
    bool Release(CBaseWidget* widget);
    bool IsLive(const CBaseWidget* widget) const;
    // Deletes the queued widgets (persistent ones are only dropped), then asks the scenes manager for one
    // resource release. An empty queue asks for nothing.
    void DeletePending();

    std::size_t GetLiveCount() const;
    std::size_t GetPendingCount() const;

private:
    mutable std::mutex m_Mutex;
    std::unordered_set<const CBaseWidget*> m_Live;
    std::deque<CBaseWidget*> m_DeleteQueue;
};

extern CWidgetRegistry* g_WidgetRegistry;
// Creates the registry on first use, also from the loading thread.
CWidgetRegistry* GetWidgetRegistry();

// The Create idiom: construct, Init once, register.
template <class T> T* CreateWidget()
{
    T* widget = new T();
    widget->Init();
    GetWidgetRegistry()->Register(widget);
    return widget;
}

} // namespace ZEL::fulcrum::ui
