/*
 * Runs scripts in an embedded Duktape engine against an HtmlDocument, through a global document
 * object whose methods and accessors are the C functions below. Each element handed to script is a
 * fresh object with a numeric handle under a hidden key; the handle indexes handles_, which maps
 * it back to the element. The bindings share the scratch strings and listHandles on the context,
 * and each mutating binding calls markChanged so that takeChanges can report it. All engine memory
 * goes through counting allocators that refuse to go past memoryLimit.
 */
#include "platform/services/ScriptContext.h"

#include "platform/base/Log.h"

#include <duktape.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace services {

// The allocator's bookkeeping and the way back from the engine to its context.
struct ScriptContext::Heap {
    // Set before the heap is created; ownerOf reads it back through the allocator's udata.
    ScriptContext* owner = nullptr;
    // Bytes handed to the engine, not counting the headers.
    size_t used = 0;
};

namespace {

// Each block starts with a header holding its requested size. Using the strictest alignment keeps
// the pointer returned to the engine aligned.
constexpr size_t headerSize = alignof(std::max_align_t);
// A hidden symbol, which script code cannot name, holds an element object's handle.
const char* const handleKey = DUK_HIDDEN_SYMBOL("h");
const char* const elementProtoKey = "elementProto";
const char* const styleHandlerKey = "styleHandler";

void* limitedAlloc(void* udata, duk_size_t size) {
    auto* heap = static_cast<ScriptContext::Heap*>(udata);
    if (size == 0) return nullptr;
    // A request that would push the total past memoryLimit fails just as an exhausted malloc
    // would.
    if (heap->used + size > ScriptContext::memoryLimit) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + headerSize));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    heap->used += size;
    return block + headerSize;
}

void limitedFree(void* udata, void* ptr) {
    if (!ptr) return;
    auto* heap = static_cast<ScriptContext::Heap*>(udata);
    auto* block = static_cast<unsigned char*>(ptr) - headerSize;
    size_t size;
    std::memcpy(&size, block, sizeof size);
    // Subtracts the size recorded in the header, which matches what limitedAlloc or limitedRealloc
    // added.
    heap->used -= size;
    std::free(block);
}

void* limitedRealloc(void* udata, void* ptr, duk_size_t size) {
    auto* heap = static_cast<ScriptContext::Heap*>(udata);
    if (!ptr) return limitedAlloc(udata, size);
    if (size == 0) {
        limitedFree(udata, ptr);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(ptr) - headerSize;
    size_t old;
    std::memcpy(&old, block, sizeof old);
    // Only growth is checked against the limit; shrinking always proceeds. For example, old 100
    // and new 150 raise used by 50.
    if (size > old && heap->used + (size - old) > ScriptContext::memoryLimit) return nullptr;
    // realloc moves the header along with the data, so the size is rewritten in the new block.
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + headerSize));
    if (!grown) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    heap->used = heap->used - old + size;
    return grown + headerSize;
}

// Reached only for an error outside a protected call, which this class never makes.
void fatal(void*, const char* message) {
    base::Log::write(std::string("web view: script engine fatal error: ") + (message ? message : ""));
    std::abort();
}

ScriptContext* ownerOf(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    // The udata passed to duk_create_heap is the Heap, so each binding can find its ScriptContext
    // from the engine alone.
    return static_cast<ScriptContext::Heap*>(functions.udata)->owner;
}

void pushScratch(duk_context* ctx, ScriptContext* self) { duk_push_lstring(ctx, self->scratch.data(), self->scratch.size()); }

// The string argument at `index`, copied into scratch.
void argumentToScratch(duk_context* ctx, duk_idx_t index) {
    ScriptContext* self = ownerOf(ctx);
    duk_size_t length = 0;
    // Coerces any value to a string, catching errors thrown during the coercion.
    const char* text = duk_safe_to_lstring(ctx, index, &length);
    self->scratch.assign(text ? text : "", text ? length : 0);
}

HtmlElement* elementAt(duk_context* ctx, duk_idx_t index) {
    if (!duk_is_object(ctx, index)) return nullptr;
    duk_get_prop_string(ctx, index, handleKey);
    // A missing or non-number handle reads as -1, which elementForHandle rejects, so non-element
    // objects give nullptr.
    double handle = duk_get_number_default(ctx, -1, -1);
    duk_pop(ctx);
    return ownerOf(ctx)->elementForHandle(handle);
}

HtmlElement* thisElement(duk_context* ctx) {
    duk_push_this(ctx);
    HtmlElement* element = elementAt(ctx, -1);
    duk_pop(ctx);
    return element;
}

