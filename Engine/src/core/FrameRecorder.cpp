/*
 * Records a frame's device calls and replays them at its end, so that an unchanged frame is not
 * drawn again and a slightly changed one is redrawn only where it differs. Between BeginFrame and
 * EndFrame each state and draw call is appended to m_Frame, draws copying their vertices and
 * indices into the frame's own pools and keeping offsets and counts. EndFrame compares m_Frame
 * with m_Last: an equal frame sends nothing; otherwise the frame is sent whole, or once per
 * damaged rectangle under a scissor when the target still holds the last picture. Texture changes
 * and pixel reads send what was recorded at once, and m_Frame and m_Last trade places after each
 * frame sent.
 */
#include "FrameRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

// Widened before multiplying so a large screen cannot overflow int: 0,0,1920,1080 gives 2073600.
int64_t Area(int x0, int y0, int x1, int y1)
{
    return static_cast<int64_t>(x1 - x0) * (y1 - y0);
}
} // namespace

// clear keeps each vector's capacity, so a steady frame stops allocating after the first few.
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
    m_LastPartial = false;
    if (!wasRecording || m_Sent)
    {
        // Only part of the frame was recorded: nothing to compare the next one with.
        m_HaveLast = false;
        m_LastOnScreen = false;
        m_TargetDrawn = m_OwnTarget;
        return true;
    }
    // An identical frame sends nothing and leaves m_Last as it is; the caller then has nothing to
    // present, as the screen already shows it.
    if (m_HaveLast && SameFrame(m_Frame, m_Last))
    {
        return false;
    }
    std::vector<SRect>& damage = m_Damage;
    // Only a buffer that kept the last frame's picture may be drawn over in part.
    m_LastPartial = m_OwnTarget && m_HaveLast && m_LastOnScreen && FindDamage(m_Last, m_Frame, &damage);
    if (m_LastPartial)
    {
        // Each pass starts from the state the last frame left, which is the state this one leaves.
        for (const SRect& rect : damage)
        {
            // The scissor takes width and height, so each rectangle's ends become sizes:
            // 10,20,50,60 gives 10,20,40,40.
            m_Device.SetScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
            for (const SCall& call : m_Frame.calls)
            {
                Send(call, m_Frame);
            }
        }
        m_Device.SetScissor(0, 0, 0, 0);
        ++m_PartialFrames;
    }
    else
    {
        for (const SCall& call : m_Frame.calls)
        {
            Send(call, m_Frame);
        }
    }
    // Swapping keeps both frames' buffers: m_Last becomes the frame just sent, and the older one
    // waits in m_Frame until BeginFrame clears it.
    std::swap(m_Frame, m_Last);
    m_HaveLast = true;
    m_LastOnScreen = true;
    m_TargetDrawn = m_OwnTarget;
    return true;
}

bool CFrameRecorder::PresentDamage()
{
    // Only a frame that EndFrame drew in part, and never in the middle of recording, has damage to
    // present; the first rectangle the device refuses ends it with false.
    if (!m_LastPartial || m_Recording)
    {
        return false;
    }
    for (const SRect& rect : m_Damage)
    {
        if (!m_Device.PresentPart(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0))
        {
            return false;
        }
    }
    return true;
}

bool CFrameRecorder::SetOwnTarget(bool enabled)
{
    // Recorded calls go out first, to the old target; the new target holds no last picture, so
    // comparison and replay are both forgotten, and the wish is kept so a resize can ask for the
    // target again.
    SendRecorded();
    m_OwnTargetWanted = enabled;
    m_OwnTarget = m_Device.SetOwnTarget(enabled);
    m_HaveLast = false;
    m_LastOnScreen = false;
    m_TargetDrawn = false;
    return m_OwnTarget;
}

void CFrameRecorder::TrackView(const SCall& call, SView* view)
{
    // VIEWPORT keeps width and height in values[0..1]; PROJECTION keeps scale and back buffer size
    // in floats[0..3], in the device call's order.
    if (call.kind == EKind::VIEWPORT)
    {
        view->width = call.values[0];
        view->height = call.values[1];
    }
    else if (call.kind == EKind::PROJECTION)
    {
        view->scaleX = call.floats[0];
        view->scaleY = call.floats[1];
        view->backBufferWidth = call.floats[2];
        view->backBufferHeight = call.floats[3];
    }
}

