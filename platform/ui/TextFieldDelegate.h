#pragma once
#include <cstddef>
#include <string>

namespace ui {

class TextField;

// Every method has the platform's default answer, so a delegate overrides only what it needs.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // location/length count UTF-16 units of the current text; replacement is UTF-8.
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, size_t location, size_t length,
                                                        const std::string& replacement) {
        (void)location, (void)length, (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace ui
