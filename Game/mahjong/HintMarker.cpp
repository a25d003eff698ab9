/*
 * Marks a hinted pair with two images that pulse together. Init creates both images transparent
 * and must run before SetTileSet and Show, which do nothing while the images are missing. Show
 * places the images and starts the pulse. While shown, Update moves one alpha up and down between
 * 0 and 255 at 300 units a second and gives both images its whole part. Hide stops the pulse and
 * resets it to a rising start from 0.
 */
#include "mahjong/HintMarker.h"

#include "mahjong/TileSuits.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <string>

namespace
{

constexpr float MARKER_SCALE = 0.75f;
// Alpha units per second: a whole pulse, up and down, takes 1.7 s.
constexpr float PULSE_SPEED = 300.0f;
constexpr float MAX_ALPHA = 255.0f;
constexpr int FIRST_TILE_SET = 1;

std::string HintImagePath(int tileSet)
{
    return TileSetFolder(tileSet) + "hint.png";
}

} // namespace

CHintMarker::~CHintMarker() = default;

void CHintMarker::Init()
{
    SetAnchor(ZEL::fulcrum::ui::HS_UL);
    UpdateTransform();
    m_First = ZEL::fulcrum::ui::CreateImageWidget();
    m_Second = ZEL::fulcrum::ui::CreateImageWidget();
    // Both images get the same start: transparent and at the tile scale.
    for (ZEL::fulcrum::ui::CImageWidget* image : {m_First, m_Second})
    {
        image->SetOpacity(0.0f);
        image->SetScaleOne(MARKER_SCALE);
        AddChild(image);
    }
    // Pictures of the first set until the scene asks for another.
    SetTileSet(FIRST_TILE_SET);
    m_Rising = true;
    m_Shown = false;
    m_Alpha = 0.0f;
}

ZEL::fulcrum::ui::ReturnCodes CHintMarker::Update(float seconds)
{
    CBaseWidget::Update(seconds);
    // While hidden the alpha stays where Hide left it.
    if (!m_Shown)
    {
        return ZEL::fulcrum::ui::RC_CONTINUE;
    }
    // At 60 frames a second the step is 5 units, so a rise from 0 to 255 takes 0.85 s.
    const float step = seconds * PULSE_SPEED;
    if (m_Rising)
    {
        m_Alpha += step;
        if (m_Alpha >= MAX_ALPHA)
        {
            // An overshoot is cut off at the top rather than carried into the fall.
            m_Alpha = MAX_ALPHA;
            m_Rising = false;
        }
    }
    else
    {
        m_Alpha -= step;
        if (m_Alpha <= 0.0f)
        {
            m_Alpha = 0.0f;
            m_Rising = true;
        }
    }
    // Only the whole part is shown: 127.9 becomes 127.
    const float shown = static_cast<float>(static_cast<int>(m_Alpha));
    m_First->SetOpacity(shown);
    m_Second->SetOpacity(shown);
    return ZEL::fulcrum::ui::RC_CONTINUE;
}

void CHintMarker::SetTileSet(int tileSet)
{
    if (m_First == nullptr || m_Second == nullptr)
    {
        return;
    }
    m_First->SetTexture(HintImagePath(tileSet));
    m_Second->SetTexture(HintImagePath(tileSet));
}

void CHintMarker::Show(const ZEL::Vector& first, const ZEL::Vector& second)
{
    if (m_First == nullptr || m_Second == nullptr)
    {
        return;
    }
    m_First->SetPosition(first);
    m_Second->SetPosition(second);
    // Starts at the current alpha: 0 after Hide, while a Show during a pulse keeps its phase.
    const float shown = static_cast<float>(static_cast<int>(m_Alpha));
    m_First->SetOpacity(shown);
    m_Second->SetOpacity(shown);
    m_Shown = true;
    SetVisible(true);
}

void CHintMarker::Hide()
{
    m_Rising = true;
    m_Shown = false;
    m_Alpha = 0.0f;
    SetVisible(false);
}

CHintMarker* CreateHintMarker()
{
    return ZEL::fulcrum::ui::CreateWidget<CHintMarker>();
}
