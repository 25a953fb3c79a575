/*
 * Lays out the on-screen keys for the active field's keyboard type, draws them, finds the key
 * under a screen point and turns a lifted finger into typing on the shared Keyboard. The layout is
 * rebuilt from Keyboard::keysFrame() on every draw and touch, and pressed_ is an index into that
 * rebuilt list. press() changes the shift and signs state or calls the Keyboard's type, backspace
 * and pressReturn. markTreeChanged() and look() tell the renderer when to redraw.
 */
#include "platform/ui/KeyboardKeys.h"

#include "platform/ui/Compositor.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Titles both label the keys and identify them in press() and drawKeys(), so a title is a key's
// identity.
constexpr const char* kShift = "\u2191";
constexpr const char* kDelete = "\u2190";
constexpr const char* kSpace = "space";
constexpr const char* kReturn = "return";
constexpr const char* kSigns = "123";
constexpr const char* kLetters = "ABC";
// How far from a key a touch still reaches it: across the widest gap between two keys.
constexpr double kReach = 6;

using Rows = std::vector<std::vector<std::string>>;

// Number, decimal and phone pads share one grid of three columns and four rows.
bool isNumeric(KeyboardType type) {
    return type == KeyboardType::numberPad || type == KeyboardType::decimalPad || type == KeyboardType::phonePad;
}

// With no field being edited, the letters layout is used.
KeyboardType activeType() {
    auto field = Keyboard::shared().activeField();
    return field ? field->keyboardType() : KeyboardType::defaultType;
}

// Only single lowercase ASCII letters change, so "q" becomes "Q" while "space", "123" and signs
// stay as they are.
std::string upper(const std::string& key) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
    return key;
}

}  // namespace

std::vector<KeyboardKeys::Key> KeyboardKeys::layout(const Rect& area) const {
    const KeyboardType type = activeType();
    const bool numeric = isNumeric(type);
    Rows rows;
    if (numeric) {
        // An empty title leaves a blank slot: x still advances but no key is pushed, so the keys
        // after it keep their places.
        const char* point = type == KeyboardType::decimalPad ? "." : "";
        rows = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {point, "0", kDelete}};
    } else if (signs_) {
        rows = {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
                {"-", "/", ":", ";", "(", ")", "\u00a5", "&", "@"},
                {".", ",", "?", "!", "'", "\"", kDelete},
                {kLetters, kSpace, kReturn}};
    } else {
        rows = {{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
                {kShift, "z", "x", "c", "v", "b", "n", "m", kDelete},
                {kSigns, kSpace, kReturn}};
    }
    // With a 216-point numeric panel, each row is (216 - 1) / 4 = 53.75 points high.
    const double gap = numeric ? 1 : 6;
    const double rowHeight = (area.height() - gap) / rows.size();
    std::vector<Key> keys;
    for (size_t r = 0; r < rows.size(); ++r) {
        const double y = area.y() + gap + r * rowHeight;
        const auto& titles = rows[r];
        const bool bottomRow = !numeric && r == 3;
        const double keyWidth = (area.width() - gap) / (numeric ? 3 : (bottomRow ? 4 : 10));
        // Numeric and bottom rows span the full width. Shorter letter rows are centred: at width
        // 320, the nine-key row starts (314 - 282.6) / 2 = 15.7 points further in.
        const double rowWidth = (numeric || bottomRow) ? area.width() - gap : keyWidth * titles.size();
        double x = area.x() + gap + (area.width() - gap - rowWidth) / 2;
        for (const auto& title : titles) {
            const double w = (bottomRow && title == kSpace) ? keyWidth * 2 : keyWidth;
            // Each frame loses the gap on its right and bottom, and the leading gap in x and y
            // gives the left and top margin.
            Rect frame(x, y, w - gap, rowHeight - gap);
            x += w;
            if (!title.empty()) keys.push_back({title, frame});
        }
    }
    return keys;
}

