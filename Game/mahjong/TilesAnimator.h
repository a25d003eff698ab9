#pragma once

#include <functional>
#include <vector>

class CGameTile;
namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}
namespace ZEL::fulcrum::particles
{
class CEmmiterWidget;
}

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
    // Attaches the trail emitters to the current scene's tiles container.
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

    // The queue is a child of the running scene's animation layer (the scene itself when it has none).
    static void Launch(ZEL::fulcrum::helpers::CActionQueue* queue);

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
