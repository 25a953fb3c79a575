#pragma once
#include <istream>
#include <ostream>

namespace ui {
class Automation;
}

// The phone without a screen: automation commands one a line, each answered by one line
// ("ok ...", "error: ...", or "ok" and a block of text) on `out`. Runs until `quit` or the end
// of the input; answers whether every command succeeded.
class HeadlessFrontEnd {
public:
    HeadlessFrontEnd(ui::Automation& automation, std::istream& in, std::ostream& out)
        : automation_(automation), in_(in), out_(out) {}

    bool run();

private:
    ui::Automation& automation_;
    std::istream& in_;
    std::ostream& out_;
};
