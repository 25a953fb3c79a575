#pragma once
#include "platform/ui/View.h"

#include <memory>

namespace base {
class Timer;
}

// The turning mark over a page whose picture is loading: 6 degrees every 0.02 s, on the
// main run loop (so it also turns while the pages scroll). Hidden while stopped; the angle
// stays for the next start.
class WYNBrowseLoadingView : public ui::View {
public:
    static constexpr float kInterval = 0.02f;
    static constexpr double kStep = 6;

    static std::shared_ptr<WYNBrowseLoadingView> create(ui::Rect frame);
    explicit WYNBrowseLoadingView(ui::Rect frame);
    ~WYNBrowseLoadingView() override;
    std::string className() const override { return "WYNBrowseLoadingView"; }

    void startAnimation();
    void stopAnimation();
    void transAnimation();
    double angle() const { return angle_; }
    bool isAnimating() const;

    void draw(ui::Painter& painter, const ui::Rect& rect) override;

private:
    double angle_ = 0;
    std::shared_ptr<base::Timer> timer_;
};
