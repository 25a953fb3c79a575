/*
 * Builds a stateless block that shows the error's localized description.
 */
#include "net/StandardFailure.h"

#include "net/Overlay.h"

Tool::Failure standardFailure() {
    return [](const AppError& error) { showError(error.localizedDescription); };
}
