#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Label;
class View;
}  // namespace ui

// What a person on a small screen runs into, checked on the view tree as it shows now
// (normally the window): a control they cannot reach and a text they cannot read whole.
// Each answer lists one line per fault, naming the view; empty means none.
class LayoutAudit {
public:
    // Every shown control (button, field, cell, ...) lies wholly on the screen, or its
    // nearest scrolling ancestor can scroll it wholly into the part of itself that shows; and
    // every scrolling view can bring the end of its content into the part of itself that shows.
    static std::vector<std::string> unreachableControls(ui::View& root);
    // Every shown label's text is drawn whole: what a clipping ancestor cuts away is fine,
    // a view painted over the glyphs or the screen's edge cutting them is not, and a text in
    // a cell keeps inside the cell (the list paints the next cell over what hangs out).
    static std::vector<std::string> cutTexts(ui::View& root);
    // The share (0..1) of the label's own opaque pixels, drawn alone, that show the same in
    // the picture of `root`, within the part of the label that shows on the screen.
    static double shownInk(ui::View& root, ui::Label& label);
};
