#pragma once

#include "../Vector.h"
#include "BaseWidget.h"
#include "WidgetTypes.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace ZEL::fulcrum::ui
{

// The base of widgets that show one of several state children at a time and switch it as the pointer
// presses, releases, enters and leaves (image buttons, check boxes, text buttons). One input handler turns
// the pointer events into the hooks below, and the subclass picks the state to show in each.
class CStateWidget : public CBaseWidget
{
public:
    void Init() override;
    // With use alpha on image states, the shown image's alpha decides.
    bool HitTest(const Vector& point) override;
    // Image states take the widget's size; the widget then takes the first state's.
    void OnSizeChanged() override;
    // Image states: "texture" (the folder SetTextures loads), "use_alpha" and "sound".
    void ReadXmlAttributes(pugi::xml_node node) override;
    // The disabled state while disabled, else the first one.
    void OnDisabledChanged() override;
    // Image states share the nine-slice flag.
    void SetScale9(bool on) override;

    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& name) { m_Sound = name; }

    // Hides the shown state and shows the given one.
    void ShowState(CBaseWidget* state);
    CBaseWidget* GetShownState() const { return m_ShownState; }

protected:
    // With imageStates the state children are CImageWidget images, hidden until SetTextures gave them
    // something to show; other children (labels) show at once.
    CStateWidget(std::string sound, bool imageStates);

    // The pointer went down on the widget.
    virtual void OnPress() {}
    // Released over the widget; true when the click was taken, which ends the walk.
    virtual bool OnClick(const CBaseWidget_EventData& /*data*/) { return false; }
    // Released elsewhere.
    virtual void OnReleaseOutside() {}
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    // Loads the state images from a folder; the XML "texture" attribute comes here.
    virtual void SetTextures(const std::string& /*folder*/) {}

    // Adds the state children, the first shown and the rest hidden; disabled is the one shown while disabled.
    void AddStates(std::initializer_list<CBaseWidget*> states, CBaseWidget* disabled);
    // The states have their content: shows the first one alone.
    void ShowLoadedStates();
    bool IsShowingDisabled() const;
    // The folder with one slash at its end.
    static std::string FolderPath(const std::string& folder);
    // Alpha masks of the image states go: made for the previous images, they would no longer match.
    void ForgetAlphaMasks();
    // A CEvent of this type from this widget to the dispatcher.
    void Dispatch(int type, const CBaseWidget_EventData& data);

    virtual bool IsUseAlpha() const { return m_UseAlpha; }
    virtual void SetUseAlpha(bool on) { m_UseAlpha = on; }

    std::string m_Sound;
    bool m_UseAlpha = false;
    CBaseWidget* m_ShownState = nullptr;
    CBaseWidget* m_DisabledState = nullptr;
    std::vector<CBaseWidget*> m_States;

private:
    ReturnCodes OnInput(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    CBaseWidget* FirstState() const;

    const bool m_ImageStates;
    // Untextured images would draw as white boxes: they stay hidden until a folder is loaded.
    bool m_StatesReady = false;
};

} // namespace ZEL::fulcrum::ui
