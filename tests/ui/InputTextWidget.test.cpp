/*
 * Drives CInputTextWidget through a fixture root the way the application does: a press and release
 * at one point to focus a field or place its caret, and key presses that first set the input
 * state's typed character and then walk the root's OnKeyDown. Each test makes a 200 x 30 field in
 * the test font with NewField, and that field's listener records its text in m_Heard on every
 * event. The table-driven tests build a fresh field for each case and destroy it at the end of the
 * case. The last tests load fields from screen XML and check how the mask, the symbol limit and
 * the label are taken up.
 */
#include "ui/InputTextWidget.h"

#include "InputState.h"
#include "WidgetFixture.h"
#include "ui/TextWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// A one-language string table whose digits_mask entry lets screen XML name a mask as #digits_mask;
// the Xml test expects it to resolve to 0123.
constexpr const char* STRINGS = R"(<strings version="KVR">
  <languages><language name="en"/></languages>
  <strings><s key="digits_mask" en="0123"/></strings>
</strings>)";

// A 200 x 30 field at the root's origin in the test font.
class InputTextWidgetTest : public test::CWidgetFixture
{
protected:
    InputTextWidgetTest()
    {
        // The table is written and loaded before any test body runs, so masks named by key resolve
        // when a screen is loaded.
        m_App.WriteResource("xml/strings.xml", STRINGS);
        App().GetLocalization().Load("xml/strings.xml");
    }

    CInputTextWidget* NewField()
    {
        // Add hangs the field on the fixture's root. The font matters beyond looks: a field loaded
        // without a font has no label at all, as the Xml test checks.
        CInputTextWidget* field = Add(CreateInputTextWidget());
        field->SetSizeF(200.0f, 30.0f, 0.0f);
        field->SetFont(App().GetFonts()["test"]);
        // The listener ignores the event type and appends the sender's text at that moment, so
        // m_Heard holds the text after each event the field reports.
        field->SetListener([this](CInputTextWidget_EventType, CInputTextWidget* sender)
                           { m_Heard.push_back(sender->GetText()); });
        return field;
    }

    void Click(const Vector& at)
    {
        // A press and a release at the same point, which the tests use both to focus a field and
        // to place its caret.
        Press(at);
        Release(at);
    }

    // A key as the application delivers it: the typed character first, then the key-down walk.
    ReturnCodes Key(int key, wchar_t typed = L'\0')
    {
        // The typed character is set before OnKeyDown because the field reads it from the input
        // state during the walk. A focused field that takes it leaves a single 0 character behind.
        App().GetInputState().SetTypedChar(typed);
        return m_Root->OnKeyDown(key);
    }

    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
        {
            // Every character goes in under key code 65, the code the cases also use for ordinary
            // letters.
            Key(65, c);
        }
    }

    std::vector<std::wstring> m_Heard;
};

