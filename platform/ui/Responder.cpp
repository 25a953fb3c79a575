/*
 * Keeps one process-wide first responder as a weak pointer in a function-local static, and passes
 * unhandled touches up the chain, converting them at each step. Becoming first responder asks the
 * current holder to resign first. A forced resign, flagged in a file-wide static, overrides a
 * refusal.
 */
#include "platform/ui/Responder.h"

namespace ui {

// Weak, so a destroyed responder stops being first without anyone clearing the slot; the
// function-local static exists before its first use.
std::weak_ptr<Responder>& Responder::firstResponderSlot() {
    static std::weak_ptr<Responder> slot;
    return slot;
}

void Responder::touchesBegan(const Touches& touches) {
    if (auto next = nextResponder()) next->touchesBegan(touchesForNextResponder(touches));
}

void Responder::touchesMoved(const Touches& touches) {
    if (auto next = nextResponder()) next->touchesMoved(touchesForNextResponder(touches));
}

void Responder::touchesEnded(const Touches& touches) {
    if (auto next = nextResponder()) next->touchesEnded(touchesForNextResponder(touches));
}

void Responder::touchesCancelled(const Touches& touches) {
    if (auto next = nextResponder()) next->touchesCancelled(touchesForNextResponder(touches));
}

namespace {
// One flag for every responder, set around endEditing(true) resigns.
bool forcing = false;
}

bool Responder::isForcingResign() { return forcing; }
void Responder::setForcingResign(bool on) { forcing = on; }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

bool Responder::isFirstResponder() const {
    auto current = firstResponderSlot().lock();
    return current && current.get() == this;
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // An object not owned by a shared_ptr gives an empty lock, so it can never become first
    // responder.
    auto self = weak_from_this().lock();
    if (!self) return false;
    if (auto current = firstResponderSlot().lock()) {
        // If the current holder refuses, it stays in the slot and this call fails.
        if (!current->resignFirstResponder()) return false;
    }
    firstResponderSlot() = self;
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A forced resign clears the slot even when canResignFirstResponder says no.
    if (!canResignFirstResponder() && !isForcingResign()) return false;
    firstResponderSlot().reset();
    return true;
}

}  // namespace ui