void KeyboardKeys::drawKeys(Painter& painter, const Rect& area) const {
    const bool numeric = isNumeric(activeType());
    const auto keys = layout(area);
    Painter::TextStyle keyStyle{Font::systemFont(numeric ? 25 : 20), Color::black(), TextAlignment::center};
    keyStyle.lineBreakMode = LineBreakMode::clip;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& key = keys[i];
        const bool down = pressed_ == i || (key.title == kShift && shifted_);
        painter.fillRoundedRect(key.frame, numeric ? 0 : 5, down ? Color::rgb255(172, 179, 188) : Color::whiteColor());
        Painter::TextStyle style = keyStyle;
        // A title of several bytes starting with ASCII is a word ("space", "return", "123") drawn
        // at 14 points; every size is capped at 70% of the key width.
        const bool word = key.title.size() > 1 && static_cast<unsigned char>(key.title[0]) < 0x80;
        style.font.pointSize = std::min(word ? 14.0 : keyStyle.font.pointSize, key.frame.width() * 0.7);
        painter.drawText(shifted_ ? upper(key.title) : key.title, key.frame, style);
    }
}

// The pressed index is offset by one, so key 0 and nothing pressed hash differently.
uint64_t KeyboardKeys::look() const {
    uint64_t look = Compositor::mix(shifted_ ? 1 : 2, signs_ ? 3 : 4);
    return Compositor::mix(look, pressed_ ? *pressed_ + 1 : 0);
}

void KeyboardKeys::resetState() {
    shifted_ = false;
    signs_ = false;
    pressed_.reset();
}

// Returns the nearest key within kReach. Because the test is <=, a later key wins a tie: a point 3
// points from two keys goes to the second. A hit at distance 0 stops the search.
std::optional<size_t> KeyboardKeys::keyAt(Point screenPoint) const {
    auto& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) return std::nullopt;
    const auto keys = layout(keyboard.keysFrame());
    // The gaps between keys belong to the nearest key, as on a phone; a blank place takes none.
    std::optional<size_t> nearest;
    double best = kReach;
    for (size_t i = 0; i < keys.size(); ++i) {
        const Rect& f = keys[i].frame;
        const double dx = std::max({f.minX() - screenPoint.x, 0.0, screenPoint.x - f.maxX()});
        const double dy = std::max({f.minY() - screenPoint.y, 0.0, screenPoint.y - f.maxY()});
        const double distance = std::hypot(dx, dy);
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
        if (distance == 0) break;
    }
    return nearest;
}

void KeyboardKeys::setPressed(std::optional<size_t> key) {
    // Skips a redraw while the same key stays under the finger.
    if (key == pressed_) return;
    pressed_ = key;
    markTreeChanged();
}

void KeyboardKeys::touchesBegan(const Touches& touches) {
    setPressed(touches.empty() ? std::nullopt : keyAt(touches[0]));
    // Records the title for automationText().
    lastTouched_ = pressed_ ? layout(Keyboard::shared().keysFrame())[*pressed_].title : std::string();
}

void KeyboardKeys::touchesMoved(const Touches& touches) {
    if (!touches.empty()) setPressed(keyAt(touches[0]));
}

void KeyboardKeys::touchesEnded(const Touches& touches) {
    // Uses the key under the lift point, not the one first pressed, so sliding onto another key
    // types that key.
    auto key = touches.empty() ? std::nullopt : keyAt(touches[0]);
    setPressed(std::nullopt);
    lastTouched_.clear();
    // A lift off the keys types nothing and leaves lastTouched_ empty.
    if (!key) return;
    const std::string title = layout(Keyboard::shared().keysFrame())[*key].title;
    lastTouched_ = title;
    press(title);
}

void KeyboardKeys::touchesCancelled(const Touches&) { setPressed(std::nullopt); }

void KeyboardKeys::press(const std::string& title) {
    auto& keyboard = Keyboard::shared();
    if (title == kShift) {
        shifted_ = !shifted_;
    } else if (title == kSigns || title == kLetters) {
        signs_ = title == kSigns;
        shifted_ = false;
    } else if (title == kDelete) {
        keyboard.backspace();
    } else if (title == kReturn) {
        keyboard.pressReturn();
    } else {
        // Shift lasts for one character: any typed key, space included, clears it.
        const std::string text = title == kSpace ? " " : shifted_ ? upper(title) : title;
        shifted_ = false;
        keyboard.type(text);
    }
    // Redraws after every key, because shift or signs may have changed.
    markTreeChanged();
}

}  // namespace ui
