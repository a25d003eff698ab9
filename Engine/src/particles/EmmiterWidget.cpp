/*
 * A widget that emits particles from a fixed pool, configured by an XML effect file. LoadEffect
 * reads the effect's ranges, colours and emission zone and allocates the pool: each particle gets
 * its own mesh, and the pool shares one texture reference. Each Update calls Step, which counts
 * down the play time, refreshes the emitter's world transform, advances the live particles and
 * lets Emit spawn new ones from an accumulator of owed particles. m_LiveCount must match the live
 * particles within m_PoolSize, because Step and Draw skip their work when it is zero. Play, Stop,
 * Shoot and KillAll drive the emitter from outside.
 */
#include "particles/EmmiterWidget.h"

#include "Application.h"
#include "Log.h"
#include "Random.h"
#include "Render.h"
#include "RenderMesh.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "ui/XmlValues.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

namespace ZEL::fulcrum::particles
{

namespace
{

constexpr float DEGREES_TO_RADIANS = 3.1415927f / 180.0f;
// Pre-run advances in fixed steps of 0.033 seconds. The 60-second cap below therefore allows at
// most ceil(60 / 0.033) = 1819 steps.
constexpr float PRE_RUN_STEP = 0.033f;
// A hostile "pre_run" must not hold the loading for ever.
constexpr float MAX_PRE_RUN = 60.0f;
// Whole particles owed are compared with this slack: 30 x (1/60 s) twice adds up to 1.0000001 in floats,
// which must spawn one particle, not two.
constexpr float OWED_SLACK = 1.0e-4f;

float RandomRange(float low, float high)
{
    // Maps Random() linearly from 0..ZEL_RAND_MAX onto low..high. If low is above high, the values
    // still fall between the two ends.
    return low + (high - low) * static_cast<float>(Random()) / static_cast<float>(ZEL_RAND_MAX);
}

float ReadFloat(pugi::xml_node node, const char* name)
{
    return ui::ReadXmlFloat(node.attribute(name).value());
}

int ReadByte(pugi::xml_node node, const char* name)
{
    const int value = ui::ReadXmlInt(node.attribute(name).value());
    // Clamped to a byte: 300 reads as 255 and -5 reads as 0.
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

uint32_t ReadPackedColor(pugi::xml_node node)
{
    // Packed as ARGB with alpha in the top byte, the layout that Unpack takes apart.
    return static_cast<uint32_t>(ReadByte(node, "a")) << 24 |
           static_cast<uint32_t>(ReadByte(node, "r")) << 16 |
           static_cast<uint32_t>(ReadByte(node, "g")) << 8 | static_cast<uint32_t>(ReadByte(node, "b"));
}

SParticleColor Unpack(uint32_t argb)
{
    SParticleColor colour;
    // The channels stay on the 0 to 255 scale as floats, not 0 to 1.
    colour.a = static_cast<float>((argb >> 24) & 0xFFu);
    colour.r = static_cast<float>((argb >> 16) & 0xFFu);
    colour.g = static_cast<float>((argb >> 8) & 0xFFu);
    colour.b = static_cast<float>(argb & 0xFFu);
    return colour;
}

// Zone kinds are 1 for circle, 2 for oval, 3 for rectangle and 4 for rectangle border. Any other
// name gives 0, which emits from the emission point alone.
int ZoneTypeOf(const std::string& name)
{
    if (name == "circle")
    {
        return 1;
    }
    if (name == "oval")
    {
        return 2;
    }
    if (name == "rectangle")
    {
        return 3;
    }
    if (name == "rectangle_border")
    {
        return 4;
    }
    return 0;
}

void ReportMissing(const char* element)
{
    ConsolePrint(CONSOLE_RED, std::string("ERROR: ") + element + " param is not exist");
}

// An element holding the low and high end of a range; one missing is reported and leaves both as they were.
void ReadRange(pugi::xml_node root, const char* element, const char* lowName, const char* highName,
               float scale, float* low, float* high)
{
    // Both ends get the same scale, which converts degrees to radians for angles.
    const pugi::xml_node node = root.child(element);
    if (!node)
    {
        ReportMissing(element);
        return;
    }
    *low = ReadFloat(node, lowName) * scale;
    *high = ReadFloat(node, highName) * scale;
}

// Only texture files: another registered type would be a resource of another class.
CTextureResource* GetTextureFile(const std::string& path)
{
    const EResourceType type = CResourceManager::GetResourceType(path);
    if (type != RESOURCE_TEXTURE && type != RESOURCE_UNREGISTERED)
    {
        g_Application->GetLog().Error("Not a texture - " + path);
        return nullptr;
    }
    return static_cast<CTextureResource*>(g_Application->GetResourceManager().GetResource(path));
}

} // namespace

CEmmiterWidget::~CEmmiterWidget()
{
    FreePool();
}

void CEmmiterWidget::Init()
{
    FreePool();
    m_ZoneType = 0;
    for (float& p : m_Zone)
    {
        p = 0.0f;
    }
    m_Stopped = true;
    m_PlayTime = 0.0f;
    m_Accumulator = 0.0f;
    m_LiveCount = 0;
    m_Speed = m_MaxSpeed = 0.0f;
    m_Velocity = m_MaxVelocity = 0.0f;
    m_AngularVelocity = m_MaxAngularVelocity = 0.0f;
    m_LifeTime = m_MaxLifeTime = 0.0f;
    m_EmissionRate = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        m_SizeMin[i] = 0.0f;
        m_SizeMax[i] = 0.0f;
    }
    m_Angle = m_MaxAngle = 0.0f;
    // Marked updatable so that Update runs Step. Colours, the emission point and the blend mode
    // are not reset here.
    SetUpdatable(true);
}

void CEmmiterWidget::FreePool()
{
    // Each particle frees its own mesh; the texture reference is the pool's, given back once.
    m_Pool.clear();
    m_Pool.shrink_to_fit();
    m_PoolSize = 0;
    m_LiveCount = 0;
    if (m_Texture != nullptr && m_Texture != g_PlaceholderTextureResource)
    {
        m_Texture->Release();
    }
    m_Texture = nullptr;
}

void CEmmiterWidget::SetParticlesCount(int count)
{
    const int allocated = static_cast<int>(m_Pool.size());
    // The pool can only shrink within what AllocateParticles made: asking for 50 when 20 are
    // allocated gives 20.
    m_PoolSize = count < 0 ? 0 : (count > allocated ? allocated : count);
    // Entries beyond the pool size are never walked again: their particles go now, or the live count
    // would never come back to 0.
    for (int i = m_PoolSize; i < allocated; ++i)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(i)];
        if (particle.IsAlive())
        {
            particle.Kill();
            --m_LiveCount;
        }
    }
}

