#pragma once

#include "../AffineMatrix.h"
#include "../Application.h"
#include "../Color.h"
#include "../Matrix3.h"
#include "../Render.h"
#include "../Transform.h"
#include "../Vector.h"
#include "EventDispatcher.h"
#include "WidgetTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL
{
class CRenderState;
}

namespace ZEL::fulcrum::ui
{

// The node of the scene graph: every visible object is one. Widgets are made by the Create idiom
// (WidgetRegistry.h) and deleted only by the widget registry, one drawn frame after Destroy. Changes to a
// child list made while that list is being walked (added children, reorders) wait for the post-draw step.
class CBaseWidget : public CEventDispatcher
{
public:
    CBaseWidget();
    virtual ~CBaseWidget();
    CBaseWidget(const CBaseWidget&) = delete;
    CBaseWidget& operator=(const CBaseWidget&) = delete;

    // Set-up after construction; the Create functions call it once.
    virtual void Init() {}
    // After Init when the current scene is reloaded.
    virtual void OnReload() {}
    virtual Vector GetSize() const { return m_Size; }
    // The box children are anchored against.
    virtual Vector GetContentSize() const { return m_Size; }
    // Whether a design-screen point lies inside the world quad.
    virtual bool HitTest(const Vector& point);
    virtual void OnPositionChanged() {}
    virtual void OnBlendChanged() {}
    virtual void OnRotationChanged() {}
    virtual void OnScaleChanged() {}
    virtual void OnSizeChanged() {}
    virtual void OnColorChanged() {}
    virtual void OnHotSpotChanged() {}
    // Class-specific XML attributes; the common ones are read before.
    virtual void ReadXmlAttributes(pugi::xml_node /*node*/) {}
    // After the XML children were built.
    virtual void OnXmlLoaded() {}
    virtual void OnDisabledChanged() {}
    // On the parent, when AddChild attached a child.
    virtual void OnChildAdded(CBaseWidget* /*child*/) {}
    // On the child, after AddChild.
    virtual void OnAddedToParent() {}
    // Children first, then this widget is placed again.
    virtual void OnRenderChange(RenderChangeType type);
    virtual void OnFocusChange(FocusChangeType type);
    virtual bool IsDisabled() const { return m_Disabled; }
    virtual void SetScale9(bool on) { m_Scale9 = on; }

    // The walks: the top-most child is asked first, and an answer other than RC_CONTINUE and RC_SKIPPED
    // ends the walk of its siblings.
    virtual ReturnCodes OnMouseMove(const Vector& position);
    virtual ReturnCodes OnMouseDown(const Vector& position, int button);
    virtual ReturnCodes OnMouseUp(const Vector& position, int button);
    // Runs only when a widget calls it: the application sends the wheel through the input state instead.
    virtual ReturnCodes OnMouseWheel(int steps);
    virtual ReturnCodes OnKeyDown(int key);
    virtual ReturnCodes OnKeyUp(int key);
    virtual ReturnCodes Update(float seconds);
    // The widget itself; the base draws nothing.
    virtual ReturnCodes Draw(CRenderState& state);
    virtual ReturnCodes DrawAfterChildren(CRenderState& state);
    // Draw, then the children under this widget's world matrix.
    virtual ReturnCodes Render(CRenderState& state);

    // Plain fields: the setters only store the value.
    virtual const std::string& GetName() const;
    virtual void SetName(const std::string& name);
    virtual int GetTag() const { return m_Tag; }
    virtual void SetTag(int tag) { m_Tag = tag; }
    virtual int GetOrderIndex() const { return m_OrderIndex; }
    virtual void SetOrderIndex(int index) { m_OrderIndex = index; }
    virtual bool IsCatchTouch() const { return m_CatchTouch; }
    virtual void SetCatchTouch(bool on) { m_CatchTouch = on; }
    virtual bool IsKeyInput() const { return m_KeyInput; }
    virtual void SetKeyInput(bool on) { m_KeyInput = on; }
    virtual bool IsUpdatable() const { return m_Updatable; }
    virtual void SetUpdatable(bool on) { m_Updatable = on; }
    virtual bool IsDrawable() const { return m_Drawable; }
    virtual void SetDrawable(bool on) { m_Drawable = on; }
    virtual bool IsVisible() const { return m_Visible; }
    virtual void SetVisible(bool on) { m_Visible = on; }
    virtual bool IsDestroyed() const { return m_Destroyed; }
    virtual void SetDestroyed(bool on) { m_Destroyed = on; }
    virtual bool IsCascadeOpacity() const { return m_CascadeOpacity; }
    virtual void SetCascadeOpacity(bool on) { m_CascadeOpacity = on; }
    virtual bool IsCascadeColorChange() const { return m_CascadeColor; }
    virtual void SetCascadeColorChange(bool on) { m_CascadeColor = on; }
    virtual bool IsIgnoreParentColor() const { return m_IgnoreParentColor; }
    virtual void SetIgnoreParentColor(bool on) { m_IgnoreParentColor = on; }
    virtual bool IsHovered() const { return m_Hovered; }
    virtual void SetHovered(bool on) { m_Hovered = on; }
    virtual bool IsDebug() const { return m_Debug; }
    virtual void SetDebug(bool on) { m_Debug = on; }
    virtual bool IsPressed() const { return m_Pressed; }
    virtual void SetPressed(bool on) { m_Pressed = on; }
    virtual EChildOrder GetChildOrder() const { return m_ChildOrder; }
    virtual void SetChildOrder(EChildOrder order) { m_ChildOrder = order; }
    virtual bool IsPersistent() const { return m_Persistent; }
    virtual void SetPersistent(bool on) { m_Persistent = on; }
    virtual bool IsSkipPending() const { return m_SkipPending; }
    virtual void SetSkipPending(bool on) { m_SkipPending = on; }
    virtual bool IsLoading() const { return m_Loading; }
    virtual void SetLoading(bool on) { m_Loading = on; }

