#include "sim/WindowFit.h"
#include "sim/WindowFrontEnd.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "shop/WYNBrowseCollectionViewCell.h"
#include "shop/WYNBrowseModel.h"
#include "shop/WYNBrowseView.h"
#include "shop/WYNBrowseZoomScrollView.h"
#include "tests/support/AppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowFitTest, TheFirstWindowFitsTheDisplayInTheScreensProportion) {
    struct Case {
        const char* name;
        ui::Size points;
        double scale;
        ui::Size usable;
        ui::Size expected;
    };
    const Case cases[] = {
        {"a 1024-high display", {375, 667}, 2, {1280, 1024}, {539, 960}},
        {"a 1080p display", {375, 667}, 2, {1920, 1080}, {571, 1016}},
        {"room for the whole scale", {375, 667}, 2, {2560, 1600}, {750, 1334}},
        {"a small phone, just fitting", {320, 480}, 2, {1280, 1024}, {640, 960}},
        {"scale 1 never grows", {414, 736}, 1, {2560, 1600}, {414, 736}},
        {"no display known", {375, 667}, 3, {}, {1125, 2001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Size size = WindowFit::initialWindowSize(c.points, c.scale, c.usable);
        EXPECT_EQ(size, c.expected);
        if (c.usable.height > 0) {
            EXPECT_LE(size.height, c.usable.height - WindowFit::kDisplayMargin);
            EXPECT_LE(size.width, c.usable.width - WindowFit::kDisplayMargin);
        }
        EXPECT_NEAR(size.width / size.height, c.points.width / c.points.height, 0.005);
    }
}

TEST(WindowFitTest, AnyWindowShowsTheWholeScreenCentredAndPositionsMapBackToPoints) {
    const ui::Size points{375, 667};
    // A window made wide: bars left and right; made tall: bars above and below.
    EXPECT_EQ(WindowFit::presentRect(points, {800, 600}), ui::Rect(231, 0, 337, 600));
    EXPECT_EQ(WindowFit::presentRect(points, {375, 1000}), ui::Rect(0, 166, 375, 667));
    EXPECT_EQ(WindowFit::presentRect(points, {750, 1334}), ui::Rect(0, 0, 750, 1334));

    EXPECT_EQ(WindowFit::toPoints({375, 667}, points, {750, 1334}), ui::Point(187.5, 333.5));
    ui::Point corner = WindowFit::toPoints({231, 0}, points, {800, 600});
    EXPECT_NEAR(corner.x, 0, 1e-9);
    EXPECT_NEAR(corner.y, 0, 1e-9);
    ui::Point far = WindowFit::toPoints({231 + 337, 600}, points, {800, 600});
    EXPECT_NEAR(far.x, 375, 1e-9);
    EXPECT_NEAR(far.y, 667, 1e-9);
    EXPECT_LT(WindowFit::toPoints({100, 300}, points, {800, 600}).x, 0) << "on the bar beside the screen";
}

// The window front end on SDL's dummy video driver: a 1024 x 768 display, no real window.
class WindowFrontEndTest : public AppFixture {
protected:
    WindowFrontEndTest() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    struct Screen : ui::ViewController {
        std::shared_ptr<ui::Button> button;
        int taps = 0;
        void viewDidLoad() override {
            view()->setBackgroundColor(ui::Color::whiteColor());
            button = ui::Button::create(ui::Rect(100, 500, 120, 60), ui::ButtonType::custom);
            button->setTitle("Tap me");
            button->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::touchUpInside);
            view()->addSubview(button);
        }
    };

    // A press and release of the left button at a window position, then one frame's turn.
    void click(WindowFrontEnd& front, int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        front.frame();
    }

    // The left button pressed at one window position, moved in steps to another and released,
    // then one frame's turn.
    void drag(WindowFrontEnd& front, ui::Point from, ui::Point to) {
        auto button = [](Uint32 type, ui::Point at) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            SDL_PushEvent(&e);
        };
        button(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= 6; ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(from.x + (to.x - from.x) * i / 6);
            e.motion.y = static_cast<Sint32>(from.y + (to.y - from.y) * i / 6);
            SDL_PushEvent(&e);
        }
        button(SDL_MOUSEBUTTONUP, to);
        front.frame();
    }

    // The colour of a drawable pixel after the last frame.
    Uint32 pixelAt(int x, int y) {
        Uint32 pixel = 0;
        SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        return pixel & 0xFFFFFF;
    }

    SDL_Renderer* renderer = nullptr;
};

