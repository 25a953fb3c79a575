#pragma once
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace ui {

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class KeyboardType { defaultType, asciiCapable, numbersAndPunctuation, url, numberPad, phonePad, namePhonePad,
                          emailAddress, decimalPad };
enum class ReturnKeyType { defaultKey, go, next, done, search, send };

// A one-line editable text. Typing goes through insertText/deleteBackward (what the keyboard
// and the automation call): the delegate may refuse each change; an accepted change posts
// "UITextFieldTextDidChangeNotification" (object: the field) and the editing-changed event.
// Setting `text` directly does neither, as on the phone.
class TextField : public Control {
public:
    static constexpr const char* textDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* textDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* textDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    static std::shared_ptr<TextField> create(Rect frame = {});
    explicit TextField(Rect frame = {});
    ~TextField() override;
    std::string className() const override { return "TextField"; }
    std::string automationText() const override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    // Views at the sides of the text (e.g. an icon), shown per their modes.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m);
    // An accessory view shown above the keyboard (adds the toolbar height to the keyboard).
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { inputAccessoryView_ = std::move(v); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Inserts at the end (the caret stays at the end); false when refused or not editable.
    bool insertText(const std::string& text);
    // Removes the last character (one UTF-16 unit, or a whole surrogate pair).
    bool deleteBackward();
    // Replaces a UTF-16 range through the delegate, as a paste or a keyboard would.
    bool replaceRange(size_t location, size_t length, const std::string& replacement);
    // The clear button: asks textFieldShouldClear, then empties the text.
    bool clearText();
    // The return key: asks textFieldShouldReturn and sends editing-did-end-on-exit.
    void returnKey();

    // What is drawn: bullets for secure entry, else the text.
    std::string displayText() const;
    Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRect() const;
    bool isClearButtonVisible() const;

    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void touchesEnded(const Touches& touches) override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    bool applyChange(size_t location, size_t length, const std::string& replacement);
    bool sideViewVisible(TextFieldViewMode mode) const;

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    KeyboardType keyboardType_ = KeyboardType::defaultType;
    ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
    bool secure_ = false;
    bool clearsOnBeginEditing_ = false;
    bool editing_ = false;
    std::shared_ptr<View> leftView_, rightView_, inputAccessoryView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::never;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace ui
