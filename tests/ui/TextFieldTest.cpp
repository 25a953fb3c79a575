/*
 * Exercises a text field inside a root window through its delegate, the shared keyboard, the
 * notification center and the renderer. Each test starts from a reset run loop and registry, with
 * a fresh field in the window and a recording delegate that refuses any change starting at UTF-16
 * offset 11 or later. An observer copies the field's text into changes on each text-change
 * notification sent by this field. Edits typed by the user go through the delegate first, and only
 * accepted ones change the text and post a notification, while setText does neither. Keyboard
 * frames are checked against a screen 375 by 667 points.
 */
#include "platform/ui/TextField.h"

#include "platform/base/NotificationCenter.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextEngine.h"
#include "tests/support/RootWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Limits the field to 11 UTF-16 units by the change's position, as the login screen does.
struct LimitDelegate : TextFieldDelegate {
    // Every delegate callback appends one entry here, change callbacks as "change location,length
    // 'replacement'", so tests can assert the exact order and arguments.
    std::vector<std::string> calls;
    // Tests flip these to make the field's begin or end of editing fail.
    bool allowBegin = true, allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(TextField&, size_t location, size_t length,
                                                const std::string& replacement) override {
        calls.push_back("change " + std::to_string(location) + "," + std::to_string(length) + " '" + replacement + "'");
        // Only the start of the change is checked, not its end: with 10 characters, an "8" at
        // offset 10 passes and makes 11, but a 12th starts at 11 and is refused, while an insert
        // at offset 0 passes whatever its length.
        return location < 11;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    // Resets come first so keyboard and notification state from an earlier test does not carry
    // over; the lambda captures this so it reads the current field when a notification arrives.
    void SetUp() override {
        base::RunLoop::main().reset();
        base::ResetRegistry::resetAll();
        window = std::make_shared<RootWindow>(Screen::main().bounds());
        field = TextField::create(Rect(10, 100, 200, 30));
        window->addSubview(field);
        delegate = std::make_shared<LimitDelegate>();
        field->setDelegate(delegate);
        observer = base::NotificationCenter::defaultCenter().addObserver(
            TextField::textDidChangeNotification, nullptr, [this](const base::Notification& n) {
                // The default center is shared, so filtering on the sender keeps other fields
                // created in a test from adding entries.
                if (n.object == field.get()) changes.push_back(field->text());
            });
    }
    void TearDown() override {
        // Resigning before the reset lets the keyboard hide while the field is still alive; field
        // is null when a test has released it.
        if (field) field->resignFirstResponder();
        base::RunLoop::main().reset();
        base::ResetRegistry::resetAll();
    }
    std::shared_ptr<RootWindow> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<LimitDelegate> delegate;
    std::unique_ptr<base::ObserverToken> observer;
    std::vector<std::string> changes;
};

// Ten digits typed in one call still count as ten changes: after the eleventh character both the
// notification count and the editingChanged count are 11, and the refused "9" adds neither.
TEST_F(TextFieldTest, TypingGoesThroughTheDelegateAndPostsTheChange) {
    int editingChanged = 0;
    field->addAction([&](Control&) { ++editingChanged; }, ControlEvent::editingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::shared().type("1381234567"));
    EXPECT_EQ(field->text(), "1381234567");
    EXPECT_TRUE(Keyboard::shared().type("8"));
    EXPECT_FALSE(Keyboard::shared().type("9"));  // the 12th character starts at 11: refused
    EXPECT_EQ(field->text(), "13812345678");
    EXPECT_EQ(changes.size(), 11u);
    EXPECT_EQ(editingChanged, 11);
    EXPECT_EQ(delegate->calls.back(), "change 11,0 '9'");

    // Backspace reaches the delegate as a deletion of length 1 ending at the caret, here offset
    // 10.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(delegate->calls.back(), "change 10,1 ''");
    EXPECT_EQ(field->text(), "1381234567");
    EXPECT_EQ(changes.back(), "1381234567");

    // Setting the text from code asks nobody and posts nothing.
    size_t before = changes.size();
    field->setText("abc");
    EXPECT_EQ(changes.size(), before);
}

// Offsets given to the delegate count UTF-16 units: each of the two CJK characters is one unit and
// the emoji is a surrogate pair of two, so the third insert lands at 2 + 2 = 4 and the total is 5.
TEST_F(TextFieldTest, RangesCountUtf16UnitsWithChineseAndEmoji) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->insertText("张三"));
    EXPECT_EQ(delegate->calls.back(), "change 0,0 '张三'");
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_EQ(delegate->calls.back(), "change 2,0 '😀'");
    EXPECT_TRUE(field->insertText("店"));
    EXPECT_EQ(delegate->calls.back(), "change 4,0 '店'");  // the emoji is two units
    EXPECT_EQ(base::Str::utf16Length(field->text()), 5u);
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(delegate->calls.back(), "change 4,1 ''");
    EXPECT_TRUE(field->deleteBackward());
    // Deleting backward over the emoji removes both of its units at once, reported as range 2,2,
    // never half a pair.
    EXPECT_EQ(delegate->calls.back(), "change 2,2 ''");
    EXPECT_EQ(field->text(), "张三");
    EXPECT_TRUE(field->replaceRange(1, 1, "四"));
    EXPECT_EQ(field->text(), "张四");
    field->setText("");
    EXPECT_FALSE(field->deleteBackward());  // nothing to delete: the delegate is not asked
    // Neither setText nor the refused deleteBackward records a call, so the last recorded call is
    // still the replaceRange.
    EXPECT_EQ(delegate->calls.back(), "change 1,1 '四'");
}

