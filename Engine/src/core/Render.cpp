#include "Render.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "OperatingSystem.h"

namespace ZEL
{

bool CRender::Create()
{
    // Still missing: buffers, states and the shader; the window's context already exists.
    m_Created = g_Application->GetOS().GetPlatformWindow().IsCreated();
    return m_Created;
}

void CRender::BeginFrame()
{
    if (m_Created)
    {
        g_Application->GetOS().GetPlatformWindow().ClearFrame();
    }
}

void CRender::EndFrame()
{
    if (m_Created)
    {
        g_Application->GetOS().GetPlatformWindow().Present();
    }
}

void CRender::BeginStencilMask()
{
    // Still missing: the stencil mask.
}

void CRender::ApplyStencilMask() {}

void CRender::EndStencilMask() {}

void CRender::ResetDevice()
{
    g_Application->OnRenderChange(RCT_BEFORE_RESET);
    // Still missing: viewport and projection from the new fit.
    g_Application->OnRenderChange(RCT_AFTER_RESET);
}

} // namespace ZEL
