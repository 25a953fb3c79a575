/*
 * Loads and saves one JSON object per file through AtomicFile, logging failures under the caller's
 * owner name. A missing file quietly yields an empty object. Unreadable or non-object content is
 * moved aside and logged, and then an empty object is returned.
 */
#include "platform/base/JsonFileStore.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"

#include <system_error>

namespace base {

Json JsonFileStore::load(const std::filesystem::path& file, const std::string& owner, bool secret) {
    std::error_code ec;
    // If exists fails it sets ec and returns false, so that case is treated like a missing file.
    if (!std::filesystem::exists(file, ec)) return Json::object();
    auto text = AtomicFile::read(file);
    // Valid JSON that is not an object, such as an array, also counts as damaged.
    auto parsed = text ? JsonText::parseObject(*text) : std::nullopt;
    if (parsed) return std::move(*parsed);
    // Starting empty beats not starting; the old file is kept for a look.
    auto aside = AtomicFile::moveAside(file);
    // An empty path from moveAside means the move failed, so there is nothing to restrict.
    if (secret && !aside.empty())
        std::filesystem::permissions(aside, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    Log::write(owner + ": " + file.string() + (text ? " is damaged" : " cannot be read") + "; moved aside to " +
               (aside.empty() ? std::string("(could not move)") : aside.string()) + ", starting empty");
    return Json::object();
}

bool JsonFileStore::save(const std::filesystem::path& file, const Json& values, unsigned mode, const std::string& owner) {
    // The replace handler keeps invalid UTF-8 in strings from making dump throw.
    if (AtomicFile::write(file, values.dump(2, ' ', false, Json::error_handler_t::replace), mode)) return true;
    Log::write(owner + ": cannot write " + file.string());
    return false;
}

}  // namespace base
