#include "platform/LuaKit.h"

#include "LuaRun.h"
#include "Vector.h"
#include "helpers/Actions.h"
#include "ui/BaseWidget.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <latch>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Stand-ins for the engine's types, named so that the type names in messages stay fixed.
namespace luakit_test
{

using ZEL::Vector;
namespace slb = ZEL::slb;

// Destructor counters that the fixture resets; the ownership tests compare them against exact
// counts.
int g_WidgetsDeleted = 0;
int g_TokensDeleted = 0;
int g_LeasesDeleted = 0;
// Not reset by the fixture, so the test that reads it takes its own baseline first.
int g_CountersAlive = 0;

// A base the kit hears of only through Inherits: it has no script name and no factory.
class CThing
{
public:
    // The virtual destructor lets a CWidget be deleted through a CThing pointer.
    virtual ~CThing() = default;
};

class CUnregistered
{
};

// A value type with a destructor, to see copies and constructions end.
class CCounter
{
public:
    CCounter() { ++g_CountersAlive; }
    CCounter(const CCounter&) { ++g_CountersAlive; }
    ~CCounter() { --g_CountersAlive; }
    int GetOne() const { return 1; }
};

// Widget-like: engine-owned, in a parent/child tree, telling the kit when it goes.
class CWidget : public CThing
{
public:
    // Reports both the widget and its embedded position to the manager, so a script value from
    // GetPositionRef goes dead along with its owner.
    ~CWidget() override
    {
        ++g_WidgetsDeleted;
        slb::CManager::ObjectDestroyed(&m_Position);
        slb::CManager::ObjectDestroyed(this);
    }

