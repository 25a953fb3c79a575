#pragma once
#include "net/AppError.h"
#include "platform/base/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
class View;
}  // namespace ui

// The app's road to the network for business data. Every operation first asks whether the
// network is reachable (offline: the failure block runs before the call returns, no overlay),
// shows the loading overlay over `view` (none when it is null) while the request runs, and
// reports on the main thread: the success block with the decoded answer (always a JSON
// object), or the failure block with AppError::transport() for any transport failure, a
// status outside 2xx (a redirect too: it is never followed, so no form or token reaches
// another server), an answer past HttpOptions::jsonAnswerBytes or one that is not a JSON object.
//
// Callable from any thread; the blocks still run on the main thread. The blocks (and what
// they capture, the view included) stay alive until one of them has run.
class Tool {
public:
    using Success = std::function<void(const base::Json& answer)>;
    using Failure = std::function<void(const AppError& error)>;

    static constexpr const char* kLoadingText = "玩命加载中...";

    // Creates the reachability monitor; the other operations call it on first use.
    static void load();
    // False only when the monitor says "not reachable".
    static bool rechabilityChange();

    static void POST(const std::string& url, const std::shared_ptr<ui::View>& view, const base::Json& parameters,
                     Success success, Failure failure);
    // Multipart upload of the image as JPEG (quality 0.5) with the stored "token" and "qrcode".
    static void uploadImageWithImage(const std::shared_ptr<ui::Image>& image, const std::string& url,
                                     const std::shared_ptr<ui::View>& view, Success success, Failure failure);
    // The parameters go into the query.
    static void GET(const std::string& url, const std::shared_ptr<ui::View>& view, const base::Json& parameters,
                    Success success, Failure failure);
};
