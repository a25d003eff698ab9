/*
 * Builds the tile animations of a mahjong board: the intro and outro flights, the shuffle, the
 * flight of a removed pair and the shake of a refused tile. Each animation is an action queue of
 * moves, sleeps and callbacks, launched into the owner's animation host; the queue destroys itself
 * in its last callback. A pooled set of particle emitters draws the pair trails. PrepareEmitters
 * re-parents that pool into each new tiles container and bumps a generation counter, so a flight
 * cut off by a scene change does not hand back emitters the new scene already pooled. The single
 * instance lives in g_TilesAnimator and is made and initialised by GetTilesAnimator.
 */
#include "mahjong/TilesAnimator.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "Random.h"
#include "SoundManager.h"
#include "Vector.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "mahjong/GameTile.h"
#include "particles/EmmiterWidget.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using ZEL::Vector;
using ZEL::fulcrum::helpers::CActionQueue;
using ZEL::fulcrum::particles::CEmmiterWidget;
using ZEL::fulcrum::ui::CBaseWidget;

// Destroy callbacks of pair flights reach the animator only through this pointer, never through a
// captured this.
CTilesAnimator* g_TilesAnimator = nullptr;

namespace
{

constexpr const char* TRAIL_EFFECT = "xml/effects/mahjong_fly_tile.xml";
constexpr float FLY_SECONDS = 0.5f;
constexpr float FLOOR_PAUSE_SECONDS = 0.5f;
constexpr float SHUFFLE_MOVE_SECONDS = 0.35f;
constexpr float SHUFFLE_SLEEP_SECONDS = 0.36f;
constexpr float SHUFFLE_SETTLE_SECONDS = 0.3f;
// Random() % 71 gives a gather radius from 0 to 70.
constexpr int SHUFFLE_RADIUS_RANGE = 71;
constexpr float SHUFFLE_FULL_TURN = 6.28f;
constexpr int EASE_IN = 17;
constexpr int EASE_OUT = 18;
// The outro spreads the tiles over the extent of a 1366 x 768 screen.
constexpr int OUTRO_SPREAD_Y = 769;
// Random() % 769 runs 0 to 768, so subtracting 384 gives an offset from -384 to 384; the X pair
// gives -683 to 683.
constexpr int OUTRO_HALF_SPREAD_Y = 384;
constexpr int OUTRO_SPREAD_X = 1367;
constexpr int OUTRO_HALF_SPREAD_X = 683;
constexpr float PAIR_MEET_ABOVE_MIDDLE = 100.0f;

void PlaySound(const std::string& name)
{
    if (ZEL::g_Application != nullptr)
    {
        ZEL::g_Application->GetSoundManager().Play(name);
    }
}

// A tile that has flown away (gone) or been removed takes no part in any flight.
bool IsOnBoard(const CGameTile* tile)
{
    return tile != nullptr && !tile->IsGone() && !tile->IsRemoved();
}

// A zero scale would turn the point into inf or NaN: that axis stays undivided.
Vector InEmitterSpace(const Vector& point, const CEmmiterWidget& emitter)
{
    // For example, scale (2, 2, 1) turns the point (100, 50, 0) into (50, 25, 0).
    const Vector scale = emitter.GetScale();
    return {scale.x != 0.0f ? point.x / scale.x : point.x, scale.y != 0.0f ? point.y / scale.y : point.y,
            scale.z != 0.0f ? point.z / scale.z : point.z};
}

ZEL::fulcrum::helpers::CMoveToAction* MoveTo(CGameTile* tile, float seconds, const Vector& target, int easing)
{
    return new ZEL::fulcrum::helpers::CMoveToAction(seconds, tile, target, easing, 0.0f);
}

} // namespace

CBaseWidget* CTilesAnimator::Container() const
{
    // Without an owner there is no container, and ContainerSize falls back to a zero vector.
    return m_Owner != nullptr ? m_Owner->GetTilesContainer() : nullptr;
}

Vector CTilesAnimator::ContainerSize() const
{
    CBaseWidget* container = Container();
    return container != nullptr ? container->GetSize() : Vector();
}

// The box the intro and outro work in; an empty list has no tile to measure.
Vector CTilesAnimator::FlightBox(const std::vector<CGameTile*>& tiles) const
{
    // The box is the container size grown by one tile. For example, an 800x600 container and a
    // 60x80 tile give 860x680.
    Vector box = ContainerSize();
    if (!tiles.empty() && tiles.front() != nullptr)
    {
        box = box + tiles.front()->GetSize();
    }
    return box;
}

