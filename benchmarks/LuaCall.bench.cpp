// The cost of the script binding kit: a bound method called from a script loop, and a value made by a
// script and collected. A small stand-in class takes the place of the widget, so the figures are the kit's
// own overhead over the member function. The loop runs inside one script function, loaded here by the
// benchmark (the game itself loads no chunk).
#include "Vector.h"
#include "platform/LuaKit.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>

namespace
{

namespace slb = ZEL::slb;
using ZEL::Vector;

constexpr int CALLS = 100000;

// A base the object is also handed out as, so that a call of the derived class's method must convert.
class CShape
{
public:
    virtual ~CShape() = default;
};

class CMovable : public CShape
{
public:
    void SetPositionF(float x, float y, float z) { m_Position = Vector(x, y, z); }
    Vector GetPosition() const { return m_Position; }

private:
    Vector m_Position;
};

// A state with the classes, the object as "obj" and as its base "base", and the script function "run".
class CBenchState
{
public:
    explicit CBenchState(const char* loop) : m_State(slb::NewState()), m_Manager(m_State)
    {
        slb::CClass<Vector>(m_Manager, "Vector").Constructor<float, float>().Property("x", &Vector::x);
        slb::CClass<CShape>(m_Manager, "CShape");
        slb::CClass<CMovable>(m_Manager, "CMovable")
            .Inherits<CShape>()
            .Set("SetPositionF", &CMovable::SetPositionF);
        slb::SetGlobal(m_Manager, "obj", &m_Object);
        slb::SetGlobal(m_Manager, "base", static_cast<CShape*>(&m_Object));
        if (luaL_dostring(m_State, loop) != LUA_OK)
        {
            std::fprintf(stderr, "%s\n", lua_tostring(m_State, -1));
        }
    }
    ~CBenchState() { slb::CloseState(m_State); }
    CBenchState(const CBenchState&) = delete;
    CBenchState& operator=(const CBenchState&) = delete;

    // One run of the loop, then a full collection; false when the script raised.
    bool Run()
    {
        lua_getglobal(m_State, "run");
        lua_pushinteger(m_State, CALLS);
        const bool ran = lua_pcall(m_State, 1, 0, 0) == LUA_OK;
        if (!ran)
        {
            lua_pop(m_State, 1);
        }
        lua_gc(m_State, LUA_GCCOLLECT, 0);
        return ran;
    }
    const CMovable& Object() const { return m_Object; }

private:
    lua_State* m_State;
    slb::CManager m_Manager;
    CMovable m_Object;
};

// Seconds per call of the loop ("per_call=114n" reads 114 ns).
void Report(benchmark::State& state)
{
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * CALLS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The script's loop once per iteration, stopping at its first error.
void RunLoop(benchmark::State& state, CBenchState& bench)
{
    for (auto _ : state)
    {
        if (!bench.Run())
        {
            state.SkipWithError("the script raised");
            break;
        }
    }
}

void BM_BoundMethodCall(benchmark::State& state)
{
    CBenchState bench("function run(n) for i = 1, n do obj:SetPositionF(i, 0, 0) end end");
    RunLoop(state, bench);
    benchmark::DoNotOptimize(bench.Object().GetPosition());
    Report(state);
}
BENCHMARK(BM_BoundMethodCall)->Unit(benchmark::kMillisecond);

// The same method on the object seen as its base: the call converts it to the method's class first.
void BM_MethodCallOnABaseValue(benchmark::State& state)
{
    CBenchState bench(
        "function run(n) local f = SLB.CMovable.SetPositionF for i = 1, n do f(base, i, 0, 0) end end");
    RunLoop(state, bench);
    benchmark::DoNotOptimize(bench.Object().GetPosition());
    Report(state);
}
BENCHMARK(BM_MethodCallOnABaseValue)->Unit(benchmark::kMillisecond);

void BM_ValueMadeAndCollected(benchmark::State& state)
{
    CBenchState bench("function run(n) for i = 1, n do local v = SLB.Vector(1, 2) end end");
    RunLoop(state, bench);
    Report(state);
}
BENCHMARK(BM_ValueMadeAndCollected)->Unit(benchmark::kMillisecond);

} // namespace
