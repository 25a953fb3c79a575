#include "platform/base/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowHarness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

bool isLine(const View& v) {
    return !v.isHidden() && v.className() == "View" && v.frame().height() > 0 && v.frame().height() < 1;
}

class AlertControllerTest : public WindowHarness {
protected:
    // The picture sheet of the home screen.
    std::shared_ptr<AlertController> pictureSheet(std::vector<std::string>& picked) {
        auto sheet = AlertController::create("上传图片", "", AlertControllerStyle::actionSheet);
        sheet->addAction(AlertAction::create("取消", AlertActionStyle::cancel));
        for (auto t : {"打开相机", "打开相册", "打开图库"})
            sheet->addAction(AlertAction::create(t, AlertActionStyle::defaultStyle,
                                                 [&picked](AlertAction& a) { picked.push_back(a.title()); }));
        return sheet;
    }
};

TEST_F(AlertControllerTest, SheetShowsCancelAtTheBottomAndLeavesThePresenterShowing) {
    std::vector<std::string> picked;
    auto sheet = pictureSheet(picked);
    screen->presentViewController(sheet, true);
    base::RunLoop::main().runFor(0.5);
    EXPECT_TRUE(screen->isAppeared());  // an over-full-screen presentation
    sheet->view()->layoutIfNeeded();
    auto order = sheet->displayOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back()->title(), "取消");
    auto cancel = sheet->buttonForAction(*order.back());
    auto gallery = sheet->buttonForAction(*order[2]);
    Rect cancelInWindow = cancel->convertRectTo(cancel->bounds(), nullptr);
    Rect galleryInWindow = gallery->convertRectTo(gallery->bounds(), nullptr);
    EXPECT_GT(cancelInWindow.y(), galleryInWindow.y());
    EXPECT_NEAR(cancelInWindow.maxY(), 657, 1);
    EXPECT_EQ(window->hitTest(Point{cancelInWindow.midX(), cancelInWindow.midY()}), cancel);
    // A hairline over each row (the first row under the title too); cancel stands apart.
    EXPECT_NE(cancel->superview(), gallery->superview());
    std::vector<double> lines;
    for (auto& v : gallery->superview()->subviews())
        if (isLine(*v)) lines.push_back(v->frame().y());
    auto camera = sheet->buttonForAction(*order[0]);
    EXPECT_EQ(lines, (std::vector<double>{camera->frame().y(), sheet->buttonForAction(*order[1])->frame().y(),
                                          gallery->frame().y()}));

    // Without a title the first row has nothing above it.
    auto plain = AlertController::create("", "", AlertControllerStyle::actionSheet);
    for (auto t : {"拍照", "从手机选择"}) plain->addAction(AlertAction::create(t, AlertActionStyle::defaultStyle));
    plain->addAction(AlertAction::create("取消", AlertActionStyle::cancel));
    plain->loadViewIfNeeded();
    plain->view()->layoutIfNeeded();
    int shown = 0;
    for (auto& v : plain->buttonForAction(*plain->actions()[0])->superview()->subviews())
        if (isLine(*v)) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(AlertControllerTest, HandlerRunsAfterTheSheetHasGoneSoItCanPresent) {
    std::vector<std::string> picked;
    auto sheet = pictureSheet(picked);
    std::shared_ptr<ViewController> picker = ViewController::create();
    sheet->addAction(AlertAction::create("相册", AlertActionStyle::defaultStyle, [&](AlertAction&) {
        screen->presentViewController(picker, true);
    }));
    screen->presentViewController(sheet, true);
    base::RunLoop::main().runFor(0.5);
    tap(sheet->buttonForAction(*sheet->actions()[4]));
    EXPECT_EQ(screen->presentedViewController(), sheet);  // still going away
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(screen->presentedViewController(), picker);

    picker->dismissViewController(false);
    base::RunLoop::main().runFor(0.5);
    auto again = pictureSheet(picked);
    screen->presentViewController(again, false);
    base::RunLoop::main().runFor(0.5);
    tap(again->buttonForAction(*again->actions()[2]));
    tap(again->buttonForAction(*again->actions()[3]));  // a second tap while leaving counts for nothing
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(picked, std::vector<std::string>{"打开相册"});
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(AlertControllerTest, TapOutsideIsTheCancelAction) {
    std::vector<std::string> picked;
    int cancelled = 0;
    auto sheet = AlertController::create("", "", AlertControllerStyle::actionSheet);
    sheet->addAction(AlertAction::create("拍照", AlertActionStyle::defaultStyle));
    sheet->addAction(AlertAction::create("取消", AlertActionStyle::cancel, [&](AlertAction&) { ++cancelled; }));
    screen->presentViewController(sheet, false);
    base::RunLoop::main().runFor(0.5);
    auto hit = window->hitTest(Point{187, 100});
    ASSERT_EQ(hit, sheet->view());
    tap(hit);
    base::RunLoop::main().runFor(0.5);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

}  // namespace
