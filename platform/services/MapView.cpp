/*
 * Draws a map panel without tiles and keeps the centre, zoom level and user fix. The setters
 * ignore invalid or unchanged values. A real change of centre or zoom runs regionChanged, which
 * refreshes both labels, asks for a redraw and tells the delegate. Coordinates are projected with
 * Web Mercator relative to the centre, so the centre lands in the middle of the bounds.
 */
#include "platform/services/MapView.h"

#include "platform/ui/Layer.h"
#include "platform/ui/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace services {

namespace {

// Side of a grid cell, in world points.
constexpr double gridSpacing = 32;
// Mercator y is infinite at the poles; clamping latitude to this value keeps y within 0...world.
constexpr double maxMercatorLatitude = 85.05112878;

// World pixel position of a coordinate at a zoom level (tiles of 256 points).
ui::Point worldPoint(Coordinate c, double zoom) {
    // Example: at zoom 12 the world is 256 × 4096 = 1,048,576 points wide, and longitude 0 or the
    // equator both map to 524,288.
    double world = 256 * std::pow(2.0, zoom);
    double lat = std::clamp(c.latitude, -maxMercatorLatitude, maxMercatorLatitude) * std::numbers::pi / 180;
    double x = (c.longitude + 180) / 360 * world;
    double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * world;
    return {x, y};
}

std::shared_ptr<ui::Label> makeLabel(double size) {
    auto label = ui::Label::create();
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->setTextAlignment(ui::TextAlignment::center);
    label->setBackgroundColor(ui::Color::white(1, 0.8));
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

std::shared_ptr<MapView> MapView::create(ui::Rect frame) { return std::make_shared<MapView>(frame); }

MapView::MapView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::rgb255(242, 239, 233));
    setClipsToBounds(true);
    coordinateLabel_ = makeLabel(13);
    zoomLabel_ = makeLabel(11);
    addSubview(coordinateLabel_);
    addSubview(zoomLabel_);
    refreshLabels();
}

void MapView::setZoomLevel(double level) {
    // Checked before clamping, because std::clamp hands NaN back unchanged.
    if (!std::isfinite(level)) return;
    level = std::clamp(level, minZoom, maxZoom);
    // The comparison comes after clamping, so asking for 25 while already at 21 changes nothing
    // and the delegate is not told.
    if (level == zoomLevel_) return;
    zoomLevel_ = level;
    regionChanged();
}

void MapView::setCenterCoordinate(Coordinate coordinate, bool animated) {
    (void)animated;  // the panel jumps; there are no tiles to slide
    // Setting the same centre again does not reach the delegate.
    if (!coordinate.isValid() || coordinate == center_) return;
    center_ = coordinate;
    regionChanged();
}

void MapView::setShowsUserLocation(bool on) {
    if (on == showsUserLocation_) return;
    showsUserLocation_ = on;
    setNeedsDisplay();
}

void MapView::updateLocationData(const UserLocation& location) {
    // An invalid fix leaves the previous one in place.
    if (!location.coordinate.isValid()) return;
    userLocation_ = location;
    setNeedsDisplay();
}

std::string MapView::coordinateText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f, %.6f", center_.latitude, center_.longitude);
    return buf;
}

std::string MapView::zoomText() const {
    char buf[32];
    // %g drops trailing zeros, so zoom 12 shows as 12 and 12.5 as 12.5.
    std::snprintf(buf, sizeof buf, "缩放 %g", zoomLevel_);
    return buf;
}

ui::Point MapView::pointForCoordinate(Coordinate coordinate) const {
    ui::Point c = worldPoint(center_, zoomLevel_);
    ui::Point p = worldPoint(coordinate, zoomLevel_);
    ui::Rect b = bounds();
    // The coordinate's offset from the centre in world points is added to the middle of the
    // bounds: a point 100 world points east of the centre lands 100 points right of midX.
    return {b.midX() + p.x - c.x, b.midY() + p.y - c.y};
}

void MapView::layoutSubviews() {
    ui::Rect b = bounds();
    // The coordinate label is at most 260 points wide and keeps 8 points of margin on each side in
    // narrower views.
    double width = std::min(b.width() - 16, 260.0);
    coordinateLabel_->setFrame(ui::Rect(b.midX() - width / 2, 28, width, 22));
    zoomLabel_->setFrame(ui::Rect(b.midX() - 40, 52, 80, 16));
}

void MapView::draw(ui::Painter& painter, const ui::Rect& rect) {
    (void)rect;
    ui::Rect b = bounds();
    ui::Point c = worldPoint(center_, zoomLevel_);
    // The grid is pinned to the world, so it slides as the centre moves.
    double ox = b.midX() - std::fmod(c.x, gridSpacing);
    double oy = b.midY() - std::fmod(c.y, gridSpacing);
    ui::Color line = ui::Color::rgb255(220, 216, 206);
    // Starting at fmod(ox, spacing) puts the first line within one cell of the left edge;
    // continuing from 148, the lines fall at 20, 52 and so on.
    for (double x = std::fmod(ox, gridSpacing); x < b.maxX(); x += gridSpacing) {
        painter.strokeLine({x, b.minY()}, {x, b.maxY()}, 1, line);
    }
    for (double y = std::fmod(oy, gridSpacing); y < b.maxY(); y += gridSpacing) {
        painter.strokeLine({b.minX(), y}, {b.maxX(), y}, 1, line);
    }

    if (showsUserLocation_ && userLocation_) {
        ui::Point u = pointForCoordinate(userLocation_->coordinate);
        // The dot is drawn while its centre lies within 10 points outside the bounds, so a
        // position just off the edge still shows part of its halo.
        if (b.insetBy(-10, -10).contains(u)) {
            // Three concentric circles: a translucent halo of radius 14, a white ring of radius 7
            // and a solid dot of radius 5.
            painter.fillEllipse(ui::Rect(u.x - 14, u.y - 14, 28, 28), ui::Color::rgba(0.2, 0.5, 1, 0.2));
            painter.fillEllipse(ui::Rect(u.x - 7, u.y - 7, 14, 14), ui::Color::whiteColor());
            painter.fillEllipse(ui::Rect(u.x - 5, u.y - 5, 10, 10), ui::Color::rgba(0.2, 0.5, 1, 1));
        }
    }

    // Centre marker: a pin whose tip is the centre.
    double mx = b.midX(), my = b.midY();
    // A stem runs from 12 points above the centre down to it, topped by a 16-point head centred 20
    // points above, with a 6-point white spot in it.
    painter.strokeLine({mx, my - 12}, {mx, my}, 2, ui::Color::rgb255(180, 30, 30));
    painter.fillEllipse(ui::Rect(mx - 8, my - 28, 16, 16), ui::Color::rgb255(230, 60, 50));
    painter.fillEllipse(ui::Rect(mx - 3, my - 23, 6, 6), ui::Color::whiteColor());
}

void MapView::refreshLabels() {
    coordinateLabel_->setText(coordinateText());
    zoomLabel_->setText(zoomText());
}

// The labels are refreshed before the delegate is told, so a delegate reading coordinateText or
// zoomText sees the new values.
void MapView::regionChanged() {
    refreshLabels();
    setNeedsDisplay();
    if (auto d = delegate_.lock()) d->regionDidChange(*this);
}

}  // namespace services
