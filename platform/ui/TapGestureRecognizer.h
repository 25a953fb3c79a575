/*
 * Declares a tap recognizer whose required tap count is clamped to one or more, and which keeps
 * the start point and the taps counted so far between touch callbacks. allowableMovement is how
 * far a touch may travel from its start before the recognizer fails.
 */
#pragma once
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognised when a touch lifts inside its view without having moved far.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = nullptr);
    explicit TapGestureRecognizer(Action action = nullptr) : GestureRecognizer(std::move(action)) {}

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }

    void touchesBegan(Point rootPoint) override;
    void touchesMoved(Point rootPoint) override;
    void touchesEnded(Point rootPoint) override;
    void reset() override;

    static constexpr double allowableMovement = 10;

private:
    int tapsRequired_ = 1;
    int taps_ = 0;
    Point start_;
};

}  // namespace ui
