#pragma once
#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/CoverView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class ProgressOverlayMode { indeterminate, customView, text };
enum class MessageIcon { success, error };

// The progress and message overlay: covers a view (taking its touches) with a dark rounded
// box in the middle holding a spinner or an icon, a label and a details label.
class ProgressOverlay : public CoverView {
public:
    static constexpr double messageDuration = 0.7;

    static std::shared_ptr<ProgressOverlay> create(Rect frame = {});
    explicit ProgressOverlay(Rect frame = {});
    ~ProgressOverlay() override;
    std::string className() const override { return "ProgressOverlay"; }

    // Adds a new overlay over `view` (nullptr: none is shown and nullptr is answered).
    static std::shared_ptr<ProgressOverlay> showOn(const std::shared_ptr<View>& view, bool animated);
    // Hides every overlay standing on `view`; answers how many there were.
    static int hideAllFor(const std::shared_ptr<View>& view, bool animated);
    static std::vector<std::shared_ptr<ProgressOverlay>> overlaysOn(const View& view);
    static size_t countOn(const View& view) { return overlaysOn(view).size(); }
    // The message form: an icon and the text over `view` (nullptr: the frontmost window),
    // hidden and removed after messageDuration seconds.
    static std::shared_ptr<ProgressOverlay> showMessage(const std::string& text, MessageIcon icon,
                                                        const std::shared_ptr<View>& view = nullptr);
    // The texts of the messages shown in a window at or after `clockTime` (the last few), for
    // automation: a message may come and go while a command waits for the screen to be still.
    static std::vector<std::string> messagesShownSince(double clockTime);

    ProgressOverlayMode mode() const { return mode_; }
    void setMode(ProgressOverlayMode m);
    std::string labelText() const { return label_->text(); }
    void setLabelText(const std::string& text);
    std::string detailsText() const { return details_->text(); }
    void setDetailsText(const std::string& text);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v);
    // Darkens the covered view; off by default.
    bool dimBackground() const { return dim_; }
    void setDimBackground(bool on);
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    bool isShowing() const { return showing_; }

    // The box in the middle (bounds coordinates).
    Rect boxFrame() const { return box_; }
    void layoutSubviews() override;
    void draw(Painter& painter, const Rect& rect) override;

private:
    void rebuild();

    ProgressOverlayMode mode_ = ProgressOverlayMode::indeterminate;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    std::shared_ptr<View> indicator_;
    std::shared_ptr<View> customView_;
    bool dim_ = false;
    bool removeOnHide_ = true;
    bool showing_ = false;
    Rect box_;
    std::shared_ptr<base::Timer> hideTimer_;
};

}  // namespace ui
