/*
 * Tests the particle emitter widget by writing effect XML into the test app's resources and
 * loading it through Init and LoadFromFile. Each test then drives the emitter with Play, Shoot,
 * Update, Stop and KillAll, and checks live counts, the emission accumulator and the state of
 * single particles. A fake 1024 × 768 screen backed by a recording device lets DrawFrame capture
 * the quads one Render call produces. DefaultLines and Effect build the file text, so each test
 * changes only the elements it is about. The fixed random seed and equal minimum and maximum
 * values make spawned particles the same from run to run.
 */
#include "particles/EmmiterWidget.h"

#include "PngWrite.h"
#include "Random.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "RenderState.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "SceneFixture.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using particles::CEmmiterWidget;
using particles::CParticle;
using particles::SParticleColor;
using particles::SParticleSpawn;
using test::CRecordingDevice;

namespace
{

// The nine required elements by name, each as one line of an effect file; a test replaces or drops lines.
using EffectLines = std::map<std::string, std::string>;

// Every element gives equal minimum and maximum values, so spawns don't depend on the random
// stream. The particles are white, 8 units in size, live 10 seconds and stand still. They fade
// from alpha 255 to 0, come at 30 a second, and the additive flag is off.
EffectLines DefaultLines()
{
    return {
        {"velocity", R"(<velocity velocity="0" max_velocity="0"/>)"},
        {"angle", R"(<angle angle="0" max_angle="0"/>)"},
        {"size", R"(<size sizex="8" sizey="8" sizez="8" maxsizex="8" maxsizey="8" maxsizez="8"/>)"},
        {"color", R"(<color><start r="255" g="255" b="255" a="255"/><mid r="255" g="255" b="255" a="255"/>)"
                  R"(<end r="255" g="255" b="255" a="0"/></color>)"},
        {"life_time", R"(<life_time time="10" max_time="10"/>)"},
        {"angular_velocity", R"(<angular_velocity velocity="0" max_velocity="0"/>)"},
        {"speed", R"(<speed speed="0" max_speed="0"/>)"},
        {"emission_rate", R"(<emission_rate rate="30"/>)"},
        {"additive", R"(<additive additive="0"/>)"},
    };
}

// The lines come out in the map's key order, not the order DefaultLines lists them, and extra goes
// after them just before the closing tag. Count and texture are pasted in as raw attribute text,
// so a test can give an empty, negative or non-numeric count.
std::string Effect(const EffectLines& lines, const std::string& count = "20",
                   const std::string& texture = "images/effects/dot.png", const std::string& extra = "")
{
    std::string text = "<effect texture=\"" + texture + "\" count=\"" + count + "\">\n";
    for (const auto& [name, line] : lines)
    {
        text += line + "\n";
    }
    return text + extra + "</effect>\n";
}

// Gives size × size pixels with every byte 255, encoded as PNG. Dot.png is 4 wide and other.png is
// 8 wide, which lets tests tell the two textures apart by width.
std::string WhitePng(int size)
{
    const std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 255);
    return test::EncodePng(size, size, 4, rgba.data());
}

// A rectangle in screen units: left and top are the smallest coordinates, right and bottom the
// largest.
struct SBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// One drawn quad's extent without the half unit each corner gets.
SBox QuadBox(const std::vector<SVertex>& vertices, size_t first)
{
    // Starts from the first corner, so min and max need no sentinel values. Only the four vertices
    // from first on are read, so first + 4 must not pass the end of vertices.
    SBox box{vertices[first].x, vertices[first].y, vertices[first].x, vertices[first].y};
    for (size_t i = first; i < first + 4; ++i)
    {
        box.left = std::min(box.left, vertices[i].x);
        box.top = std::min(box.top, vertices[i].y);
        box.right = std::max(box.right, vertices[i].x);
        box.bottom = std::max(box.bottom, vertices[i].y);
    }
    // Worked example: corners at x 36.5 and 44.5 give back left 36 and right 44.
    return {box.left - 0.5f, box.top - 0.5f, box.right - 0.5f, box.bottom - 0.5f};
}

class EmmiterWidgetTest : public ::testing::Test
{
protected:
    // Every test gets the same fake screen and the same two textures. The placeholder texture
    // exists before any effect is loaded, and reseeding makes random spawn values repeat between
    // runs.
    EmmiterWidgetTest()
    {
        m_Device = test::OpenFakeScreen(App(), 1024, 768);
        App().GetTextureManager().CreatePlaceholderTexture();
        m_App.WriteResource("images/effects/dot.png", WhitePng(4));
        m_App.WriteResource("images/effects/other.png", WhitePng(8));
        SeedRandom(12345);
    }

    CGameApplication& App() { return m_App.App(); }

    void WriteEffect(const std::string& name, const std::string& text)
    {
        m_App.WriteResource("xml/effects/" + name, text);
    }

