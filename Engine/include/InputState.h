#pragma once

#include "ui/EventDispatcher.h"

#include <cstdint>
#include <string>

namespace ZEL
{

// The pointer in design coordinates, the key flags by virtual-key code and the last typed character.
class CInputState
{
public:
    // (x, y) in window pixels; with convert, they become design units from the screen's centre.
    void SetMousePosition(float x, float y, bool convert);
    float GetMouseX() const { return m_MouseX; }
    float GetMouseY() const { return m_MouseY; }

    // Stored as a text of exactly one character, also for the character 0.
    void SetTypedChar(wchar_t c) { m_TypedText.assign(1, c); }
    const std::wstring& GetTypedText() const { return m_TypedText; }

    bool IsKeyDown(int virtualKey) const;
    void SetKeyDown(int virtualKey, bool down);

    // Listeners of the wheel: type 0 with the zoom factor and the pointer position.
    ::CEventDispatcher& GetDispatcher() { return m_Dispatcher; }

private:
    ::CEventDispatcher m_Dispatcher;
    std::wstring m_TypedText;
    float m_MouseX = 0.0f;
    float m_MouseY = 0.0f;
    uint8_t m_Keys[256] = {};
};

} // namespace ZEL
