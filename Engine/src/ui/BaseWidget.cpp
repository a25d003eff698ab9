/*
 * Keeps the widget tree: parent and child links, placement, colour cascading and release. Live
 * children sit in m_Children. While a walk over them runs, additions go to a pending list and
 * reorders to requests, both applied later from the walk code. Data that few widgets use (name,
 * handlers, pending, dropped and request lists) lives in a lazily made SRareState. Placement keeps
 * a requested position, and UpdateTransform adds the anchor offset to it down the subtree. Colour
 * set with a parent is combined with the parent's colour and pushed on to the children.
 */
#include "ui/BaseWidget.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Log.h"
#include "SinTable.h"
#include "helpers/Geometry.h"
#include "platform/LuaManager.h"
#include "ui/WidgetRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ZEL::fulcrum::ui
{
namespace
{

constexpr float DEGREES_TO_RADIANS = 3.1415927f / 180.0f;

// trunc((parent / 255) x own) in single precision.
uint8_t CascadeChannel(uint8_t parent, uint8_t own)
{
    // Multiplies own by parent/255 and truncates. With parent 128 and own 200, 0.50196·200 =
    // 100.39 gives 100. A parent of 255 leaves own unchanged.
    const float value = (static_cast<float>(parent) / 255.0f) * static_cast<float>(own);
    return static_cast<uint8_t>(value);
}

template <class List> bool Erase(List& list, const CBaseWidget* widget)
{
    // Removes only the first occurrence and reports whether one was found.
    auto it = std::find(list.begin(), list.end(), widget);
    if (it == list.end())
    {
        return false;
    }
    list.erase(it);
    return true;
}

template <class List> bool Contains(const List& list, const CBaseWidget* widget)
{
    return std::find(list.begin(), list.end(), widget) != list.end();
}

// Wraps by a single turn only: 400 gives 40 and -30 gives 330, but 800 gives 440 and -400 gives
// -40.
float WrapDegreesOnce(float degrees)
{
    if (degrees >= 360.0f)
    {
        return degrees - 360.0f;
    }
    if (degrees < 0.0f)
    {
        return degrees + 360.0f;
    }
    return degrees;
}

} // namespace

CBaseWidget::CBaseWidget() = default;

CBaseWidget::~CBaseWidget()
{
    // Script values of this widget now pull as null instead of reaching freed memory.
    slb::CManager::ObjectDestroyed(this);
    // Moved out first: a persistent child detaches itself from these lists.
    std::vector<CBaseWidget*> children;
    children.swap(m_Children);
    std::vector<CBaseWidget*> pending;
    if (HasPendingChildren())
    {
        pending.swap(m_Rare->pendingChildren);
    }
    // Skips children that were re-parented elsewhere or already destroyed. A persistent child
    // detaches itself during Destroy, so the unlink pass below does not touch it.
    auto destroy = [this](CBaseWidget* child)
    {
        if (child != nullptr && child->m_Parent == this && !child->IsDestroyed())
        {
            child->Destroy();
        }
    };
    std::for_each(children.begin(), children.end(), destroy);
    std::for_each(pending.begin(), pending.end(), destroy);
    // Children that still point here must not point into freed memory.
    auto unlink = [this](CBaseWidget* child)
    {
        if (child != nullptr && child->m_Parent == this)
        {
            child->m_Parent = nullptr;
            child->m_Transform.parent = nullptr;
        }
    };
    std::for_each(children.begin(), children.end(), unlink);
    std::for_each(pending.begin(), pending.end(), unlink);
    if (m_Rare != nullptr)
    {
        std::for_each(m_Rare->droppedChildren.begin(), m_Rare->droppedChildren.end(), unlink);
    }
    if (m_Parent != nullptr)
    {
        m_Parent->ForgetChild(this);
        m_Parent = nullptr;
    }
    // Runs last, once this widget is out of the tree.
    if (m_Rare != nullptr && m_Rare->destroyCallback)
    {
        std::function<void()> callback = std::move(m_Rare->destroyCallback);
        callback();
    }
}

CBaseWidget::SRareState& CBaseWidget::Rare()
{
    // Made on first use. The getters return static empties instead, so reading never allocates.
    if (m_Rare == nullptr)
    {
        m_Rare = std::make_unique<SRareState>();
    }
    return *m_Rare;
}

const std::string& CBaseWidget::GetName() const
{
    static const std::string none;
    return m_Rare != nullptr ? m_Rare->name : none;
}

void CBaseWidget::SetName(const std::string& name)
{
    // Setting an empty value never creates the rare state; clearing still happens once it exists.
    if (m_Rare != nullptr || !name.empty())
    {
        Rare().name = name;
    }
}

const std::vector<CBaseWidget*>& CBaseWidget::GetPendingChildren() const
{
    static const std::vector<CBaseWidget*> none;
    return m_Rare != nullptr ? m_Rare->pendingChildren : none;
}

void CBaseWidget::SetInputHandler(InputHandler handler)
{
    if (m_Rare != nullptr || handler)
    {
        Rare().inputHandler = std::move(handler);
    }
}

void CBaseWidget::SetDestroyCallback(std::function<void()> callback)
{
    if (m_Rare != nullptr || callback)
    {
        Rare().destroyCallback = std::move(callback);
    }
}

void CBaseWidget::OnRenderChange(RenderChangeType type)
{
    // Children are updated before this widget's own transform. A widget that is still loading
    // skips its own update.
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        m_Children[i]->OnRenderChange(type);
    }
    if (!IsLoading())
    {
        UpdateTransform();
    }
}

