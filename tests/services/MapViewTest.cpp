/*
 * Tests MapManager's key check and MapView's labels, zoom clamping, projection and drawing. A
 * MapView is created with a frame and configured through setters that notify a MapViewDelegate.
 * The automation texts of its subviews expose the centre and zoom labels. ui::Renderer draws the
 * view into a Surface whose pixels are then sampled.
 */
#include "platform/services/MapManager.h"
#include "platform/services/MapView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Surface.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

using services::Coordinate;
using services::MapView;

namespace {

// Counts regionDidChange calls; one zoom change and one centre change are expected to produce
// exactly two.
struct RegionRecorder : services::MapViewDelegate {
    int changes = 0;
    void regionDidChange(MapView&) override { changes++; }
};

// Looks only at direct subviews and skips empty automation texts, which is where the centre and
// zoom labels are searched for.
std::vector<std::string> labelTexts(ui::View& view) {
    std::vector<std::string> out;
    for (auto& v : view.subviews()) {
        if (!v->automationText().empty()) out.push_back(v->automationText());
    }
    return out;
}

TEST(MapManagerTest, StartsOnlyWithAKey) {
    services::MapManager manager;
    // Both an empty key and a whitespace-only key are refused, and the manager stays unstarted.
    EXPECT_FALSE(manager.start(""));
    EXPECT_FALSE(manager.start("  "));
    EXPECT_FALSE(manager.isStarted());
    EXPECT_TRUE(manager.start("morvela-map-local"));
    EXPECT_TRUE(manager.isStarted());
}

TEST(MapViewTest, LabelsShowTheCentreWithSixDecimalsAndTheZoom) {
    auto map = MapView::create(ui::Rect(0, 0, 375, 667));
    auto delegate = std::make_shared<RegionRecorder>();
    map->setDelegate(delegate);
    map->setZoomLevel(16);
    map->setCenterCoordinate({31.2304161, -121.47});
    EXPECT_EQ(delegate->changes, 2);
    // 31.2304161 must show as 31.230416 and -121.47 as -121.470000, so the label uses six fixed
    // decimals.
    auto texts = labelTexts(*map);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "31.230416, -121.470000"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "缩放 16"), texts.end());

    // A zoom of 40 clamps down to maxZoom and a zoom of 0 clamps up to minZoom.
    map->setZoomLevel(40);
    EXPECT_EQ(map->zoomLevel(), MapView::maxZoom);
    map->setZoomLevel(0);
    EXPECT_EQ(map->zoomLevel(), MapView::minZoom);
    map->setCenterCoordinate({95, 0});  // off the globe: ignored
    EXPECT_EQ(map->centerCoordinate(), (Coordinate{31.2304161, -121.47}));
}

TEST(MapViewTest, UserPositionIsPlacedByTheProjection) {
    auto map = MapView::create(ui::Rect(0, 0, 200, 200));
    map->setZoomLevel(16);
    map->setCenterCoordinate({0, 0});
    // In a 200 by 200 frame centred on {0, 0}, that coordinate lands on the frame midpoint (100,
    // 100).
    ui::Point c = map->pointForCoordinate({0, 0});
    EXPECT_DOUBLE_EQ(c.x, 100);
    EXPECT_DOUBLE_EQ(c.y, 100);
    // One tile (256 points) at zoom 16 spans 360 / 2^16 degrees of longitude; north is up.
    ui::Point east = map->pointForCoordinate({0, 360.0 / 65536});
    // One tile east of the centre is 100 + 256 = 356 points.
    EXPECT_NEAR(east.x, 356, 1e-6);
    // A higher latitude gives a smaller y, so north is drawn upward.
    EXPECT_LT(map->pointForCoordinate({0.001, 0}).y, 100);
}

TEST(MapViewTest, DrawsGridMarkerAndUserDot) {
    TestDataFolder data;
    auto map = MapView::create(ui::Rect(0, 0, 200, 200));
    map->setZoomLevel(16);
    map->setCenterCoordinate({0, 0});
    map->setShowsUserLocation(true);
    map->updateLocationData({{0, 60.0 / 256 * 360.0 / 65536}, 0});  // 60 points east of the centre
    // A scale of 1 makes surface pixels match view points, so the sampled positions are in points.
    auto surface = ui::Renderer::render(*map, 1);
    ui::Color marker = surface->colorAt({94, 80});  // the pin's head, beside its white eye
    EXPECT_GT(marker.red, 0.8);
    EXPECT_LT(marker.green, 0.4);
    // The user dot sits 60 points east of the centre: x = 100 + 60 = 160 on the centre row, y =
    // 100.
    ui::Color dot = surface->colorAt({160, 100});
    EXPECT_GT(dot.blue, 0.8);
    EXPECT_LT(dot.red, 0.4);
    // Grid lines cross the light background somewhere along a row.
    bool sawLine = false, sawBackground = false;
    // Samples pixel centres along row 150.5. The background red is about 242/255, and grid lines
    // are darker than 236/255 but lighter than 200/255.
    for (int x = 0; x < 200; x++) {
        ui::Color p = surface->colorAt({x + 0.5, 150.5});
        if (p.red < 236 / 255.0 && p.red > 200 / 255.0) sawLine = true;
        if (std::abs(p.red - 242 / 255.0) < 0.01) sawBackground = true;
    }
    EXPECT_TRUE(sawLine);
    EXPECT_TRUE(sawBackground);
}

}  // namespace