    // An emitter, initialised as the Create function would, loaded from a fresh effect file.
    std::unique_ptr<CEmmiterWidget> Load(const std::string& text)
    {
        // The counter gives each Load a file name no earlier write in this test used, so the text
        // just written is the text that gets read.
        const std::string name = "effect" + std::to_string(m_Files++) + ".xml";
        WriteEffect(name, text);
        auto emitter = std::make_unique<CEmmiterWidget>();
        emitter->Init();
        emitter->LoadFromFile("xml/effects/" + name);
        return emitter;
    }

    // GetResource takes a reference of its own, so it is taken off the count and given back with
    // Release. The result is the number of references held elsewhere, for example by an emitter.
    int RefCount(const std::string& path)
    {
        IResource* resource = App().GetResourceManager().GetResource(path);
        const int count = resource->GetRefCount() - 1;
        resource->Release();
        return count;
    }

    // Clearing the recording and resetting the render state first means the result holds only this
    // widget's draws between BeginFrame and EndFrame. The returned reference points into the
    // device, so the next call overwrites what an earlier caller still holds.
    const std::vector<CRecordingDevice::SDraw>& DrawFrame(ui::CBaseWidget& widget)
    {
        m_Device->draws.clear();
        CRenderState& state = App().GetRenderState();
        state.Reset();
        App().GetRender().BeginFrame();
        widget.Render(state);
        App().GetRender().EndFrame();
        return m_Device->draws;
    }

    test::CTestApp m_App;
    CRecordingDevice* m_Device = nullptr;
    // Shared by Load and the bad-effect test for naming files, so neither overwrites a file the
    // other wrote.
    int m_Files = 0;
};

// ---- Emission

struct SRateCase
{
    const char* name;
    int rate;
    float step;
    // The expected change in live count for each Update, one entry per step.
    std::vector<int> spawnedPerUpdate;
};

// One particle every period-th update, over count updates.
std::vector<int> OneEvery(int period, int count)
{
    // Example: OneEvery(3, 7) gives 0, 0, 1, 0, 0, 1, 0, marking indices 2 and 5.
    std::vector<int> spawned(static_cast<size_t>(count), 0);
    for (int i = period - 1; i < count; i += period)
    {
        spawned[static_cast<size_t>(i)] = 1;
    }
    return spawned;
}

TEST_F(EmmiterWidgetTest, Emit_RateOwesWholeParticles)
{
    // Each step adds rate × step to what is owed: 30 × 1/60 is 0.5 a step, 30 × 0.016 is 0.48, 6 ×
    // 1/60 is 0.1 and 1 × 0.1 is 0.1. The expected lists fix the steps on which whole particles
    // come out.
    const std::vector<SRateCase> cases = {
        {"30 at 1/60 s: one every second update", 30, 1.0f / 60.0f, {0, 1, 0, 1, 0, 1, 0, 1}},
        {"30 at 0.016 s: two every third update", 30, 0.016f, {0, 0, 2, 0, 0, 2, 0, 0, 2}},
        // Ten sixths add up to a hair over 1 in floats, which must not owe a second particle.
        {"6 at 1/60 s: one every tenth update", 6, 1.0f / 60.0f, OneEvery(10, 60)},
        {"1 at 0.1 s: one every tenth update", 1, 0.1f, OneEvery(10, 40)},
    };
    for (const SRateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EffectLines lines = DefaultLines();
        // Only the emission rate changes. The 10-second life outlasts every run here (at most 60 ×
        // 1/60 = 1 s or 40 × 0.1 = 4 s), so no particle dies and the live count only grows.
        lines["emission_rate"] = "<emission_rate rate=\"" + std::to_string(c.rate) + "\"/>";
        auto emitter = Load(Effect(lines));
        emitter->Play(0.0f);
        std::vector<int> spawned;
        for (size_t i = 0; i < c.spawnedPerUpdate.size(); ++i)
        {
            // The particles spawned in one step are read as the change in live count. This is only
            // valid because nothing dies during the run.
            const int before = emitter->GetLiveCount();
            emitter->Update(c.step);
            spawned.push_back(emitter->GetLiveCount() - before);
        }
        EXPECT_EQ(spawned, c.spawnedPerUpdate);
        EXPECT_FALSE(emitter->IsStopped()) << "0 seconds plays until Stop";
    }
}

TEST_F(EmmiterWidgetTest, Emit_StoppedEmitterEmitsNothingContinuously)
{
    auto emitter = Load(Effect(DefaultLines()));
    EXPECT_TRUE(emitter->IsStopped()) << "loading leaves it stopped";
    // Thirty steps of 0.1 s would owe 90 particles at 30 a second if the emitter were playing.
    for (int i = 0; i < 30; ++i)
    {
        emitter->Update(0.1f);
    }
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    // The accumulator stays exactly zero, so a later Play starts with nothing owed from the
    // stopped time.
    EXPECT_EQ(emitter->GetAccumulator(), 0.0f);
}

struct SShootCase
{
    const char* name;
    int pool;
    // Particles shot before the measured Shoot, filling part of the pool.
    int alreadyAlive;
    int shot;
    int expectedLive;
    // What the accumulator should hold after the shot.
    float expectedOwed;
};