void CFrameRecorder::SetViewportThrough(int width, int height)
{
    m_Device.SetViewport(width, height);
    // Negative sizes reach the device but leave the view alone. Example: going from 800x600 to
    // 1024x768 marks the target as not drawn and, if an own target is wanted, asks for it again at
    // the new size.
    if (width >= 0 && height >= 0 && (width != m_View.width || height != m_View.height))
    {
        m_View.width = width;
        m_View.height = height;
        // A new size makes the own target anew, without the last picture.
        m_TargetDrawn = false;
        if (m_OwnTargetWanted)
        {
            m_OwnTarget = m_Device.SetOwnTarget(true);
        }
    }
}

bool CFrameRecorder::FindDamage(const SFrame& old, const SFrame& now, std::vector<SRect>* rects) const
{
    rects->clear();
    if (old.calls.size() != now.calls.size())
    {
        return false;
    }
    // The copy starts from the view the device has now, which is where the old frame left it and
    // so where this one starts; viewport and projection calls move it, so each draw's bounds use
    // the projection in force for it.
    SView view = m_View;
    for (size_t i = 0; i < now.calls.size(); ++i)
    {
        const SCall& a = old.calls[i];
        const SCall& b = now.calls[i];
        if (a.kind != b.kind)
        {
            return false;
        }
        if (b.kind != EKind::DRAW)
        {
            // Any other call must match exactly, since a changed state could alter every pixel
            // drawn after it.
            if (!(a == b))
            {
                return false;
            }
            TrackView(b, &view);
            continue;
        }
        const SVertex* oldVertices = old.vertices.data() + a.values[0];
        const uint16_t* oldIndices = old.indices.data() + a.values[2];
        const SVertex* vertices = now.vertices.data() + b.values[0];
        const uint16_t* indices = now.indices.data() + b.values[2];
        const int vertexCount = b.values[1];
        const int indexCount = b.values[3];
        // Same counts and same indices mean the same triangles over possibly moved vertices, so
        // each index is valid in both frames.
        const bool sameShape = a.values[1] == vertexCount && a.values[3] == indexCount &&
                               std::memcmp(oldIndices, indices, sizeof(uint16_t) * indexCount) == 0;
        if (!sameShape)
        {
            // Meshes came or went: the whole draw, as it was and as it is.
            if (!AddBounds(view, oldVertices, oldIndices, a.values[3], rects) ||
                !AddBounds(view, vertices, indices, indexCount, rects))
            {
                return false;
            }
            continue;
        }
        if (std::memcmp(oldVertices, vertices, sizeof(SVertex) * vertexCount) == 0)
        {
            continue;
        }
        // A triangle with a vertex changed damages where it was and where it is.
        for (int t = 0; t + 2 < indexCount; t += 3)
        {
            // Triangles are taken three indices at a time; a trailing one or two indices are never
            // compared.
            const uint16_t* corner = indices + t;
            if (std::memcmp(&oldVertices[corner[0]], &vertices[corner[0]], sizeof(SVertex)) == 0 &&
                std::memcmp(&oldVertices[corner[1]], &vertices[corner[1]], sizeof(SVertex)) == 0 &&
                std::memcmp(&oldVertices[corner[2]], &vertices[corner[2]], sizeof(SVertex)) == 0)
            {
                continue;
            }
            if (!AddBounds(view, oldVertices, corner, 3, rects) ||
                !AddBounds(view, vertices, corner, 3, rects))
            {
                return false;
            }
        }
    }
    // Areas are summed without removing overlaps, so the total can exceed the covered area.
    // Example: a 1920x1080 view allows 1036800 pixels; damage summing 1100000 makes the frame be
    // drawn whole.
    int64_t damaged = 0;
    for (const SRect& rect : *rects)
    {
        damaged += Area(rect.x0, rect.y0, rect.x1, rect.y1);
    }
    return static_cast<double>(damaged) <=
           MOST_OF_THE_SCREEN * static_cast<double>(Area(0, 0, m_View.width, m_View.height));
}