void CBaseWidget::OnFocusChange(FocusChangeType type)
{
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        m_Children[i]->OnFocusChange(type);
    }
}

ReturnCodes CBaseWidget::Draw(CRenderState& /*state*/)
{
    return RC_CONTINUE;
}

ReturnCodes CBaseWidget::DrawAfterChildren(CRenderState& /*state*/)
{
    return RC_CONTINUE;
}

// Tree ---------------------------------------------------------------------------------------------------

void CBaseWidget::AddChild(CBaseWidget* child)
{
    if (child == nullptr)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: Child is NULL!");
        return;
    }
    if (child == this)
    {
        ConsolePrint(CONSOLE_RED, "ERROR: You try to add object as his child! " + child->GetName());
        return;
    }
    // Walks up from this widget: adding an ancestor as a child would close a loop.
    for (const CBaseWidget* up = m_Parent; up != nullptr; up = up->m_Parent)
    {
        if (up == child)
        {
            // A loop in the tree would send every walk round it for ever.
            ConsolePrint(CONSOLE_RED,
                         "ERROR: You try to add object as a child of its own child! " + child->GetName());
            return;
        }
    }

    // The child is already linked here, so no re-parenting is needed. A listed child makes this a
    // no-op. A pending child stays queued while a walk runs; otherwise it is taken out of pending
    // so it can be added now.
    if (child->m_Parent == this)
    {
        if (Contains(m_Children, child))
        {
            return;
        }
        if (Contains(GetPendingChildren(), child))
        {
            if (IsWalking())
            {
                return;
            }
            Erase(m_Rare->pendingChildren, child);
        }
        // Already ours (waiting, or dropped after a Destroy): its colour holds this parent's share already.
        if (m_Rare != nullptr)
        {
            Erase(m_Rare->droppedChildren, child);
        }
    }
    else
    {
        // Detaches the child from any former parent's lists and recomputes its colour against this
        // parent.
        child->SetParent(this);
    }

    // While this widget is walked, the list must not change; ProcessPending adds the child
    // afterwards.
    if (IsWalking())
    {
        Rare().pendingChildren.push_back(child);
        return;
    }

    // Appended last: the render walk draws it on top and the input walks offer it input first,
    // unless layer order sorts it elsewhere.
    m_Children.push_back(child);
    OnChildAdded(child);
    if (GetChildOrder() == CO_BY_LAYER)
    {
        SortChildren(child);
    }
    child->OnAddedToParent();
    child->UpdateTransform();
}

// Touches only this widget's lists, never the child's fields. The child calls it on itself when it
// changes parent, is destroyed or persists past Destroy.
void CBaseWidget::ForgetChild(const CBaseWidget* child)
{
    if (child == nullptr)
    {
        return;
    }
    Erase(m_Children, child);
    if (m_Rare != nullptr)
    {
        Erase(m_Rare->pendingChildren, child);
        Erase(m_Rare->droppedChildren, child);
    }
    ForgetReorderRequests(child);
}

