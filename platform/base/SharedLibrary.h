#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

    // Where one of our own modules is looked for, in order: beside the executable, then
    // `built` (where the build wrote it, for programs in folders of their own; may be null).
    static std::vector<std::filesystem::path> modulePlaces(const char* fileName, const char* built);

    // The function table `Table` from the first of `places` that opens and has every function
    // `fill(library, table)` resolves: one that opens but lacks a function (a stale module)
    // does not hide the next. nullptr with `error` naming each place's failure.
    template <typename Table, typename Fill>
    static std::unique_ptr<Table> openFirst(const std::vector<std::filesystem::path>& places, Fill fill,
                                            std::string& error) {
        error.clear();
        for (const auto& place : places) {
            SharedLibrary library(place.c_str());
            auto table = std::make_unique<Table>();
            fill(library, *table);
            if (library.ok()) return table;
            error += (error.empty() ? "" : "; ") + library.error();
        }
        return nullptr;
    }

    // The function table `Table` of the library `Table::fileName` (found as the loader finds
    // it), opened once for the process (any thread). nullptr with `error` when it cannot be.
    template <typename Table, typename Fill>
    static const Table* openOnce(std::string& error, Fill fill) {
        struct Opened {
            std::unique_ptr<Table> table;
            std::string error;
        };
        static const Opened opened = [&] {
            Opened result;
            result.table = openFirst<Table>({Table::fileName}, fill, result.error);
            return result;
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
