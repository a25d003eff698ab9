/*
 * Checks how the cursor widget handles its texture. A loaded picture sets its size, makes it
 * report an image and sets the fixture window's softwarePointerReady flag. A missing file falls
 * back to the placeholder, which clears both and hides the image. Placement is read from the
 * image's world quad after UpdateBounds.
 */
#include "ui/CursorWidget.h"

#include "WidgetFixture.h"
#include "ui/ImageWidget.h"

#include <gtest/gtest.h>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

using CursorWidgetTest = test::CWidgetFixture;

TEST_F(CursorWidgetTest, SetTexture_TakesTheImageSizeAndTellsTheWindowWhetherItHasOne)
{
    m_App.WriteResource("images/cursor.png", test::SolidPng(32, 24));
    CCursorWidget* cursor = Add(CreateCursorWidget());
    cursor->SetHotSpot(HS_UL);
    EXPECT_FALSE(cursor->HasImage());

    cursor->SetTexture("images/cursor.png");
    EXPECT_TRUE(cursor->HasImage());
    EXPECT_TRUE(m_Window->softwarePointerReady);
    EXPECT_EQ(cursor->GetSize(), Vector(32.0f, 24.0f, 0.0f));
    EXPECT_EQ(cursor->GetTexturePath(), "images/cursor.png");
    // Its upper-left corner is the pointer's point.
    cursor->SetPosition(Vector(5.0f, 7.0f, 0.0f));
    // UpdateBounds refreshes the world quad before corner 0, the upper-left, is read.
    cursor->GetImage()->UpdateBounds();
    EXPECT_EQ(cursor->GetImage()->GetWorldQuad()[0], Vector(5.0f, 7.0f, 0.0f));

    {
        // The capture keeps console output from the failed load out of the log, for this block
        // only.
        test::CConsoleCapture quiet;
        cursor->SetTexture("images/missing.png");
    }
    EXPECT_FALSE(cursor->HasImage()) << "the placeholder is no picture";
    EXPECT_FALSE(m_Window->softwarePointerReady);
    // Without a picture it draws nothing, so no placeholder trails the system pointer.
    EXPECT_FALSE(cursor->GetImage()->IsVisible());
    cursor->SetTexture("images/cursor.png");
    EXPECT_TRUE(cursor->GetImage()->IsVisible());
}

} // namespace
