#pragma once

// The nonograms board of the fixture screen with a three-colour level 1 loaded, the mouse buttons it takes
// and the colours it tints cells with.
#include "NonogramsFixture.h"

#include "Color.h"
#include "Vector.h"
#include "nonograms/NonogramRules.h"

#include <cmath>

namespace nonograms_test
{

inline constexpr int LEFT = NONOGRAM_BUTTON_LEFT;
inline constexpr int RIGHT = NONOGRAM_BUTTON_RIGHT;
inline const ZEL::Color RED_COLOR(255, 255, 0, 0);
inline const ZEL::Color BLUE_COLOR(255, 0, 0, 255);
inline const ZEL::Color GREY_COLOR(255, 128, 128, 128);

inline bool Near(const ZEL::Vector& a, const ZEL::Vector& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

inline ZEL::Color Opaque(ZEL::Color color)
{
    color.a = 255;
    return color;
}

class NonogramsFieldTest : public NonogramsTest
{
protected:
    void SetUp() override
    {
        NonogramsTest::SetUp();
        AddLevel(1, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN}), 3, GREY);
    }
};

} // namespace nonograms_test