    // Tree. A child has one parent: AddChild takes it from a former parent first.
    void AddChild(CBaseWidget* child);
    // At once, also during a walk; the child keeps its look and is not destroyed.
    void RemoveChild(CBaseWidget* child);
    // Detaches and destroys every child.
    void RemoveAllChildren();
    // Takes the widget out of a former parent's lists first.
    void SetParent(CBaseWidget* parent);
    // With keepWorld the widget stays where it is on the screen.
    void MoveToParent(CBaseWidget* newParent, bool keepWorld);
    CBaseWidget* GetParent() const { return m_Parent; }
    // Children in order, then the children waiting to be attached; recursive searches each candidate's
    // subtree before the next candidate.
    CBaseWidget* GetChildByTag(int tag, bool recursive) const;
    CBaseWidget* GetChildByName(const std::string& name, bool recursive) const;
    template <class T> T* GetTypedChildByTag(int tag) const
    {
        return static_cast<T*>(GetChildByTag(tag, true));
    }
    const std::vector<CBaseWidget*>& GetChildren() const { return m_Children; }
    const std::vector<CBaseWidget*>& GetPendingChildren() const;
    // Erases every mention of the child from this widget's lists (children, waiting children, reorder
    // requests) without touching the child itself.
    void ForgetChild(const CBaseWidget* child);
    // Re-sorts the parent when it orders by layer.
    void SetLayer(int layer);
    int GetLayer() const { return m_Layer; }
    int GetHighestChildLayer() const { return m_HighestChildLayer; }
    // Stable sort by ascending layer, then renumbers the order indexes.
    void SortChildren(CBaseWidget* changed);
    // Drawn last and asked first among its siblings.
    void BringChildToFront(CBaseWidget* child);
    void BringToFront();
    // Stores the flag, then OnDisabledChanged.
    void SetDisabled(bool disabled);

    // Placement. The requested position is measured from the anchor point of the parent's content box.
    void SetPosition(const Vector& position);
    void SetPositionF(float x, float y, float z);
    void SetPositionX(float x);
    void SetPositionY(float y);
    // The requested position, before anchoring.
    Vector GetPosition() const { return m_RequestedTransform.position; }
    // Scale setters do not place the widget again.
    void SetScale(const Vector& scale);
    void SetScaleF(float x, float y, float z);
    void SetScaleOne(float scale);
    void SetScaleX(float x);
    void SetScaleY(float y);
    Vector GetScale() const { return m_Transform.scale; }
    // Degrees, wrapped once into [0, 360): 720 stays 360.
    void SetRotation(float degrees);
    float GetRotation() const { return m_Rotation; }
    void SetSize(const Vector& size);
    void SetSizeF(float width, float height, float depth);
    void SetWidth(float width);
    void SetHeight(float height);
    // Does not place the widget again.
    void SetHotSpot(EHotSpot kind, const Vector& offset = Vector());
    EHotSpot GetHotSpot() const { return m_HotSpot; }
    const Vector& GetExplicitHotSpotOffset() const { return m_HotSpotOffset; }
    // The pivot of a hot-spot kind measured from the box's upper-left corner.
    Vector GetHotSpotOffset(int kind) const;
    void SetAnchor(EHotSpot kind) { m_Anchor = kind; }
    EHotSpot GetAnchor() const { return m_Anchor; }
    // Places this widget by its anchor, then every child.
    void UpdateTransform();
    Transform GetTransform() const { return m_Transform; }
    // Recomputes the world quad.
    void UpdateBounds();
    // Upper-left, upper-right, lower-right, lower-left, in design-screen units.
    const std::array<Vector, 4>& GetWorldQuad() const { return m_WorldQuad; }
    // A design-screen point in the local frame (origin at the pivot); z is 0.
    Vector WorldToLocal(const Vector& point);

    // Colour. The effective colour is the own colour cascaded from the parent.
    void SetColor(const Color& color, bool applyParent);
    const Color& GetColor() const { return m_Color; }
    const Color& GetOwnColor() const { return m_OwnColor; }
    // Keeps the low eight bits of the truncated value in both colours, then re-colours the subtree.
    void SetOpacity(float alpha);
    EBlendMode GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(EBlendMode mode) { m_BlendMode = mode; }
    bool IsScale9() const { return m_Scale9; }

