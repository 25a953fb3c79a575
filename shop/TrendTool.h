#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
class View;
}  // namespace ui

// Sends a batch of notice pictures to the back end strictly one after another and reports one
// outcome for the whole batch.
//
// Call it on a background queue (base::DispatchQueue::global()): it blocks that thread on a
// semaphore per picture until the picture's answer has come back on the main thread, so never
// two uploads are out at once. At the end exactly one block runs, on the calling thread:
// success with "上传成功" followed by one "|" per further picture when every answer was good,
// else failure with "请求失败". An expired login sends no further picture and, before that
// outcome, calls success with "登录" at once from the main thread. The reply check shows the
// back end's own messages over `view` while it lives: the loop holds it weakly, so a screen
// left meanwhile is never released on the background thread. A null picture (one the picker
// could not decode) is not sent and counts as a failed one.
class TrendTool {
public:
    using Result = std::function<void(const std::string& result)>;

    static constexpr const char* kUploaded = "上传成功";
    static constexpr const char* kLoginExpired = "登录";
    static constexpr const char* kFailed = "请求失败";

    static void uploadImageWithImagearr(const std::vector<std::shared_ptr<ui::Image>>& images,
                                        std::weak_ptr<ui::View> view, Result success, Result failure);
};
