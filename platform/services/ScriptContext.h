#pragma once
#include "platform/services/HtmlDocument.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct duk_hthread;

namespace services {

// The web view's script engine (Duktape) bound to one page: `document` with getElementById,
// getElementsByTagName, body, title and documentElement; elements with innerHTML (get and
// set), id, tagName, textContent, style, getAttribute and setAttribute, children and
// getElementsByTagName. Only the app's own scripts are evaluated here, never the page's.
//
// Limits: the heap may not grow past memoryLimit (an allocation beyond it fails and the script
// ends with an error). Debian's Duktape is built without the execution-timeout hook, so a
// script cannot be stopped by time; that is acceptable because the only scripts run here are
// the app's fixed ones, none of which loops.
class ScriptContext {
public:
    static constexpr size_t memoryLimit = 32 * 1024 * 1024;

    explicit ScriptContext(std::shared_ptr<HtmlDocument> document);
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // The result as text; "" for undefined, null and any error (logged).
    std::string evaluate(const std::string& script);
    // Whether a script changed the page since the last call (the view then draws it again).
    bool takeChanges();

    const std::shared_ptr<HtmlDocument>& document() const { return document_; }

    // --- used by the native bindings
    struct Heap;
    HtmlElement* elementForHandle(double handle) const;
    double handleFor(const std::shared_ptr<HtmlElement>& element);
    void markChanged() { changed_ = true; }
    // Values handed to and from the engine live here, not in locals: a script error unwinds
    // the native bindings without running C++ destructors.
    std::string scratch;
    std::string scratchName;
    std::vector<double> listHandles;

private:
    bool setUp();

    std::shared_ptr<HtmlDocument> document_;
    std::unique_ptr<Heap> heap_;
    duk_hthread* context_ = nullptr;
    // Elements a script has seen, kept alive while the context lives; the handle is the index.
    std::vector<std::shared_ptr<HtmlElement>> handles_;
    bool changed_ = false;
};

}  // namespace services
