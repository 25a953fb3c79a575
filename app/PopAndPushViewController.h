#pragma once
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The navigation base: screens derived from it move between each other with typed layer
// transitions ("cube", "rippleEffect" ...) run on the navigation controller's view.
class PopAndPushViewController : public ui::ViewController {
public:
    static std::shared_ptr<PopAndPushViewController> create();
    std::string className() const override { return "PopAndPushViewController"; }

    void viewDidLoad() override;
    // subtype: "fromLeft", "fromRight", ... or empty for none.
    void pushNextWithType(const std::string& type, const std::string& subtype, double duration,
                          const std::shared_ptr<ui::ViewController>& viewController);
    void popNextWithType(const std::string& type, const std::string& subtype, double duration);
    // Derived screens call this first and then MemoryWarning::apply with their own line, so the
    // log shows "根目录内存警告" followed by the screen's line.
    void didReceiveMemoryWarning() override;

private:
    // False when the screen is on no navigation stack (then nothing moves).
    bool addTransition(const std::string& type, const std::string& subtype, double duration);
};