void CBaseWidget::ForgetReorderRequests(const CBaseWidget* child)
{
    if (m_Rare == nullptr)
    {
        return;
    }
    std::erase_if(m_Rare->reorderRequests,
                  [child](const SReorderRequest& r) { return r.first == child || r.second == child; });
}

// Dropped children are not removed here. Because of the short-circuit, the pending list is
// searched only when the child is not live.
void CBaseWidget::RemoveChild(CBaseWidget* child)
{
    if (child == nullptr)
    {
        return;
    }
    const bool listed =
        Erase(m_Children, child) || (m_Rare != nullptr && Erase(m_Rare->pendingChildren, child));
    if (!listed)
    {
        return;
    }
    ForgetReorderRequests(child);
    // With applyParent and no parent, SetColor keeps the child's current colour, stores it as its
    // own colour and pushes it to the grandchildren.
    if (child->m_Parent == this)
    {
        child->m_Parent = nullptr;
        child->m_Transform.parent = nullptr;
        child->SetColor(child->m_Color, true);
    }
}

void CBaseWidget::RemoveAllChildren()
{
    // Moved out first: detaching and destroying call back into this widget.
    std::vector<CBaseWidget*> children;
    children.swap(m_Children);
    std::vector<CBaseWidget*> pending;
    if (HasPendingChildren())
    {
        pending.swap(m_Rare->pendingChildren);
    }
    auto release = [this](CBaseWidget* child)
    {
        if (child == nullptr || child->m_Parent != this)
        {
            return;
        }
        ForgetReorderRequests(child);
        child->m_Parent = nullptr;
        child->m_Transform.parent = nullptr;
        child->SetColor(child->m_Color, true);
        child->Destroy();
    };
    std::for_each(children.begin(), children.end(), release);
    std::for_each(pending.begin(), pending.end(), release);
}

void CBaseWidget::SetParent(CBaseWidget* parent)
{
    // Re-parenting to the same parent keeps the lists as they are.
    if (m_Parent != nullptr && m_Parent != parent)
    {
        m_Parent->ForgetChild(this);
    }
    m_Parent = parent;
    m_Transform.parent = parent != nullptr ? &parent->m_Transform : nullptr;
    SetColor(m_Color, true);
}

void CBaseWidget::MoveToParent(CBaseWidget* newParent, bool keepWorld)
{
    // With no current parent, keepWorld is ignored and the new parent's AddChild places the
    // widget.
    if (m_Parent == nullptr)
    {
        if (newParent != nullptr)
        {
            newParent->AddChild(this);
        }
        return;
    }
    if (newParent == m_Parent)
    {
        return;
    }
    const Transform oldWorld = m_Transform.GetWorld();
    m_Parent->RemoveChild(this);
    if (newParent != nullptr)
    {
        newParent->AddChild(this);
    }
    // Covers removal without a new parent, which leaves the transform parent null so the world
    // values below become local ones.
    m_Transform.parent = m_Parent != nullptr ? &m_Parent->m_Transform : nullptr;
    if (!keepWorld)
    {
        return;
    }

    // The local placement whose world placement under the new parent is the old world placement: the
    // inverse of Transform::Combine. Adding the differences of the world values is only right for
    // parents that differ by a translation.
    Transform local = oldWorld;
    if (m_Parent != nullptr)
    {
        const Transform parentWorld = m_Parent->m_Transform.GetWorld();
        // Example: parent world at (100,50), no rotation, scale 2, and old world position (120,70)
        // give the local position (10,10).
        float dx = oldWorld.position.x - parentWorld.position.x;
        float dy = oldWorld.position.y - parentWorld.position.y;
        if (parentWorld.rotation != 0.0f)
        {
            const float s = TableSin(parentWorld.rotation);
            const float c = TableCos(parentWorld.rotation);
            // Rotates the offset back by the parent's rotation before undoing the parent's scale.
            const float rx = dx * c + dy * s;
            const float ry = dy * c - dx * s;
            dx = rx;
            dy = ry;
        }
        // An axis of zero scale cannot be undone; the unscaled difference is kept.
        local.position.x = parentWorld.scale.x != 0.0f ? dx / parentWorld.scale.x : dx;
        local.position.y = parentWorld.scale.y != 0.0f ? dy / parentWorld.scale.y : dy;
        local.rotation = oldWorld.rotation - parentWorld.rotation;
        if (parentWorld.scale.x != 0.0f)
        {
            local.scale.x = oldWorld.scale.x / parentWorld.scale.x;
        }
        if (parentWorld.scale.y != 0.0f)
        {
            local.scale.y = oldWorld.scale.y / parentWorld.scale.y;
        }
    }
    m_Transform.position.x = local.position.x;
    m_Transform.position.y = local.position.y;
    // local.rotation is in radians; converting to degrees and wrapping once keeps m_Rotation and
    // the radian rotation in step, as SetRotation does.
    m_Rotation = WrapDegreesOnce(local.rotation / DEGREES_TO_RADIANS);
    m_Transform.rotation = m_Rotation * DEGREES_TO_RADIANS;
    m_Transform.scale.x = local.scale.x;
    m_Transform.scale.y = local.scale.y;
    OnPositionChanged();
    OnRotationChanged();
    OnScaleChanged();
    m_RequestedTransform = m_Transform;
    m_RequestedTransform.parent = nullptr;
    // UpdateTransform adds the anchor offset again; take it out so the placement stays.
    Vector offset;
    if (m_Parent != nullptr && GetAnchorOffset(offset))
    {
        m_RequestedTransform.position.x -= offset.x;
        m_RequestedTransform.position.y -= offset.y;
    }
    UpdateTransform();
}

