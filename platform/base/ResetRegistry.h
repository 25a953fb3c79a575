#pragma once
#include <functional>
#include <string>
#include <vector>

namespace base {

// The platform's process-wide objects (shared instances, switches, simulated devices) that a
// test must find as a fresh phone has them. Each one registers how it resets, once, beside its
// own definition:
//
//     [[maybe_unused]] const bool registered =
//         base::ResetRegistry::add("Keyboard", base::ResetRegistry::Layer::ui, [] { Keyboard::shared().reset(); });
//
// so a new service never needs adding to a test's list. resetAll() runs the upper layers
// first (a service's reset may call into the ui layer, which must end up fresh itself).
// Main thread; registration may run during static initialisation.
class ResetRegistry {
public:
    // The app's own shared objects (the kit's router ...) register as `app`.
    enum class Layer { base, ui, services, app };

    // Always true, to initialise a file-scope constant. A second entry under a name replaces the first.
    static bool add(const std::string& name, Layer layer, std::function<void()> reset);
    static void resetAll();
    // Registered names, in the order resetAll() runs them.
    static std::vector<std::string> names();
};

}  // namespace base
