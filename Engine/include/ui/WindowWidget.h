#pragma once

#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <string>

#include <pugixml.hpp>

namespace ZEL
{
class CRenderState;
}

namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}

namespace ZEL::fulcrum::ui
{

// The base of every game window: an open state with show and hide animations and sounds, a darkening of
// the screen behind it, modal input and closing with Esc. Created hidden (transparent and disabled), so
// the walks pass it by until Show.
class CWindowWidget : public CBaseWidget
{
public:
    // The virtual-key code that closes a window.
    static constexpr int KEY_ESCAPE = 27;

    CWindowWidget() = default;
    ~CWindowWidget() override;

    void Init() override;
    void ReadXmlAttributes(pugi::xml_node node) override;
    ReturnCodes OnMouseMove(const Vector& position) override;
    ReturnCodes OnMouseDown(const Vector& position, int button) override;
    ReturnCodes OnMouseUp(const Vector& position, int button) override;
    ReturnCodes OnKeyDown(int key) override;
    ReturnCodes OnKeyUp(int key) override;
    ReturnCodes Update(float seconds) override;
    ReturnCodes Draw(CRenderState& state) override;

    virtual void OnShow() {}
    // When the show animation has ended, unless a Hide came first.
    virtual void OnShown() {}
    virtual void OnHide() {}
    // When the hide animation has ended, unless a Show came first.
    virtual void OnHidden() {}
    virtual void PlayShowAnimation();
    virtual void PlayHideAnimation();
    virtual bool IsDarker() const { return m_Darker; }
    virtual void SetDarker(bool on) { m_Darker = on; }
    virtual bool IsClosedByEsc() const { return m_ClosedByEsc; }
    virtual void SetClosedByEsc(bool on) { m_ClosedByEsc = on; }
    virtual const std::string& GetShowSound() const { return m_ShowSound; }
    virtual void SetShowSound(const std::string& name) { m_ShowSound = name; }
    virtual const std::string& GetHideSound() const { return m_HideSound; }
    virtual void SetHideSound(const std::string& name) { m_HideSound = name; }

    void Show();
    // Nothing happens on a window that is not open: no sound, and no second OnHidden for a closing one.
    void Hide();

    bool IsModal() const { return m_Modal; }
    void SetModal(bool on) { m_Modal = on; }
    bool IsOpen() const { return m_Open; }

protected:
    // The animation queue that is running; null when none is.
    helpers::CActionQueue* GetAnimationQueue() const;
    // Drops the running animation: a Show during closing must not let the old queue's OnHidden run, nor
    // both queues drive alpha and scale.
    void StopAnimation();
    // Replaces the running animation with the queue, and ends it with OnShown (showing) or OnHidden.
    void StartAnimation(helpers::CActionQueue* queue, bool showing);

    bool m_Modal = false;
    bool m_Open = false;
    bool m_Darker = true;
    bool m_ClosedByEsc = true;
    std::string m_ShowSound = "open_window";
    std::string m_HideSound = "close_window";

private:
    void EndAnimation(unsigned generation, bool showing);
    void PlaySound(const std::string& name) const;

    // Counts the animations started, so a callback of a replaced one knows it is stale.
    unsigned m_AnimationGeneration = 0;
};

// A plain window by the Create idiom.
CWindowWidget* CreateWindowWidget();

} // namespace ZEL::fulcrum::ui
