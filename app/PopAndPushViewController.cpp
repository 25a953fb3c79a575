/*
 * Gives screens typed layer transitions for navigation. Each push or pop first adds a transition
 * with the given type, subtype and duration to the navigation controller's view layer. It then
 * moves the stack with its own animation turned off, so the layer transition is the only movement
 * seen. On a screen that is on no navigation stack, nothing is added and nothing moves.
 */
#include "app/PopAndPushViewController.h"

#include "app/MemoryWarning.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Transition.h"

std::shared_ptr<PopAndPushViewController> PopAndPushViewController::create() {
    return std::make_shared<PopAndPushViewController>();
}

void PopAndPushViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
}

bool PopAndPushViewController::addTransition(const std::string& type, const std::string& subtype, double duration) {
    // The navigation controller is looked up on each call, so a screen already taken off its stack
    // answers false.
    auto nav = navigationController();
    if (!nav) return false;
    ui::Transition transition;
    transition.type = type;
    transition.subtype = subtype;
    transition.duration = duration;
    nav->view()->layer().addTransition(transition);
    return true;
}

void PopAndPushViewController::pushNextWithType(const std::string& type, const std::string& subtype, double duration,
                                                const std::shared_ptr<ui::ViewController>& viewController) {
    // Because the push runs with animation off, the transition just added is the only movement.
    if (!addTransition(type, subtype, duration)) return;
    navigationController()->pushViewController(viewController, false);
}

void PopAndPushViewController::popNextWithType(const std::string& type, const std::string& subtype, double duration) {
    // Popping releases this screen from the stack; keep it until the call ends.
    auto keep = shared();
    if (!addTransition(type, subtype, duration)) return;
    navigationController()->popViewController(false);
}

void PopAndPushViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "根目录内存警告");
}