void pushElement(duk_context* ctx, double handle) {
    // A negative handle, which handleFor returns for a null element, becomes script null.
    if (handle < 0) {
        duk_push_null(ctx);
        return;
    }
    // A new object on each call, so two reads of one element give distinct objects that share a
    // handle.
    duk_push_object(ctx);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, elementProtoKey);
    // The stack is new object, stash, prototype, so -3 is the new object.
    duk_set_prototype(ctx, -3);
    duk_pop(ctx);
    duk_push_number(ctx, handle);
    duk_put_prop_string(ctx, -2, handleKey);
}

void pushElements(duk_context* ctx, const std::vector<double>& handles, size_t count) {
    duk_idx_t array = duk_push_array(ctx);
    for (size_t i = 0; i < count; ++i) {
        pushElement(ctx, handles[i]);
        duk_put_prop_index(ctx, array, static_cast<duk_uarridx_t>(i));
    }
}

size_t storeList(ScriptContext* self, const HtmlElement::Children& elements) {
    self->listHandles.clear();
    // Overwrites the previous list, so listHandles is valid only until the next list-returning
    // binding.
    for (const auto& e : elements) self->listHandles.push_back(self->handleFor(e));
    return self->listHandles.size();
}

std::string lowerText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// --- document

duk_ret_t documentGetElementById(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    // A null result from getElementById becomes handle -1, and so null in script.
    double handle = self->handleFor(self->document()->getElementById(self->scratch));
    pushElement(ctx, handle);
    return 1;
}

duk_ret_t documentGetElementsByTagName(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    size_t count = storeList(self, self->document()->getElementsByTagName(self->scratch));
    pushElements(ctx, self->listHandles, count);
    return 1;
}

duk_ret_t documentBody(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    pushElement(ctx, self->handleFor(self->document()->body()));
    return 1;
}

duk_ret_t documentHead(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    pushElement(ctx, self->handleFor(self->document()->head()));
    return 1;
}

duk_ret_t documentElement(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    pushElement(ctx, self->handleFor(self->document()->documentElement()));
    return 1;
}

duk_ret_t documentTitle(duk_context* ctx) {
    auto* self = ownerOf(ctx);
    self->scratch = self->document()->title();
    pushScratch(ctx, self);
    return 1;
}

// --- elements

duk_ret_t elementGetInnerHTML(duk_context* ctx) {
    auto* e = thisElement(ctx);
    // Called on an object that is not an element, the binding returns nothing, which script sees
    // as undefined.
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    self->scratch = e->innerHTML();
    pushScratch(ctx, self);
    return 1;
}

duk_ret_t elementSetInnerHTML(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    // The markup is parsed as a fragment in the element's tag context and replaces all of its
    // children.
    e->setChildren(HtmlDocument::parseFragment(self->scratch, e->tag()));
    self->markChanged();
    return 0;
}

duk_ret_t elementGetText(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    self->scratch = e->textContent();
    pushScratch(ctx, self);
    return 1;
}

duk_ret_t elementSetText(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    // Replaces all children with a single text node.
    e->setChildren({HtmlElement::makeText(self->scratch)});
    self->markChanged();
    return 0;
}

// Attribute-backed properties: the attribute's name is the function's "name" magic.
const char* const attributeNames[] = {"id", "class"};

// Magic 0 reads id and magic 1 reads class, as set up in setUpBindings; a missing attribute reads
// as empty.
duk_ret_t elementGetAttributeProperty(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    self->scratch = e->attribute(attributeNames[duk_get_current_magic(ctx)]).value_or("");
    pushScratch(ctx, self);
    return 1;
}

duk_ret_t elementSetAttributeProperty(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    e->setAttribute(attributeNames[duk_get_current_magic(ctx)], self->scratch);
    self->markChanged();
    return 0;
}