CTilesAnimator::~CTilesAnimator()
{
    for (SEmitterEntry& entry : m_Emitters)
    {
        if (entry.emitter == nullptr)
        {
            continue;
        }
        if (CBaseWidget* parent = entry.emitter->GetParent())
        {
            parent->RemoveChild(entry.emitter);
        }
        // The registry deletes it. One that a destroyed parent handed over already has left the registry's
        // live list and may still wait in its queue: deleting it here would delete it twice.
        if (ZEL::fulcrum::ui::GetWidgetRegistry()->IsLive(entry.emitter))
        {
            entry.emitter->SetPersistent(false);
            entry.emitter->Destroy();
        }
        entry.emitter = nullptr;
    }
    // The pointer is cleared only when it names this animator, so a newer instance stays
    // reachable.
    if (g_TilesAnimator == this)
    {
        g_TilesAnimator = nullptr;
    }
}

void CTilesAnimator::Init()
{
    const ZEL::CConfig& config = ZEL::g_Application->GetConfig();
    // Missing keys read as 0; a step count of 0 makes Shake skip the rotation and only run its
    // closing callback.
    m_ShakeMaxAngle = config.ReadFloat("shake_anim_max_angle", 0.0f);
    m_ShakeTime = config.ReadFloat("shake_anim_time", 0.0f);
    m_ShakeStepCount = config.ReadInt("shake_anim_step_count", 0);

    if (!m_Emitters.empty())
    {
        // Run again when the scene reloads its resources: the pool is kept, only the effect is read anew.
        for (SEmitterEntry& entry : m_Emitters)
        {
            if (entry.emitter != nullptr)
            {
                entry.emitter->KillAll();
                entry.emitter->LoadFromFile(TRAIL_EFFECT);
            }
        }
        return;
    }
    // The emitters are marked persistent. The destructor clears that flag before it destroys them.
    m_Emitters.assign(EMITTER_COUNT, SEmitterEntry{});
    for (SEmitterEntry& entry : m_Emitters)
    {
        entry.emitter = ZEL::fulcrum::particles::CreateEmmiterWidget();
        entry.emitter->LoadFromFile(TRAIL_EFFECT);
        entry.emitter->SetPersistent(true);
        entry.emitter->SetAnchor(ZEL::fulcrum::ui::HS_UL);
        entry.emitter->UpdateTransform();
        entry.free = true;
    }
}

// Must run when a new scene takes the animator, before its first pair flight. Every entry becomes
// free again, and the bumped generation makes the destroy callbacks of older flights do nothing.
void CTilesAnimator::PrepareEmitters()
{
    ++m_Generation;
    CBaseWidget* container = Container();
    for (SEmitterEntry& entry : m_Emitters)
    {
        entry.free = true;
        if (entry.emitter == nullptr)
        {
            continue;
        }
        // A flight cut short by a scene change left its trail emitting.
        entry.emitter->Stop();
        entry.emitter->KillAll();
        // Out of the old scene's lists, or that scene would still walk and destroy it.
        if (CBaseWidget* parent = entry.emitter->GetParent())
        {
            parent->RemoveChild(entry.emitter);
        }
        if (container != nullptr)
        {
            container->AddChild(entry.emitter);
        }
    }
}

CEmmiterWidget* CTilesAnimator::GetFreeEmitter()
{
    for (SEmitterEntry& entry : m_Emitters)
    {
        // An emitter whose particles are still fading is passed over even when flagged free, so a
        // trail is never cut off. The result is null when the whole pool is busy.
        if (entry.free && entry.emitter != nullptr && entry.emitter->GetLiveCount() == 0)
        {
            entry.free = false;
            return entry.emitter;
        }
    }
    return nullptr;
}

// This only sets the free flag; an emitter that is not in the pool is ignored.
void CTilesAnimator::ReleaseEmitter(CEmmiterWidget* emitter)
{
    if (emitter == nullptr)
    {
        return;
    }
    for (SEmitterEntry& entry : m_Emitters)
    {
        if (entry.emitter == emitter)
        {
            entry.free = true;
            return;
        }
    }
}

void CTilesAnimator::Launch(CActionQueue* queue)
{
    CBaseWidget* layer = m_Owner != nullptr ? m_Owner->GetAnimationHost() : nullptr;
    if (layer == nullptr)
    {
        // Nothing would ever run it.
        queue->Destroy();
        return;
    }
    // Becoming a child of the host is what makes the queue run.
    layer->AddChild(queue);
}

