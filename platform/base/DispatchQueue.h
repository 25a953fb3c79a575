#pragma once
#include <functional>

namespace base {

// main(): posts to the main run loop. global(): a small thread pool for background work;
// each of its tasks counts as the run loop's outside work while it runs (RunLoop.h).
class DispatchQueue {
public:
    static DispatchQueue& main();
    static DispatchQueue& global();
    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> task) = 0;
    void asyncAfter(double seconds, std::function<void()> task);  // main queue timing via RunLoop
    // True on the thread that runs the main run loop.
    static bool isMainThread();
    static void markMainThread();  // the thread that calls this becomes the main thread
    // On the main thread at once; from any other thread posted to the main run loop.
    static void runOnMain(std::function<void()> task);
};

}  // namespace base