duk_ret_t elementTagName(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    self->scratch = e->tag();
    // Upper-cased, so "div" becomes "DIV".
    std::transform(self->scratch.begin(), self->scratch.end(), self->scratch.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    pushScratch(ctx, self);
    return 1;
}

duk_ret_t elementParent(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    pushElement(ctx, self->handleFor(e->parent()));
    return 1;
}

duk_ret_t elementChildren(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    size_t count = 0;
    {
        // Only element children are kept; text and other nodes are skipped.
        HtmlElement::Children elements;
        for (const auto& child : e->children())
            if (child->isElement()) elements.push_back(child);
        count = storeList(self, elements);
    }
    pushElements(ctx, self->listHandles, count);
    return 1;
}

duk_ret_t elementGetElementsByTagName(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    size_t count = storeList(self, e->getElementsByTagName(self->scratch));
    pushElements(ctx, self->listHandles, count);
    return 1;
}

duk_ret_t elementGetAttribute(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    bool found = false;
    {
        auto value = e->attribute(self->scratch);
        if ((found = value.has_value())) self->scratch = *value;
    }
    // A missing attribute gives null, while an empty one gives an empty string.
    if (!found) duk_push_null(ctx);
    else pushScratch(ctx, self);
    return 1;
}

duk_ret_t elementSetAttribute(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    // The name is saved before the second argument overwrites scratch, and it is lowercased, so
    // "ID" sets id.
    self->scratchName = lowerText(self->scratch);
    argumentToScratch(ctx, 1);
    e->setAttribute(self->scratchName, self->scratch);
    self->markChanged();
    return 0;
}

duk_ret_t elementRemoveAttribute(duk_context* ctx) {
    auto* e = thisElement(ctx);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 0);
    e->removeAttribute(self->scratch);
    self->markChanged();
    return 0;
}

duk_ret_t elementStyle(duk_context* ctx) {
    // Reads the handle itself rather than the element, because the proxy's target must carry the
    // handle number.
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, handleKey);
    double handle = duk_get_number_default(ctx, -1, -1);
    duk_pop_2(ctx);
    if (!ownerOf(ctx)->elementForHandle(handle)) return 0;
    duk_push_bare_object(ctx);  // the proxy's target holds the handle
    duk_push_number(ctx, handle);
    duk_put_prop_string(ctx, -2, handleKey);
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, styleHandlerKey);
    duk_remove(ctx, -2);
    // After the stash is removed the stack is target, handler; duk_push_proxy consumes both and
    // leaves the proxy.
    duk_push_proxy(ctx, 0);
    return 1;
}

// Proxy traps: get(target, key, receiver), set(target, key, value, receiver).
duk_ret_t styleGet(duk_context* ctx) {
    // Only plain string keys are served; symbols and any other keys give undefined.
    if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) return 0;
    auto* e = elementAt(ctx, 0);
    if (!e) return 0;
    auto* self = ownerOf(ctx);
    argumentToScratch(ctx, 1);
    // cssText reads the whole style attribute; any other key reads one style property.
    if (self->scratch == "cssText") self->scratch = e->attribute("style").value_or("");
    else self->scratch = e->styleProperty(self->scratch);
    pushScratch(ctx, self);
    return 1;
}

duk_ret_t styleSet(duk_context* ctx) {
    auto* e = elementAt(ctx, 0);
    if (e && duk_is_string(ctx, 1) && !duk_is_symbol(ctx, 1)) {
        auto* self = ownerOf(ctx);
        argumentToScratch(ctx, 1);
        // The key is kept in scratchName because reading the value reuses scratch.
        self->scratchName = self->scratch;
        argumentToScratch(ctx, 2);
        if (self->scratchName == "cssText") e->setAttribute("style", self->scratch);
        else e->setStyleProperty(self->scratchName, self->scratch);
        self->markChanged();
    }
    // Reports success even when nothing was written, so an assignment through the proxy is never
    // rejected, not even in strict code.
    duk_push_true(ctx);
    return 1;
}

void defineAccessor(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function getter,
                    duk_c_function setter = nullptr, int magic = 0) {
    // Made absolute first, because the pushes below shift relative indexes.
    object = duk_normalize_index(ctx, object);
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, getter, 0);
    duk_set_magic(ctx, -1, magic);
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;
    if (setter) {
        duk_push_c_function(ctx, setter, 1);
        duk_set_magic(ctx, -1, magic);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, object, flags);
}

void defineMethod(duk_context* ctx, duk_idx_t object, const char* name, duk_c_function function, duk_idx_t args) {
    duk_push_c_function(ctx, function, args);
    // A negative index moves down one to allow for the function just pushed, so -1 becomes -2.
    duk_put_prop_string(ctx, object < 0 ? object - 1 : object, name);
}