void CTilesAnimator::PlayIntro(const std::vector<CGameTile*>& tiles, Callback callback)
{
    const Vector box = FlightBox(tiles);
    const Vector half = box * 0.5f;
    const int halfX = static_cast<int>(half.x);
    // These halves bound the random offset along a side. With a box of 860x680 the halves are 430
    // and 340, so a start on a left or right side has x of -430 or 1290 and y from 0 to 680.
    const int halfY = static_cast<int>(half.y);

    CActionQueue* queue = ZEL::fulcrum::helpers::CreateActionQueue();
    // Each time a tile's floor differs from the previous tile's, a sound, a pause and another
    // sound are queued before its move. The floors therefore land in waves in the order the list
    // gives them.
    int lastFloor = 0;
    for (CGameTile* tile : tiles)
    {
        if (!IsOnBoard(tile))
        {
            continue;
        }
        tile->SetVisible(true);
        // The target is read before SetPosition moves the tile to its start.
        const Vector target = tile->GetWorldPosition();

        // Half a box beyond one of its sides, anywhere along that side.
        Vector start = half;
        if (ZEL::Random() % 2 == 1)
        {
            start.x = ZEL::Random() % 2 == 1 ? half.x - box.x : half.x + box.x;
            start.y = half.y + static_cast<float>(-halfY + ZEL::Random() % (2 * halfY + 1));
        }
        else
        {
            start.y = ZEL::Random() % 2 == 1 ? half.y - box.y : half.y + box.y;
            start.x = half.x + static_cast<float>(-halfX + ZEL::Random() % (2 * halfX + 1));
        }
        tile->SetPosition(start);

        int x = 0;
        int y = 0;
        int floor = 0;
        tile->GetGridPosition(&x, &y, &floor);
        if (floor != lastFloor)
        {
            lastFloor = floor;
            queue->AddAction(ZEL::fulcrum::helpers::CreatePlaySoundAction("tile_fly"));
            queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(FLOOR_PAUSE_SECONDS));
            queue->AddAction(ZEL::fulcrum::helpers::CreatePlaySoundAction("tile_fly"));
        }
        queue->AddAction(MoveTo(tile, FLY_SECONDS, target, EASE_OUT));
    }
    // This sleep lets the last flight finish before the caller's callback runs.
    queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(FLY_SECONDS));
    if (callback)
    {
        queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(std::move(callback)));
    }
    // Finished flights go, so a re-skinned board does not pile up queues that point at its tiles.
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction([queue]() { queue->Destroy(); }));
    Launch(queue);
}

void CTilesAnimator::PlayOutro(const std::vector<CGameTile*>& tiles, Callback callback)
{
    const Vector box = FlightBox(tiles);
    CActionQueue* queue = ZEL::fulcrum::helpers::CreateActionQueue();
    for (CGameTile* tile : tiles)
    {
        if (!IsOnBoard(tile))
        {
            continue;
        }
        // Unlike the intro, the spread along the side is fixed to the screen extent and not to the
        // box.
        Vector target = box * 0.5f;
        if (ZEL::Random() % 2 == 1)
        {
            target.x = ZEL::Random() % 2 == 1 ? target.x - box.x : target.x + box.x;
            target.y += static_cast<float>(ZEL::Random() % OUTRO_SPREAD_Y - OUTRO_HALF_SPREAD_Y);
        }
        else
        {
            target.y = ZEL::Random() % 2 == 1 ? target.y - box.y : target.y + box.y;
            target.x += static_cast<float>(ZEL::Random() % OUTRO_SPREAD_X - OUTRO_HALF_SPREAD_X);
        }
        queue->AddAction(MoveTo(tile, FLY_SECONDS, target, EASE_IN));
    }
    queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(FLY_SECONDS));
    if (callback)
    {
        queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(std::move(callback)));
    }
    // Finished flights go, so a re-skinned board does not pile up queues that point at its tiles.
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction([queue]() { queue->Destroy(); }));
    PlaySound("tile_fly");
    Launch(queue);
}

