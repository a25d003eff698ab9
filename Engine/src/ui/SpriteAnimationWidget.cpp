/*
 * Plays a frame-by-frame animation by swapping the texture of one child image widget, where each
 * frame is its own file named from a folder, a frame number and an extension. Setup or
 * SetupFramesMap fill the list of frame numbers and reset the clock. Update adds scaled time,
 * TakeFrameSteps turns it into whole steps, and NextFrame moves the index with StepFrameIndex,
 * starts any callback registered for the new frame number and shows its file. m_FramesCount and
 * m_Frames can disagree after SetFramesCount, so PlayingCount takes the smaller and bounds every
 * index. The widget starts stopped and ended, so Update moves nothing until Play.
 */
#include "ui/SpriteAnimationWidget.h"

#include "AppLog.h"
#include "Application.h"
#include "Random.h"
#include "Resource.h"
#include "ResourceManager.h"
#include "StringUtils.h"
#include "TextureManager.h"
#include "script/CallbackLuaAction.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/XmlValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace ZEL::fulcrum::ui
{

namespace
{

// A long stall (a window in the background, a breakpoint) would otherwise replay every frame it missed.
constexpr int MAX_STEPS_PER_UPDATE = 1000;

// Used by FirstIndex so that both backward types start on the last frame.
bool IsBackward(EAnimationType type)
{
    return type == ANIMATION_BACKWARD_ONCE || type == ANIMATION_BACKWARD_LOOP;
}

} // namespace

// Moves the index one step for the given type; ONCE types set ended and hold the end frame, loops
// wrap, and ping-pong turns at each end, showing the end frame twice. With count 3 ping-pong gives
// 0,1,2,2,1,0,0,1. ended is only ever set here, never cleared; with no frames nothing changes and
// 0 comes back.
int StepFrameIndex(EAnimationType type, int index, int count, bool& pingPongForward, bool& ended)
{
    if (count <= 0)
    {
        return 0;
    }
    switch (type)
    {
    case ANIMATION_BACKWARD_ONCE:
        if (--index < 0)
        {
            ended = true;
            index = 0;
        }
        break;
    case ANIMATION_FORWARD_LOOP:
        if (++index >= count)
        {
            index = 0;
        }
        break;
    case ANIMATION_BACKWARD_LOOP:
        if (--index < 0)
        {
            index = count - 1;
        }
        break;
    case ANIMATION_PING_PONG:
        if (pingPongForward)
        {
            if (++index >= count)
            {
                pingPongForward = false;
                index = count - 1;
            }
        }
        else if (--index < 0)
        {
            pingPongForward = true;
            index = 0;
        }
        break;
    case ANIMATION_FORWARD_ONCE:
    // Values outside the known types play as forward_once.
    default:
        if (++index >= count)
        {
            ended = true;
            index = count - 1;
        }
        break;
    }
    return index;
}

// Takes whole intervals off the timer and returns how many; the test is strict, so a timer exactly
// equal to the interval waits. With interval 0.1 and timer 0.25 this gives 2 steps and leaves
// 0.05. A non-positive interval gives at most one step per call and empties the timer; a NaN or
// infinite timer is reset with no step.
int TakeFrameSteps(float& timer, float interval)
{
    if (!std::isfinite(timer))
    {
        timer = 0.0f;
        return 0;
    }
    if (interval <= 0.0f)
    {
        const int steps = timer > 0.0f ? 1 : 0;
        timer = 0.0f;
        return steps;
    }
    int steps = 0;
    while (timer > interval)
    {
        // Past the cap the skipped whole intervals are dropped and only the part below one
        // interval is kept.
        if (steps == MAX_STEPS_PER_UPDATE)
        {
            timer = std::fmod(timer, interval);
            break;
        }
        timer -= interval;
        ++steps;
    }
    return steps;
}

// Splits on commas and keeps each whole-number piece in order, duplicates included; blank pieces
// are skipped quietly, any other piece is dropped and sets malformed. "1,2,,x" gives [1, 2] with
// malformed set by "x".
std::vector<int> ParseFramesMap(std::string_view text, bool& malformed)
{
    malformed = false;
    std::vector<int> frames;
    for (const std::string& piece : Split(std::string(text), ','))
    {
        int frame = 0;
        if (ParseWholeInt(piece, frame))
        {
            frames.push_back(frame);
        }
        else if (!TrimBlanks(piece).empty())
        {
            malformed = true;
        }
    }
    return frames;
}

bool ReadAnimationType(std::string_view word, EAnimationType& type)
{
    static constexpr std::string_view WORDS[] = {"forward_once", "backward_once", "forward_loop",
                                                 "backward_loop", "ping_pong"};
    // The position in WORDS is cast straight to the enum, so the order of the list must match the
    // enum's values; matching is exact and type is left alone on failure.
    for (int i = 0; i < 5; ++i)
    {
        if (word == WORDS[i])
        {
            type = static_cast<EAnimationType>(i);
            return true;
        }
    }
    return false;
}

CSpriteAnimationWidget* CreateSpriteAnimationWidget()
{
    return CreateWidget<CSpriteAnimationWidget>();
}

// Setup runs at once, so the widget shows its first frame but stays stopped until Play.
CSpriteAnimationWidget* ScriptCreateSpriteAnimationWidget(const std::string& texture, int framesCount,
                                                          float interval, EAnimationType type, int startFrame)
{
    CSpriteAnimationWidget* widget = CreateSpriteAnimationWidget();
    widget->Setup(texture, framesCount, interval, type, startFrame);
    return widget;
}

void CSpriteAnimationWidget::Init()
{
    m_Image = CreateImageWidget();
    // Nothing to show until a frame list names a file: the placeholder would stand in its place.
    m_Image->SetVisible(false);
    AddChild(m_Image);
    // Ended and stopped together keep Update idle until Play clears both.
    m_Ended = true;
    m_PingPongForward = true;
    m_Stopped = true;
    m_Speed = 1.0f;
    SetCascadeColorChange(true);
    m_HasUV = false;
}

void CSpriteAnimationWidget::OnBlendChanged()
{
    // Keeps the child image drawing with this widget's blend mode.
    if (m_Image != nullptr)
    {
        m_Image->SetBlendMode(GetBlendMode());
        m_Image->OnBlendChanged();
    }
}

void CSpriteAnimationWidget::ReadXmlAttributes(pugi::xml_node node)
{
    const std::string texture = node.attribute("texture").value();
    const int framesCount = ReadXmlInt(node.attribute("frames_count").value());
    const int startFrame = ReadXmlInt(node.attribute("start_frame").value());
    const float interval = ReadXmlFloat(node.attribute("interval").value());
    EAnimationType type = ANIMATION_FORWARD_ONCE;
    const pugi::xml_attribute typeAttribute = node.attribute("animation_type");
    // An unknown word is logged and the widget plays forward_once.
    if (typeAttribute && !ReadAnimationType(typeAttribute.value(), type))
    {
        LogError(std::string("Unknown sprite animation type - ") + typeAttribute.value());
    }

    const pugi::xml_attribute map = node.attribute("frames_map");
    // A frames_map wins over frames_count and start_frame, which are then ignored.
    if (map)
    {
        bool malformed = false;
        const std::vector<int> frames = ParseFramesMap(map.value(), malformed);
        if (malformed)
        {
            LogError(std::string("Sprite animation frames_map with pieces that are not numbers - ") +
                     map.value());
        }
        SetupFramesMap(texture, frames, interval, type);
    }
    else
    {
        Setup(texture, framesCount, interval, type, startFrame);
    }

    if (ReadXmlBool(node.attribute("play_from_start").value()))
    {
        Play();
        const int count = PlayingCount();
        // Only the index changes here; the shown texture follows on the next step.
        if (count > 0 && ReadXmlBool(node.attribute("random_start_frame").value()))
        {
            m_FrameIndex = Random() % count;
        }
    }
    m_Image->SetTag(GetTag());

    const pugi::xml_attribute uv = node.attribute("uv");
    if (uv)
    {
        ReadUV(uv.value());
    }
    // Only the attribute's presence counts, not its value.
    if (node.attribute("repeated"))
    {
        PreloadFrames();
    }
}

// Wants four space-separated numbers; any bad piece or any count other than four is logged, yet
// the first four numbers are still applied when at least four parsed, so "0 0 1 1 2" logs and uses
// 0 0 1 1.
void CSpriteAnimationWidget::ReadUV(const char* text)
{
    std::vector<float> values;
    bool malformed = false;
    for (const std::string& piece : Split(text, ' '))
    {
        float value = 0.0f;
        if (ParseWholeFloat(piece, value))
        {
            values.push_back(value);
        }
        else
        {
            malformed = true;
        }
    }
    if (malformed || values.size() != 4)
    {
        LogError(std::string("Sprite animation uv wants four numbers - ") + text);
    }
    if (values.size() < 4)
    {
        return;
    }
    // Held in m_UV so SetTexture can set it again after every frame swap.
    m_UV = SUVRect{values[0], values[1], values[2], values[3]};
    m_HasUV = true;
    m_Image->SetUVRect(m_UV);
}

ReturnCodes CSpriteAnimationWidget::Update(float seconds)
{
    CBaseWidget::Update(seconds);
    // Without frames the clock stands too, so frames given later start from a clean timer.
    if (IsDisabled() || !IsUpdatable() || m_Ended || m_Stopped || PlayingCount() == 0)
    {
        return RC_CONTINUE;
    }
    // A negative speed makes the timer fall, so no step is taken. With speed 2, interval 0.1 and
    // 0.08 seconds, the timer reaches 0.16, one step is taken and 0.06 is left.
    m_Timer += m_Speed * seconds;
    const int steps = TakeFrameSteps(m_Timer, m_Interval);
    for (int i = 0; i < steps; ++i)
    {
        NextFrame();
    }
    return RC_CONTINUE;
}

// Neither the frame list nor the shown texture changes; only the index is pulled back into range.
void CSpriteAnimationWidget::SetFramesCount(int count)
{
    m_FramesCount = count;
    ClampIndex();
}

void CSpriteAnimationWidget::Setup(const std::string& texture, int framesCount, float interval,
                                   EAnimationType type, int startFrame)
{
    SetPathParts(texture);
    // A negative count plays no frames.
    int count = std::max(framesCount, 0);
    if (count > MAX_FRAMES)
    {
        LogError("Too many sprite animation frames (" + std::to_string(count) + "), only " +
                 std::to_string(MAX_FRAMES) + " played - " + texture);
        count = MAX_FRAMES;
    }
    // Frame numbers count up from the start frame and stop at the largest int.
    const int64_t room = int64_t{std::numeric_limits<int>::max()} - startFrame + 1;
    // The room is counted in 64 bits so the subtraction cannot overflow: with start frame INT_MAX
    // - 1 and 5 frames, room is 2 and the frames are INT_MAX - 1 and INT_MAX.
    if (count > room)
    {
        LogError("Sprite animation frames (" + std::to_string(framesCount) + " from " +
                 std::to_string(startFrame) + ") beyond the largest frame number, " + std::to_string(room) +
                 " played - " + texture);
        count = static_cast<int>(room);
    }
    m_Frames.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        m_Frames[static_cast<size_t>(i)] = startFrame + i;
    }
    m_FramesCount = count;
    m_Interval = interval;
    m_StartFrame = startFrame;
    m_Timer = 0.0f;
    m_AnimationType = type;
    // FirstIndex reads the type, so the type must be set before this line.
    m_FrameIndex = FirstIndex();
    ShowCurrentFrame();
}

