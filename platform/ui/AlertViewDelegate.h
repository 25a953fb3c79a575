#pragma once

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // The clicked button: the cancel button is 0 when there is one, the others follow in order.
    virtual void alertView(AlertView& alertView, int buttonIndex) = 0;
};

}  // namespace ui