TEST_F(EmmiterWidgetTest, Shoot_SpawnsIntoDeadEntriesEvenWhileStopped)
{
    // Worked example: a pool of 3 shot with 5 gives 3 live, and the 2 that found no dead entry
    // stay owed in the accumulator. In a full pool of 2, a shot of 1 leaves 1 owed.
    const std::vector<SShootCase> cases = {
        {"5 into 3 dead entries", 3, 0, 5, 3, 2.0f}, {"2 into 5 dead entries", 5, 0, 2, 2, 0.0f},
        {"2 with 1 of 3 alive", 3, 1, 2, 3, 0.0f},   {"1 into a full pool", 2, 2, 1, 2, 1.0f},
        {"0 is nothing", 4, 0, 0, 0, 0.0f},
    };
    for (const SShootCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto emitter = Load(Effect(DefaultLines(), std::to_string(c.pool)));
        // A first shot is made only when the case wants one, so the accumulator reflects the
        // measured shot alone.
        if (c.alreadyAlive > 0)
        {
            emitter->Shoot(c.alreadyAlive);
        }
        emitter->Shoot(c.shot);
        EXPECT_TRUE(emitter->IsStopped());
        EXPECT_EQ(emitter->GetLiveCount(), c.expectedLive);
        // Counting the alive entries in the pool checks GetLiveCount against the particles
        // themselves.
        const auto& pool = emitter->GetParticles();
        EXPECT_EQ(std::count_if(pool.begin(), pool.end(), [](const CParticle& p) { return p.IsAlive(); }),
                  c.expectedLive);
        EXPECT_FLOAT_EQ(emitter->GetAccumulator(), c.expectedOwed);
    }
}

TEST_F(EmmiterWidgetTest, Play_HalfSecondStopsEmissionAndLiveParticlesFadeOut)
{
    // A one-second life at 8 a second adds exactly 1 owed per 0.125 s step.
    EffectLines lines = DefaultLines();
    lines["life_time"] = R"(<life_time time="1" max_time="1"/>)";
    lines["emission_rate"] = R"(<emission_rate rate="8"/>)";
    auto emitter = Load(Effect(lines));
    // A play time of half a second ends emission after four of these steps.
    emitter->Play(0.5f);
    for (int i = 0; i < 4; ++i)
    {
        emitter->Update(0.125f);
    }
    EXPECT_TRUE(emitter->IsStopped());
    EXPECT_EQ(emitter->GetPlayTime(), 0.0f);
    const int live = emitter->GetLiveCount();
    EXPECT_EQ(live, 3) << "8 a second owes 1, 2, 3 and the last step ends the play time first";

    // 256 is above any alpha, which tops out at 255, so the first comparison always passes.
    float lastAlpha = 256.0f;
    for (int i = 0; i < 4; ++i)
    {
        // Entry 0 took the particle spawned at the end of the first step. After these four steps
        // it is at most 0.875 s old, still under its one-second life.
        emitter->Update(0.125f);
        EXPECT_LE(emitter->GetLiveCount(), live) << "no new particles after the play time";
        const CParticle& first = emitter->GetParticles()[0];
        ASSERT_TRUE(first.IsAlive());
        EXPECT_LT(first.GetColor().a, lastAlpha) << "fading towards the end alpha 0";
        lastAlpha = first.GetColor().a;
    }
    // Eight more steps make another second, past every particle's one-second life.
    for (int i = 0; i < 8; ++i)
    {
        emitter->Update(0.125f);
    }
    EXPECT_EQ(emitter->GetLiveCount(), 0);
}

TEST_F(EmmiterWidgetTest, KillAll_EmptiesThePoolAndDrawsNothing)
{
    auto emitter = Load(Effect(DefaultLines()));
    emitter->Shoot(6);
    ASSERT_EQ(emitter->GetLiveCount(), 6);
    emitter->KillAll();
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    for (const CParticle& particle : emitter->GetParticles())
    {
        EXPECT_FALSE(particle.IsAlive());
    }
    // With no live particles, Render issues no draw at all.
    EXPECT_TRUE(DrawFrame(*emitter).empty());
}

TEST_F(EmmiterWidgetTest, LifeOfZero_ParticleDiesAtOnceAndFreesItsEntry)
{
    EffectLines lines = DefaultLines();
    // A zero life with a pool of 4 checks that shot particles die at once and free their entries.
    lines["life_time"] = R"(<life_time time="0" max_time="0"/>)";
    auto emitter = Load(Effect(lines, "4"));
    emitter->Shoot(4);
    EXPECT_EQ(emitter->GetLiveCount(), 0) << "an emitter with such particles must still become free";
    emitter->Update(0.1f);
    // Checked again after an Update: dead entries must stay dead, and their size must stay a
    // number with a life of 0.
    for (const CParticle& particle : emitter->GetParticles())
    {
        EXPECT_FALSE(particle.IsAlive());
        EXPECT_FALSE(std::isnan(particle.GetSize()));
    }
}