void CEmmiterWidget::AllocateParticles(int count, const std::string& texturePath)
{
    FreePool();
    // Negative counts become 0, and counts above MAX_PARTICLES are cut to it with a logged error.
    if (count < 0)
    {
        count = 0;
    }
    if (count > MAX_PARTICLES)
    {
        g_Application->GetLog().Error("Too many particles (" + std::to_string(count) + "), only " +
                                      std::to_string(MAX_PARTICLES) + " made - " + texturePath);
        count = MAX_PARTICLES;
    }
    if (count == 0)
    {
        // An empty pool takes no texture, so m_Texture stays null.
        return;
    }

    m_Texture = GetTextureFile(texturePath);
    if (m_Texture == nullptr)
    {
        // A missing file, or one that is not a texture, falls back to the placeholder, so
        // particles still draw.
        m_Texture = CTextureResource::GetPlaceholder();
    }
    // Particles are built in place, each holding its own mesh and a pointer back to this emitter.
    m_Pool = std::vector<CParticle>(static_cast<size_t>(count));
    for (CParticle& particle : m_Pool)
    {
        particle.m_Emitter = this;
        particle.m_Position = Vector();
        particle.m_Mesh = new CRenderMesh();
        // Each mesh holds one quad.
        particle.m_Mesh->Allocate(CRenderMesh::QUAD_VERTICES, CRenderMesh::QUAD_INDICES);
    }
    m_PoolSize = count;
}

void CEmmiterWidget::SetColors(uint32_t start, uint32_t mid, uint32_t end)
{
    m_StartColor = Unpack(start);
    m_MidColor = Unpack(mid);
    m_EndColor = Unpack(end);
}

void CEmmiterWidget::LoadFromFile(const std::string& path)
{
    pugi::xml_document document;
    // An object node with only a path attribute sends a bare path through the same reader as
    // widgets declared in XML.
    pugi::xml_node node = document.append_child("object");
    node.append_attribute("path").set_value(path.c_str());
    ReadXmlAttributes(node);
    // Whatever the reader started, an effect loaded this way begins stopped with nothing owed.
    m_Stopped = true;
    m_PlayTime = 0.0f;
    m_Accumulator = 0.0f;
}

