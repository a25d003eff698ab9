#pragma once

#include "../AffineMatrix.h"
#include "../Transform.h"
#include "../Vector.h"
#include "../ui/BaseWidget.h"
#include "../ui/WidgetRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZEL
{
class CTextureResource;
class CRenderMesh;
} // namespace ZEL

namespace ZEL::fulcrum::particles
{

class CEmmiterWidget;

// Red, green, blue and alpha on a 0 to 255 scale.
struct SParticleColor
{
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;
};

// What one spawn draws from the emitter's ranges.
struct SParticleSpawn
{
    float angle = 0.0f;
    Vector position;
    float startSize = 0.0f;
    float midSize = 0.0f;
    float endSize = 0.0f;
    float angularVelocity = 0.0f;
    float velocity = 0.0f;
    float speed = 0.0f;
    float life = 0.0f;
};

// One pool entry: a textured, coloured square that moves, turns, fades and resizes over its life.
class CParticle
{
public:
    CParticle() = default;
    virtual ~CParticle();
    CParticle(const CParticle&) = delete;
    CParticle& operator=(const CParticle&) = delete;
    CParticle(CParticle&&) noexcept;
    CParticle& operator=(CParticle&&) noexcept;

    // Nothing while alive.
    void Spawn(const SParticleSpawn& spawn, const SParticleColor& start, const SParticleColor& mid,
               const SParticleColor& end);
    // True when the particle died in this step.
    bool Update(float seconds);

    bool IsAlive() const { return m_Alive; }
    void Kill() { m_Alive = false; }
    const Vector& GetPosition() const { return m_Position; }
    float GetSize() const { return m_Size; }
    const SParticleColor& GetColor() const { return m_Color; }
    uint32_t GetPackedColor() const { return m_PackedColor; }
    const CRenderMesh* GetMesh() const { return m_Mesh; }
    float GetAge() const { return m_Age; }
    float GetLife() const { return m_Life; }
    float GetSpeed() const { return m_Speed; }
    float GetAngle() const { return m_Angle; }
    float GetRotation() const { return m_Rotation; }
    const Vector& GetDirection() const { return m_Direction; }

private:
    friend class CEmmiterWidget;
    CEmmiterWidget* m_Emitter = nullptr;
    bool m_Alive = false;
    float m_Age = 0.0f;
    float m_Life = 0.0f;
    SParticleColor m_StartColor;
    SParticleColor m_MidColor;
    SParticleColor m_EndColor;
    Vector m_Direction;
    float m_Speed = 0.0f;
    float m_Velocity = 0.0f;
    float m_AngularVelocity = 0.0f;
    float m_Angle = 0.0f;
    float m_StartSize = 0.0f;
    float m_MidSize = 0.0f;
    float m_EndSize = 0.0f;
    SParticleColor m_Color;
    uint32_t m_PackedColor = 0xFFFFFFFFu;
    float m_Size = 0.0f;
    Vector m_Position;
    bool m_Died = false;
    float m_Rotation = 0.0f;
    // Owned; made once when the pool is allocated.
    CRenderMesh* m_Mesh = nullptr;

    void BuildQuad();
    void MoveFrom(CParticle& other);
};

// Emits particles from a point or a zone at a rate or in bursts, all numbers from an effect file under
// "xml/effects/" (XML type "particle").
class CEmmiterWidget : public ui::CBaseWidget
{
public:
    CEmmiterWidget() = default;
    ~CEmmiterWidget() override;

    void Init() override;
    void ReadXmlAttributes(pugi::xml_node node) override;
    ui::ReturnCodes Update(float seconds) override;
    ui::ReturnCodes Draw(CRenderState& state) override;
    virtual int GetParticlesCount() const { return m_PoolSize; }
    // Capped at the allocated pool.
    virtual void SetParticlesCount(int count);

    // Loads the effect and stays stopped.
    void LoadFromFile(const std::string& path);
    // 0 seconds plays until Stop.
    void Play(float seconds);
    // Live particles finish their lives.
    void Stop();
    // A burst, also while stopped.
    void Shoot(int count);
    void KillAll();
    void AllocateParticles(int count, const std::string& texturePath);
    // Packed ARGB.
    void SetColors(uint32_t start, uint32_t mid, uint32_t end);
    // A count of -1 is continuous emission.
    void Emit(float seconds, int count);

    bool IsStopped() const { return m_Stopped; }
    float GetPlayTime() const { return m_PlayTime; }
    float GetAccumulator() const { return m_Accumulator; }
    int GetLiveCount() const { return m_LiveCount; }
    const Transform& GetEmitterWorld() const { return m_EmitterWorld; }
    int GetZoneType() const { return m_ZoneType; }
    float GetEmissionRate() const { return m_EmissionRate; }
    // The texture every particle shows; null without a pool.
    const CTextureResource* GetTexture() const { return m_Texture; }
    const std::vector<CParticle>& GetParticles() const { return m_Pool; }

    // The largest pool an effect may ask for.
    static constexpr int MAX_PARTICLES = 10000;

    // Where new particles start, in the emitter's own space.
    const Vector& GetEmissionPoint() const { return m_EmissionPoint; }
    void SetEmissionPoint(const Vector& point) { m_EmissionPoint = point; }

private:
    Transform m_EmitterWorld;
    std::vector<CParticle> m_Pool;
    int m_PoolSize = 0;
    bool m_Stopped = true;
    float m_PlayTime = 0.0f;
    float m_Accumulator = 0.0f;
    int m_LiveCount = 0;
    float m_Speed = 0.0f;
    float m_MaxSpeed = 0.0f;
    float m_Velocity = 0.0f;
    float m_MaxVelocity = 0.0f;
    float m_AngularVelocity = 0.0f;
    float m_MaxAngularVelocity = 0.0f;
    float m_LifeTime = 0.0f;
    float m_MaxLifeTime = 0.0f;
    SParticleColor m_StartColor;
    SParticleColor m_MidColor;
    SParticleColor m_EndColor;
    float m_EmissionRate = 0.0f;
    float m_SizeMin[3] = {0.0f, 0.0f, 0.0f};
    float m_SizeMax[3] = {0.0f, 0.0f, 0.0f};
    float m_Angle = 0.0f;
    float m_MaxAngle = 0.0f;
    int m_ZoneType = 0;
    float m_Zone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector m_EmissionPoint;
    CTextureResource* m_Texture = nullptr;

    // The widget's own steps, without the children.
    void Step(float seconds);
    void LoadEffect(const std::string& path, float* preRun);
    void FreePool();
    void SpawnEntry(CParticle& particle);
    Vector ZonePosition(float angle);
    void RefreshWorld();
};

// The Create idiom (XML type "particle").
inline CEmmiterWidget* CreateEmmiterWidget()
{
    return ui::CreateWidget<CEmmiterWidget>();
}

} // namespace ZEL::fulcrum::particles