namespace
{
// Children in order, then the waiting ones; a recursive search goes through each candidate's subtree before
// the next candidate.
template <class Match> CBaseWidget* FindChild(const CBaseWidget& parent, bool recursive, const Match& matches)
{
    // Checks a candidate before its subtree, so a direct match wins over its descendants. The
    // first match in the order of the lists is returned.
    auto search = [&](CBaseWidget* candidate) -> CBaseWidget*
    {
        if (matches(*candidate))
        {
            return candidate;
        }
        return recursive ? FindChild(*candidate, true, matches) : nullptr;
    };
    for (CBaseWidget* child : parent.GetChildren())
    {
        if (CBaseWidget* found = search(child))
        {
            return found;
        }
    }
    for (CBaseWidget* child : parent.GetPendingChildren())
    {
        if (CBaseWidget* found = search(child))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace

CBaseWidget* CBaseWidget::GetChildByTag(int tag, bool recursive) const
{
    return FindChild(*this, recursive, [tag](const CBaseWidget& w) { return w.GetTag() == tag; });
}

CBaseWidget* CBaseWidget::GetChildByName(const std::string& name, bool recursive) const
{
    return FindChild(*this, recursive, [&name](const CBaseWidget& w) { return w.GetName() == name; });
}

void CBaseWidget::SetLayer(int layer)
{
    m_Layer = layer;
    // Only a parent that orders by layer cares about layers; otherwise the value is just stored.
    if (m_Parent == nullptr || m_Parent->GetChildOrder() != CO_BY_LAYER)
    {
        return;
    }
    if (m_Parent->IsWalking())
    {
        // Re-sorting now would reorder the list a walk is going through.
        m_Parent->Rare().reorderRequests.push_back({REORDER_SORT, this, nullptr});
        return;
    }
    m_Parent->SortChildren(this);
}

void CBaseWidget::SortChildren(CBaseWidget* changed)
{
    // m_HighestChildLayer only ever rises, even if that child's layer later falls.
    if (changed != nullptr && changed->m_Layer > m_HighestChildLayer)
    {
        m_HighestChildLayer = changed->m_Layer;
    }
    // The sort is stable, so equal layers keep insertion order. For example, layers [2,1,2] become
    // [1,2,2] with the two 2s in their old order. Indices are then renumbered 0..n-1.
    std::stable_sort(m_Children.begin(), m_Children.end(),
                     [](const CBaseWidget* a, const CBaseWidget* b) { return a->m_Layer < b->m_Layer; });
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        m_Children[i]->SetOrderIndex(static_cast<int>(i));
    }
}

void CBaseWidget::BringChildToFront(CBaseWidget* child)
{
    if (child == nullptr)
    {
        return;
    }
    // Deferred while walking. RunPendingOps replays the request and drops it if the child has left
    // the list meanwhile.
    if (IsWalking())
    {
        Rare().reorderRequests.push_back({REORDER_BRING_CHILD_TO_FRONT, child, nullptr});
        return;
    }
    if (GetChildOrder() == CO_BY_LAYER)
    {
        // Under layer order, front means one layer above the highest seen. Under plain order,
        // front means last in the list.
        child->m_Layer = m_HighestChildLayer + 1;
        if (child->m_Parent != nullptr && child->m_Parent->GetChildOrder() == CO_BY_LAYER)
        {
            child->m_Parent->SortChildren(child);
        }
        return;
    }
    if (Erase(m_Children, child))
    {
        m_Children.push_back(child);
    }
}

void CBaseWidget::BringToFront()
{
    if (m_Parent != nullptr)
    {
        m_Parent->BringChildToFront(this);
        return;
    }
    // Without a parent the request waits on this widget. RunPendingOps acts on it only if a parent
    // exists by then; otherwise it is discarded.
    Rare().reorderRequests.push_back({REORDER_BRING_TO_FRONT, this, nullptr});
}

void CBaseWidget::SetDisabled(bool disabled)
{
    m_Disabled = disabled;
    OnDisabledChanged();
}

// Placement ----------------------------------------------------------------------------------------------

void CBaseWidget::SetPosition(const Vector& position)
{
    m_Transform.position = position;
    // Only the requested position is read back, by UpdateTransform, which adds the anchor offset
    // to it. The parent link is not kept in that copy.
    m_RequestedTransform = m_Transform;
    m_RequestedTransform.parent = nullptr;
    // For children, UpdateTransform calls OnPositionChanged. While loading it returns early, so a
    // child gets no notification then.
    if (m_Parent == nullptr)
    {
        OnPositionChanged();
    }
    UpdateTransform();
}

void CBaseWidget::SetPositionF(float x, float y, float z)
{
    SetPosition(Vector(x, y, z));
}

void CBaseWidget::SetPositionX(float x)
{
    m_Transform.position.x = x;
    // Only x of the requested position changes; its y keeps the last requested value.
    m_RequestedTransform.position.x = x;
    if (m_Parent == nullptr)
    {
        OnPositionChanged();
    }
    UpdateTransform();
}

void CBaseWidget::SetPositionY(float y)
{
    m_Transform.position.y = y;
    m_RequestedTransform.position.y = y;
    if (m_Parent == nullptr)
    {
        OnPositionChanged();
    }
    UpdateTransform();
}

void CBaseWidget::SetScale(const Vector& scale)
{
    // Scale and rotation do not go through UpdateTransform; their hooks alone report the change.
    m_Transform.scale = scale;
    OnScaleChanged();
}

void CBaseWidget::SetScaleF(float x, float y, float z)
{
    SetScale(Vector(x, y, z));
}

void CBaseWidget::SetScaleOne(float scale)
{
    SetScale(Vector(scale, scale, scale));
}

void CBaseWidget::SetScaleX(float x)
{
    m_Transform.scale.x = x;
    OnScaleChanged();
}

void CBaseWidget::SetScaleY(float y)
{
    m_Transform.scale.y = y;
    OnScaleChanged();
}

void CBaseWidget::SetRotation(float degrees)
{
    m_Rotation = WrapDegreesOnce(degrees);
    m_Transform.rotation = m_Rotation * DEGREES_TO_RADIANS;
    OnRotationChanged();
}

void CBaseWidget::SetSize(const Vector& size)
{
    m_Size = size;
    // Grid hot spots are fractions of the size, so the pivot must follow a new size.
    m_Transform.pivot = GetHotSpotOffset(m_HotSpot);
    OnSizeChanged();
    UpdateTransform();
}

void CBaseWidget::SetSizeF(float width, float height, float depth)
{
    SetSize(Vector(width, height, depth));
}

void CBaseWidget::SetWidth(float width)
{
    Vector size = m_Size;
    size.x = width;
    SetSize(size);
}

void CBaseWidget::SetHeight(float height)
{
    Vector size = m_Size;
    size.y = height;
    SetSize(size);
}

void CBaseWidget::SetHotSpot(EHotSpot kind, const Vector& offset)
{
    m_HotSpot = kind;
    m_HotSpotOffset = offset;
    m_Transform.pivot = GetHotSpotOffset(kind);
    OnHotSpotChanged();
}

Vector CBaseWidget::GetHotSpotOffset(int kind) const
{
    if (kind >= HS_UL && kind <= HS_DR)
    {
        const Vector size = GetSize();
        // kind % 3 picks the column and kind / 3 the row, each becoming 0, 0.5 or 1 of the size.
        // For example, kind 5 with size (100,40) gives (100,20).
        const float column = static_cast<float>(kind % 3) / 2.0f;
        const float row = static_cast<float>(kind / 3) / 2.0f;
        return {column * size.x, row * size.y, 0.0f};
    }
    if (kind == HS_CUSTOM)
    {
        return m_HotSpotOffset;
    }
    return {};
}

bool CBaseWidget::GetAnchorOffset(Vector& offset) const
{
    offset = Vector();
    if (m_Parent == nullptr || m_Anchor < HS_UL || m_Anchor > HS_DR)
    {
        // Anchors outside the grid leave the placed position alone, parent hot spot included: adding
        // that on every placement would move the widget a little further each time.
        return false;
    }
    // The offset is the anchor's point measured from the parent's pivot. For example, anchor 8 in
    // a parent of (200,100) whose hot spot kind is 0 gives (100,50) from the centre plus (100,50)
    // from the pivot to the centre: (200,100), the far corner.
    Vector S = m_Parent->GetContentSize();
    if (S.x == 0.0f && S.y == 0.0f)
    {
        // An empty parent content falls back to the application's current size, or the design size
        // when there is no application.
        S = g_Application != nullptr ? g_Application->m_CurrentSize : GetDesignSize();
    }
    const int row = m_Anchor / 3;
    const int column = m_Anchor % 3;
    offset.x = static_cast<float>(column - 1) * S.x / 2.0f;
    offset.y = static_cast<float>(row - 1) * S.y / 2.0f;

    const int parentKind = m_Parent->m_HotSpot;
    if (parentKind >= HS_UL && parentKind <= HS_DR)
    {
        offset.x += static_cast<float>(1 - parentKind % 3) * S.x / 2.0f;
        offset.y += static_cast<float>(1 - parentKind / 3) * S.y / 2.0f;
    }
    else if (parentKind == HS_CUSTOM)
    {
        offset.x += S.x / 2.0f - m_Parent->m_HotSpotOffset.x;
        offset.y += S.y / 2.0f - m_Parent->m_HotSpotOffset.y;
    }
    return true;
}

void CBaseWidget::UpdateTransform()
{
    // Loading widgets skip the whole subtree; OnRenderChange skips it too until loading ends.
    if (IsLoading())
    {
        return;
    }
    if (m_Parent != nullptr)
    {
        Vector offset;
        // With no usable anchor, the position set directly stays as it is.
        if (GetAnchorOffset(offset))
        {
            m_Transform.position.x = m_RequestedTransform.position.x + offset.x;
            m_Transform.position.y = m_RequestedTransform.position.y + offset.y;
        }
        OnPositionChanged();
    }
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        m_Children[i]->UpdateTransform();
    }
}

void CBaseWidget::UpdateBounds()
{
    const Transform world = m_Transform.GetWorld();
    AffineMatrix bounds;
    bounds.SetFromTransform(world, true);
    const Vector size = GetSize();
    // The corners go round the widget in order, which both the polygon test and the closed debug
    // outline rely on.
    const std::array<Vector, 4> corners = {Vector(0.0f, 0.0f), Vector(size.x, 0.0f), Vector(size.x, size.y),
                                           Vector(0.0f, size.y)};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        m_WorldQuad[i] = bounds.TransformPoint(corners[i].x, corners[i].y);
    }
}