// The list is taken as given, in any order and with repeats, and without the MAX_FRAMES cap that
// Setup applies.
void CSpriteAnimationWidget::SetupFramesMap(const std::string& texture, const std::vector<int>& frames,
                                            float interval, EAnimationType type)
{
    SetPathParts(texture);
    m_Frames = frames;
    m_FramesCount = static_cast<int>(frames.size());
    m_Interval = interval;
    m_StartFrame = 0;
    m_Timer = 0.0f;
    m_AnimationType = type;
    m_FrameIndex = FirstIndex();
    ShowCurrentFrame();
}

// Swaps only the frame numbers; path, interval, type and timer stay, and the texture is not
// redrawn here.
void CSpriteAnimationWidget::SetFramesMap(const std::string& text)
{
    bool malformed = false;
    m_Frames = ParseFramesMap(text, malformed);
    if (malformed)
    {
        LogError("Sprite animation frames map with pieces that are not numbers - " + text);
    }
    m_FramesCount = static_cast<int>(m_Frames.size());
    ClampIndex();
}

// Resumes from the current index and timer; neither is rewound.
void CSpriteAnimationWidget::Play()
{
    m_Stopped = false;
    m_Ended = false;
}

// Rewinds to the first frame and shows it; the timer keeps its value.
void CSpriteAnimationWidget::Stop()
{
    m_Stopped = true;
    m_FrameIndex = FirstIndex();
    ShowCurrentFrame();
}

