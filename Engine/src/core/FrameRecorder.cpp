#include "FrameRecorder.h"

#include <cstring>
#include <utility>

namespace ZEL
{

namespace
{
// The stencil's enums as plain numbers for the record.
template <class E> int AsInt(E value)
{
    return static_cast<int>(value);
}
} // namespace

void CFrameRecorder::BeginFrame()
{
    m_Frame.calls.clear();
    m_Frame.vertices.clear();
    m_Frame.indices.clear();
    m_Recording = true;
    m_Sent = false;
}

bool CFrameRecorder::EndFrame()
{
    const bool wasRecording = m_Recording;
    m_Recording = false;
    if (!wasRecording || m_Sent)
    {
        // Only part of the frame was recorded: nothing to compare the next one with.
        m_HaveLast = false;
        m_LastOnScreen = false;
        return true;
    }
    if (m_HaveLast && SameFrame(m_Frame, m_Last))
    {
        return false;
    }
    for (const SCall& call : m_Frame.calls)
    {
        Send(call, m_Frame);
    }
    std::swap(m_Frame, m_Last);
    m_HaveLast = true;
    m_LastOnScreen = true;
    return true;
}

bool CFrameRecorder::Replay()
{
    if (m_Recording || !m_LastOnScreen)
    {
        return false;
    }
    for (const SCall& call : m_Last.calls)
    {
        Send(call, m_Last);
    }
    return true;
}

bool CFrameRecorder::SameFrame(const SFrame& a, const SFrame& b)
{
    return a.calls == b.calls && a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(SVertex)) == 0);
}

bool CFrameRecorder::Record(const SCall& call)
{
    if (!m_Recording)
    {
        return false;
    }
    m_Frame.calls.push_back(call);
    return true;
}

void CFrameRecorder::SendRecorded()
{
    if (!m_Recording)
    {
        return;
    }
    for (const SCall& call : m_Frame.calls)
    {
        Send(call, m_Frame);
    }
    m_Recording = false;
    m_Sent = true;
}

void CFrameRecorder::Send(const SCall& call, const SFrame& frame)
{
    const int* v = call.values;
    switch (call.kind)
    {
    case EKind::VIEWPORT:
        m_Device.SetViewport(v[0], v[1]);
        break;
    case EKind::PROJECTION:
        m_Device.SetProjection(call.floats[0], call.floats[1], call.floats[2], call.floats[3]);
        break;
    case EKind::CLEAR:
        m_Device.Clear();
        break;
    case EKind::BLEND:
        m_Device.SetBlendMode(v[0]);
        break;
    case EKind::OPAQUE:
        m_Device.SetOpaque(v[0] != 0);
        break;
    case EKind::COLOR_WRITE:
        m_Device.SetColorWrite(v[0] != 0);
        break;
    case EKind::STENCIL:
        m_Device.SetStencil(v[0] != 0, static_cast<platform::EStencilFunc>(v[1]), v[2],
                            static_cast<platform::EStencilOp>(v[3]), static_cast<platform::EStencilOp>(v[4]));
        break;
    case EKind::CLEAR_STENCIL:
        m_Device.ClearStencil(v[0]);
        break;
    case EKind::BIND:
        m_Device.BindTexture(static_cast<unsigned int>(v[0]));
        break;
    case EKind::WRAP:
        m_Device.SetTextureWrap(v[0] != 0);
        break;
    case EKind::DRAW:
        m_Device.Draw(frame.vertices.data() + v[0], v[1], frame.indices.data() + v[2], v[3]);
        break;
    }
}

void CFrameRecorder::SetViewport(int width, int height)
{
    if (!Record({EKind::VIEWPORT, {width, height}}))
    {
        m_HaveLast = false;
        m_LastOnScreen = false;
        m_Device.SetViewport(width, height);
    }
}

void CFrameRecorder::SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight)
{
    if (!Record({EKind::PROJECTION, {}, {scaleX, scaleY, backBufferWidth, backBufferHeight}}))
    {
        m_HaveLast = false;
        m_LastOnScreen = false;
        m_Device.SetProjection(scaleX, scaleY, backBufferWidth, backBufferHeight);
    }
}

void CFrameRecorder::Clear()
{
    if (!Record({EKind::CLEAR}))
    {
        m_Device.Clear();
    }
}

void CFrameRecorder::SetBlendMode(int mode)
{
    if (!Record({EKind::BLEND, {mode}}))
    {
        m_Device.SetBlendMode(mode);
    }
}

void CFrameRecorder::SetOpaque(bool on)
{
    if (!Record({EKind::OPAQUE, {on ? 1 : 0}}))
    {
        m_Device.SetOpaque(on);
    }
}

void CFrameRecorder::SetColorWrite(bool enabled)
{
    if (!Record({EKind::COLOR_WRITE, {enabled ? 1 : 0}}))
    {
        m_Device.SetColorWrite(enabled);
    }
}

void CFrameRecorder::SetStencil(bool enabled, platform::EStencilFunc func, int reference,
                                platform::EStencilOp onFail, platform::EStencilOp onPass)
{
    if (!Record({EKind::STENCIL, {enabled ? 1 : 0, AsInt(func), reference, AsInt(onFail), AsInt(onPass)}}))
    {
        m_Device.SetStencil(enabled, func, reference, onFail, onPass);
    }
}

void CFrameRecorder::ClearStencil(int value)
{
    if (!Record({EKind::CLEAR_STENCIL, {value}}))
    {
        m_Device.ClearStencil(value);
    }
}

unsigned int CFrameRecorder::CreateTexture(int width, int height, int mipLevels)
{
    SendRecorded();
    m_HaveLast = false;
    m_LastOnScreen = false;
    return m_Device.CreateTexture(width, height, mipLevels);
}

void CFrameRecorder::UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra)
{
    SendRecorded();
    m_HaveLast = false;
    m_LastOnScreen = false;
    m_Device.UploadTexture(handle, level, width, height, bgra);
}

void CFrameRecorder::DeleteTexture(unsigned int handle)
{
    SendRecorded();
    m_HaveLast = false;
    m_LastOnScreen = false;
    m_Device.DeleteTexture(handle);
}

void CFrameRecorder::BindTexture(unsigned int handle)
{
    if (!Record({EKind::BIND, {static_cast<int>(handle)}}))
    {
        m_Device.BindTexture(handle);
    }
}

void CFrameRecorder::SetTextureWrap(bool repeat)
{
    if (!Record({EKind::WRAP, {repeat ? 1 : 0}}))
    {
        m_Device.SetTextureWrap(repeat);
    }
}

void CFrameRecorder::Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount)
{
    if (!m_Recording || vertices == nullptr || indices == nullptr || vertexCount <= 0 || indexCount <= 0)
    {
        m_Device.Draw(vertices, vertexCount, indices, indexCount);
        return;
    }
    const int vertexStart = static_cast<int>(m_Frame.vertices.size());
    const int indexStart = static_cast<int>(m_Frame.indices.size());
    m_Frame.vertices.insert(m_Frame.vertices.end(), vertices, vertices + vertexCount);
    m_Frame.indices.insert(m_Frame.indices.end(), indices, indices + indexCount);
    Record({EKind::DRAW, {vertexStart, vertexCount, indexStart, indexCount}});
}

bool CFrameRecorder::ReadPixels(int x, int y, int width, int height, uint8_t* rgba)
{
    SendRecorded();
    return m_Device.ReadPixels(x, y, width, height, rgba);
}

} // namespace ZEL