TEST_F(EmmiterWidgetTest, SetParticlesCount_CappedAtThePool)
{
    struct SCase
    {
        int asked;
        int expected;
    };
    // The cases cover within the pool, above it (capped at the pool of 10), negative (giving 0)
    // and exactly the pool.
    for (const SCase& c : std::vector<SCase>{{5, 5}, {50, 10}, {-1, 0}, {10, 10}})
    {
        SCOPED_TRACE(c.asked);
        auto emitter = Load(Effect(DefaultLines(), "10"));
        // The whole pool is filled first, so shrinking it has to kill the particles beyond the new
        // count.
        emitter->Shoot(10);
        emitter->SetParticlesCount(c.asked);
        EXPECT_EQ(emitter->GetParticlesCount(), c.expected);
        EXPECT_EQ(emitter->GetLiveCount(), c.expected) << "particles outside the pool are gone";
        // Shooting 20 into the resized pool can't push the live count past the new cap.
        emitter->Shoot(20);
        EXPECT_EQ(emitter->GetLiveCount(), c.expected);
    }
}

// ---- The particle over its life

TEST_F(EmmiterWidgetTest, Particle_InterpolatesColourAndSizeThroughTheMidPoint)
{
    const SParticleColor start{0.0f, 100.0f, 200.0f, 255.0f};
    const SParticleColor mid{100.0f, 100.0f, 100.0f, 128.0f};
    const SParticleColor end{200.0f, 0.0f, 0.0f, 0.0f};
    struct SCase
    {
        float age;
        float size;
        SParticleColor colour;
        bool dead;
    };
    // Worked example: age 0.25 is halfway from start to mid, so red goes 0 to 100 giving 50, alpha
    // (255 + 128) / 2 gives 191.5 and size 10 to 30 gives 20. Age 0.75 is halfway from mid to end.
    // At age 1, equal to the life, the particle is dead with the end values, and age 3 is held at
    // the end.
    const std::vector<SCase> cases = {
        {0.0f, 10.0f, start, false}, {0.25f, 20.0f, {50.0f, 100.0f, 150.0f, 191.5f}, false},
        {0.5f, 30.0f, mid, false},   {0.75f, 20.0f, {150.0f, 50.0f, 50.0f, 64.0f}, false},
        {1.0f, 10.0f, end, true},    {3.0f, 10.0f, end, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.age);
        SParticleSpawn spawn;
        spawn.startSize = 10.0f;
        spawn.midSize = 30.0f;
        spawn.endSize = 10.0f;
        spawn.life = 1.0f;
        CParticle particle;
        particle.Spawn(spawn, start, mid, end);
        // Update returns true when the particle dies in that step.
        EXPECT_EQ(particle.Update(c.age), c.dead);
        EXPECT_EQ(particle.IsAlive(), !c.dead);
        EXPECT_FLOAT_EQ(particle.GetSize(), c.size);
        EXPECT_FLOAT_EQ(particle.GetColor().r, c.colour.r);
        EXPECT_FLOAT_EQ(particle.GetColor().g, c.colour.g);
        EXPECT_FLOAT_EQ(particle.GetColor().b, c.colour.b);
        EXPECT_FLOAT_EQ(particle.GetColor().a, c.colour.a);
    }
}

TEST_F(EmmiterWidgetTest, Particle_PackedColourTruncatesEachComponent)
{
    SParticleSpawn spawn;
    spawn.life = 1.0f;
    const SParticleColor colour{12.9f, 34.5f, 56.99f, 200.7f};
    CParticle particle;
    particle.Spawn(spawn, colour, colour, colour);
    // Worked example: each component is truncated (200.7 to 200, 12.9 to 12, 34.5 to 34, 56.99 to
    // 56) and packed as alpha, red, green, blue from the high byte down.
    EXPECT_EQ(particle.GetPackedColor(), 0xC80C2238u);
}

TEST_F(EmmiterWidgetTest, Particle_SpeedChangesAndAngularVelocityTurnsTheDirection)
{
    SParticleSpawn spawn;
    spawn.life = 10.0f;
    // Velocity is the change in speed per second: 100 − 20 × 1 s leaves 80.
    spawn.speed = 100.0f;
    spawn.velocity = -20.0f;
    spawn.angle = 0.0f;
    CParticle straight;
    straight.Spawn(spawn, {}, {}, {});
    straight.Update(1.0f);
    EXPECT_FLOAT_EQ(straight.GetSpeed(), 80.0f);
    // The position moves by the speed after the change, 80, not by the average of 90.
    EXPECT_FLOAT_EQ(straight.GetPosition().x, 80.0f) << "the new speed moves it";
    EXPECT_FLOAT_EQ(straight.GetPosition().y, 0.0f);
    EXPECT_EQ(straight.GetRotation(), 0.0f) << "no turn rate, no rotation";

    spawn.velocity = 0.0f;
    // A quarter turn per second, so after one second the direction has turned from +x to up the
    // screen.
    spawn.angularVelocity = 3.1415927f / 2.0f;
    CParticle turning;
    turning.Spawn(spawn, {}, {}, {});
    turning.Update(1.0f);
    EXPECT_NEAR(turning.GetAngle(), 3.1415927f / 2.0f, 1e-6f);
    EXPECT_NEAR(turning.GetRotation(), 3.1415927f / 2.0f, 1e-6f);
    EXPECT_NEAR(turning.GetDirection().x, 0.0f, 1e-3f);
    EXPECT_NEAR(turning.GetDirection().y, -1.0f, 1e-3f) << "90 degrees goes up the screen";
    // Speed 100 for one second along the turned direction gives y near −100. The tolerance allows
    // for float sine and cosine.
    EXPECT_NEAR(turning.GetPosition().y, -100.0f, 0.1f);
}