void CEmmiterWidget::ReadXmlAttributes(pugi::xml_node node)
{
    const bool playFromStart = ui::ReadXmlBool(node.attribute("play_from_start").value());
    const float playTime = ReadFloat(node, "play_time");
    float preRun = 0.0f;
    const pugi::xml_attribute path = node.attribute("path");
    if (path)
    {
        // Pre-run is only asked for when playing from the start, since only then is it simulated.
        LoadEffect(path.value(), playFromStart ? &preRun : nullptr);
    }
    if (!playFromStart)
    {
        return;
    }
    m_PlayTime = playTime;
    m_Stopped = false;
    m_Accumulator = 0.0f;
    if (preRun > 0.0f)
    {
        // Rounded up to whole steps: a pre_run of 1 second gives ceil(1 / 0.033) = 31 steps, which
        // simulate 1.023 seconds.
        const int steps = static_cast<int>(std::ceil(preRun / PRE_RUN_STEP));
        for (int i = 0; i < steps; ++i)
        {
            // Each step also counts down m_PlayTime, so play_time 2 with that pre-run leaves about
            // 0.977 seconds of play.
            Step(PRE_RUN_STEP);
        }
    }
}

void CEmmiterWidget::LoadEffect(const std::string& path, float* preRun)
{
    CXMLResource* resource = nullptr;
    // Only paths the resource manager types as XML are fetched; anything else falls through to the
    // error below.
    if (CResourceManager::GetResourceType(path) == RESOURCE_XML)
    {
        resource = g_Application->GetResourceManager().GetXML(path);
    }
    const pugi::xml_node root =
        resource != nullptr ? resource->GetDocument().document_element() : pugi::xml_node();
    if (!root)
    {
        // Nothing to emit: the old effect goes too, so the widget never shows what it was not asked for.
        g_Application->GetLog().Error("Particle effect not loaded - " + path);
        // Freeing the pool also drops the texture reference and resets the live count.
        FreePool();
        if (resource != nullptr)
        {
            resource->Release();
        }
        return;
    }

    // The pool is rebuilt on every load, and whatever the previous effect had alive goes with it.
    AllocateParticles(ui::ReadXmlInt(root.attribute("count").value()), root.attribute("texture").value());

    // A missing element leaves the values the emitter already held.
    ReadRange(root, "velocity", "velocity", "max_velocity", 1.0f, &m_Velocity, &m_MaxVelocity);

    // Angles are given in degrees and stored in radians.
    ReadRange(root, "angle", "angle", "max_angle", DEGREES_TO_RADIANS, &m_Angle, &m_MaxAngle);

    const pugi::xml_node size = root.child("size");
    if (size)
    {
        m_SizeMin[0] = ReadFloat(size, "sizex");
        m_SizeMin[1] = ReadFloat(size, "sizey");
        m_SizeMin[2] = ReadFloat(size, "sizez");
        m_SizeMax[0] = ReadFloat(size, "maxsizex");
        m_SizeMax[1] = ReadFloat(size, "maxsizey");
        m_SizeMax[2] = ReadFloat(size, "maxsizez");
    }
    else
    {
        ReportMissing("size");
    }

    const pugi::xml_node color = root.child("color");
    if (color)
    {
        SetColors(ReadPackedColor(color.child("start")), ReadPackedColor(color.child("mid")),
                  ReadPackedColor(color.child("end")));
    }
    else
    {
        ReportMissing("color");
    }

    ReadRange(root, "life_time", "time", "max_time", 1.0f, &m_LifeTime, &m_MaxLifeTime);

    ReadRange(root, "angular_velocity", "velocity", "max_velocity", 1.0f, &m_AngularVelocity,
              &m_MaxAngularVelocity);

    ReadRange(root, "speed", "speed", "max_speed", 1.0f, &m_Speed, &m_MaxSpeed);

    const pugi::xml_node rate = root.child("emission_rate");
    if (rate)
    {
        // Truncated to a whole rate, so 12.7 becomes 12 particles per second.
        m_EmissionRate = std::trunc(ReadFloat(rate, "rate"));
    }
    else
    {
        ReportMissing("emission_rate");
    }

    const pugi::xml_node additive = root.child("additive");
    if (additive)
    {
        // Only a true flag changes the blend; false or absent leaves the mode as it was.
        if (ui::ReadXmlBool(additive.attribute("additive").value()))
        {
            SetBlendMode(BLEND_ADD);
            OnBlendChanged();
        }
    }
    else
    {
        ReportMissing("additive");
    }

    const pugi::xml_node zone = root.child("zone");
    // Without a zone element, the type and all four values are 0.
    m_ZoneType = zone ? ZoneTypeOf(zone.attribute("type").value()) : 0;
    const char* const names[4] = {"p1", "p2", "p3", "p4"};
    for (int i = 0; i < 4; ++i)
    {
        const float value = zone ? ReadFloat(zone, names[i]) : 0.0f;
        // Rectangle kinds read full sizes and store halves: p1 = 100 gives m_Zone[0] = 50, so
        // particles spawn within -50..50.
        m_Zone[i] = m_ZoneType >= 3 ? value / 2.0f : value;
    }

    if (preRun != nullptr)
    {
        const pugi::xml_node run = root.child("pre_run");
        *preRun = run ? ReadFloat(run, "rate") : 0.0f;
        if (*preRun > MAX_PRE_RUN)
        {
            g_Application->GetLog().Error("Particle pre-run cut to " + std::to_string(MAX_PRE_RUN) +
                                          " seconds - " + path);
            *preRun = MAX_PRE_RUN;
        }
    }

    // The resource is released on this path too, after every value has been read from its
    // document.
    resource->Release();
}

