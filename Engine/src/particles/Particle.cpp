/*
 * Particles live in reusable pool entries that own their mesh. A move hands the mesh to the
 * destination and leaves the source empty and dead. Spawn refills a dead entry and at once runs
 * Update(0) so colour, size and quad already match age zero. Each Update advances age and motion,
 * blends colour and size from start to mid over the first half of life and from mid to end over
 * the second, packs the colour and rebuilds the quad. BuildQuad places the quad through the
 * emitter's world transform when the particle has an emitter.
 */
#include "particles/EmmiterWidget.h"

#include "RenderMesh.h"
#include "SinTable.h"
#include "Transform.h"

#include <cmath>
#include <cstdint>

namespace ZEL::fulcrum::particles
{

namespace
{

// Each particle shows the whole texture.
constexpr SUVRect WHOLE_TEXTURE{0.0f, 0.0f, 1.0f, 1.0f};

// f = 0 gives a and f = 1 gives b; f = 0.5 with a = 2, b = 6 gives 4.
float Lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

// The negated test also sends NaN to 0, since any comparison with NaN is false.
uint32_t ToByte(float component)
{
    // Truncated, and kept to a byte so a wild component cannot spill into its neighbour.
    if (!(component > 0.0f))
    {
        return 0u;
    }
    if (component >= 255.0f)
    {
        return 255u;
    }
    return static_cast<uint32_t>(component);
}

} // namespace

// A moved-from particle holds a null mesh, so its destructor deletes nothing.
CParticle::~CParticle()
{
    delete m_Mesh;
    m_Mesh = nullptr;
}

CParticle::CParticle(CParticle&& other) noexcept
{
    MoveFrom(other);
}

CParticle& CParticle::operator=(CParticle&& other) noexcept
{
    // Without the self check, the particle would delete its own mesh and then take that dangling
    // pointer back.
    if (this != &other)
    {
        delete m_Mesh;
        m_Mesh = nullptr;
        MoveFrom(other);
    }
    return *this;
}

// Every field is copied; then the source loses the mesh, so only one particle deletes it, and is
// marked dead, so a later Spawn on it is accepted.
void CParticle::MoveFrom(CParticle& other)
{
    m_Emitter = other.m_Emitter;
    m_Alive = other.m_Alive;
    m_Age = other.m_Age;
    m_Life = other.m_Life;
    m_StartColor = other.m_StartColor;
    m_MidColor = other.m_MidColor;
    m_EndColor = other.m_EndColor;
    m_Direction = other.m_Direction;
    m_Speed = other.m_Speed;
    m_Velocity = other.m_Velocity;
    m_AngularVelocity = other.m_AngularVelocity;
    m_Angle = other.m_Angle;
    m_StartSize = other.m_StartSize;
    m_MidSize = other.m_MidSize;
    m_EndSize = other.m_EndSize;
    m_Color = other.m_Color;
    m_PackedColor = other.m_PackedColor;
    m_Size = other.m_Size;
    m_Position = other.m_Position;
    m_Died = other.m_Died;
    m_Rotation = other.m_Rotation;
    m_Mesh = other.m_Mesh;
    other.m_Mesh = nullptr;
    other.m_Alive = false;
}

void CParticle::Spawn(const SParticleSpawn& spawn, const SParticleColor& start, const SParticleColor& mid,
                      const SParticleColor& end)
{
    // A live particle ignores Spawn, so a full pool never cuts a running particle short.
    if (m_Alive)
    {
        return;
    }
    m_Age = 0.0f;
    m_Life = spawn.life;
    m_StartColor = start;
    m_MidColor = mid;
    m_EndColor = end;
    m_Angle = spawn.angle;
    // Angle 0 gives direction (1, 0) and angle pi/2 gives (0, -1): the sine is negated.
    m_Direction = Vector(std::cos(spawn.angle), -std::sin(spawn.angle), 0.0f);
    m_Position = spawn.position;
    m_Speed = spawn.speed;
    m_Velocity = spawn.velocity;
    m_AngularVelocity = spawn.angularVelocity;
    m_StartSize = spawn.startSize;
    m_MidSize = spawn.midSize;
    m_EndSize = spawn.endSize;
    // A pool entry must not keep the turn of its previous life.
    m_Rotation = 0.0f;
    m_Died = false;
    m_Alive = true;
    // This runs with zero seconds, so nothing moves, but colour, size and quad are filled in; a
    // life of 0 or less also makes the particle die here.
    Update(0.0f);
}

bool CParticle::Update(float seconds)
{
    m_Age += seconds;
    // A life of 0 (or a broken one) would give t = NaN, which never reaches 1: such a particle dies at once
    // instead of holding its pool entry for ever.
    float t = m_Life > 0.0f ? m_Age / m_Life : 1.0f;
    bool diedNow = false;
    // The negated test treats t of 1 or more, and NaN, as the end of life.
    if (!(t < 1.0f))
    {
        m_Alive = false;
        m_Died = true;
        diedNow = true;
        t = 1.0f;
    }

    // m_Velocity changes the speed by that much per second; speed is updated first, so this step's
    // move already uses the new speed.
    m_Speed += m_Velocity * seconds;
    // Without spin, the direction set by Spawn is kept and the quad keeps the rotation of 0 that
    // Spawn gave it.
    if (m_AngularVelocity != 0.0f)
    {
        m_Angle += m_AngularVelocity * seconds;
        m_Direction = Vector(TableCos(m_Angle), -TableSin(m_Angle), 0.0f);
        m_Rotation = m_Angle;
    }
    m_Position.x += m_Direction.x * m_Speed * seconds;
    m_Position.y += m_Direction.y * m_Speed * seconds;

    const SParticleColor* from = &m_StartColor;
    const SParticleColor* to = &m_MidColor;
    float fromSize = m_StartSize;
    float toSize = m_MidSize;
    // t = 0.25 gives f = 0.5, halfway from start to mid; t = 0.5 gives f = 1, exactly mid; t =
    // 0.75 takes the branch below with f = 0.5, halfway from mid to end.
    float f = 2.0f * t;
    if (t > 0.5f)
    {
        from = &m_MidColor;
        to = &m_EndColor;
        fromSize = m_MidSize;
        toSize = m_EndSize;
        f = 2.0f * (t - 0.5f);
    }
    m_Color.r = Lerp(from->r, to->r, f);
    m_Color.g = Lerp(from->g, to->g, f);
    m_Color.b = Lerp(from->b, to->b, f);
    m_Color.a = Lerp(from->a, to->a, f);
    m_Size = Lerp(fromSize, toSize, f);
    // Bytes are packed as alpha, red, green, blue from the top: a = 255, r = 255, g = 128, b = 0
    // gives 0xFFFF8000.
    m_PackedColor =
        ToByte(m_Color.a) << 24 | ToByte(m_Color.r) << 16 | ToByte(m_Color.g) << 8 | ToByte(m_Color.b);

    BuildQuad();
    // True when this call brought the age to the life or beyond.
    return diedNow;
}

void CParticle::BuildQuad()
{
    if (m_Mesh == nullptr)
    {
        return;
    }
    // The square turns about its centre; the emitter's world copy places it on the screen.
    Transform local;
    local.rotation = m_Rotation;
    local.position = m_Position;
    if (m_Emitter != nullptr)
    {
        local.Combine(m_Emitter->GetEmitterWorld());
    }
    // The corner offset of minus half the size centres the square on the position: size 8 puts the
    // corner at (-4, -4).
    const float half = m_Size * 0.5f;
    m_Mesh->SetQuadFromTransform(WHOLE_TEXTURE, local, m_Size, m_Size, m_PackedColor, -half, -half);
}

} // namespace ZEL::fulcrum::particles
