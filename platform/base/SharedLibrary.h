#pragma once
#include <memory>
#include <string>

namespace base {

// A shared library opened at run time, for what only some runs need: mapped when first
// wanted rather than at every start. Its functions are looked up by name. The library stays
// open for the process: its own state (threads, handlers) outlives any caller.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* fileName);

    // False with error() when the file could not be opened or a looked-up name is missing.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // `out` becomes the function `name` (null, and the name in error(), when missing).
    template <typename Function>
    void resolve(const char* name, Function& out) {
        out = reinterpret_cast<Function>(symbol(name));
    }

    // The function table `Table` of the library `Table::fileName`, opened once for the process
    // (any thread): `fill(library, table)` resolves its members. nullptr with `error` when the
    // file cannot be opened or lacks one of them.
    template <typename Table, typename Fill>
    static const Table* openOnce(std::string& error, Fill fill) {
        struct Opened {
            std::unique_ptr<Table> table;
            std::string error;
        };
        static const Opened opened = [&] {
            SharedLibrary library(Table::fileName);
            auto table = std::make_unique<Table>();
            fill(library, *table);
            if (!library.ok()) return Opened{nullptr, library.error()};
            return Opened{std::move(table), {}};
        }();
        if (!opened.table) error = opened.error;
        return opened.table.get();
    }

private:
    void* symbol(const char* name);

    std::string fileName_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace base
