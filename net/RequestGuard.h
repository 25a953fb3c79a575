#pragma once
#include "net/Tool.h"

#include <memory>

// One request at a time from a screen's button: while a request is out (and whatever the
// screen chains to its answer, a payment for one), a press sends nothing. Each request takes a
// pass; the guard is busy while any pass is held. A pass goes when its answer is handled
// (`release`), when the failure block made by `failure` runs, and at the latest when the last
// block holding it is dropped, so no path can leave the button dead.
//
// Main thread only. A pass outlives its guard harmlessly.
class RequestGuard {
public:
    class Pass {
    public:
        explicit Pass(std::shared_ptr<int> out) : out_(std::move(out)) { ++*out_; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { release(); }
        // Frees the pass; later calls do nothing.
        void release();

    private:
        std::shared_ptr<int> out_;
    };
    using PassPtr = std::shared_ptr<Pass>;

    bool busy() const { return *out_ > 0; }
    // A pass for one more request, held by that request's blocks.
    PassPtr enter() { return std::make_shared<Pass>(out_); }
    // The standard failure block, freeing `pass` before the error shows.
    static Tool::Failure failure(PassPtr pass);

private:
    std::shared_ptr<int> out_ = std::make_shared<int>(0);
};
