#pragma once
#include "platform/services/Coordinate.h"
#include "platform/services/MapViewDelegate.h"
#include "platform/services/UserLocation.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace services {

// The map client's map view, drawn as a plain panel: a light grid that moves with the centre,
// a marker at the centre, the user's position as a blue dot, and the centre's coordinates
// ("lat, lon", six decimals) and zoom level as labels.
class MapView : public ui::View {
public:
    static std::shared_ptr<MapView> create(ui::Rect frame = {});
    explicit MapView(ui::Rect frame = {});
    std::string className() const override { return "MapView"; }

    double zoomLevel() const { return zoomLevel_; }
    // Clamped to minZoom...maxZoom.
    void setZoomLevel(double level);
    Coordinate centerCoordinate() const { return center_; }
    // Coordinates off the globe are ignored.
    void setCenterCoordinate(Coordinate coordinate, bool animated = false);
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool on);
    // The user-location marker follows this fix.
    void updateLocationData(const UserLocation& location);
    std::optional<UserLocation> userLocation() const { return userLocation_; }

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // The texts the labels show.
    std::string coordinateText() const;
    std::string zoomText() const;
    // Where a coordinate lies in this view's bounds (Web Mercator at the zoom level).
    ui::Point pointForCoordinate(Coordinate coordinate) const;

    void layoutSubviews() override;
    void draw(ui::Painter& painter, const ui::Rect& rect) override;

    static constexpr double minZoom = 3;
    static constexpr double maxZoom = 21;

private:
    void refreshLabels();
    void regionChanged();

    double zoomLevel_ = 12;
    Coordinate center_{39.915, 116.404};
    bool showsUserLocation_ = false;
    std::optional<UserLocation> userLocation_;
    std::weak_ptr<MapViewDelegate> delegate_;
    std::shared_ptr<ui::Label> coordinateLabel_;
    std::shared_ptr<ui::Label> zoomLabel_;
};

}  // namespace services