void CEmmiterWidget::Play(float seconds)
{
    // A time of 0 or less never counts down in Step, so the emitter then plays until Stop is
    // called.
    m_PlayTime = seconds;
    m_Stopped = false;
    m_Accumulator = 0.0f;
}

void CEmmiterWidget::Stop()
{
    m_Stopped = true;
    // Live particles finish their lives; only new time-based emission ends.
    m_Accumulator = 0.0f;
}

void CEmmiterWidget::Shoot(int count)
{
    // Called outside the update walk: the burst starts where the emitter stands now.
    RefreshWorld();
    // Any count other than -1 spawns even while the emitter is stopped.
    Emit(0.0f, count);
}

void CEmmiterWidget::KillAll()
{
    // Kills every allocated entry, including any beyond m_PoolSize.
    for (CParticle& particle : m_Pool)
    {
        particle.Kill();
    }
    m_LiveCount = 0;
}

void CEmmiterWidget::RefreshWorld()
{
    m_EmitterWorld = m_Transform.GetWorld();
    // The copy is already the whole chain; particles composing with it must not walk the parents again.
    m_EmitterWorld.parent = nullptr;
}

Vector CEmmiterWidget::ZonePosition(float angle)
{
    float x = 0.0f;
    float y = 0.0f;
    switch (m_ZoneType)
    {
    case 1:
    {
        // The radius lies between p1 and p2 along the spawn angle. y is negated, so positive
        // angles go towards negative y.
        const float r = RandomRange(m_Zone[0], m_Zone[1]);
        x = r * std::cos(angle);
        y = -r * std::sin(angle);
        break;
    }
    case 2:
    {
        // The oval's x radius comes from p3..p4 and its y radius from p1..p2.
        const float rx = RandomRange(m_Zone[2], m_Zone[3]);
        const float ry = RandomRange(m_Zone[0], m_Zone[1]);
        x = rx * std::cos(angle);
        y = -ry * std::sin(angle);
        break;
    }
    case 3:
        // Half extents from p1 and p2, already halved on load.
        x = RandomRange(-m_Zone[0], m_Zone[0]);
        y = RandomRange(-m_Zone[1], m_Zone[1]);
        break;
    case 4:
        // For the border, p1 and p2 are the inner half extents and p3 and p4 the outer ones. One
        // of four strips is picked with equal odds: above, below, left or right of the inner
        // rectangle.
        switch (Random() % 4)
        {
        case 0:
            x = RandomRange(-m_Zone[2], m_Zone[2]);
            y = RandomRange(-m_Zone[3], -m_Zone[1]);
            break;
        case 1:
            x = RandomRange(-m_Zone[2], m_Zone[2]);
            y = RandomRange(m_Zone[1], m_Zone[3]);
            break;
        case 2:
            x = RandomRange(-m_Zone[2], -m_Zone[0]);
            y = RandomRange(-m_Zone[3], m_Zone[3]);
            break;
        default:
            x = RandomRange(m_Zone[0], m_Zone[2]);
            y = RandomRange(-m_Zone[3], m_Zone[3]);
            break;
        }
        break;
    default:
        return m_EmissionPoint;
    }
    return Vector(m_EmissionPoint.x + x, m_EmissionPoint.y + y, 0.0f);
}