    // A null child is counted instead of stored; the snippets use this to see when a script
    // argument did not convert to a widget.
    void AddChild(CWidget* child)
    {
        if (child == nullptr)
        {
            ++m_NullChildren;
            return;
        }
        child->m_Parent = this;
        m_Children.push_back(child);
    }
    int CountNullChildren() const { return m_NullChildren; }
    CWidget* GetParent() { return m_Parent; }
    // Only direct children are searched and the flag is ignored, so the same call gives the same
    // answer with true or false.
    CWidget* GetChildByTag(int tag, bool /*recursive*/)
    {
        for (CWidget* child : m_Children)
        {
            if (child->GetTag() == tag)
            {
                return child;
            }
        }
        return nullptr;
    }
    virtual void SetTag(int tag) { m_Tag = tag; }
    virtual int GetTag() const { return m_Tag; }
    void SetPositionF(float x, float y, float z) { m_Position = Vector(x, y, z); }
    void SetPosition(const Vector& position) { m_Position = position; }
    void SetScale(Vector scale) { m_Scale = scale; }
    Vector GetPosition() const { return m_Position; }
    Vector GetScale() const { return m_Scale; }
    const Vector* GetPositionRef() const { return &m_Position; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    unsigned GetMask() const { return m_Mask; }
    void SetMask(unsigned mask) { m_Mask = mask; }
    // The uint8_t parameter lets the snippets see that a script number is clamped to 0..255 before
    // the call: SetByte(300) stores 255.
    void SetByte(uint8_t value) { m_Mask = value; }
    // Returns by value, so the kit must keep a copy that the script owns; the ownership test
    // counts it through g_CountersAlive.
    CCounter GetCounter() const { return CCounter(); }
    CUnregistered* GetUnknown() { return &m_Unknown; }
    // Returns the widget as a base that has no script name, which the kit cannot push.
    CThing* AsThing() { return this; }

private:
    CWidget* m_Parent = nullptr;
    std::vector<CWidget*> m_Children;
    Vector m_Position;
    Vector m_Scale{1.0f, 1.0f, 1.0f};
    CUnregistered m_Unknown;
    int m_Tag = 0;
    int m_NullChildren = 0;
    unsigned m_Mask = 0;
    bool m_Visible = true;
};

// SetTag stores ten times its argument, so a test can tell whether the override ran through the
// base's binding.
class CImage : public CWidget
{
public:
    // An override, so that a call through the base's binding must dispatch to it.
    void SetTag(int tag) override { CWidget::SetTag(tag * 10); }
    void SetTexture(const std::string& texture) { m_Texture = texture; }
    std::string GetTexture() const { return m_Texture; }

private:
    std::string m_Texture;
};

// A sibling of the image: neither is the other.
class CLabel : public CWidget
{
public:
    void SetText(const std::string& text) { m_Text = text; }
    std::string GetText() const { return m_Text; }
    // Takes only images; anything else arrives as null.
    bool IsImage(CImage* image) const { return image != nullptr; }

private:
    std::string m_Text;
};

// The engine's registry of widgets: it alone deletes them.
std::vector<std::unique_ptr<CWidget>> g_Registry;

// The registry owns every widget made here; scripts get back only a raw pointer.
CWidget* CreateWidget()
{
    g_Registry.push_back(std::make_unique<CWidget>());
    return g_Registry.back().get();
}

CImage* CreateImage()
{
    auto image = std::make_unique<CImage>();
    CImage* made = image.get();
    g_Registry.push_back(std::move(image));
    return made;
}

CLabel* CreateLabel()
{
    auto label = std::make_unique<CLabel>();
    CLabel* made = label.get();
    g_Registry.push_back(std::move(label));
    return made;
}

// Deletes the widget by dropping its registry entry, and the destructor then reports it gone to
// the kit.
void DestroyWidget(CWidget* widget)
{
    g_Registry.erase(std::remove_if(g_Registry.begin(), g_Registry.end(),
                                    [widget](const std::unique_ptr<CWidget>& held)
                                    { return held.get() == widget; }),
                     g_Registry.end());
}

// Made by a constructor function for scripts alone.
class CToken
{
public:
    explicit CToken(int value) : m_Value(value) {}
    ~CToken() { ++g_TokensDeleted; }
    int GetValue() const { return m_Value; }

private:
    int m_Value;
};

// Returns a new heap object that only the script's collection deletes, as registered with
// EOwner::SCRIPT.
CToken* MakeToken(int value)
{
    return new CToken(value);
}

// The script's until the engine takes it, as an action is until a queue does.
class CLease
{
public:
    // Counts the deletion and reports it, so a script value left behind after the taker deletes
    // the lease pulls as null.
    virtual ~CLease()
    {
        ++g_LeasesDeleted;
        slb::CManager::ObjectDestroyed(this);
    }
    bool IsTaken() const { return m_Taken; }
    // The engine takes it: from now on the taker deletes it.
    void Take();

private:
    bool m_Taken = false;
};

class CNamedLease : public CLease
{
public:
    explicit CNamedLease(int id) : m_Id(id) {}
    int GetId() const { return m_Id; }

private:
    int m_Id;
};

// Holds the leases the engine has taken; the test deletes from here as their taker.
std::vector<CLease*> g_TakenLeases;

// Takes the lease by setting the flag that the Lease constructor's ownership check reads, then
// recording it.
void CLease::Take()
{
    m_Taken = true;
    g_TakenLeases.push_back(this);
}

// Returns a new lease; while IsTaken is false the script's collection may delete it.
CNamedLease* MakeLease(int id)
{
    return new CNamedLease(id);
}

// Runs a script function, as a callback action does.
class CCallback
{
public:
    explicit CCallback(slb::CScriptFunction function) : m_Function(std::move(function)) {}
    // Reports "ran" on success and otherwise the error text the call filled in, so the snippets
    // can compare failures as plain strings.
    std::string Run()
    {
        std::string error;
        return m_Function.Call(error) ? "ran" : error;
    }

private:
    slb::CScriptFunction m_Function;
};

CCallback* MakeCallback(slb::CScriptFunction function)
{
    return new CCallback(std::move(function));
}

class CGhost
{
public:
    explicit CGhost(int) {}
};

void RegisterTestClasses(slb::CManager& manager)
{
    // Vector is a value type with a two-float constructor; snippets show that z starts at 0 and
    // that passing 1 or 3 arguments is an error.
    slb::CClass<Vector>(manager, "Vector")
        .Constructor<float, float>()
        .Set("Normalize", &Vector::Normalize)
        .Set("DotProduct", &Vector::DotProduct)
        .Set("GetLength", &Vector::GetLength)
        .Property("x", &Vector::x)
        .Property("y", &Vector::y)
        .Property("z", &Vector::z);
    slb::CClass<CCounter>(manager, "Counter").Constructor<>().Set("GetOne", &CCounter::GetOne);
    // Widget names only CThing as its base; CThing has no registration of its own, so a bare
    // CThing pointer cannot be pushed.
    slb::CClass<CWidget>(manager, "Widget")
        .Constructor(&CreateWidget, slb::EOwner::ENGINE)
        .Inherits<CThing>()
        .Set("AddChild", &CWidget::AddChild)
        .Set("CountNullChildren", &CWidget::CountNullChildren)
        .Set("GetParent", &CWidget::GetParent)
        .Set("GetChildByTag", &CWidget::GetChildByTag)
        .Set("SetTag", &CWidget::SetTag)
        .Set("GetTag", &CWidget::GetTag)
        .Set("SetPositionF", &CWidget::SetPositionF)
        .Set("SetPosition", &CWidget::SetPosition)
        .Set("SetScale", &CWidget::SetScale)
        .Set("GetPosition", &CWidget::GetPosition)
        .Set("GetScale", &CWidget::GetScale)
        .Set("GetPositionRef", &CWidget::GetPositionRef)
        .Set("SetVisible", &CWidget::SetVisible)
        .Set("IsVisible", &CWidget::IsVisible)
        .Set("GetMask", &CWidget::GetMask)
        .Set("SetMask", &CWidget::SetMask)
        .Set("SetByte", &CWidget::SetByte)
        .Set("GetCounter", &CWidget::GetCounter)
        .Set("GetUnknown", &CWidget::GetUnknown)
        .Set("AsThing", &CWidget::AsThing);
    slb::CClass<CImage>(manager, "Image")
        .Constructor(&CreateImage, slb::EOwner::ENGINE)
        .Inherits<CWidget>()
        .Set("SetTexture", &CImage::SetTexture)
        .Set("GetTexture", &CImage::GetTexture);
    slb::CClass<CLabel>(manager, "Label")
        .Constructor(&CreateLabel, slb::EOwner::ENGINE)
        .Inherits<CWidget>()
        .Set("SetText", &CLabel::SetText)
        .Set("GetText", &CLabel::GetText)
        .Set("IsImage", &CLabel::IsImage);
    slb::CClass<CToken>(manager, "Token")
        .Constructor(&MakeToken, slb::EOwner::SCRIPT)
        .Set("GetValue", &CToken::GetValue);
    // Ownership here comes from a predicate instead of an owner tag: a lease is collected only
    // while IsTaken still returns false.
    slb::CClass<CNamedLease>(manager, "Lease")
        .Constructor(&MakeLease, &CLease::IsTaken)
        .Set("Take", &CLease::Take)
        .Set("GetId", &CNamedLease::GetId);
    slb::CClass<CCallback>(manager, "Callback")
        .Constructor(&MakeCallback, slb::EOwner::SCRIPT)
        .Set("Run", &CCallback::Run);
    // A constructor for a class the manager never heard of, reached as a method.
    manager.FindClass("Widget")->SetMethod("MakeGhost", new slb::CDefaultConstructor<CGhost, int>());
}

} // namespace luakit_test

namespace
{

using namespace luakit_test;
using ZEL::test::RunLua;

// A state with the test classes, a root widget "g_Root" with an image child tagged 7.
class LuaKitTest : public ::testing::Test
{
protected:
    // The image's tag is set through the base's SetTag so that it stores 7 and not the 70 the
    // override would give; the snippets find this child with GetChildByTag(7).
    LuaKitTest()
    {
        g_WidgetsDeleted = 0;
        g_TokensDeleted = 0;
        g_LeasesDeleted = 0;
        m_State = ZEL::slb::NewState();
        m_Manager = std::make_unique<ZEL::slb::CManager>(m_State);
        RegisterTestClasses(*m_Manager);
        m_Root = CreateWidget();
        CImage* image = CreateImage();
        image->CWidget::SetTag(7);
        m_Root->AddChild(image);
        ZEL::slb::SetGlobal(*m_Manager, "g_Root", m_Root);
    }
    // The state is closed first, which runs its pending finalizers while the manager still exists.
    // The registry is cleared last, so the engine deletes its widgets after no script can reach
    // them.
    ~LuaKitTest() override
    {
        ZEL::slb::CloseState(m_State);
        m_Manager.reset();
        g_Registry.clear();
    }

