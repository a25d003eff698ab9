/*
 * Maps widget type names to functions that create widgets. The constructor registers the built-in
 * types, and Register can add or replace others at any time. Create looks the name up under the
 * mutex but calls the creator after the lock is released. Because std::mutex is not recursive,
 * this lets a creator call Register or HasType without deadlocking. GetWidgetFactory builds a
 * single instance on first use and also publishes it through g_WidgetFactory.
 */
#include "ui/WidgetFactory.h"

#include "particles/EmmiterWidget.h"
#include "ui/AreaWidget.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/ClipWidget.h"
#include "ui/ImageWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/ListViewWidget.h"
#include "ui/SliderWidget.h"
#include "ui/SpriteAnimationWidget.h"
#include "ui/TextButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/VideoWidget.h"

#include <utility>

namespace ZEL::fulcrum::ui
{

// Null until the first call to GetWidgetFactory sets it.
CWidgetFactory* g_WidgetFactory = nullptr;

CWidgetFactory::CWidgetFactory()
{
    // The table's order.
    Register("container", [] { return CreateBaseWidget(); });
    Register("area", []() -> CBaseWidget* { return CreateAreaWidget(); });
    Register("button", []() -> CBaseWidget* { return CreateButtonWidget(); });
    Register("clip", []() -> CBaseWidget* { return CreateClipWidget(); });
    Register("checkbox", []() -> CBaseWidget* { return CreateCheckboxWidget(); });
    Register("image", []() -> CBaseWidget* { return CreateImageWidget(); });
    Register("list", []() -> CBaseWidget* { return CreateListViewWidget(); });
    Register("input_text", []() -> CBaseWidget* { return CreateInputTextWidget(); });
    Register("particle", []() -> CBaseWidget* { return particles::CreateEmmiterWidget(); });
    Register("slider", []() -> CBaseWidget* { return CreateSliderWidget(); });
    Register("sprite_animation", []() -> CBaseWidget* { return CreateSpriteAnimationWidget(); });
    Register("text_button", []() -> CBaseWidget* { return CreateTextButtonWidget(); });
    Register("text", []() -> CBaseWidget* { return CreateTextWidget(); });
    Register("video", []() -> CBaseWidget* { return CreateVideoWidget(); });
}

// Returns null for an unknown name or an empty creator. The creator is copied out so it can run
// without holding the lock.
CBaseWidget* CWidgetFactory::Create(const std::string& type) const
{
    Creator creator;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Creators.find(type);
        if (it == m_Creators.end())
        {
            return nullptr;
        }
        creator = it->second;
    }
    return creator ? creator() : nullptr;
}

bool CWidgetFactory::HasType(const std::string& type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Creators.count(type) != 0;
}

// Registering a name that already exists replaces its creator.
void CWidgetFactory::Register(const std::string& type, Creator creator)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Creators[type] = std::move(creator);
}

CWidgetFactory* GetWidgetFactory()
{
    // A function-local static is initialised exactly once, even when several threads make the
    // first call at the same time. The instance is never deleted here.
    static CWidgetFactory* const factory = []
    {
        g_WidgetFactory = new CWidgetFactory();
        return g_WidgetFactory;
    }();
    return factory;
}

} // namespace ZEL::fulcrum::ui
