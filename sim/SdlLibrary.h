#pragma once
#include <SDL.h>

#include <string>

// The SDL functions the window mode calls.
#define MORVELA_SDL_FUNCTIONS(X)                                                                                   \
    X(Init) X(Quit) X(GetError) X(GetDisplayUsableBounds) X(CreateWindow) X(DestroyWindow) X(GetWindowSize)          \
    X(SetWindowMinimumSize) X(CreateRenderer) X(DestroyRenderer) X(GetRendererOutputSize) X(CreateTexture)            \
    X(DestroyTexture) X(SetTextureScaleMode) X(UpdateTexture) X(RenderClear) X(RenderCopy) X(RenderPresent)          \
    X(StartTextInput) X(PollEvent) X(GetMouseState) X(GetModState) X(SetRenderDrawColor) X(SetRenderDrawBlendMode)    \
    X(RenderFillRect)

// SDL2, opened at run time by the window mode alone. Linked in, it and the thirty-odd
// libraries it needs (X11, Wayland, audio) were mapped and relocated at every start, the
// headless and first-frame runs included, a good part of the simulator's launch; now only a
// window pays for them. The members are SDL's functions without their "SDL_".
class SdlLibrary {
public:
    // The library with every function resolved, loaded once; nullptr with `error` when it
    // cannot be opened or lacks one of them.
    static const SdlLibrary* load(std::string& error);

#define MORVELA_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    MORVELA_SDL_FUNCTIONS(MORVELA_SDL_MEMBER)
#undef MORVELA_SDL_MEMBER

    static constexpr const char* fileName = "libSDL2-2.0.so.0";
};