void CSpriteAnimationWidget::RandomFrame()
{
    const int count = PlayingCount();
    if (count <= 0)
    {
        return;
    }
    // NextFrame then takes one step, so the frame shown, and whose callback starts, is the one
    // after the random pick.
    m_FrameIndex = Random() % count;
    NextFrame();
}

void CSpriteAnimationWidget::SetTexture(const std::string& path)
{
    if (m_Image == nullptr)
    {
        return;
    }
    m_Image->SetVisible(true);
    m_Image->SetTexture(path);
    // The widget takes the image's size from each frame.
    SetSize(m_Image->GetSize());
    if (m_HasUV)
    {
        m_Image->SetUVRect(m_UV);
    }
}

// Keyed by frame number, not index, so every index holding that number triggers it; a null
// callback, or one that TakeAsCallback refuses, removes the entry instead.
void CSpriteAnimationWidget::SetCallback(int frame, helpers::CCallbackLUAAction* callback)
{
    if (callback == nullptr || !callback->TakeAsCallback())
    {
        m_FrameCallbacks.erase(frame);
        return;
    }
    m_FrameCallbacks[frame] = callback;
}

void CSpriteAnimationWidget::NextFrame()
{
    const int count = PlayingCount();
    if (count <= 0)
    {
        return;
    }
    m_FrameIndex = StepFrameIndex(m_AnimationType, m_FrameIndex, count, m_PingPongForward, m_Ended);
    // The callback starts before ShowCurrentFrame, while the previous frame's texture is still
    // shown.
    const auto callback = m_FrameCallbacks.find(m_Frames[static_cast<size_t>(m_FrameIndex)]);
    if (callback != m_FrameCallbacks.end() && callback->second != nullptr)
    {
        callback->second->Start();
    }
    ShowCurrentFrame();
}

