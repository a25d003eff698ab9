#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace ZEL::fulcrum::ui
{

class CBaseWidget;

// Maps the "type" of a screen file's "object" element to the Create function of its class. Created once,
// never deleted.
class CWidgetFactory
{
public:
    using Creator = std::function<CBaseWidget*()>;

    // Fills the table with every type whose class exists.
    CWidgetFactory();
    CWidgetFactory(const CWidgetFactory&) = delete;
    CWidgetFactory& operator=(const CWidgetFactory&) = delete;

    // A new widget by the Create idiom; null for a name that is not in the table (exact, case-sensitive).
    CBaseWidget* Create(const std::string& type) const;
    bool HasType(const std::string& type) const;
    // Adds a type or replaces its creator.
    void Register(const std::string& type, Creator creator);

private:
    // Creators run outside the lock: a widget's Init may build a screen of its own.
    mutable std::mutex m_Mutex;
    std::map<std::string, Creator> m_Creators;
};

extern CWidgetFactory* g_WidgetFactory;
// Creates the factory on first use, from whichever thread comes first.
CWidgetFactory* GetWidgetFactory();

} // namespace ZEL::fulcrum::ui