void CTilesAnimator::PlayShuffle(const std::vector<CGameTile*>& tiles)
{
    IAnimatorOwner* scene = m_Owner;
    // A second request while one shuffle runs is dropped. The flag stays set until the queue's
    // last callback clears it.
    if (scene == nullptr || scene->IsShuffling())
    {
        return;
    }
    scene->SetShuffling(true);
    CActionQueue* queue = ZEL::fulcrum::helpers::CreateActionQueue();
    PlaySound("shuffle_use");

    const Vector middle = ContainerSize() * 0.5f;
    for (CGameTile* tile : tiles)
    {
        if (!IsOnBoard(tile))
        {
            continue;
        }
        const float radius = static_cast<float>(ZEL::Random() % SHUFFLE_RADIUS_RANGE);
        const float angle =
            static_cast<float>(ZEL::Random()) / static_cast<float>(ZEL::ZEL_RAND_MAX) * SHUFFLE_FULL_TURN;
        // For example, radius 40 and angle 0 give the point 40 to the right of the container's
        // middle.
        const Vector target(middle.x + radius * std::cos(angle), middle.y - radius * std::sin(angle), 0.0f);
        queue->AddAction(MoveTo(tile, SHUFFLE_MOVE_SECONDS, target, EASE_OUT));
    }
    queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(SHUFFLE_SLEEP_SECONDS));
    // The queue lives in the scene's tree, so the scene outlives every callback it runs.
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction([scene]() { scene->Redeal(); }));
    for (CGameTile* tile : tiles)
    {
        if (IsOnBoard(tile))
        {
            // The return target is taken now, while the queue is being built, before any gather
            // move has run.
            queue->AddAction(MoveTo(tile, SHUFFLE_MOVE_SECONDS, tile->GetWorldPosition(), EASE_OUT));
        }
    }
    queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(SHUFFLE_SLEEP_SECONDS));
    queue->AddAction(ZEL::fulcrum::helpers::CreateSleepAction(SHUFFLE_SETTLE_SECONDS));
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(
        [scene, queue]()
        {
            scene->SetShuffling(false);
            queue->Destroy();
        }));
    Launch(queue);
}

void CTilesAnimator::FlyPair(CGameTile* first, CGameTile* second)
{
    if (first == nullptr || second == nullptr || m_Owner == nullptr)
    {
        return;
    }
    CBaseWidget* container = Container();
    const Vector middle = ContainerSize() * 0.5f;
    const float containerScaleY = container != nullptr ? container->GetScale().y : 1.0f;
    // The control points sit a scaled screen height down plus half a tile, so each Bezier path
    // dips below the board before rising.
    const float below = containerScaleY * ZEL::g_Application->GetEnvironment().GetScreenSize().y;
    const Vector firstStart = first->GetPosition();
    const Vector secondStart = second->GetPosition();
    const Vector tileSize = first->GetSize();

    // The pair meets side by side, 100 above the middle. For example, a middle of (400, 300) and a
    // tile 60 wide give ends at (370, 200) and (430, 200).
    Vector firstEnd(middle.x - tileSize.x / 2.0f, middle.y - PAIR_MEET_ABOVE_MIDDLE, 0.0f);
    Vector secondEnd(middle.x + tileSize.x / 2.0f, middle.y - PAIR_MEET_ABOVE_MIDDLE, 0.0f);
    // When the first tile starts right of the second, the ends are swapped so the two paths do not
    // cross.
    if (firstStart.x > secondStart.x)
    {
        std::swap(firstEnd.x, secondEnd.x);
    }
    const Vector firstControl(firstEnd.x, below + tileSize.y / 2.0f, 0.0f);
    const Vector secondControl(secondEnd.x, below + tileSize.y / 2.0f, 0.0f);

    CEmmiterWidget* firstEmitter = GetFreeEmitter();
    CEmmiterWidget* secondEmitter = GetFreeEmitter();
    // Trails are drawn for both tiles or for neither.
    if (firstEmitter == nullptr || secondEmitter == nullptr)
    {
        // One trail alone is not drawn; the one taken goes back to the pool.
        ReleaseEmitter(firstEmitter);
        ReleaseEmitter(secondEmitter);
        firstEmitter = nullptr;
        secondEmitter = nullptr;
    }
    const bool trails = firstEmitter != nullptr;
    if (trails)
    {
        const std::pair<CEmmiterWidget*, CGameTile*> trailed[] = {{firstEmitter, first},
                                                                  {secondEmitter, second}};
        for (const auto& [emitter, tile] : trailed)
        {
            emitter->KillAll();
            emitter->Play(0.0f);
            emitter->SetVisible(true);
            emitter->SetEmissionPoint(InEmitterSpace(tile->GetPosition(), *emitter));
            // One layer below its tile, the trail is drawn behind it.
            emitter->SetLayer(tile->GetLayer() - 1);
        }
    }

    CActionQueue* queue = ZEL::fulcrum::helpers::CreateActionQueue();
    if (trails)
    {
        queue->AddAction(ZEL::fulcrum::helpers::CreateMoveToBezierParticleAction(
            firstControl, firstEnd, 0.0f, firstEmitter, EASE_IN, FLY_SECONDS));
        queue->AddAction(ZEL::fulcrum::helpers::CreateMoveToBezierParticleAction(
            secondControl, secondEnd, 0.0f, secondEmitter, EASE_IN, FLY_SECONDS));
    }
    queue->AddAction(ZEL::fulcrum::helpers::CreateMoveToBezierAction(firstControl, firstEnd, 0.0f, first,
                                                                     EASE_IN, FLY_SECONDS));
    queue->AddAction(ZEL::fulcrum::helpers::CreateMoveToBezierAction(secondControl, secondEnd, -1.0f, second,
                                                                     EASE_IN, FLY_SECONDS));

    // The trails go back to the pool on every path: at the end of the flight, or when the queue goes
    // first (the scene was replaced mid-flight). A later scene has re-pooled them already.
    auto landed = std::make_shared<bool>(false);
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(
        [this, first, second, firstEmitter, secondEmitter, landed, queue]()
        {
            *landed = true;
            OnPairFlown(first, second, firstEmitter, secondEmitter);
            queue->Destroy();
        }));
    if (trails)
    {
        // Captured so that a queue destroyed after a later PrepareEmitters leaves the re-pooled
        // emitters alone.
        const unsigned generation = m_Generation;
        queue->SetDestroyCallback(
            [firstEmitter, secondEmitter, landed, generation]()
            {
                CTilesAnimator* animator = g_TilesAnimator;
                // When the flight has landed, OnPairFlown has already stopped and released both
                // emitters.
                if (*landed || animator == nullptr || animator->m_Generation != generation)
                {
                    return;
                }
                for (CEmmiterWidget* emitter : {firstEmitter, secondEmitter})
                {
                    emitter->Stop();
                    animator->ReleaseEmitter(emitter);
                }
            });
    }
    Launch(queue);
}