// Runs under duk_safe_call, so a failure while building the bindings is caught and reported to
// setUp. The element prototype and the style handler live in the global stash, which scripts
// cannot reach.
duk_ret_t setUpBindings(duk_context* ctx, void*) {
    duk_push_global_stash(ctx);

    duk_push_object(ctx);  // the elements' prototype
    defineAccessor(ctx, -1, "innerHTML", elementGetInnerHTML, elementSetInnerHTML);
    defineAccessor(ctx, -1, "textContent", elementGetText, elementSetText);
    defineAccessor(ctx, -1, "innerText", elementGetText, elementSetText);
    defineAccessor(ctx, -1, "id", elementGetAttributeProperty, elementSetAttributeProperty, 0);
    defineAccessor(ctx, -1, "className", elementGetAttributeProperty, elementSetAttributeProperty, 1);
    defineAccessor(ctx, -1, "tagName", elementTagName);
    defineAccessor(ctx, -1, "nodeName", elementTagName);
    defineAccessor(ctx, -1, "parentNode", elementParent);
    defineAccessor(ctx, -1, "children", elementChildren);
    defineAccessor(ctx, -1, "style", elementStyle);
    defineMethod(ctx, -1, "getElementsByTagName", elementGetElementsByTagName, 1);
    defineMethod(ctx, -1, "getAttribute", elementGetAttribute, 1);
    defineMethod(ctx, -1, "setAttribute", elementSetAttribute, 2);
    defineMethod(ctx, -1, "removeAttribute", elementRemoveAttribute, 1);
    // The stack is stash, prototype here, so the prototype is stored on the stash.
    duk_put_prop_string(ctx, -2, elementProtoKey);

    duk_push_object(ctx);  // the style proxies' handler
    defineMethod(ctx, -1, "get", styleGet, 3);
    defineMethod(ctx, -1, "set", styleSet, 4);
    duk_put_prop_string(ctx, -2, styleHandlerKey);
    duk_pop(ctx);

    duk_push_global_object(ctx);
    duk_push_object(ctx);  // document
    defineMethod(ctx, -1, "getElementById", documentGetElementById, 1);
    defineMethod(ctx, -1, "getElementsByTagName", documentGetElementsByTagName, 1);
    defineAccessor(ctx, -1, "body", documentBody);
    defineAccessor(ctx, -1, "head", documentHead);
    defineAccessor(ctx, -1, "documentElement", documentElement);
    defineAccessor(ctx, -1, "title", documentTitle);
    duk_put_prop_string(ctx, -2, "document");
    duk_pop(ctx);
    return 0;
}

}  // namespace

ScriptContext::ScriptContext(std::shared_ptr<HtmlDocument> document)
    : document_(std::move(document)), heap_(std::make_unique<Heap>()) {
    heap_->owner = this;
    // A missing document is replaced by a parsed one, so the bindings always have a document to
    // ask.
    if (!document_) document_ = HtmlDocument::parse("");
    // heap_.get() is the udata that every allocator call and ownerOf receive.
    context_ = duk_create_heap(limitedAlloc, limitedRealloc, limitedFree, heap_.get(), fatal);
    // If the bindings fail, the heap is destroyed and context_ stays null; evaluate then returns
    // empty.
    if (context_ && !setUp()) {
        duk_destroy_heap(context_);
        context_ = nullptr;
    }
    if (!context_) base::Log::write("web view: the script engine could not start");
}

ScriptContext::~ScriptContext() {
    if (context_) duk_destroy_heap(context_);
}

bool ScriptContext::setUp() {
    int rc = duk_safe_call(context_, setUpBindings, nullptr, 0, 1);
    // duk_safe_call leaves exactly one value, the return value or the error, which is popped
    // either way.
    duk_pop(context_);
    return rc == DUK_EXEC_SUCCESS;
}

std::string ScriptContext::evaluate(const std::string& script) {
    if (!context_) return {};
    std::string result;
    // On failure the error value is on the stack; it is logged, and the result stays empty.
    if (duk_peval_lstring(context_, script.data(), script.size()) != 0) {
        const char* message = duk_safe_to_string(context_, -1);
        base::Log::write(std::string("web view: script error: ") + (message ? message : ""));
    } else if (!duk_is_undefined(context_, -1) && !duk_is_null(context_, -1)) {
        duk_size_t length = 0;
        const char* text = duk_safe_to_lstring(context_, -1, &length);
        if (text) result.assign(text, length);
    }
    duk_pop(context_);
    return result;
}

bool ScriptContext::takeChanges() {
    // Read and clear, so each batch of changes is reported once.
    bool changed = changed_;
    changed_ = false;
    return changed;
}

HtmlElement* ScriptContext::elementForHandle(double handle) const {
    // Handles outside the table, including -1, give nullptr.
    if (handle < 0 || handle >= static_cast<double>(handles_.size())) return nullptr;
    return handles_[static_cast<size_t>(handle)].get();
}

double ScriptContext::handleFor(const std::shared_ptr<HtmlElement>& element) {
    if (!element) return -1;
    // The linear search keeps one handle per element. The table only grows, so a handle keeps
    // naming the same element, and holds it, for the context's lifetime.
    auto it = std::find(handles_.begin(), handles_.end(), element);
    if (it != handles_.end()) return static_cast<double>(it - handles_.begin());
    handles_.push_back(element);
    return static_cast<double>(handles_.size() - 1);
}

}  // namespace services
