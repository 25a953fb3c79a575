#pragma once
#include <librsvg/rsvg.h>

#include <string>

// The librsvg functions the SVG decoder calls.
#define MORVELA_RSVG_FUNCTIONS(X)                                                                                  \
    X(handle_new_from_data) X(handle_get_intrinsic_size_in_pixels) X(handle_get_intrinsic_dimensions)                \
    X(handle_render_document)

namespace ui {

// librsvg, opened at the first SVG decode. The bundle ships bitmaps, so only an SVG file
// opened by path needs it; linked in, it and its chain (libxml2, ICU, gdk-pixbuf) were mapped
// and relocated at every start. The members are librsvg's functions without their "rsvg_".
class RsvgLibrary {
public:
    // The library with every function resolved, loaded once (any thread); nullptr with
    // `error` when it cannot be opened or lacks one of them.
    static const RsvgLibrary* load(std::string& error);

#define MORVELA_RSVG_MEMBER(name) decltype(&::rsvg_##name) name = nullptr;
    MORVELA_RSVG_FUNCTIONS(MORVELA_RSVG_MEMBER)
#undef MORVELA_RSVG_MEMBER

    static constexpr const char* fileName = "librsvg-2.so.2";
};

}  // namespace ui
