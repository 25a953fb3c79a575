#pragma once
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}

// The first-run guide: four full-screen pages; the last one's button stores the version as
// seen and puts the login screen in the guide's place.
class GuidePageViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<GuidePageViewController> create();
    std::string className() const override { return "GuidePageViewController"; }

    std::shared_ptr<ui::ScrollView> scrollerView() const { return scrollerView_.lock(); }
    const std::vector<std::string>& imageArray();

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    void setImageView();
    void actionClick();

private:
    std::weak_ptr<ui::ScrollView> scrollerView_;
    std::vector<std::string> imageArray_;
};
