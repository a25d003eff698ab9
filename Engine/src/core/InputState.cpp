/*
 * Holds the mouse position and a table of 256 key states; a position can first be mapped from
 * window pixels to design units measured from the window's centre.
 */
#include "InputState.h"

#include "AppEnvironment.h"
#include "Application.h"

namespace ZEL
{

void CInputState::SetMousePosition(float x, float y, bool convert)
{
    m_MouseX = x;
    m_MouseY = y;
    if (!convert)
    {
        return;
    }
    const CAppEnvironment& env = g_Application->GetEnvironment();
    const Vector design = GetDesignSize();
    const Vector& scaled = env.GetScaledDesignSize();

    // Relative to the window's centre, then in design units.
    float px = x - scaled.x / 2.0f + env.GetOffsetX();
    float py = y - scaled.y / 2.0f + env.GetOffsetY();
    px = px * design.x / scaled.x;
    py = py * design.y / scaled.y;

    // Only y is clamped, to half the screen height: a 720-high screen gives -360 to 360, while x
    // is kept as mapped.
    float halfHeight = env.GetScreenSize().y / 2.0f;
    if (py < -halfHeight)
    {
        py = -halfHeight;
    }
    if (py > halfHeight)
    {
        py = halfHeight;
    }
    m_MouseX = px;
    m_MouseY = py;
}

bool CInputState::IsKeyDown(int virtualKey) const
{
    // Codes outside 0 to 255 read as up and never index the table.
    return virtualKey >= 0 && virtualKey < 256 && m_Keys[virtualKey] != 0;
}

void CInputState::SetKeyDown(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256)
    {
        m_Keys[virtualKey] = down ? 1 : 0;
    }
}

} // namespace ZEL