TEST_F(InputTextWidgetTest, Keys_EditAtTheCaret)
{
    struct SKey
    {
        int key;
        wchar_t typed;
    };
    struct SCase
    {
        const char* name;
        std::wstring start;
        std::vector<SKey> keys;
        std::wstring text;
        int caret;
    };
    // Each case types start into a focused field and then sends keys; VK_ keys carry a 0
    // character. Ten symbols fill a NewField field. U+0451 is refused while U+0416 and U+0457 are
    // accepted, which matches the default set in the Xml test. Example "insert in the middle":
    // from "ac" the caret is at 2, Left moves it to 1, 'b' goes in there to give "abc", and the
    // caret steps to 2.
    const SCase cases[] = {
        {"a space inserts nothing", L"ab", {{VK_SPACE, L' '}}, L"ab", 2},
        {"the eleventh symbol is refused", L"abcdefghij", {{65, L'k'}}, L"abcdefghij", 10},
        {"a character outside the set is refused", L"ab", {{49, L'!'}, {65, L'\u0451'}}, L"ab", 2},
        {"a typed character 0 is nothing", L"ab", {{65, L'\0'}}, L"ab", 2},
        {"Cyrillic and Ukrainian letters go in", L"", {{65, L'\u0416'}, {65, L'\u0457'}}, L"\u0416\u0457", 2},
        {"Backspace at 0 changes nothing", L"ab", {{VK_LEFT, 0}, {VK_LEFT, 0}, {VK_BACK, 0}}, L"ab", 0},
        {"Delete at the end changes nothing", L"ab", {{VK_DELETE, 0}}, L"ab", 2},
        {"Backspace at the end takes the last one", L"abc", {{VK_BACK, 0}}, L"ab", 2},
        {"Backspace in the middle", L"abc", {{VK_LEFT, 0}, {VK_BACK, 0}}, L"ac", 1},
        {"Delete in the middle", L"abc", {{VK_LEFT, 0}, {VK_LEFT, 0}, {VK_DELETE, 0}}, L"ac", 1},
        {"insert in the middle", L"ac", {{VK_LEFT, 0}, {66, L'b'}}, L"abc", 2},
        {"Right stops at the end", L"ab", {{VK_RIGHT, 0}, {VK_RIGHT, 0}}, L"ab", 2},
    };
    for (const SCase& c : cases)
    {
        CInputTextWidget* field = NewField();
        // The point lies inside the new field, so the click focuses it.
        Click(Vector(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(field->IsFocused()) << c.name;
        Type(c.start);
        ASSERT_EQ(field->GetText(), c.start) << c.name;
        for (const SKey& key : c.keys)
        {
            Key(key.key, key.typed);
        }
        EXPECT_EQ(field->GetText(), c.text) << c.name;
        EXPECT_EQ(field->GetCaretIndex(), c.caret) << c.name;
        // Each case's field is destroyed before the next case makes its own at the same place.
        field->Destroy();
    }
}

TEST_F(InputTextWidgetTest, Keys_AnswersAndTheTypedCharacter)
{
    CInputTextWidget* field = NewField();
    // Before any focus the key is answered RC_CONTINUE and the typed character stays in the input
    // state for other widgets.
    EXPECT_EQ(Key(65, L'a'), RC_CONTINUE) << "not focused yet";
    EXPECT_EQ(field->GetText(), L"");
    EXPECT_EQ(App().GetInputState().GetTypedText(), L"a") << "left for others";

    Click(Vector(0.0f, 0.0f, 0.0f));
    // Once the field is focused, an accepted character is answered RC_STOP and used up.
    EXPECT_EQ(Key(65, L'a'), RC_STOP);
    EXPECT_EQ(App().GetInputState().GetTypedText(), std::wstring(1, L'\0')) << "used up";
    // A space is also answered RC_STOP and used up even though it inserts nothing, while the
    // refused '!' is answered RC_CONTINUE. Only 'a' changed the text, so the listener heard a
    // single event.
    EXPECT_EQ(Key(VK_SPACE, L' '), RC_STOP);
    EXPECT_EQ(App().GetInputState().GetTypedText(), std::wstring(1, L'\0'));
    EXPECT_EQ(Key(49, L'!'), RC_CONTINUE);
    EXPECT_EQ(m_Heard, std::vector<std::wstring>{L"a"});

    // A click at (300, 300), outside the field, takes the focus away and hides the caret. After
    // that, keys pass on and the text stays as it was.
    Click(Vector(300.0f, 300.0f, 0.0f));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(field->GetCaret()->IsVisible());
    EXPECT_EQ(Key(66, L'b'), RC_CONTINUE);
    EXPECT_EQ(field->GetText(), L"a");
}

TEST_F(InputTextWidgetTest, SetText_KeepsTheCaretInsideTheText)
{
    CInputTextWidget* field = NewField();
    Click(Vector(0.0f, 0.0f, 0.0f));
    Type(L"abc");
    // Emptying the text must pull the caret from 3 back to 0. Backspace and Delete then find
    // nothing to remove, and 'x' lands at index 0.
    field->SetText(L"");
    EXPECT_EQ(field->GetCaretIndex(), 0);
    Key(VK_BACK);
    Key(VK_DELETE);
    Type(L"x");
    EXPECT_EQ(field->GetText(), L"x");
    EXPECT_EQ(field->GetCaretIndex(), 1);
}

TEST_F(InputTextWidgetTest, UntouchedField_ReadsEmptyWhileTheLabelMeasuresASpace)
{
    CInputTextWidget* field = NewField();
    Click(Vector(0.0f, 0.0f, 0.0f));
    // The label of an empty focused field shows one space, yet GetText still reads empty, so
    // callers never see that space.
    EXPECT_EQ(field->GetLabel()->GetShownText(), L" ");
    EXPECT_EQ(field->GetText(), L"");
    EXPECT_TRUE(field->GetCaret()->IsVisible());
}

TEST_F(InputTextWidgetTest, Caret_SitsAfterTheCharactersBeforeItAndBlinks)
{
    CInputTextWidget* field = NewField();
    Click(Vector(0.0f, 0.0f, 0.0f));
    Type(L"abc");
    Key(VK_LEFT);
    // Two glyphs of 10 before it, plus half of the caret's own 10.
    EXPECT_FLOAT_EQ(field->GetCaret()->GetPosition().x, 25.0f);

    // The blink: the caret is visible at first and after 0.5 s, hidden once 0.7 s have passed in
    // total, and visible again at 1.4 s.
    EXPECT_TRUE(field->GetCaret()->IsVisible());
    field->Update(0.5f);
    EXPECT_TRUE(field->GetCaret()->IsVisible());
    field->Update(0.2f);
    EXPECT_FALSE(field->GetCaret()->IsVisible());
    field->Update(0.7f);
    EXPECT_TRUE(field->GetCaret()->IsVisible());
}

TEST_F(InputTextWidgetTest, SecondFont_ReplacesTheLabelAndKeepsTheText)
{
    CInputTextWidget* field = NewField();
    // A second SetFont replaces the label. The first label is destroyed and the new one carries
    // "ab". The count below skips destroyed children, so it checks that exactly one live text
    // widget remains.
    field->SetText(L"ab");
    CTextWidget* first = field->GetLabel();
    field->SetFont(App().GetFonts()["test"]);
    EXPECT_TRUE(first->IsDestroyed());
    ASSERT_NE(field->GetLabel(), first);
    EXPECT_EQ(field->GetLabel()->GetShownText(), L"ab");
    int liveLabels = 0;
    for (CBaseWidget* child : field->GetChildren())
    {
        liveLabels += !child->IsDestroyed() && dynamic_cast<CTextWidget*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(liveLabels, 1);
}

TEST_F(InputTextWidgetTest, Xml_FontLimitAndMasks)
{
    // Field 1 takes its mask by string key, has a limit of 3, and passes its hot spot to the label
    // as both hot spot and anchor. Field 2's literal mask includes the character reference
    // &#1078;, which the XML reader turns into U+0436. Field 3 has neither a font nor a mask.
    LoadScreen(R"(<screen touch="1">
  <object type="input_text" tag="1" font="test" max_symbols="3" mask="#digits_mask" width="100" height="20"
          hot_spot="HS_ML"/>
  <object type="input_text" tag="2" font="test" mask="xy&#1078;"/>
  <object type="input_text" tag="3"/>
</screen>)");
    auto* keyed = dynamic_cast<CInputTextWidget*>(m_Root->GetChildByTag(1, false));
    auto* literal = dynamic_cast<CInputTextWidget*>(m_Root->GetChildByTag(2, false));
    auto* bare = dynamic_cast<CInputTextWidget*>(m_Root->GetChildByTag(3, false));
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(literal, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(keyed->GetMaxSymbols(), 3);
    EXPECT_EQ(keyed->GetAllowedChars(), L"0123");
    ASSERT_NE(keyed->GetLabel(), nullptr);
    EXPECT_EQ(keyed->GetLabel()->GetHotSpot(), HS_ML);
    EXPECT_EQ(keyed->GetLabel()->GetAnchor(), HS_ML);
    EXPECT_EQ(literal->GetAllowedChars(), L"xy\u0436");
    EXPECT_EQ(literal->GetMaxSymbols(), CInputTextWidget::DEFAULT_MAX_SYMBOLS);
    EXPECT_EQ(bare->GetLabel(), nullptr) << "without a font there is no label";
    // Without a mask, the default set holds U+0454 but not U+0401.
    EXPECT_NE(bare->GetAllowedChars().find(L'\u0454'), std::wstring::npos);
    EXPECT_EQ(bare->GetAllowedChars().find(L'\u0401'), std::wstring::npos) << "no Yo";
}

TEST_F(InputTextWidgetTest, Click_PutsTheCaretAtTheNearestCharacterBoundary)
{
    struct SCase
    {
        const char* name;
        EHotSpot alignment;
        float scale;
        // From the left edge of the text as drawn, in design units before the field's scale.
        float at;
        bool focusedBefore;
        int caret;
        std::wstring typed;
    };
    // "abc" in glyphs of 10: the boundaries lie at 0, 10, 20 and 30. HS_ML is the editor's fields' alignment.
    const SCase cases[] = {
        {"on the left half of the first character", HS_ML, 1.0f, 3.0f, false, 0, L"xabc"},
        {"between two characters", HS_ML, 1.0f, 10.0f, false, 1, L"axbc"},
        {"on the left half of the second", HS_ML, 1.0f, 14.0f, false, 1, L"axbc"},
        {"on the right half of the second", HS_ML, 1.0f, 17.0f, false, 2, L"abxc"},
        {"right of the text", HS_ML, 1.0f, 120.0f, false, 3, L"abcx"},
        {"moved within a focused field", HS_ML, 1.0f, 3.0f, true, 0, L"xabc"},
        {"in a field at twice the size", HS_ML, 2.0f, 17.0f, false, 2, L"abxc"},
        {"before the first character of centred text", HS_MID, 1.0f, -40.0f, false, 0, L"xabc"},
        {"on the right half of centred text's second", HS_MID, 1.0f, 17.0f, false, 2, L"abxc"},
    };
    for (const SCase& c : cases)
    {
        CInputTextWidget* field = NewField();
        field->SetHotSpot(c.alignment);
        field->SetScaleOne(c.scale);
        // The field is moved away from the origin, so the click has to be worked out from the
        // world quad.
        field->SetPosition(Vector(-60.0f, 40.0f, 0.0f));
        field->SetText(L"abc");
        if (c.focusedBefore)
        {
            field->Focus();
        }
        // Bounds are refreshed so that GetWorldQuad reflects the hot spot, scale and position just
        // set.
        field->UpdateBounds();
        // Centred, the text of 30 starts 15 left of the middle of the field of 200.
        const float left =
            field->GetWorldQuad()[0].x + (c.alignment == HS_MID ? 100.0f - 15.0f : 0.0f) * c.scale;
        Click(Vector(left + c.at * c.scale, 40.0f, 0.0f));
        ASSERT_TRUE(field->IsFocused()) << c.name;
        EXPECT_EQ(field->GetCaretIndex(), c.caret) << c.name;
        // The caret is drawn at that boundary: its glyphs of 10 before it and half of its own 10.
        EXPECT_FLOAT_EQ(field->GetCaret()->GetPosition().x, 10.0f * static_cast<float>(c.caret) + 5.0f)
            << c.name;
        Type(L"x");
        EXPECT_EQ(field->GetText(), c.typed) << c.name;
        field->Destroy();
    }
}

} // namespace