    void SetInputHandler(InputHandler handler);
    bool HasInputHandler() const { return m_Rare != nullptr && m_Rare->inputHandler; }
    void SetDestroyCallback(std::function<void()> callback);

    // Marks the subtree destroyed and hands it to the registry; a persistent widget is only detached.
    void Destroy();

    // The post-draw step of this subtree: attaches waiting children, drops destroyed ones.
    void ProcessPending();
    // Carries out the reorders recorded while the children were walked.
    void RunPendingOps();
    bool IsWalking() const { return m_Walking > 0; }

    // Screens: the document's first element is read into this widget.
    void LoadFromFile(const std::string& path);
    // Without a parent: the node's attributes into this widget, then its children. With one: a child of
    // the parent for the node and every following "object" sibling.
    void BuildFromXml(pugi::xml_node node, CBaseWidget* parent);

protected:
    // Pushes the render state and puts this widget's world matrix on top through the matrix cache; false
    // when the matrix stack is full.
    bool PushWorldMatrix(CRenderState& state);
    ReturnCodes CallInputHandler(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    // Offers a walk to the children from the last to the first, over a copy of the list, skipping children
    // that were destroyed or moved away meanwhile and those takesPart refuses. Answers the last answer.
    template <class TakesPart, class Step> ReturnCodes WalkChildrenTopDown(TakesPart takesPart, Step step);
    // The offset UpdateTransform adds to the requested position; false for an anchor kind that places
    // nothing.
    bool GetAnchorOffset(Vector& offset) const;
    void ForgetReorderRequests(const CBaseWidget* child);

    enum EReorderOp
    {
        REORDER_BRING_CHILD_TO_FRONT = 0,
        REORDER_BRING_TO_FRONT = 1,
        REORDER_SORT = 2,
    };
    struct SReorderRequest
    {
        int operation = REORDER_BRING_CHILD_TO_FRONT;
        CBaseWidget* first = nullptr;
        CBaseWidget* second = nullptr;
    };

    // What only some widgets ever hold: made on first use, so that a glyph or a bare container pays one
    // pointer for it.
    struct SRareState
    {
        std::string name;
        std::vector<SReorderRequest> reorderRequests;
        // Children added while this widget's children were walked, attached after the frame.
        std::vector<CBaseWidget*> pendingChildren;
        // Destroyed children no longer listed that still point here until they are deleted; their parent
        // pointers are cleared if this widget goes first.
        std::vector<CBaseWidget*> droppedChildren;
        InputHandler inputHandler;
        std::function<void()> destroyCallback;
    };
    SRareState& Rare();
    bool HasReorderRequests() const { return m_Rare != nullptr && !m_Rare->reorderRequests.empty(); }
    bool HasPendingChildren() const { return m_Rare != nullptr && !m_Rare->pendingChildren.empty(); }

    // The matrix cache of the render walk.
    Transform m_CachedTransform;
    AffineMatrix m_CachedLocalMatrix;
    AffineMatrix m_CachedParentMatrix;
    AffineMatrix m_CachedWorldMatrix;
    // Pivot, rotation (radians), scale, anchored position and the link to the parent's placed transform:
    // what draws and hit-tests.
    Transform m_Transform;
    // As set through the interface; its position is the one before anchoring.
    Transform m_RequestedTransform;
    std::array<Vector, 4> m_WorldQuad{};
    Vector m_Size;
    Vector m_HotSpotOffset;
    std::vector<CBaseWidget*> m_Children;
    CBaseWidget* m_Parent = nullptr;
    std::unique_ptr<SRareState> m_Rare;
    EBlendMode m_BlendMode = BLEND_NORMAL;
    int m_Tag = -1;
    int m_OrderIndex = 0;
    EChildOrder m_ChildOrder = CO_BY_LAYER;
    EHotSpot m_HotSpot = HS_MID;
    EHotSpot m_Anchor = HS_MID;
    Color m_Color;
    Color m_OwnColor;
    float m_Rotation = 0.0f;
    int m_Layer = 0;
    int m_HighestChildLayer = 0;
    // A depth, not a flag: a walk can run inside another walk of the same widget.
    int m_Walking = 0;
    // The matrix cache is invalid until the first build.
    bool m_CacheValid = false;
    bool m_CatchTouch = false;
    bool m_KeyInput = true;
    bool m_Updatable = true;
    bool m_Drawable = true;
    bool m_Disabled = false;
    bool m_Scale9 = false;
    bool m_Visible = true;
    bool m_Destroyed = false;
    bool m_CascadeOpacity = true;
    bool m_CascadeColor = false;
    bool m_IgnoreParentColor = false;
    bool m_Hovered = false;
    bool m_Debug = false;
    bool m_Pressed = false;
    bool m_Persistent = false;
    bool m_SkipPending = false;
    bool m_Loading = false;
    // The matrix stack was full once: reported, not every frame.
    bool m_DepthErrorShown = false;
};

// A plain widget (XML type "container").
CBaseWidget* CreateBaseWidget();

} // namespace ZEL::fulcrum::ui
