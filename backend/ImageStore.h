#pragma once
#include <optional>
#include <string>

class Database;

// Pictures kept in the database under their public path ("Image/shoppic/<name>"); no file
// system path is ever made from a request.
class ImageStore {
public:
    struct Image {
        std::string contentType;
        std::string data;
    };

    static void createTable(Database& db);
    // A name without folders: no "/", "\", control characters, leading "." or over 128 bytes.
    static bool isPlainName(const std::string& name);
    // "image/jpeg" or "image/png" by the data's signature; "" for anything else.
    static std::string sniffContentType(const std::string& data);

    static void put(Database& db, const std::string& path, const std::string& contentType, const std::string& data);
    // Keeps an existing picture (seeds).
    static void putIfMissing(Database& db, const std::string& path, const std::string& contentType,
                             const std::string& data);
    static std::optional<Image> get(Database& db, const std::string& path);
    // Removes the notice, order and shop pictures that nothing refers to any more (left by a
    // replaced shop picture or by files from before their writes were atomic); the count removed.
    static int sweepOrphans(Database& db);

    // An uploaded picture: a JPEG or PNG of at most kMaxUpload bytes. The app sends what the
    // screen zoomed 3x shows as a JPEG of quality 50: a photo takes 1 to 2 MiB, and even noise
    // on the largest phone screen (2484 x 4416) 4.3 MiB. On failure, nothing and the message
    // for the envelope in error.
    static constexpr size_t kMaxUpload = 6 * 1024 * 1024;
    static inline const std::string kTooLarge = "图片太大了";
    static inline const std::string kNoPicture = "请选择要上传的图片";
    static std::optional<Image> fromUpload(std::string data, std::string& error);
    // ".jpg" or ".png".
    static std::string extensionFor(const std::string& contentType);
};
