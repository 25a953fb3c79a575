#pragma once

namespace services {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The centre or the zoom level changed.
    virtual void regionDidChange(MapView& mapView) { (void)mapView; }
};

}  // namespace services