bool CBaseWidget::HitTest(const Vector& point)
{
    UpdateBounds();
    // Reused: the move walk hit-tests every touchable widget on every pointer move.
    static thread_local std::vector<Vector> polygon(4);
    polygon.assign(m_WorldQuad.begin(), m_WorldQuad.end());
    return helpers::PointInPolygon(point, polygon);
}

Vector CBaseWidget::WorldToLocal(const Vector& point)
{
    const Matrix3 world = Matrix3::FromTransform(m_Transform.GetWorld(), false);
    // A zero determinant means no inverse exists.
    if (world.Determinant() == 0.0f)
    {
        // A widget scaled to nothing has no local frame; zero instead of infinities.
        return Vector();
    }
    Vector local = world.Inverse().TransformPoint(point);
    local.z = 0.0f;
    return local;
}

// Colour -------------------------------------------------------------------------------------------------

void CBaseWidget::SetColor(const Color& color, bool applyParent)
{
    Color result = color;
    // With applyParent, color is the widget's own colour and is combined here with the parent's
    // shown colour. Without it, the caller has already combined it, and the own colour is left
    // untouched.
    if (applyParent)
    {
        m_OwnColor = color;
        if (m_Parent != nullptr)
        {
            const Color parent = m_Parent->GetColor();
            // The parent's flags decide what cascades. A child set to ignore parent colour still
            // takes the parent's opacity.
            if (m_Parent->IsCascadeColorChange() && !IsIgnoreParentColor())
            {
                result.r = CascadeChannel(parent.r, color.r);
                result.g = CascadeChannel(parent.g, color.g);
                result.b = CascadeChannel(parent.b, color.b);
            }
            if (m_Parent->IsCascadeOpacity())
            {
                result.a = CascadeChannel(parent.a, color.a);
            }
        }
    }
    m_Color = result;
    OnColorChanged();

    // Each child is recomputed from its own colour, not its shown one, so repeated calls do not
    // darken it. For example, an alpha of 128 with opacity cascading and a child's own alpha of
    // 255 gives the child 128.
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        CBaseWidget* child = m_Children[i];
        Color childColor = child->GetOwnColor();
        if (IsCascadeOpacity())
        {
            childColor.a = CascadeChannel(m_Color.a, childColor.a);
        }
        if (IsCascadeColorChange() && !child->IsIgnoreParentColor())
        {
            childColor.r = CascadeChannel(m_Color.r, childColor.r);
            childColor.g = CascadeChannel(m_Color.g, childColor.g);
            childColor.b = CascadeChannel(m_Color.b, childColor.b);
        }
        child->SetColor(childColor, false);
    }
}