void CEmmiterWidget::SpawnEntry(CParticle& particle)
{
    // Counted before spawning, and undone below if the particle is born dead.
    ++m_LiveCount;
    SParticleSpawn spawn;
    // The angle is drawn first because circle and oval zones place the particle along it.
    spawn.angle = RandomRange(m_Angle, m_MaxAngle);
    spawn.position = ZonePosition(spawn.angle);
    // Each property is drawn independently and uniformly between its two ends.
    spawn.startSize = RandomRange(m_SizeMin[0], m_SizeMax[0]);
    spawn.midSize = RandomRange(m_SizeMin[1], m_SizeMax[1]);
    spawn.endSize = RandomRange(m_SizeMin[2], m_SizeMax[2]);
    spawn.angularVelocity = RandomRange(m_AngularVelocity, m_MaxAngularVelocity);
    spawn.velocity = RandomRange(m_Velocity, m_MaxVelocity);
    spawn.speed = RandomRange(m_Speed, m_MaxSpeed);
    spawn.life = RandomRange(m_LifeTime, m_MaxLifeTime);
    particle.Spawn(spawn, m_StartColor, m_MidColor, m_EndColor);
    if (!particle.IsAlive())
    {
        // Born dead (no life): counting it would keep the emitter busy for ever.
        --m_LiveCount;
    }
}

void CEmmiterWidget::Emit(float seconds, int count)
{
    // A count of -1 means time-based emission, which stops with the emitter; any other count
    // replaces what is owed.
    if (count == -1 && m_Stopped)
    {
        return;
    }
    // A rate of 100 over a 0.033-second step owes 3.3: three particles spawn and 0.3 carries over
    // to the next frame.
    m_Accumulator = count != -1 ? static_cast<float>(count) : m_Accumulator + m_EmissionRate * seconds;
    if (m_Accumulator < 1.0f - OWED_SLACK)
    {
        return;
    }
    // Only dead entries are reused. When none is free, the rest stays owed for later frames.
    for (int i = 0; i < m_PoolSize; ++i)
    {
        CParticle& particle = m_Pool[static_cast<size_t>(i)];
        if (!particle.IsAlive())
        {
            SpawnEntry(particle);
            m_Accumulator -= 1.0f;
        }
        // Checked after each entry, so the loop ends as soon as the debt is paid.
        if (m_Accumulator <= OWED_SLACK)
        {
            m_Accumulator = 0.0f;
            break;
        }
    }
}

void CEmmiterWidget::Step(float seconds)
{
    // Only a positive play time counts down. Reaching 0 stops emission and drops whatever is owed.
    if (m_PlayTime > 0.0f)
    {
        m_PlayTime -= seconds;
        if (m_PlayTime <= 0.0f)
        {
            m_PlayTime = 0.0f;
            m_Stopped = true;
            m_Accumulator = 0.0f;
        }
    }
    // Refreshed even with nothing alive: the first particles of a burst would otherwise be placed by a
    // stale copy (the screen centre before the first refresh) for a frame.
    RefreshWorld();
    if (m_LiveCount > 0)
    {
        for (int i = 0; i < m_PoolSize; ++i)
        {
            CParticle& particle = m_Pool[static_cast<size_t>(i)];
            // Update returns true when the particle dies in this step.
            if (particle.IsAlive() && particle.Update(seconds))
            {
                --m_LiveCount;
            }
        }
    }
    // Emission comes after the update, so newborn particles are not advanced in the step they
    // appear.
    Emit(seconds, -1);
}

ui::ReturnCodes CEmmiterWidget::Update(float seconds)
{
    // A widget that is not updatable skips both its particles and the base update.
    if (!IsUpdatable())
    {
        return ui::RC_SKIPPED;
    }
    Step(seconds);
    return CBaseWidget::Update(seconds);
}

ui::ReturnCodes CEmmiterWidget::Draw(CRenderState& /*state*/)
{
    if (m_LiveCount <= 0)
    {
        return ui::RC_CONTINUE;
    }
    CRender& render = g_Application->GetRender();
    // The widget's blend mode, which the effect may have made additive, applies to all its
    // particles.
    render.SetBlendMode(m_BlendMode);
    // All particles share the pool's texture; a null m_Texture passes a null texture.
    STexture* texture = m_Texture != nullptr ? m_Texture->GetTexture() : nullptr;
    for (int i = 0; i < m_PoolSize; ++i)
    {
        const CParticle& particle = m_Pool[static_cast<size_t>(i)];
        if (particle.IsAlive() && particle.GetMesh() != nullptr)
        {
            render.AddMesh(texture, *particle.GetMesh());
        }
    }
    return ui::RC_CONTINUE;
}

} // namespace ZEL::fulcrum::particles