// ---- The effect file

TEST_F(EmmiterWidgetTest, EffectFile_EveryElementIsRead)
{
    // Every value differs, so an attribute read into the wrong field shows. The colour attributes
    // are written in b, g, r, a order to show they are read by name, not by position.
    const EffectLines lines = {
        {"velocity", R"(<velocity velocity="-10" max_velocity="-10"/>)"},
        {"angle", R"(<angle angle="90" max_angle="90"/>)"},
        {"size", R"(<size sizex="4" sizey="6" sizez="8" maxsizex="4" maxsizey="6" maxsizez="8"/>)"},
        {"color", R"(<color><start b="1" g="2" r="3" a="4"/><mid b="5" g="6" r="7" a="8"/>)"
                  R"(<end b="9" g="10" r="11" a="12"/></color>)"},
        {"life_time", R"(<life_time time="2" max_time="2"/>)"},
        {"angular_velocity", R"(<angular_velocity velocity="0.5" max_velocity="0.5"/>)"},
        {"speed", R"(<speed speed="50" max_speed="50"/>)"},
        {"emission_rate", R"(<emission_rate rate="2.9"/>)"},
        {"additive", R"(<additive additive="1"/>)"},
    };
    test::CConsoleCapture console;
    // The zone element goes after the nine required lines. The console is captured to check that
    // nothing is reported missing.
    auto emitter = Load(Effect(lines, "7", "images/effects/dot.png", R"(<zone type="oval" p1="0" p2="0"/>)"));
    EXPECT_FALSE(console.Contains("param is not exist"));
    EXPECT_EQ(emitter->GetParticlesCount(), 7);
    EXPECT_EQ(emitter->GetEmissionRate(), 2.0f) << "truncated";
    EXPECT_EQ(emitter->GetBlendMode(), BLEND_ADD);
    EXPECT_EQ(emitter->GetZoneType(), 2);
    ASSERT_NE(emitter->GetTexture(), nullptr);
    EXPECT_EQ(emitter->GetTexture()->GetWidth(), 4);

    emitter->Shoot(1);
    const CParticle& particle = emitter->GetParticles()[0];
    EXPECT_FLOAT_EQ(particle.GetAngle(), 90.0f * 3.1415927f / 180.0f) << "degrees become radians";
    EXPECT_NEAR(particle.GetDirection().y, -1.0f, 1e-6f) << "90 points up";
    EXPECT_FLOAT_EQ(particle.GetLife(), 2.0f);
    // The size element's x, y and z act as start, mid and end sizes: 4 now, 6 at mid-life.
    EXPECT_FLOAT_EQ(particle.GetSize(), 4.0f);
    EXPECT_EQ(particle.GetPackedColor(), 0x04030201u) << "start colour, a r g b";

    // One second is half of the two-second life, so size and colour reach their mid values.
    emitter->Update(1.0f);
    EXPECT_FLOAT_EQ(particle.GetSize(), 6.0f) << "mid size at half the life";
    EXPECT_EQ(particle.GetPackedColor(), 0x08070605u);
    // Speed 50 plus velocity −10 over one second.
    EXPECT_FLOAT_EQ(particle.GetSpeed(), 40.0f) << "velocity is the speed change per second";
    EXPECT_NEAR(particle.GetAngle(), 90.0f * 3.1415927f / 180.0f + 0.5f, 1e-6f)
        << "radians per second, not converted";
}

TEST_F(EmmiterWidgetTest, EffectFile_EachMissingElementGivesItsLine)
{
    // Each of the nine elements is removed in turn, with the others left in.
    for (const auto& [name, line] : DefaultLines())
    {
        SCOPED_TRACE(name);
        EffectLines lines = DefaultLines();
        lines.erase(name);
        test::CConsoleCapture console;
        auto emitter = Load(Effect(lines));
        int reports = 0;
        // Only lines mentioning the missing parameter are counted. Each must be red and name
        // exactly the element removed.
        for (const auto& [colour, text] : console.lines)
        {
            if (text.find("param is not exist") != std::string::npos)
            {
                ++reports;
                EXPECT_EQ(colour, CONSOLE_RED);
                EXPECT_EQ(text, "ERROR: " + name + " param is not exist");
            }
        }
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(emitter->GetParticlesCount(), 20) << "the rest of the effect still loads";
    }
}