// The 11 characters set from code put the caret at 11, so the delegate refuses the insert; the
// earlier setText posted nothing either, leaving changes empty.
TEST_F(TextFieldTest, RefusedChangeLeavesTextAndPostsNothing) {
    field->setText("12345678901");
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->insertText("2"));
    EXPECT_EQ(field->text(), "12345678901");
    EXPECT_TRUE(changes.empty());
}

// On a 667-point screen the 216-point keyboard ends at y = 667 - 216 = 451, the endFrame in the
// will-show info, and hiding moves it to y = 667, just below the screen. Did-show comes only after
// the 0.25-second animation, which is why the loop runs 0.3 seconds first.
TEST_F(TextFieldTest, FirstResponderShowsAndHidesTheKeyboardWithNotifications) {
    std::vector<std::string> names;
    std::vector<base::Json> infos;
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<std::unique_ptr<base::ObserverToken>> tokens;
    for (const char* name : {Keyboard::willChangeFrameNotification, Keyboard::willShowNotification,
                             Keyboard::willHideNotification, Keyboard::didShowNotification}) {
        tokens.push_back(center.addObserver(name, nullptr, [&](const base::Notification& n) {
            names.push_back(n.name);
            infos.push_back(n.userInfo);
        }));
    }
    // Secure entry changes only displayText: three typed digits show as three bullets while text
    // keeps the digits.
    field->setSecureTextEntry(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 667 - 216, 375, 216));
    EXPECT_EQ(names, (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification"}));
    EXPECT_EQ(infos[1]["endFrame"], base::Json::parse("[0, 451, 375, 216]"));
    EXPECT_EQ(infos[1]["duration"], 0.25);
    EXPECT_EQ(infos[1]["curve"], 7);
    base::RunLoop::main().runFor(0.3);
    EXPECT_EQ(names.back(), "UIKeyboardDidShowNotification");

    field->insertText("123");
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022");

    names.clear();
    infos.clear();
    // endEditing(true) forces resignation and posts will-change-frame then will-hide; the
    // delegate's first and last calls bracket the whole session.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(names, (std::vector<std::string>{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification"}));
    EXPECT_EQ(infos[1]["endFrame"], base::Json::parse("[0, 667, 375, 216]"));
    EXPECT_EQ(delegate->calls.front(), "shouldBegin");
    EXPECT_EQ(delegate->calls.back(), "didEnd");

    // The keyboard manager's toolbar makes the keyboard 253 points high.
    Keyboard::shared().setToolbarEnabled(true);
    // The frame rises by the toolbar's extra 37 points, to y = 414; the toolbar is switched off
    // again before the test ends.
    field->becomeFirstResponder();
    EXPECT_EQ(Keyboard::shared().frame(), Rect(0, 667 - 253, 375, 253));
    Keyboard::shared().setToolbarEnabled(false);
}

// A refused shouldBegin leaves the field out of editing and the keyboard down; allowing it again
// is enough to begin.
TEST_F(TextFieldTest, DelegateRefusalsAndSwitchingFields) {
    delegate->allowBegin = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    delegate->allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());

    // Another field takes over: the keyboard stays up and now serves it.
    auto other = TextField::create(Rect(10, 200, 200, 30));
    window->addSubview(other);
    std::vector<std::string> names;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        Keyboard::willHideNotification, nullptr, [&](const base::Notification& n) { names.push_back(n.name); });
    // Passing first responder between fields hides nothing: no will-hide is posted, the keyboard's
    // active field becomes the new one and the old one stops editing.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().activeField(), other);
    EXPECT_FALSE(field->isEditing());

    // A field that refuses to end editing keeps the keyboard unless forced.
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate->allowEnd = false;
    // With allowEnd false a non-forced endEditing fails and the field stays first responder;
    // forcing overrides the refusal, and the single will-hide seen in the test comes from it.
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(names.size(), 1u);

    // Not in a window: it cannot become first responder.
    auto loose = TextField::create(Rect(0, 0, 100, 30));
    EXPECT_FALSE(loose->becomeFirstResponder());
}