    lua_State* m_State = nullptr;
    std::unique_ptr<ZEL::slb::CManager> m_Manager;
    CWidget* m_Root = nullptr;
};

// One Lua snippet and the single string RunLua must return for it.
struct SSnippet
{
    const char* code;
    const char*
        expected; // the results joined by ", ", or "error: ", the place Lua names and the exact message
};

// Grouped by feature; comments inside the table name each group. The expected values show how
// numbers are handled. Normalize on (3, 4) gives 0.6 and 0.8 kept as floats, which print as
// 0.60000002384186 and 0.80000001192093 once widened to double. SetTag(1e300) clamps to
// 2147483647. SetTag(2.9) truncates to 2. SetMask(-1) clamps to 0.
const SSnippet kSnippets[] = {
    // Values, their constructor and properties.
    {"local v = SLB.Vector(1, 2) return v.x, v.y, v.z", "1, 2, 0"},
    {"return SLB.Vector(1, 2, 3)", "error: snippet:1: Error number of arguments (given 3 -> expected 2)"},
    {"return SLB.Vector(1)", "error: snippet:1: Error number of arguments (given 1 -> expected 2)"},
    {"local v = SLB.Vector(3, 4) return v:GetLength(), v:DotProduct(SLB.Vector(1, 1))", "5, 7"},
    {"local v = SLB.Vector(3, 4) v:Normalize() return v.x, v.y", "0.60000002384186, 0.80000001192093"},
    {"local v = SLB.Vector(1, 2) v.z = 'not a number' return v.z", "0"},
    {"local v = SLB.Vector(1, 2) v.z = '2.5' v.y = nil return v.z, v.y", "2.5, 0"},
    {"local v = SLB.Vector(1, 2) v.w = 5 return v.w", "nil"},
    {"return SLB.Vector.x, Vector, Widget", "nil, nil, nil"},
    {"return SLB.type(SLB.Vector(1, 2)), SLB.type(g_Root), SLB.type(5)", "Vector, Widget, nil"},
    // A getter gives a new copy each time.
    {"g_Root:SetPositionF(1, 2, 3) local p = g_Root:GetPosition() p.x = 9 return g_Root:GetPosition().x, p.x",
     "1, 9"},
    {"return g_Root:GetPosition() == g_Root:GetPosition()", "false"},
    // Object arguments: by reference, by value, by pointer.
    {"g_Root:SetPosition(SLB.Vector(5, 6)) return g_Root:GetPosition().y", "6"},
    {"return SLB.Vector(1, 0):DotProduct(5)",
     "error: snippet:1: Can not get a reference of class ZEL::Vector"},
    {"g_Root:SetPosition(g_Root)", "error: snippet:1: Can not get a reference of class ZEL::Vector"},
    {"g_Root:SetScale(nil)", "error: snippet:1: Can not get a reference of class ZEL::Vector"},
    {"g_Root:SetScale(SLB.Vector(2, 3)) return g_Root:GetScale().x", "2"},
    {"g_Root:AddChild(nil) g_Root:AddChild(SLB.Vector(1, 2)) g_Root:AddChild({}) return "
     "g_Root:CountNullChildren()",
     "3"},
    // A derived object passes where its base is expected, and is handed back as the base.
    {"local img = SLB.Image() g_Root:AddChild(img) local p = img:GetParent() return p == g_Root, SLB.type(p)",
     "true, Widget"},
    {"local c = g_Root:GetChildByTag(7, false) SLB.Image.SetTexture(c, 'a.png') return SLB.type(c), "
     "SLB.Image.GetTexture(c)",
     "Widget, a.png"},
    // Null results are nil.
    {"return g_Root:GetParent(), g_Root:GetChildByTag(99, true)", "nil, nil"},
    // Virtual members run the object's override, whatever class the script value has.
    {"local img = SLB.Image() img:SetTag(3) return img:GetTag()", "30"},
    {"local c = g_Root:GetChildByTag(7, false) c:SetTag(2) return c:GetTag()", "20"},
    // The object comes first, then the count.
    {"return g_Root.GetTag()", "error: snippet:1: Invalid object for this method"},
    {"return g_Root.GetTag(5, 6)", "error: snippet:1: Invalid object for this method"},
    {"return g_Root:GetTag(1)", "error: snippet:1: Error number of arguments (given 1 -> expected 0)"},
    {"g_Root:SetPositionF(1, 2)", "error: snippet:1: Error number of arguments (given 2 -> expected 3)"},
    {"return g_Root.GetTag(SLB.Vector(1, 2))", "error: snippet:1: Invalid object for this method"},
    {"return SLB.Vector.GetLength(g_Root)", "error: snippet:1: Invalid object for this method"},
    {"return SLB.Widget:GetTag()", "error: snippet:1: Expected object of type Widget at #1"},
    {"g_Root:AddChild(SLB.Image)", "error: snippet:1: Expected object of type Image at #2"},
    {"return SLB.Image(1)", "error: snippet:1: Error number of arguments (given 1 -> expected 0)"},
    {"return SLB.Token()", "error: snippet:1: Error number of arguments (given 0 -> expected 1)"},
    {"return SLB.Token(4):GetValue(), select('#', g_Root:SetTag(1))", "4, 0"},
    // Numbers: non-numeric gives 0, and no value reaches an int unclamped.
    {"g_Root:SetTag('x') return g_Root:GetTag()", "0"},
    {"g_Root:SetTag('12') return g_Root:GetTag()", "12"},
    {"g_Root:SetTag(0/0) return g_Root:GetTag()", "0"},
    {"g_Root:SetTag(1e300) local a = g_Root:GetTag() g_Root:SetTag(-1/0) return a, g_Root:GetTag()",
     "2147483647, -2147483648"},
    {"g_Root:SetTag(2.9) local a = g_Root:GetTag() g_Root:SetTag(-2.9) return a, g_Root:GetTag()", "2, -2"},
    {"g_Root:SetMask(-1) local a = g_Root:GetMask() g_Root:SetByte(300) return a, g_Root:GetMask()",
     "0, 255"},
    {"g_Root:SetPositionF(1e300, 0/0, -1e300) local p = g_Root:GetPosition() return p.x, p.y ~= p.y, p.z",
     "3.4028234663853e+38, true, -3.4028234663853e+38"},
    // Booleans and texts.
    {"g_Root:SetVisible(0) local a = g_Root:IsVisible() g_Root:SetVisible(nil) return a, g_Root:IsVisible()",
     "true, false"},
    {"local img = SLB.Image() img:SetTexture(12) local a = img:GetTexture() img:SetTexture({}) return a, "
     "img:GetTexture() == ''",
     "12, true"},
    // A const object answers const methods and reads, never writes.
    {"local p = g_Root:GetPositionRef() g_Root:SetPositionF(4, 0, 0) return p.x, p:GetLength()", "4, 4"},
    {"g_Root:GetPositionRef().x = 1", "error: snippet:1: Invalid object to set a property from"},
    {"g_Root:GetPositionRef():Normalize()", "error: snippet:1: Invalid object for this method"},
    // Classes the kit cannot push.
    {"return g_Root:GetUnknown()", "error: snippet:1: Unknown class luakit_test::CUnregistered"},
    {"return g_Root:AsThing()", "error: snippet:1: Can not push a ptr of class luakit_test::CThing"},
    {"return SLB.Widget.MakeGhost(1)", "error: snippet:1: Class luakit_test::CGhost is not avaliable! "},
    // A finalizer a script calls itself releases the object once, and takes nothing else.
    {"local c = SLB.Counter() local gc = getmetatable(c).__gc gc(c) gc(c) gc(5) return pcall(c.GetOne, c)",
     "false, Invalid object for this method"},
    // Script functions as arguments.
    {"local n = 0 local c = SLB.Callback(function() n = n + 1 end) c:Run() return c:Run(), n", "ran, 2"},
    {"return SLB.Callback(function() error('boom', 0) end):Run()", "boom"},
    {"return SLB.Callback(function() g_Root.GetTag() end):Run()",
     "snippet:1: Invalid object for this method"},
    {"return SLB.Callback(5)",
     "error: snippet:1: Can not get a reference of class ZEL::slb::CScriptFunction"},
};

// Runs every snippet in the one shared state, so a snippet may see globals set by earlier ones.
// Each must also leave the Lua stack empty.
TEST_F(LuaKitTest, Snippets_GiveTheirResultsAndExactErrors)
{
    for (const SSnippet& snippet : kSnippets)
    {
        EXPECT_EQ(RunLua(m_State, snippet.code), snippet.expected) << snippet.code;
        // Every snippet leaves the state as it found it.
        EXPECT_EQ(lua_gettop(m_State), 0) << snippet.code;
    }
}

// Checks which script values a method accepts as its object and which arrive as null arguments.
TEST_F(LuaKitTest, Conversions_AMethodTakesOnlyObjectsOfItsClass)
{
    // "img" and "label" are siblings under the widget class; "asWidget" is the image handed out as a
    // widget (an image keeps ten times the tag it is given), "gone" an image that was deleted.
    ASSERT_EQ(RunLua(m_State,
                     "img = SLB.Image() label = SLB.Label() gone = SLB.Image() "
                     "img:SetTag(8) g_Root:AddChild(img) asWidget = g_Root:GetChildByTag(80, false)"),
              "");
    // The last widget made by the setup script is the one stored in gone, so this deletes it while
    // the script still holds it.
    DestroyWidget(g_Registry.back().get());
    const SSnippet cases[] = {
        // The method's class, a class derived from it, and a base value of an object of the class.
        {"SLB.Image.SetTexture(img, 'a') return img:GetTexture()", "a"},
        {"SLB.Widget.SetTag(label, 3) return label:GetTag()", "3"},
        {"SLB.Image.SetTexture(asWidget, 'b') return SLB.type(asWidget), img:GetTexture()", "Widget, b"},
        // A class unrelated to the method's, a base value of an object of another class, a deleted
        // object, nil.
        {"SLB.Label.SetText(img, 'x')", "error: snippet:1: Invalid object for this method"},
        {"return SLB.Image.GetTexture(label)", "error: snippet:1: Invalid object for this method"},
        {"SLB.Image.SetTexture(g_Root, 'c')", "error: snippet:1: Invalid object for this method"},
        {"return SLB.Image.GetTexture(gone)", "error: snippet:1: Invalid object for this method"},
        {"return SLB.Label.GetText(nil)", "error: snippet:1: Invalid object for this method"},
        // Arguments convert the same way, and what does not convert is null.
        {"return label:IsImage(img), label:IsImage(asWidget), label:IsImage(label), label:IsImage(g_Root)",
         "true, true, false, false"},
    };
    for (const SSnippet& snippet : cases)
    {
        EXPECT_EQ(RunLua(m_State, snippet.code), snippet.expected) << snippet.code;
    }
}

// Values and script-owned objects are deleted when their script values are collected.
TEST_F(LuaKitTest, Ownership_ValuesAndScriptMadeObjectsAreCollected)
{
    // Starts from the current count because earlier tests may have left counters alive.
    const int alive = g_CountersAlive;
    EXPECT_EQ(RunLua(m_State, "kept = SLB.Counter(1, 2) copy = g_Root:GetCounter() return kept:GetOne()"),
              "1");
    // Two more: the constructed counter and the copy kept from GetCounter's return.
    EXPECT_EQ(g_CountersAlive, alive + 2);
    EXPECT_EQ(RunLua(m_State, "kept = nil copy = nil SLB.Token(1) SLB.Token(2)"), "");
    // Expects the dropped counters and both unreferenced tokens to be finalized by the time RunLua
    // returns.
    EXPECT_EQ(g_CountersAlive, alive);
    EXPECT_EQ(g_TokensDeleted, 2);
}

// Lease 1 is never taken, so it is collected; lease 2 is taken, so the engine becomes its owner.
TEST_F(LuaKitTest, Ownership_AnObjectHeldUntilTakenIsCollectedOnlyUntilThen)
{
    EXPECT_EQ(RunLua(m_State, "SLB.Lease(1) taken = SLB.Lease(2) taken:Take() return taken:GetId()"), "2");
    EXPECT_EQ(g_LeasesDeleted, 1) << "the one nobody took";
    // Moves the value to a second global and drops the first; the lease must survive because it
    // has been taken.
    EXPECT_EQ(RunLua(m_State, "again = taken taken = nil"), "");
    EXPECT_EQ(g_LeasesDeleted, 1) << "a taken one stays whatever its values do";
    ASSERT_EQ(g_TakenLeases.size(), 1u);

    // Its taker ends it: the value pulls as null, and its collection deletes nothing a second time.
    delete g_TakenLeases.back();
    g_TakenLeases.clear();
    // The taker's delete reported the object gone, so the remaining script value no longer reaches
    // it.
    EXPECT_EQ(RunLua(m_State, "return pcall(again.GetId, again)"), "false, Invalid object for this method");
    EXPECT_EQ(RunLua(m_State, "again = nil"), "");
    // Two deletions in all: lease 1 by collection, lease 2 by the test itself; collecting "again"
    // adds none.
    EXPECT_EQ(g_LeasesDeleted, 2);
}

// Fifty loop passes make 100 engine widgets with no script reference kept, and then the root's
// global is dropped too.
TEST_F(LuaKitTest, Ownership_EngineObjectsAreNeverDeletedByACollection)
{
    const size_t widgets = g_Registry.size();
    EXPECT_EQ(
        RunLua(m_State,
               "for i = 1, 50 do SLB.Widget() SLB.Image() local r = g_Root:GetChildByTag(7, false) end"),
        "");
    EXPECT_EQ(RunLua(m_State, "g_Root = nil"), "");
    EXPECT_EQ(g_WidgetsDeleted, 0);
    // Every widget stays in the registry: a collection only drops the script's handle.
    EXPECT_EQ(g_Registry.size(), widgets + 100);
}

// Destroys an engine object while script values still point at it and at its embedded position.
TEST_F(LuaKitTest, Ownership_AGoneEngineObjectPullsAsNull)
{
    CWidget* victim = CreateWidget();
    victim->SetTag(5);
    ZEL::slb::SetGlobal(*m_Manager, "g_Victim", victim);
    EXPECT_EQ(
        RunLua(m_State, "position = g_Victim:GetPositionRef() same = g_Victim return g_Victim:GetTag()"),
        "5");

    DestroyWidget(victim);

    // The two globals share one dead object, the position reference dies with its widget, and as
    // an argument the dead widget converts to null.
    const SSnippet after[] = {
        {"return g_Victim:GetTag()", "error: snippet:1: Invalid object for this method"},
        {"return same:GetTag()", "error: snippet:1: Invalid object for this method"},
        {"g_Root:AddChild(g_Victim) return g_Root:CountNullChildren()", "1"},
        {"return position.x", "error: snippet:1: Invalid object to get a property from"},
        {"position.x = 1", "error: snippet:1: Invalid object to set a property from"},
    };
    for (const SSnippet& snippet : after)
    {
        EXPECT_EQ(RunLua(m_State, snippet.code), snippet.expected) << snippet.code;
    }
    // A new object at the old address is not the old one.
    CWidget* successor = CreateWidget();
    // The new widget may reuse the freed address, and the stale global must still fail.
    ZEL::slb::SetGlobal(*m_Manager, "g_Successor", successor);
    EXPECT_EQ(RunLua(m_State, "return g_Successor:GetTag(), pcall(g_Victim.GetTag, g_Victim)"),
              "0, false, Invalid object for this method");
}

TEST_F(LuaKitTest, Ownership_TheEngineWidgetAndActionTellTheKitWhenTheyGo)
{
    using ZEL::fulcrum::helpers::CBaseAction;
    using ZEL::fulcrum::ui::CBaseWidget;
    ZEL::slb::CClass<CBaseWidget>(*m_Manager, "CBaseWidget").Set("GetTag", &CBaseWidget::GetTag);
    ZEL::slb::CClass<CBaseAction>(*m_Manager, "CBaseAction").Set("IsEnded", &CBaseAction::IsEnded);
    auto widget = std::make_unique<CBaseWidget>();
    auto action = std::make_unique<CBaseAction>();
    ZEL::slb::SetGlobal(*m_Manager, "w", widget.get());
    ZEL::slb::SetGlobal(*m_Manager, "a", action.get());
    EXPECT_EQ(RunLua(m_State, "return w:GetTag(), a:IsEnded()"), "-1, true");

    widget.reset();
    action.reset();
    EXPECT_EQ(RunLua(m_State, "return pcall(w.GetTag, w)"), "false, Invalid object for this method");
    EXPECT_EQ(RunLua(m_State, "return pcall(a.IsEnded, a)"), "false, Invalid object for this method");
}

// A CWeakRef on the engine side sees the same destruction that the script values see.
TEST_F(LuaKitTest, Handles_TheEngineHoldsObjectsWeaklyAsScriptValuesDo)
{
    CWidget* widget = CreateWidget();
    ZEL::slb::CWeakRef<CWidget> engineSide(widget);
    ZEL::slb::SetGlobal(*m_Manager, "g_Held", widget);
    EXPECT_EQ(RunLua(m_State, "return g_Held:GetTag()"), "0");
    EXPECT_EQ(engineSide.Get(), widget);

    DestroyWidget(widget);
    EXPECT_EQ(engineSide.Get(), nullptr);
    EXPECT_EQ(RunLua(m_State, "return pcall(g_Held.GetTag, g_Held)"),
              "false, Invalid object for this method");
    // Re-aimed at a new object, even one at the old address, it holds that one.
    CWidget* successor = CreateWidget();
    // Reset aims the handle at a new object, which it then reports even if the address matches the
    // freed one.
    engineSide.Reset(successor);
    EXPECT_EQ(engineSide.Get(), successor);
}

// Weak handles need no manager: two handles on one object both clear when it is deleted, and a
// default one holds null.
TEST(LuaKit, Handles_WorkWithoutAScriptState)
{
    auto widget = std::make_unique<CWidget>();
    ZEL::slb::CWeakRef<CWidget> first(widget.get());
    ZEL::slb::CWeakRef<CWidget> second(widget.get());
    ZEL::slb::CWeakRef<CWidget> none;
    EXPECT_EQ(first.Get(), widget.get());
    widget.reset();
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(none.Get(), nullptr);
}

// An object held weakly on one thread and ended on another (the loading thread's widgets and the main
// thread's deletions): every answer is the object or null, and null once it is gone.
TEST(LuaKit, Handles_AnObjectEndedOnAnotherThreadAnswersNull)
{
    // The holder thread spins on Get until it sees null. A result that is neither the object nor
    // null counts as a stray.
    auto widget = std::make_unique<CWidget>();
    CWidget* const object = widget.get();
    ZEL::slb::CWeakRef<CWidget> held(object);
    std::latch started(1);
    int strays = 0;
    std::thread holder(
        [&]()
        {
            started.count_down();
            // Exits only once Get returns null, so the join below also proves that the handle
            // cleared.
            for (CWidget* seen = held.Get(); seen != nullptr; seen = held.Get())
            {
                strays += seen != object ? 1 : 0;
            }
        });
    started.wait();
    widget.reset();
    holder.join();
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(held.Get(), nullptr);
}

// SetGlobal with a null pointer publishes nil and still succeeds, while an unregistered class is
// refused and sets nothing.
TEST_F(LuaKitTest, Globals_SetRawNullIsNilAndUnknownClassesAreReported)
{
    EXPECT_TRUE(ZEL::slb::SetGlobal<CWidget>(*m_Manager, "g_None", nullptr));
    m_Manager->SetGlobalNumber("g_Number", 4);
    EXPECT_EQ(RunLua(m_State, "return g_None, g_Number"), "nil, 4");

    CUnregistered unknown;
    EXPECT_FALSE(ZEL::slb::SetGlobal(*m_Manager, "g_Unknown", &unknown));
    EXPECT_EQ(RunLua(m_State, "return g_Unknown"), "nil");

    // A script's trap on the globals never runs inside the engine's call.
    EXPECT_EQ(RunLua(m_State, "setmetatable(_G, {__newindex = function() error('trap') end})"), "");
    // The script has set a __newindex on _G that raises, yet SetGlobal still succeeds and the
    // value is visible. So the trap never ran inside the engine's call.
    EXPECT_TRUE(ZEL::slb::SetGlobal(*m_Manager, "g_Later", m_Root));
    EXPECT_EQ(RunLua(m_State, "return SLB.type(g_Later)"), "Widget");
}

// The hash starts from the first byte and then, for each later byte, multiplies by 16777619, keeps
// the result modulo 2^31 and xors in the byte. "A" gives 65, and "AB" gives ((65 * 16777619) %
// 2^31) ^ 66. TypeName drops const, so a const Vector has the same id as a Vector.
TEST(LuaKit, TypeIdentity_HashOfTheName)
{
    EXPECT_EQ(ZEL::slb::HashTypeName("A"), 65u);
    EXPECT_EQ(ZEL::slb::HashTypeName("AB"), 1090545169u);
    EXPECT_EQ(ZEL::slb::HashTypeName("AB"), ((65u * 16777619u) % 2147483648u) ^ 66u);
    EXPECT_STREQ(ZEL::slb::TypeName<ZEL::Vector>(), "ZEL::Vector");
    EXPECT_STREQ(ZEL::slb::TypeName<const ZEL::Vector>(), "ZEL::Vector");
    EXPECT_EQ(ZEL::slb::GetTypeId<ZEL::Vector>(), ZEL::slb::HashTypeName("ZEL::Vector"));
    EXPECT_NE(ZEL::slb::GetTypeId<CWidget>(), ZEL::slb::GetTypeId<CImage>());
    // A byte above 127 counts as negative.
    EXPECT_EQ(ZEL::slb::HashTypeName("\xff"), 0xFFFFFFFFu);
}

// Each double is clamped into int, unsigned and uint8_t. NaN gives 0, values out of range stop at
// the type's limits, and fractions truncate toward zero.
TEST(LuaKit, Numbers_ClampedIntoIntegers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct SCase
    {
        double value;
        int asInt;
        unsigned asUnsigned;
        uint8_t asByte;
    };
    // 3e9 is too large for int, fits in unsigned, and stops at 255 for a byte; -1.5 gives -1 as an
    // int and 0 for both unsigned types.
    const SCase cases[] = {
        {nan, 0, 0u, 0},
        {inf, std::numeric_limits<int>::max(), std::numeric_limits<unsigned>::max(), 255},
        {-inf, std::numeric_limits<int>::min(), 0u, 0},
        {3e9, std::numeric_limits<int>::max(), 3000000000u, 255},
        {-1.5, -1, 0u, 0},
        {7.9, 7, 7u, 7},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ZEL::slb::ClampToInteger<int>(c.value), c.asInt) << c.value;
        EXPECT_EQ(ZEL::slb::ClampToInteger<unsigned>(c.value), c.asUnsigned) << c.value;
        EXPECT_EQ(ZEL::slb::ClampToInteger<uint8_t>(c.value), c.asByte) << c.value;
    }
    // A finite double too large for float gives float's maximum, while infinity passes through
    // unchanged.
    EXPECT_EQ(ZEL::slb::ClampToFloat(1e300), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isinf(ZEL::slb::ClampToFloat(inf)));
}

// Both a direct critical error and an allocation whose byte count overflows must print their
// message and exit with code 129.
TEST(LuaKitDeathTest, CriticalErrors_EndTheProcessWith129)
{
    EXPECT_EXIT(ZEL::slb::CriticalError("kit.cpp", 12, "Out of memory"), ::testing::ExitedWithCode(129),
                "SLB Critical Error \\(kit\\.cpp:12\\) -> Out of memory");
    struct S32
    {
        char bytes[32];
    };
    // The request is 134217728 elements of 32 bytes, 2^32 bytes in all, which the allocator
    // reports as an integer overflow.
    EXPECT_EXIT(ZEL::slb::CAllocator<S32>().allocate(134217728), ::testing::ExitedWithCode(129),
                "Allocator<T>::allocate\\(\\) - Integer overflow\\.");
}

// An error raised outside any protected call reaches the panic handler of a state from NewState,
// which prints the message before the process ends.
TEST(LuaKitDeathTest, Panic_ReportsBeforeTheProcessEnds)
{
    EXPECT_DEATH(
        {
            lua_State* state = ZEL::slb::NewState();
            lua_pushstring(state, "outside any protected call");
            lua_error(state);
        },
        "Script panic, the process ends: outside any protected call");
}

} // namespace