TEST_F(WindowFrontEndTest, TheWindowFitsTheDisplayPresentsTheScreenScaledAndMapsTheMouseBackToPoints) {
    auto screen = std::make_shared<Screen>();
    showRoot(screen);
    SimOptions options;
    options.scale = 2;
    WindowFrontEnd front(automation(), options);
    ASSERT_TRUE(front.open()) << front.error();
    SDL_Window* window = front.sdlWindow();
    renderer = SDL_GetRenderer(window);

    // 375 x 667 points at scale 2 is 1334 pixels high: on a 768-high display the window is smaller.
    ui::Size size = front.windowSize();
    EXPECT_LE(size.height, 768 - WindowFit::kDisplayMargin);
    EXPECT_NEAR(size.width / size.height, 375.0 / 667.0, 0.005);
    ui::Rect whole = front.presentRect();
    EXPECT_NEAR(whole.width(), size.width, 1);
    EXPECT_NEAR(whole.height(), size.height, 1);

    // The button's centre (160, 530 points), through the window's scale.
    const double k = size.height / 667;
    click(front, int(160 * k), int(530 * k));
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(pixelAt(int(20 * k), int(200 * k)), 0xFFFFFFu) << "the white screen fills the window";

    // Resized wide, the screen stays in proportion with bars beside it, and clicks still land.
    SDL_SetWindowSize(window, 900, 500);
    front.frame();
    ui::Rect placed = front.presentRect();
    EXPECT_EQ(placed.height(), 500);
    EXPECT_NEAR(placed.width(), 500 * 375.0 / 667.0, 1);
    EXPECT_NEAR(placed.midX(), 450, 1);
    EXPECT_EQ(pixelAt(10, 250), 0u) << "a bar beside the screen";
    EXPECT_EQ(pixelAt(int(placed.x() + 20), 250), 0xFFFFFFu);
    const double k2 = placed.height() / 667;
    click(front, int(placed.x() + 160 * k2), int(530 * k2));
    EXPECT_EQ(screen->taps, 2);
    click(front, 10, int(530 * k2));  // on the bar: the finger lands off the screen
    EXPECT_EQ(screen->taps, 2);
}

// A snapshot renders the window too; the frame after it must still bring the change on screen.
TEST_F(WindowFrontEndTest, AChangeShowsInTheWindowAfterASnapshotCommand) {
    auto screen = std::make_shared<Screen>();
    showRoot(screen);
    SimOptions options;
    options.scale = 2;  // the snapshot's scale too
    WindowFrontEnd front(automation(), options);
    ASSERT_TRUE(front.open()) << front.error();
    renderer = SDL_GetRenderer(front.sdlWindow());
    front.frame();
    const double k = front.windowSize().height / 667;
    ASSERT_EQ(pixelAt(int(20 * k), int(200 * k)), 0xFFFFFFu);

    screen->view()->setBackgroundColor(ui::Color::rgba(0, 0, 1));
    front.runCommand("snapshot " + (data().path() / "shot.png").string());
    front.frame();
    EXPECT_EQ(pixelAt(int(20 * k), int(200 * k)), 0x0000FFu);
}

TEST_F(WindowFrontEndTest, TheMouseWheelTurnsTheDateWheelUnderThePointer) {
    auto screen = ui::ViewController::create();
    auto picker = ui::DatePicker::create(ui::Rect(0, 100, 320, 216));
    picker->setDatePickerMode(ui::DatePickerMode::date);
    picker->setDate(100 * 86400.0 + 3600);
    screen->view()->addSubview(picker);
    showRoot(screen);
    SimOptions options;
    WindowFrontEnd front(automation(), options);
    ASSERT_TRUE(front.open()) << front.error();
    const double k = front.windowSize().height / ui::Screen::main().size().height;

    struct Step {
        const char* name;
        double y;
        int notches;
        double days;
    } steps[] = {
        {"away from the person: earlier days", 200, 2, 98},
        {"towards the person: later days", 200, -1, 99},
        {"outside the wheel: nothing", 400, 3, 99},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.name);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = s.notches;
        e.wheel.mouseX = static_cast<Sint32>(160 * k);
        e.wheel.mouseY = static_cast<Sint32>(s.y * k);
        SDL_PushEvent(&e);
        front.frame();
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_EQ(picker->date(), s.days * 86400 + 3600);
    }

    // The mouse as a finger: pressed on the wheel, moved down two rows, released.
    drag(front, {160 * k, 208 * k}, {160 * k, (208 + 2 * ui::DatePicker::kRowHeight) * k});
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(picker->date(), 97 * 86400 + 3600);
}

