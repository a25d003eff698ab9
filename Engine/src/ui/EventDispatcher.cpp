#include "ui/EventDispatcher.h"

#include <cstddef>
#include <utility>

void CEventDispatcher::AddEventListener(int type, int priority, Listener listener)
{
    if (m_Listeners == nullptr)
    {
        m_Listeners = std::make_unique<ListenerTable>();
    }
    (*m_Listeners)[type][priority].push_back(std::move(listener));
}

void CEventDispatcher::DispatchEvent(const CEvent& event)
{
    if (m_Listeners == nullptr)
    {
        return;
    }
    auto byType = m_Listeners->find(event.type);
    if (byType == m_Listeners->end())
    {
        return;
    }
    // Listeners may add listeners, to any priority: only those present at entry are called, each list up to
    // its length at entry.
    std::map<int, std::vector<Listener>>& priorities = byType->second;
    std::vector<std::pair<int, std::size_t>> visits;
    visits.reserve(priorities.size());
    for (auto it = priorities.rbegin(); it != priorities.rend(); ++it)
    {
        visits.emplace_back(it->first, it->second.size());
    }
    for (const auto& [priority, count] : visits)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // A copy: an addition can move the list's storage while the listener runs.
            Listener listener = priorities[priority][i];
            if (listener)
            {
                listener(event);
            }
        }
    }
}

bool CEventDispatcher::HasListeners(int type) const
{
    return m_Listeners != nullptr && m_Listeners->find(type) != m_Listeners->end();
}
