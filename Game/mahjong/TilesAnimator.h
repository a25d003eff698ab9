#pragma once

#include <functional>
#include <vector>

#include "Vector.h"

class CGameTile;
namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}
namespace ZEL::fulcrum::particles
{
class CEmmiterWidget;
}
namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

// What the animations ask of the scene whose tiles they move.
class IAnimatorOwner
{
public:
    virtual ~IAnimatorOwner() = default;
    virtual ZEL::fulcrum::ui::CBaseWidget* GetTilesContainer() const = 0;
    // Where the animation queues run.
    virtual ZEL::fulcrum::ui::CBaseWidget* GetAnimationHost() = 0;
    virtual bool IsShuffling() const = 0;
    virtual void SetShuffling(bool on) = 0;
    // The middle of the shuffle: new faces for the remaining tiles.
    virtual void Redeal() = 0;
    // A pair has landed.
    virtual void CheckAfterMove(bool forceWin) = 0;
};

// Builds every movement of the mahjong tiles as action queues: intro, outro, shuffle, a pair's flight
// with particle trails and the shake of a blocked tile. One lives for the whole run.
class CTilesAnimator
{
public:
    using Callback = std::function<void()>;
    static constexpr int EMITTER_COUNT = 20;

    CTilesAnimator() = default;
    virtual ~CTilesAnimator();

    // Reads the shake settings and makes the persistent trail emitters.
    void Init();
    // The scene the animations work for; null while there is none. The animator outlives scenes: a scene
    // takes it over and lets it go in its destructor.
    void SetOwner(IAnimatorOwner* owner) { m_Owner = owner; }
    IAnimatorOwner* GetOwner() const { return m_Owner; }
    // Attaches the trail emitters to the owner's tiles container.
    void PrepareEmitters();

    void PlayIntro(const std::vector<CGameTile*>& tiles, Callback callback = {});
    void PlayOutro(const std::vector<CGameTile*>& tiles, Callback callback = {});
    // Does nothing while a shuffle runs.
    void PlayShuffle(const std::vector<CGameTile*>& tiles);
    // First is the tile that was selected, second the one clicked.
    void FlyPair(CGameTile* first, CGameTile* second);
    void Shake(CGameTile* tile);

    // Null when every emitter is busy or still shows particles.
    ZEL::fulcrum::particles::CEmmiterWidget* GetFreeEmitter();
    void ReleaseEmitter(ZEL::fulcrum::particles::CEmmiterWidget* emitter);
    void OnPairFlown(CGameTile* first, CGameTile* second,
                     ZEL::fulcrum::particles::CEmmiterWidget* firstEmitter,
                     ZEL::fulcrum::particles::CEmmiterWidget* secondEmitter);

    float GetShakeMaxAngle() const { return m_ShakeMaxAngle; }
    float GetShakeTime() const { return m_ShakeTime; }
    int GetShakeStepCount() const { return m_ShakeStepCount; }

private:
    struct SEmitterEntry
    {
        ZEL::fulcrum::particles::CEmmiterWidget* emitter = nullptr;
        bool free = true;
    };

    // The queue runs on the owner's animation host; without an owner it is dropped.
    void Launch(ZEL::fulcrum::helpers::CActionQueue* queue);
    ZEL::fulcrum::ui::CBaseWidget* Container() const;
    ZEL::Vector ContainerSize() const;
    ZEL::Vector FlightBox(const std::vector<CGameTile*>& tiles) const;

    IAnimatorOwner* m_Owner = nullptr;
    float m_ShakeMaxAngle = 0.0f;
    float m_ShakeTime = 0.0f;
    int m_ShakeStepCount = 0;
    std::vector<SEmitterEntry> m_Emitters;
    // Counts the re-attachments to new scenes: a flight of an older scene gives back nothing when its queue
    // goes, PrepareEmitters has freed the pool already.
    unsigned m_Generation = 0;
};

extern CTilesAnimator* g_TilesAnimator;
// Creates and initialises the animator on first use.
CTilesAnimator* GetTilesAnimator();