// The keys drawn on the phone's screen take clicks, as on any phone simulator; the computer's
// keyboard types too.
TEST_F(WindowFrontEndTest, ClicksOnTheDrawnKeysTypeIntoTheField) {
    auto screen = ui::ViewController::create();
    auto digits = ui::TextField::create(ui::Rect(20, 100, 300, 30));
    digits->setKeyboardType(ui::KeyboardType::numberPad);
    auto words = ui::TextField::create(ui::Rect(20, 150, 300, 30));
    screen->view()->addSubview(digits);
    screen->view()->addSubview(words);
    showRoot(screen);
    WindowFrontEnd front(automation(), SimOptions{});
    ASSERT_TRUE(front.open()) << front.error();
    const double k = front.windowSize().height / ui::Screen::main().size().height;

    struct Case {
        const char* name;
        std::shared_ptr<ui::TextField> field;
        std::vector<std::string> keys;
        std::string typed;
    };
    const Case cases[] = {
        {"number pad", digits, {"1", "3", "\u2190", "0", "9"}, "109"},
        {"text keyboard", words, {"\u2191", "h", "i", "space", "123", "4", "ABC", "m", "return"}, "Hi 4m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(front, int((c.field->frame().midX()) * k), int(c.field->frame().midY() * k));
        ASSERT_TRUE(Succeeded(idle()));
        ASSERT_TRUE(c.field->isEditing());
        for (const auto& title : c.keys) {
            auto& keyboard = ui::Keyboard::shared();
            ui::Rect key;
            for (const auto& candidate : keyboard.keys()->layout(keyboard.keysFrame()))
                if (candidate.title == title) key = candidate.frame;
            ASSERT_FALSE(key.isEmpty()) << title;
            click(front, int(key.midX() * k), int(key.midY() * k));
        }
        EXPECT_EQ(c.field->text(), c.typed);
    }
    // The computer's keyboard still types into the field being edited.
    click(front, int(digits->frame().midX() * k), int(digits->frame().midY() * k));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "7");
    SDL_PushEvent(&text);
    front.frame();
    EXPECT_EQ(digits->text(), "1097");
}

// A mouse cannot pinch: with Alt held a drag is two fingers mirrored about the screen's centre,
// which zoom the picture browser's page.
TEST_F(WindowFrontEndTest, AnAltDragPinchesThePictureBrowsersZoom) {
    auto png = ui::Image::solid({120, 90}, 0xFF3366CCu)->pngData();
    server().on("GET", "/Image/shop/a.png",
                StubServer::Reply::text(std::string(png.begin(), png.end()), 200, "image/png"));
    auto host = ui::ViewController::create();
    showRoot(host);
    auto item = WYNBrowseModel::create();
    item->setBigImageUrl(server().url("/Image/shop/a.png"));
    auto browser = WYNBrowseView::create({item}, 0);
    host->view()->addSubview(browser);
    ASSERT_TRUE(Succeeded(idle()));
    auto page = std::dynamic_pointer_cast<WYNBrowseCollectionViewCell>(
        browser->collectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_TRUE(page);
    auto zoom = page->zoomScrollView();

    WindowFrontEnd front(automation(), SimOptions{});
    ASSERT_TRUE(front.open()) << front.error();
    const ui::Size size = ui::Screen::main().size();
    const double k = front.windowSize().height / size.height;
    const ui::Point centre{size.width / 2 * k, size.height / 2 * k};
    auto fromCentre = [&](double dx, double dy) { return ui::Point{centre.x + dx * k, centre.y + dy * k}; };

    SDL_SetModState(KMOD_LALT);
    // Fingers 80 points apart, one either side of the centre, drawn apart to 240: three times.
    drag(front, fromCentre(40, 0), fromCentre(120, 0));
    EXPECT_NEAR(zoom->zoomScale(), 3, 0.1);
    // Together again, to half the distance.
    drag(front, fromCentre(0, 120), fromCentre(0, 60));
    EXPECT_NEAR(zoom->zoomScale(), 1.5, 0.1);
    // While Alt is held the two fingers show as grey dots over the (blue) picture.
    renderer = SDL_GetRenderer(front.sdlWindow());
    const ui::Point other = fromCentre(0, -60);
    EXPECT_NE(pixelAt(int(other.x), int(other.y)), 0x3366CCu);
    SDL_SetModState(KMOD_NONE);
    SDL_Event away{};
    away.type = SDL_MOUSEMOTION;
    away.motion.x = static_cast<Sint32>(centre.x);
    away.motion.y = static_cast<Sint32>(centre.y + 60 * k);
    SDL_PushEvent(&away);
    front.frame();
    EXPECT_EQ(pixelAt(int(other.x), int(other.y)), 0x3366CCu) << "gone with Alt";
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(browser->superview()) << "a pinch is no tap: the browser stays open";

    // Without Alt the same drag is one finger: no zoom, and no tap either, so the browser stays.
    drag(front, fromCentre(0, 60), fromCentre(0, 120));
    EXPECT_NEAR(zoom->zoomScale(), 1.5, 0.1);
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(browser->superview()) << "a drag is no tap";
}

}  // namespace