// Removing the editing field resigns it and hides the keyboard; once the field is released, typing
// has no target and returns false.
TEST_F(TextFieldTest, RemovingTheEditingFieldHidesTheKeyboard) {
    ASSERT_TRUE(field->becomeFirstResponder());
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    field.reset();
    EXPECT_FALSE(Keyboard::shared().type("1"));
}

// With whileEditing the clear button shows only during editing; a tap inside the field makes it
// first responder, and a tap at the button's centre empties the text and posts exactly one change,
// the empty string.
TEST_F(TextFieldTest, ClearButtonAndTapToEdit) {
    field->setClearButtonMode(TextFieldViewMode::whileEditing);
    field->setText("abc");
    EXPECT_FALSE(field->isClearButtonVisible());
    field->touchesBegan({{20, 15}});
    field->touchesEnded({{20, 15}});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isClearButtonVisible());
    Rect c = field->clearButtonRect();
    field->touchesBegan({{c.midX(), c.midY()}});
    field->touchesEnded({{c.midX(), c.midY()}});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{""}));
}

}  // namespace

// Not being edited, a text too long for the field shows its beginning and ends in "…", on
// either alignment: no glyph is cut in half at the left edge, the start never goes missing.
TEST_F(TextFieldTest, AnOverflowingTextAtRestShowsItsBeginning) {
    const std::string tail = "会员消费享优惠欢迎光临本店铺会员消费享优惠欢迎光临本店铺";
    // Renders the field's content to a flat pixel vector, empty when no picture is produced, so
    // two texts can be compared for identical drawing.
    auto pixelsOf = [&](const std::string& text, TextAlignment alignment) {
        field->setTextAlignment(alignment);
        field->setText(text);
        auto picture = Renderer::snapshotContent(*field);
        return picture ? std::vector<uint32_t>(picture->pixels(), picture->pixels() + picture->pixelWidth() * picture->pixelHeight())
                       : std::vector<uint32_t>{};
    };
    for (auto alignment : {TextAlignment::left, TextAlignment::right}) {
        SCOPED_TRACE(static_cast<int>(alignment));
        ASSERT_FALSE(field->isFirstResponder());
        // A different first character must change the pixels and a different last character must
        // not, showing the start is drawn and the tail truncated, for both alignments.
        EXPECT_NE(pixelsOf("甲" + tail, alignment), pixelsOf("乙" + tail, alignment)) << "the first character shows";
        EXPECT_EQ(pixelsOf(tail + "甲", alignment), pixelsOf(tail + "乙", alignment)) << "the last one is cut off";
    }
}

// A field given a text far longer than it shows lays out its start at rest and its end while
// being typed into, each at most the engine's bound: as if it held only that much.
TEST_F(TextFieldTest, AHugeTextIsDrawnFromItsBoundedStartOrEnd) {
    auto pixels = [](TextField& f) {
        f.layoutIfNeeded();  // as a frame does: beginning to edit asks for layout
        auto picture = Renderer::snapshotContent(f);
        return picture ? std::vector<uint32_t>(picture->pixels(), picture->pixels() + picture->pixelWidth() * picture->pixelHeight())
                       : std::vector<uint32_t>{};
    };
    std::string huge;
    // 100000 characters: "8" at every multiple of 7 and a CJK character elsewhere, far more than
    // the field can show.
    for (int i = 0; i < 100000; ++i) huge += i % 7 ? "店" : "8";
    auto expected = TextField::create(field->frame());
    window->addSubview(expected);
    field->setText(huge);
    // The reference field holds only laidOutText of the huge string, so equal pixels show the
    // field draws from that bounded start at rest.
    expected->setText(TextEngine::laidOutText(huge));
    EXPECT_EQ(pixels(*field), pixels(*expected));
    EXPECT_EQ(field->text(), huge);  // the value stays whole

    field->becomeFirstResponder();
    auto typing = pixels(*field);
    field->resignFirstResponder();
    // While editing, the huge field must draw like a field holding only laidOutTail, the bounded
    // end, as the reference does once it is editing too.
    expected->setText(TextEngine::laidOutTail(huge));
    expected->becomeFirstResponder();
    EXPECT_EQ(typing, pixels(*expected));
    expected->resignFirstResponder();
}