void CBaseWidget::SetOpacity(float alpha)
{
    // Out-of-range floats do not convert to int; NaN counts as 0.
    double value = std::isnan(alpha) ? 0.0 : static_cast<double>(alpha);
    value = std::clamp(value, -2147483648.0, 2147483647.0);
    const auto whole = static_cast<int64_t>(value);
    const auto low = static_cast<uint8_t>(static_cast<uint64_t>(whole) & 0xFFu);
    m_Color.a = low;
    m_OwnColor.a = low;
    // Both shown and own alpha get the byte as it is, without the parent's alpha. SetColor then
    // passes it on to the children.
    SetColor(m_Color, false);
}

// Release ------------------------------------------------------------------------------------------------

void CBaseWidget::Destroy()
{
    // A persistent widget is only cut loose from its parent. It stays alive with its children and
    // is still handed to the registry below.
    if (IsPersistent())
    {
        // Out of the parent's lists too, or it would be drawn and walked in two places once re-added.
        if (m_Parent != nullptr)
        {
            m_Parent->ForgetChild(this);
        }
        m_Parent = nullptr;
        m_Transform.parent = nullptr;
        SetColor(m_Color, true);
    }
    else
    {
        SetDestroyed(true);
    }

    GetWidgetRegistry()->Release(this);

    if (IsPersistent())
    {
        return;
    }

    // Moved out, as in the destructor, because destroying children calls back into these lists.
    std::vector<CBaseWidget*> children;
    children.swap(m_Children);
    std::vector<CBaseWidget*> pending;
    if (HasPendingChildren())
    {
        pending.swap(m_Rare->pendingChildren);
    }
    // Requests may name children that are about to go.
    if (m_Rare != nullptr)
    {
        m_Rare->reorderRequests.clear();
    }
    auto release = [this](CBaseWidget* child)
    {
        if (child == nullptr || child->m_Parent != this)
        {
            return;
        }
        child->Destroy();
        // A non-persistent child keeps pointing here. Recording it in droppedChildren lets the
        // destructor clear that link later; a persistent child has already detached itself.
        if (child->m_Parent == this)
        {
            Rare().droppedChildren.push_back(child);
        }
    };
    std::for_each(children.begin(), children.end(), release);
    std::for_each(pending.begin(), pending.end(), release);
}

CBaseWidget* CreateBaseWidget()
{
    return CreateWidget<CBaseWidget>();
}

} // namespace ZEL::fulcrum::ui
