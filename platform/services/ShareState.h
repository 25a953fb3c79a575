#pragma once

namespace services {

// What a share reports: begin when the target was chosen, then one of the others.
enum class ShareState { begin, success, fail, cancel };

}  // namespace services
