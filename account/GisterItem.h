#pragma once
#include <string>

// One typed value of a form row.
class GisterItem {
public:
    const std::string& inputText() const { return inputText_; }
    void setInputText(const std::string& text) { inputText_ = text; }

private:
    std::string inputText_;
};