TEST_F(EmmiterWidgetTest, EffectFile_MissingElementKeepsTheOldValues)
{
    EffectLines first = DefaultLines();
    first["speed"] = R"(<speed speed="70" max_speed="70"/>)";
    // The first load sets a speed of 70. The second file lacks the speed element, so the earlier
    // value must survive the reload.
    auto emitter = Load(Effect(first));
    EffectLines second = DefaultLines();
    second.erase("speed");
    WriteEffect("second.xml", Effect(second));
    {
        // The capture swallows the expected missing-speed report so it doesn't reach the test
        // output.
        test::CConsoleCapture quiet;
        emitter->LoadFromFile("xml/effects/second.xml");
    }
    emitter->Shoot(1);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].GetSpeed(), 70.0f);
}

TEST_F(EmmiterWidgetTest, EffectFile_ShippedEffectsLoadCleanly)
{
    const std::vector<std::string> files = {"xml/effects/mahjong_fly_tile.xml",
                                            "xml/effects/nonograms_fly_emmiter.xml"};
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // The shipped file is copied into the test app. Its texture path, read from the root
        // element's texture attribute, is copied too, so loading sees both.
        const std::string text = test::ReadBytes(test::ShippedResources() / file);
        ASSERT_FALSE(text.empty());
        m_App.WriteResource(file, text);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        const std::string texture = document.document_element().attribute("texture").value();
        m_App.WriteResource(texture, test::ReadBytes(test::ShippedResources() / texture));

        test::CConsoleCapture console;
        CEmmiterWidget emitter;
        emitter.Init();
        emitter.LoadFromFile(file);
        // Gtest streams the message only on failure, when the list is not empty, so front() is
        // never called on an empty list.
        EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;
        EXPECT_GE(emitter.GetParticlesCount(), 2) << "the hint's burst is half the pool";
        EXPECT_EQ(emitter.GetBlendMode(), BLEND_ADD);
        ASSERT_NE(emitter.GetTexture(), nullptr);
        EXPECT_NE(emitter.GetTexture(), g_PlaceholderTextureResource);
        EXPECT_GT(emitter.GetTexture()->GetWidth(), 0);

        // Thirty frames at 60 a second is half a second of emission. The 120 frames after Stop are
        // two seconds.
        emitter.Play(0.0f);
        for (int i = 0; i < 30; ++i)
        {
            emitter.Update(1.0f / 60.0f);
        }
        EXPECT_GT(emitter.GetLiveCount(), 0) << "emits continuously";
        emitter.Stop();
        for (int i = 0; i < 120; ++i)
        {
            emitter.Update(1.0f / 60.0f);
        }
        EXPECT_EQ(emitter.GetLiveCount(), 0) << "free again within two seconds of stopping";
    }
}

struct SBadEffectCase
{
    const char* name;
    // False leaves the path unwritten, which gives the missing-file case.
    bool writeFile;
    std::string text;
    int expectedPool;
    // Empty means the console is not checked for this case.
    std::string expectedError;
};

TEST_F(EmmiterWidgetTest, EffectFile_BadInputGivesAnEmptyPoolOrPlaceholder)
{
    const EffectLines lines = DefaultLines();
    // An unusable count gives an empty pool, while a huge count is capped at MAX_PARTICLES with a
    // report. A missing texture or a file of another type is reported, but the pool of 5 still
    // loads.
    const std::vector<SBadEffectCase> cases = {
        {"negative count", true, Effect(lines, "-5"), 0, ""},
        {"no count", true, Effect(lines, ""), 0, ""},
        {"count not a number", true, Effect(lines, "many"), 0, ""},
        {"huge count", true, Effect(lines, "2000000000"), CEmmiterWidget::MAX_PARTICLES,
         "Too many particles"},
        {"missing file", false, "", 0, "Particle effect not loaded"},
        {"broken XML", true, "<effect count=\"5\"><velocity", 0, "Particle effect not loaded"},
        {"missing texture", true, Effect(lines, "5", "images/effects/none.png"), 5, "No such file"},
        {"texture of another type", true, Effect(lines, "5", "sounds/x.ogg"), 5, "Not a texture"},
    };
    for (const SBadEffectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("xml/effects/bad_") + std::to_string(m_Files++) + ".xml";
        if (c.writeFile)
        {
            m_App.WriteResource(path, c.text);
        }
        test::CConsoleCapture console;
        CEmmiterWidget emitter;
        emitter.Init();
        emitter.LoadFromFile(path);
        EXPECT_EQ(emitter.GetParticlesCount(), c.expectedPool);
        if (!c.expectedError.empty())
        {
            EXPECT_TRUE(console.Contains(c.expectedError));
        }
        // Every case is shot, updated and drawn, even with an empty pool. Draws appear only when
        // the pool has entries.
        emitter.Shoot(3);
        emitter.Update(0.1f);
        const auto& draws = DrawFrame(emitter);
        EXPECT_EQ(draws.empty(), c.expectedPool == 0);
    }
}