bool CFrameRecorder::AddBounds(const SView& view, const SVertex* vertices, const uint16_t* indices,
                               int indexCount, std::vector<SRect>* rects) const
{
    // No indices means nothing to bound, which is not a failure.
    if (indexCount <= 0)
    {
        return true;
    }
    // Written as !(x > 0) so a NaN size fails too; without a usable view no pixel bounds can be
    // found.
    if (!(view.backBufferWidth > 0.0f) || !(view.backBufferHeight > 0.0f) || view.width <= 0 ||
        view.height <= 0)
    {
        return false;
    }
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (int i = 0; i < indexCount; ++i)
    {
        const SVertex& vertex = vertices[indices[i]];
        left = std::min(left, static_cast<double>(vertex.x));
        right = std::max(right, static_cast<double>(vertex.x));
        top = std::min(top, static_cast<double>(vertex.y));
        bottom = std::max(bottom, static_cast<double>(vertex.y));
    }
    // Design units to viewport pixels as the device's projection maps them (rows from the top).
    const auto column = [&view](double x)
    { return view.width * (0.5 + (x - 0.5) * view.scaleX / view.backBufferWidth); };
    const auto row = [&view](double y)
    { return view.height * (0.5 + (y - 0.5) * view.scaleY / view.backBufferHeight); };
    // Example: width 800, scaleX 2 and backBufferWidth 800 map x = 100.5 to 800 × (0.5 + 100 × 2 /
    // 800) = 600.
    double x0 = column(left);
    double x1 = column(right);
    double y0 = row(top);
    double y1 = row(bottom);
    // A negative scale flips the axis, so the edges are put back in order.
    if (x0 > x1)
    {
        std::swap(x0, x1);
    }
    if (y0 > y1)
    {
        std::swap(y0, y1);
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    {
        return false;
    }
    // Edges are rounded outward, grown by the margin and clamped to the viewport: x0 10.3 and x1
    // 20.7 with margin 2 give 8 and 23.
    const double margin = m_DamageMargin;
    SRect rect;
    rect.x0 = static_cast<int>(std::clamp(std::floor(x0) - margin, 0.0, static_cast<double>(view.width)));
    rect.x1 = static_cast<int>(std::clamp(std::ceil(x1) + margin, 0.0, static_cast<double>(view.width)));
    rect.y0 = static_cast<int>(std::clamp(std::floor(y0) - margin, 0.0, static_cast<double>(view.height)));
    rect.y1 = static_cast<int>(std::clamp(std::ceil(y1) + margin, 0.0, static_cast<double>(view.height)));
    // A draw wholly off the viewport clamps to an empty rectangle and adds nothing, yet still
    // succeeds.
    if (rect.x0 < rect.x1 && rect.y0 < rect.y1)
    {
        AddRect(rect, rects);
    }
    return true;
}

void CFrameRecorder::AddRect(SRect rect, std::vector<SRect>* rects)
{
    const auto unite = [](const SRect& a, const SRect& b) {
        return SRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    const auto area = [](const SRect& r) { return Area(r.x0, r.y0, r.x1, r.y1); };
    // Into a rectangle whose union with it wastes nothing against drawing the two apart.
    for (bool merged = true; merged;)
    {
        // After each merge the scan starts over, since the grown rectangle may now join one
        // checked before. Example: 0,0,10,10 and 10,0,20,10 unite at 200 against 100 + 100 and
        // merge; 0,0,10,10 and 20,20,30,30 unite at 900 against 200 and stay apart.
        merged = false;
        for (size_t i = 0; i < rects->size(); ++i)
        {
            const SRect joined = unite((*rects)[i], rect);
            if (area(joined) <= area((*rects)[i]) + area(rect))
            {
                rect = joined;
                rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    rects->push_back(rect);
    // Every rectangle is a pass over the whole frame: past a few, the two that waste least go together.
    while (rects->size() > static_cast<size_t>(MAX_DAMAGE_RECTS))
    {
        size_t bestA = 0;
        size_t bestB = 1;
        int64_t bestWaste = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < rects->size(); ++i)
        {
            for (size_t j = i + 1; j < rects->size(); ++j)
            {
                const int64_t waste =
                    area(unite((*rects)[i], (*rects)[j])) - area((*rects)[i]) - area((*rects)[j]);
                if (waste < bestWaste)
                {
                    bestWaste = waste;
                    bestA = i;
                    bestB = j;
                }
            }
        }
        const SRect joined = unite((*rects)[bestA], (*rects)[bestB]);
        // bestB is greater than bestA, so erasing it first leaves bestA's index valid.
        rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(bestB));
        rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(bestA));
        // The union goes back through AddRect so it can absorb others; each round removes at least
        // one rectangle, so the loop ends.
        AddRect(joined, rects);
    }
}

bool CFrameRecorder::Replay()
{
    // While a frame is being recorded the screen is mid-change and nothing can be replayed.
    if (m_Recording)
    {
        return false;
    }
    if (m_OwnTarget)
    {
        return m_TargetDrawn;
    }
    if (!m_LastOnScreen)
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
    // Calls compare field by field, so draws also match on their offsets; vertices compare as raw
    // bytes, with the empty check keeping memcmp off the data pointers of empty vectors.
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
    // Turning recording off sends the rest of the frame straight through; m_Sent makes EndFrame
    // skip comparing and forget the last frame.
    m_Recording = false;
    m_Sent = true;
}

void CFrameRecorder::Send(const SCall& call, const SFrame& frame)
{
    const int* v = call.values;
    switch (call.kind)
    {
    // Viewport calls go through SetViewportThrough and projection calls update m_View, so a replay
    // keeps the tracked view and own target in step with the device.
    case EKind::VIEWPORT:
        SetViewportThrough(v[0], v[1]);
        break;
    case EKind::PROJECTION:
        TrackView(call, &m_View);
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
        // Offsets index the given frame's pools, so m_Last's calls must be sent with m_Last, as
        // Replay does.
        m_Device.Draw(frame.vertices.data() + v[0], v[1], frame.indices.data() + v[2], v[3]);
        break;
    }
}

void CFrameRecorder::SetViewport(int width, int height)
{
    // A direct change outside recording leaves the screen unlike m_Last: the next frame is drawn
    // whole and Replay refuses.
    if (!Record({EKind::VIEWPORT, {width, height}}))
    {
        m_HaveLast = false;
        m_LastOnScreen = false;
        SetViewportThrough(width, height);
    }
}

void CFrameRecorder::SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight)
{
    if (!Record({EKind::PROJECTION, {}, {scaleX, scaleY, backBufferWidth, backBufferHeight}}))
    {
        m_HaveLast = false;
        m_LastOnScreen = false;
        TrackView({EKind::PROJECTION, {}, {scaleX, scaleY, backBufferWidth, backBufferHeight}}, &m_View);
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
    // A texture changed under the last frame would make comparing or replaying it show other
    // pixels, so both are forgotten after the recorded calls go out against the old textures.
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
    // Empty or null draws, and any draw outside recording, go to the device at once without being
    // recorded.
    if (!m_Recording || vertices == nullptr || indices == nullptr || vertexCount <= 0 || indexCount <= 0)
    {
        m_Device.Draw(vertices, vertexCount, indices, indexCount);
        return;
    }
    // The caller's arrays are copied into the frame's pools, so they may be reused after this
    // returns; the call keeps only offsets and counts.
    const int vertexStart = static_cast<int>(m_Frame.vertices.size());
    const int indexStart = static_cast<int>(m_Frame.indices.size());
    m_Frame.vertices.insert(m_Frame.vertices.end(), vertices, vertices + vertexCount);
    m_Frame.indices.insert(m_Frame.indices.end(), indices, indices + indexCount);
    Record({EKind::DRAW, {vertexStart, vertexCount, indexStart, indexCount}});
}

bool CFrameRecorder::ReadPixels(int x, int y, int width, int height, uint8_t* rgba)
{
    // Recorded calls go out first so the pixels read include them; unlike the texture calls, this
    // keeps the last frame.
    SendRecorded();
    return m_Device.ReadPixels(x, y, width, height, rgba);
}

} // namespace ZEL
