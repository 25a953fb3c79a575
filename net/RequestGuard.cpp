/*
 * Frees request passes and builds a failure block that frees its pass first.
 */
#include "net/RequestGuard.h"
#include "net/StandardFailure.h"

void RequestGuard::Pass::release() {
    if (!out_) return;
    --*out_;
    // Dropping the pointer makes every later release a no-op.
    out_.reset();
}

Tool::Failure RequestGuard::failure(PassPtr pass) {
    return [pass = std::move(pass)](const AppError& error) {
        pass->release();
        standardFailure()(error);
    };
}
