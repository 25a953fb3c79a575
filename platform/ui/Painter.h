#pragma once
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/LineBreakMode.h"
#include "platform/ui/TextAlignment.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace ui {

class Surface;

// The drawing primitives the renderer uses, in points, over a cairo_t.
class Painter {
public:
    struct TextStyle {
        Font font;
        Color color = Color::black();
        TextAlignment alignment = TextAlignment::left;
        int numberOfLines = 1;  // 0 = unlimited; 1 = one line with "..." at the tail
        LineBreakMode lineBreakMode = LineBreakMode::truncateTail;
    };

    // Draws on `cr` as it is (its transform maps points to pixels).
    explicit Painter(cairo_t* cr);
    // Draws on the surface in points, scaled to its pixels.
    explicit Painter(Surface& surface);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    cairo_t* context() const { return cr_; }

    void save();
    void restore();
    void translate(double x, double y);
    void scale(double sx, double sy);
    void concat(const AffineTransform& transform);

    void fillRect(const Rect& rect, const Color& color);
    void fillRoundedRect(const Rect& rect, double radius, const Color& color);
    // The border lies inside the rectangle, as a layer's border does.
    void strokeRoundedRect(const Rect& rect, double radius, double lineWidth, const Color& color);
    void fillEllipse(const Rect& rect, const Color& color);
    // Round caps and joins (chevrons, check marks, separators).
    void strokeLine(Point from, Point to, double lineWidth, const Color& color);
    void strokePolyline(const std::vector<Point>& points, double lineWidth, const Color& color);
    // A soft shadow of a (rounded) rectangle: `color` carries the opacity; `blur` is the shadow radius.
    void drawShadow(const Rect& rect, double cornerRadius, const Color& color, Size offset, double blur);
    void clipRect(const Rect& rect);
    void clipRoundedRect(const Rect& rect, double radius);

    // Content modes that overflow the rectangle (aspect-fill, center...) are not clipped here.
    void drawImage(const Image& image, const Rect& rect, ContentMode mode, double alpha = 1);
    // The image's alpha as a mask filled with `tint` (template images of bars and buttons).
    void drawTemplateImage(const Image& image, const Rect& rect, ContentMode mode, const Color& tint);
    // Where an image of `imageSize` lands in `bounds` under `mode`.
    static Rect imageFrame(Size imageSize, const Rect& bounds, ContentMode mode);

    // Text laid out in the rect's width and centred vertically, as a label shows it.
    void drawText(const std::string& text, const Rect& rect, const TextStyle& style);
    void drawAttributedText(const AttributedString& text, const Rect& rect, const TextStyle& style);

    // Everything drawn between the two calls is composited at once with `alpha`.
    void beginAlphaGroup();
    void endAlphaGroup(double alpha);

private:
    void roundedRectPath(const Rect& rect, double radius);
    void paintImage(const Image& image, const Rect& rect, ContentMode mode, const Color* tint, double alpha);
    // These pixels stretched over `frame`, clipped to it.
    void drawPixels(const Image& image, const Rect& frame, cairo_filter_t filter, const Color* tint, double alpha);

    cairo_t* cr_;
};

}  // namespace ui
