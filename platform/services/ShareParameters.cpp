/*
 * Holds what a share sends: one common content and, per target, contents of their own, with
 * contentFor choosing between them. resolvedType, typeName and describe turn the chosen content
 * into the JSON that travels in a share request.
 */
#include "platform/services/ShareParameters.h"

namespace services {

void ShareParameters::setupShareParams(const std::string& text, std::shared_ptr<ui::Image> image,
                                       const std::string& url, const std::string& title, ContentType type) {
    // Each call replaces the whole common content.
    common_ = Content{text, title, url, std::move(image), type};
}

void ShareParameters::setupWeChatParams(const std::string& text, const std::string& title, const std::string& url,
                                        std::shared_ptr<ui::Image> thumbImage, std::shared_ptr<ui::Image> image,
                                        ContentType type, SharePlatform platform) {
    // There is one entry per platform, and a later call replaces it. The thumbnail is kept only
    // when no image is given, and the platform is not checked to be a WeChat one.
    perPlatform_[platform] = Content{text, title, url, image ? std::move(image) : std::move(thumbImage), type};
}

std::optional<ShareParameters::Content> ShareParameters::contentFor(SharePlatform platform) const {
    auto it = perPlatform_.find(platform);
    // Returns a copy. A platform's own content replaces the common one whole, with no fields
    // merged.
    if (it != perPlatform_.end()) return it->second;
    return common_;
}

ShareParameters::ContentType ShareParameters::resolvedType(const Content& content) {
    if (content.type != ContentType::automatic) return content.type;
    // A link wins over an image, so a content with both a url and an image resolves to webPage.
    if (!content.url.empty()) return ContentType::webPage;
    if (content.image) return ContentType::image;
    return ContentType::text;
}

const char* ShareParameters::typeName(ContentType type) {
    switch (type) {
    case ContentType::automatic: return "automatic";
    case ContentType::text: return "text";
    case ContentType::image: return "image";
    case ContentType::webPage: return "webPage";
    }
    // Reached only for a value outside the enum.
    return "automatic";
}

base::Json ShareParameters::describe(const Content& content) {
    base::Json image = nullptr;
    // Only the image's size travels, never its pixels.
    if (content.image) image = {{"width", content.image->size().width}, {"height", content.image->size().height}};
    return {{"title", content.title},
            {"text", content.text},
            {"url", content.url},
            {"type", typeName(resolvedType(content))},
            {"image", image}};
}

}  // namespace services
