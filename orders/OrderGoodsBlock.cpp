/*
 * Lays out an order's goods block in two steps. measure sizes the wrapped name and the one-line
 * stage text for the main screen, and build places the views in a cell's content from those sizes,
 * so measure must run first and its Metrics be handed to build. Every position below the name is
 * offset by the name height and the stage height, which keeps the drawn block in step with
 * Metrics::rowHeight. total gives the amount printed on the total line.
 */
#include "orders/OrderGoodsBlock.h"

#include "app/AttributString.h"
#include "net/Address.h"
#include "net/DicModel.h"
#include "platform/base/Format.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kFontSize = 14;
constexpr double kStageFontSize = 12;

// Makes a system-font label in the given frame and adds it to content; the returned handle is used
// to set its text and style afterwards.
std::shared_ptr<ui::Label> addLabel(ui::View& content, ui::Rect frame, double fontSize) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    content.addSubview(label);
    return label;
}

// "合计:" / "优惠券:" with the red amount part.
void setTwoPart(ui::Label& label, const std::string& first, const std::string& second) {
    // The label is captured by reference, and the callback sets on it whatever attributed text
    // AttributString builds from the two parts.
    AttributString::NSString(first, second, kFontSize, ui::Color::redColor(),
                             [&label](ui::AttributedString& text) { label.setAttributedText(text); });
}

}  // namespace

OrderGoodsBlock::Metrics OrderGoodsBlock::measure(const Goods& goods) {
    Metrics metrics;
    double width = ui::Screen::main().size().width;
    // An empty text still takes its line: a block without a record must not fold the
    // quantity over the price.
    auto measured = [](const std::optional<std::string>& text) {
        // value_or covers the unset case before *text is read; a set but empty string is also
        // measured as one space.
        return text.value_or("").empty() ? std::string(" ") : *text;
    };
    // The name is wrapped at half the screen width, the same width build gives the name label;
    // only the height is kept.
    DicModel::NSString(measured(goods.name), kFontSize, width / 2,
                       [&metrics](double, double height) { metrics.nameHeight = height; });
    const bool noStage = goods.stageInfo.value_or("").empty();
    // Without a stage text the width becomes 0, so build's stage label is 2 points wide, while the
    // one-space height still keeps its line in the row.
    DicModel::NSString(measured(goods.stageInfo), kStageFontSize,
                       [&metrics, noStage](double w, double h) { metrics.stageSize = ui::Size{noStage ? 0 : w, h}; });
    return metrics;
}

int64_t OrderGoodsBlock::total(const Goods& goods) {
    // Example: price 30, count 3, coupon 10 gives 30 × 3 - 10 = 80; a coupon larger than price
    // times count gives a negative total.
    return static_cast<int64_t>(goods.price) * goods.count - goods.coupon;
}

void OrderGoodsBlock::build(ui::View& content, const Goods& goods, const Metrics& metrics, TotalStyle style) {
    auto size = ui::Screen::main().size();
    const double W = size.width, H = size.height;
    const double n = metrics.nameHeight;
    const ui::Size s = metrics.stageSize;

    // The picture's height covers the name, the stage and 18 points of gaps; e.g. name 17 and
    // stage 15 make it 50 high, with its top at 20.
    auto picture = ui::ImageView::create(ui::Rect(5, 20, W / 4, n + s.height + 18));
    picture->setContentMode(ui::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    content.addSubview(picture);
    // No path, no picture: the bare back-office address is no image.
    if (goods.picture.value_or("").empty())
        picture->setImage(ui::Image::named(kPlaceholder));
    else
        services::ImageLoader::shared().setImage(picture, Address::backOffice(*goods.picture),
                                                 ui::Image::named(kPlaceholder));

    // The name, stage and divider follow the picture's right edge.
    const double textX = picture->frame().width() + 10;
    auto name = addLabel(content, ui::Rect(textX, 10, W / 2, n + 2), kFontSize);
    name->setText(goods.name.value_or(""));
    name->setNumberOfLines(0);
    name->setTag(kNameTag);

    auto stage = addLabel(content, ui::Rect(textX, n + 19, s.width + 2, s.height), kStageFontSize);
    stage->setText(goods.stageInfo.value_or(""));
    stage->setTextColor(ui::Color::gray());

    // The divider sits 8 points under the stage label's bottom (n + 19 + stage height) and runs to
    // 15 points short of three quarters of the width.
    auto divider = ui::View::create(ui::Rect(textX, n + s.height + 27, 0.75 * W - 15, 1));
    divider->setBackgroundColor(ui::Color::rgb255(222, 222, 222));
    content.addSubview(divider);

    // The price box starts at mid-screen and ends 10 points from the right edge, a 45th of the
    // screen height tall, so the right-aligned amount ends there.
    auto price = addLabel(content, ui::Rect(W / 2, 10, W / 2 - 10, H / 45), kFontSize);
    price->setText(base::stringWithFormat("¥%d", goods.price));
    price->setTextAlignment(ui::TextAlignment::right);
    price->setTextColor(ui::Color::redColor());

    auto count = addLabel(content, ui::Rect(W - 30, 30, 30, s.height), 11);
    count->setText(base::stringWithFormat("X %d", goods.count));
    count->setTextColor(ui::Color::gray());

    // The coupon and total lines share this y, 4 points above the divider's y.
    const double amountsY = n + s.height + 23;
    auto coupon = addLabel(content, ui::Rect(W / 4 + 25, amountsY, W / 3 + 20, 40), kFontSize);
    setTwoPart(*coupon, "优惠券:", base::stringWithFormat(" -¥%d", goods.coupon));

    // The list's box covers the last 90 points of the width; the detail's ends 5 points from the
    // edge and is right-aligned below.
    ui::Rect totalFrame = style == TotalStyle::list ? ui::Rect(W - 90, amountsY, 90, 40)
                                                    : ui::Rect(W - 105, amountsY, 100, 40);
    auto totalLabel = addLabel(content, totalFrame, kFontSize);
    setTwoPart(*totalLabel, "合计:", base::stringWithFormat(" ¥%d", static_cast<long long>(total(goods))));
    if (style == TotalStyle::detail) totalLabel->setTextAlignment(ui::TextAlignment::right);
}
