#pragma once
#include "platform/ui/View.h"

// A plain view that counts as a window, so a view tree can be laid out, drawn and touched
// without the application's window list.
class RootWindow : public ui::View {
public:
    using ui::View::View;
    bool isWindow() const override { return true; }
};