TEST_F(EmmiterWidgetTest, Reload_GivesBackTheOldPoolAndTexture)
{
    WriteEffect("dot.xml", Effect(DefaultLines(), "5", "images/effects/dot.png"));
    WriteEffect("other.xml", Effect(DefaultLines(), "9", "images/effects/other.png"));
    {
        CEmmiterWidget emitter;
        emitter.Init();
        emitter.LoadFromFile("xml/effects/dot.xml");
        emitter.Shoot(3);
        EXPECT_EQ(RefCount("images/effects/dot.png"), 1) << "one reference for the whole pool";

        // Loading another effect gives back the old texture's reference, takes the new one and
        // replaces the pool, so the three shot particles go with it.
        emitter.LoadFromFile("xml/effects/other.xml");
        EXPECT_EQ(RefCount("images/effects/dot.png"), 0);
        EXPECT_EQ(RefCount("images/effects/other.png"), 1);
        EXPECT_EQ(emitter.GetParticlesCount(), 9);
        EXPECT_EQ(emitter.GetLiveCount(), 0) << "the old particles went with their pool";

        // AllocateParticles swaps the texture on its own, without an effect file.
        emitter.AllocateParticles(2, "images/effects/dot.png");
        EXPECT_EQ(RefCount("images/effects/other.png"), 0);
        EXPECT_EQ(RefCount("images/effects/dot.png"), 1);
    }
    EXPECT_EQ(RefCount("images/effects/dot.png"), 0) << "given back once by the destructor";
    EXPECT_EQ(RefCount("xml/effects/dot.xml"), 0) << "the effect file is not held";
}

struct SPlayFromStartCase
{
    const char* name;
    std::string attributes;
    bool stopped;
    float playTime;
    int live;
};

TEST_F(EmmiterWidgetTest, PlayFromStart_PreRunsTheEffect)
{
    // The effect carries a pre_run element with rate 0.1, which the play-from-start cases run
    // before returning.
    WriteEffect("pre.xml",
                Effect(DefaultLines(), "20", "images/effects/dot.png", R"(<pre_run rate="0.1"/>)"));
    const std::vector<SPlayFromStartCase> cases = {
        // ceil(0.1 / 0.033) = 4 steps owe 0.99, 1.98 (two), 0.99, 1.98 (two).
        {"pre-run of four steps", R"(play_from_start="1" play_time="2")", false, 2.0f - 4 * 0.033f, 4},
        {"yes spelled Y", R"(play_from_start="Y" play_time="0")", false, 0.0f, 4},
        {"not from the start", R"(play_from_start="0" play_time="2")", true, 0.0f, 0},
        {"no attribute", "", true, 0.0f, 0},
    };
    for (const SPlayFromStartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        pugi::xml_document document;
        // The widget is set up from an object element's attributes, the way a scene file would
        // give them: path names the effect, and play_from_start and play_time control playing.
        ASSERT_TRUE(
            document.load_string(("<object path=\"xml/effects/pre.xml\" " + c.attributes + "/>").c_str()));
        CEmmiterWidget emitter;
        emitter.Init();
        emitter.ReadXmlAttributes(document.first_child());
        EXPECT_EQ(emitter.IsStopped(), c.stopped);
        // The pre-run uses up play time: 2 − 4 × 0.033. A play time of 0 stays 0.
        EXPECT_NEAR(emitter.GetPlayTime(), c.playTime, 1e-5f);
        EXPECT_EQ(emitter.GetLiveCount(), c.live);
    }
}

TEST_F(EmmiterWidgetTest, Factory_ParticleTypeMakesAnEmitter)
{
    // Called before the factory is used; its result is not needed here.
    fulcrum::managers::GetScenesManager();
    ui::CBaseWidget* widget = ui::GetWidgetFactory()->Create("particle");
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(dynamic_cast<CEmmiterWidget*>(widget), nullptr);
    EXPECT_TRUE(widget->IsUpdatable());
    // The widget is freed through Destroy and the registry's pending deletions rather than by
    // delete.
    widget->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
}

// ---- Zones

struct SZoneCase
{
    const char* name;
    std::string zone;
    // Takes the position relative to the emission point.
    std::function<bool(float x, float y)> inside;
};