void CSpriteAnimationWidget::PreloadFrames()
{
    CResourceManager& resources = g_Application->GetResourceManager();
    CTextureManager& textures = g_Application->GetTextureManager();
    const int count = PlayingCount();
    // Only the frames within PlayingCount are preloaded; a path that is not a texture is logged
    // and skipped.
    for (int i = 0; i < count; ++i)
    {
        const std::string path = GetFramePath(i);
        if (CResourceManager::GetResourceType(path) != RESOURCE_TEXTURE)
        {
            LogError("Not a texture - " + path);
            continue;
        }
        // The reference is kept on purpose: the frames stay loaded between steps.
        auto* resource = static_cast<CTextureResource*>(resources.GetResource(path));
        if (resource != nullptr && resource->GetTexture() != nullptr)
        {
            textures.PreloadTexture(resource->GetTexture());
        }
    }
    m_Image->m_Wrap = true;
    if (m_Image->GetTextureResource() != nullptr && m_Image->GetTextureResource()->GetTexture() != nullptr)
    {
        textures.PreloadTexture(m_Image->GetTextureResource()->GetTexture());
    }
}

// An index outside the list gives an empty path. With m_Folder "fx/spark" and m_Extension ".png",
// frame 12 gives "fx/spark/12.png".
std::string CSpriteAnimationWidget::GetFramePath(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Frames.size()))
    {
        return std::string();
    }
    std::string path = m_Folder;
    path += '/';
    path += ToString(m_Frames[static_cast<size_t>(index)]);
    path += m_Extension;
    return path;
}

int CSpriteAnimationWidget::PlayingCount() const
{
    // Never negative and never past the list, whatever SetFramesCount was given.
    return std::clamp(m_FramesCount, 0, static_cast<int>(m_Frames.size()));
}

int CSpriteAnimationWidget::FirstIndex() const
{
    // With no frames a backward type still starts at 0.
    return IsBackward(m_AnimationType) ? std::max(PlayingCount() - 1, 0) : 0;
}

// The texture name is split into a folder, the name without its extension, and a dot-led
// extension; each frame is a file in that folder.
void CSpriteAnimationWidget::SetPathParts(const std::string& texture)
{
    // Built in place: GCC 12 warns of a false overlap when a literal is joined to a string in Release builds.
    std::string extension = ZEL::GetExtension(texture);
    extension.insert(extension.begin(), '.');
    m_Extension = std::move(extension);
    m_Folder = RemoveExtension(texture);
}

void CSpriteAnimationWidget::ClampIndex()
{
    // With no frames the index becomes 0.
    m_FrameIndex = std::clamp(m_FrameIndex, 0, std::max(PlayingCount() - 1, 0));
}

void CSpriteAnimationWidget::ShowCurrentFrame()
{
    // With no frames index 0 is not below the count, so the image is hidden instead of showing an
    // empty path.
    if (m_FrameIndex < PlayingCount())
    {
        SetTexture(GetFramePath(m_FrameIndex));
    }
    else if (m_Image != nullptr)
    {
        m_Image->SetVisible(false);
    }
}

} // namespace ZEL::fulcrum::ui