// The tiles are marked gone and hidden before CheckAfterMove, so the owner's checks already see
// them off the board.
void CTilesAnimator::OnPairFlown(CGameTile* first, CGameTile* second, CEmmiterWidget* firstEmitter,
                                 CEmmiterWidget* secondEmitter)
{
    for (CGameTile* tile : {first, second})
    {
        if (tile != nullptr)
        {
            tile->SetGone(true);
            tile->SetVisible(false);
        }
    }
    // Either one alone is given back too, so no pool entry is lost.
    for (CEmmiterWidget* emitter : {firstEmitter, secondEmitter})
    {
        if (emitter != nullptr)
        {
            emitter->Stop();
            ReleaseEmitter(emitter);
        }
    }
    if (m_Owner != nullptr)
    {
        m_Owner->CheckAfterMove(false);
    }
}

void CTilesAnimator::Shake(CGameTile* tile)
{
    if (tile == nullptr)
    {
        return;
    }
    tile->SetShaking(true);
    CActionQueue* queue = ZEL::fulcrum::helpers::CreateActionQueue();
    // Rotation is reset first so that a new shake starts level.
    tile->SetRotation(0.0f);

    const int steps = m_ShakeStepCount;
    if (steps > 0)
    {
        float angle = m_ShakeMaxAngle;
        // The swing alternates sign and shrinks by max/steps each step. For example, a max of 10
        // with 4 steps gives 10, -7.5, 5, -2.5.
        const float shrink = angle / static_cast<float>(steps);
        const float stepSeconds = m_ShakeTime / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i)
        {
            auto* rotate = new ZEL::fulcrum::helpers::CRotateToAction();
            rotate->SetTarget(tile);
            rotate->SetDuration(stepSeconds);
            rotate->SetTargetAngle(angle);
            rotate->SetEasingType(0);
            rotate->SetEasing();
            rotate->SetIncreasing(angle > 0.0f);
            rotate->SetDelay(stepSeconds);
            queue->AddAction(rotate);
            angle = angle > 0.0f ? -(angle - shrink) : -(angle + shrink);
        }
    }
    // The queue is the tile's child: a tile destroyed mid-shake takes it along, and this never runs.
    queue->AddAction(ZEL::fulcrum::helpers::CreateCallbackAction(
        [tile, queue]()
        {
            tile->SetRotation(0.0f);
            tile->SetShaking(false);
            queue->Destroy();
        }));
    tile->AddChild(queue);
    PlaySound("error");
}

// The first call creates the instance and runs Init; later calls return the same one.
CTilesAnimator* GetTilesAnimator()
{
    if (g_TilesAnimator == nullptr)
    {
        g_TilesAnimator = new CTilesAnimator();
        g_TilesAnimator->Init();
    }
    return g_TilesAnimator;
}