TEST_F(EmmiterWidgetTest, Zone_StartPositionsStayInside)
{
    // The rectangle's 40 × 20 gives half extents 20 and 10, and the circle's radius lies between
    // p1 and p2. The oval case accepts only points on the outline with half-width 30 and
    // half-height 10. The border lies between half extents 10 × 5 and 20 × 15, and equal
    // rectangles collapse it onto the outline.
    const std::vector<SZoneCase> cases = {
        {"rectangle 40 x 20", R"(<zone type="rectangle" p1="40" p2="20"/>)",
         [](float x, float y) { return std::fabs(x) <= 20.0f && std::fabs(y) <= 10.0f; }},
        {"circle 5 to 10", R"(<zone type="circle" p1="5" p2="10"/>)",
         [](float x, float y)
         {
             const float r = std::hypot(x, y);
             return r >= 5.0f - 1e-3f && r <= 10.0f + 1e-3f;
         }},
        {"oval 30 wide, 10 high", R"(<zone type="oval" p1="10" p2="10" p3="30" p4="30"/>)",
         [](float x, float y)
         { return std::fabs(x / 30.0f * x / 30.0f + y / 10.0f * y / 10.0f - 1.0f) < 1e-3f; }},
        {"border between 20 x 10 and 40 x 30",
         R"(<zone type="rectangle_border" p1="20" p2="10" p3="40" p4="30"/>)",
         [](float x, float y)
         {
             const bool inOuter = std::fabs(x) <= 20.0f && std::fabs(y) <= 15.0f;
             const bool inInner = std::fabs(x) < 10.0f && std::fabs(y) < 5.0f;
             return inOuter && !inInner;
         }},
        {"border with equal rectangles lies on the outline",
         R"(<zone type="rectangle_border" p1="20" p2="10" p3="20" p4="10"/>)",
         [](float x, float y)
         {
             const bool onSide = std::fabs(std::fabs(x) - 10.0f) < 1e-3f && std::fabs(y) <= 5.0f;
             const bool onTopOrBottom = std::fabs(std::fabs(y) - 5.0f) < 1e-3f && std::fabs(x) <= 10.0f;
             return onSide || onTopOrBottom;
         }},
    };
    EffectLines lines = DefaultLines();
    lines["angle"] = R"(<angle angle="0" max_angle="360"/>)";
    // The point's z of 3 shows the difference: zoned positions get z 0, while without a zone the
    // point's z is kept.
    const Vector point(100.0f, 50.0f, 3.0f);
    for (const SZoneCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto emitter = Load(Effect(lines, "200", "images/effects/dot.png", c.zone));
        emitter->SetEmissionPoint(point);
        // 200 particles fill the pool of 200, so every entry is checked.
        emitter->Shoot(200);
        ASSERT_EQ(emitter->GetLiveCount(), 200);
        for (const CParticle& particle : emitter->GetParticles())
        {
            const Vector& p = particle.GetPosition();
            ASSERT_TRUE(c.inside(p.x - point.x, p.y - point.y)) << p.x << ", " << p.y;
            ASSERT_EQ(p.z, 0.0f);
        }
    }

    auto plain = Load(Effect(lines, "3"));
    plain->SetEmissionPoint(point);
    plain->Shoot(3);
    for (const CParticle& particle : plain->GetParticles())
    {
        const Vector& p = particle.GetPosition();
        EXPECT_EQ(p.x, point.x);
        EXPECT_EQ(p.y, point.y);
        EXPECT_EQ(p.z, point.z) << "without a zone the emission point's z is kept";
    }
}

// ---- Drawing

TEST_F(EmmiterWidgetTest, Draw_OneSharedTextureQuadPerLiveParticleInEmitterSpace)
{
    EffectLines lines = DefaultLines();
    lines["additive"] = R"(<additive additive="1"/>)";
    auto emitter = Load(Effect(lines, "5"));
    // Worked example: emitter (10, 20) plus emission point (30, 40) puts the centre at (40, 60),
    // and an 8-unit square spans 36 to 44 and 56 to 64.
    emitter->SetPosition(Vector(10.0f, 20.0f));
    emitter->SetEmissionPoint(Vector(30.0f, 40.0f));
    emitter->Shoot(3);

    const auto& draws = DrawFrame(*emitter);
    ASSERT_EQ(draws.size(), 1u) << "one texture, one batch";
    EXPECT_EQ(draws[0].blend, BLEND_ADD);
    const STexture* texture = emitter->GetTexture()->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(draws[0].texture, texture->handle);
    ASSERT_EQ(draws[0].vertices.size(), 3u * 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        const SBox box = QuadBox(draws[0].vertices, i * 4);
        EXPECT_FLOAT_EQ(box.left, 36.0f) << "8-unit square centred on emitter + emission point";
        EXPECT_FLOAT_EQ(box.top, 56.0f);
        EXPECT_FLOAT_EQ(box.right, 44.0f);
        EXPECT_FLOAT_EQ(box.bottom, 64.0f);
        // White at alpha 255 packs to all ones.
        EXPECT_EQ(draws[0].vertices[i * 4].colour, 0xFFFFFFFFu);
        EXPECT_EQ(draws[0].vertices[i * 4].u, 0.0f);
        EXPECT_EQ(draws[0].vertices[i * 4 + 3].u, 1.0f) << "the whole texture";
    }

    emitter->SetPosition(Vector(110.0f, 20.0f));
    emitter->SetEmissionPoint(Vector());
    // A zero-length step changes nothing but the stored state. The particle keeps its spawn offset
    // of 30, so x = 110 + 30 − 4 = 136.
    emitter->Update(0.0f);
    const auto& moved = DrawFrame(*emitter);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(QuadBox(moved[0].vertices, 0).left, 136.0f) << "live particles move with the emitter";
}

} // namespace
