#pragma once
#include "platform/base/Json.h"
#include "platform/services/SharePlatform.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace services {

// What to share: one content for every target, and/or a content of a target's own.
class ShareParameters {
public:
    // automatic: a web page when there is a link, else an image when there is one, else text.
    enum class ContentType { automatic, text, image, webPage };

    struct Content {
        std::string text;
        std::string title;
        std::string url;
        std::shared_ptr<ui::Image> image;
        ContentType type = ContentType::automatic;
    };

    // The content every target uses unless it has its own.
    void setupShareParams(const std::string& text, std::shared_ptr<ui::Image> image, const std::string& url,
                          const std::string& title, ContentType type);
    // A WeChat target's own content (session or timeline); the thumbnail stands in for the
    // image when there is no image.
    void setupWeChatParams(const std::string& text, const std::string& title, const std::string& url,
                           std::shared_ptr<ui::Image> thumbImage, std::shared_ptr<ui::Image> image, ContentType type,
                           SharePlatform platform);

    // The target's own content, else the common one; nothing when neither was set.
    std::optional<Content> contentFor(SharePlatform platform) const;
    bool isEmpty() const { return !common_ && perPlatform_.empty(); }

    // The type an automatic content resolves to.
    static ContentType resolvedType(const Content& content);
    static const char* typeName(ContentType type);
    // {"title", "text", "url", "type", "image": {"width", "height"} or null}.
    static base::Json describe(const Content& content);

private:
    std::optional<Content> common_;
    std::map<SharePlatform, Content> perPlatform_;
};

}  // namespace services
