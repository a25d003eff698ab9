#pragma once

#include "../Vector.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

// The record handed to event listeners. Base walks send 0 (button down inside), 1 (click), 5 (pointer
// entered) and 6 (pointer left); the input state's wheel is type 0 too; widget classes add their own (100
// is a button click).
struct CEvent
{
    CEvent() = default;
    explicit CEvent(int eventType) : type(eventType) {}

    int type = 0;
    ZEL::fulcrum::ui::CBaseWidget* sender = nullptr;
    ZEL::Vector position;
    int button = 0;
    // 1.1 for a wheel turned forward, 0.9 backward.
    float wheelFactor = 0.0f;
    ZEL::Vector pointerPosition;
};

// Listeners by event type and priority. Base of every widget and of the input state.
class CEventDispatcher
{
public:
    using Listener = std::function<void(const CEvent&)>;

    // Listeners of one type are called from the highest priority down, in the order added within one.
    void AddEventListener(int type, int priority, Listener listener);
    // Safe against listeners that add listeners while it runs: those are first called by the next event.
    void DispatchEvent(const CEvent& event);
    bool HasListeners(int type) const;

private:
    using ListenerTable = std::map<int, std::map<int, std::vector<Listener>>>;
    // Made by the first listener: most widgets never get one.
    std::unique_ptr<ListenerTable> m_Listeners;
};
