#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {

enum class AlertActionStyle { defaultStyle, cancel, destructive };

// One button of an alert controller; the handler runs once the controller has gone.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> create(const std::string& title, AlertActionStyle style,
                                               Handler handler = nullptr);
    AlertAction(std::string title, AlertActionStyle style, Handler handler);

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Runs the handler (if any); an exception is logged, never passed on.
    void perform();

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

}  // namespace ui
