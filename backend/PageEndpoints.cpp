/*
 * Serves fixed HTML pages from kPages. newsPage looks a page up by number, render wraps its title,
 * body and share text into a full document, and the route takes the number from the path.
 */
#include "backend/PageEndpoints.h"

#include <httplib.h>

namespace {

struct NewsPage {
    int number;
    const char* title;
    const char* shareText;  // "share title|share text"
    const char* body;
};

const NewsPage kPages[] = {
    {11, "Morvela商户协议", "Morvela商户协议|加入Morvela,让更多会员走进您的店铺",
     "<p>欢迎您注册成为Morvela平台商户。注册前请仔细阅读本协议。</p>"
     "<h2>一、服务内容</h2><p>Morvela为商户提供订单管理、会员推广、店铺钱包等服务。</p>"
     "<h2>二、商户义务</h2><p>商户应保证所填写的店铺信息真实有效,并妥善保管登录密码与提现密码。</p>"
     "<h2>三、费用与结算</h2><p>平台按分成规则收取服务费,结算款项进入店铺钱包,可申请提现。</p>"
     "<h2>四、其他</h2><p>本协议自商户完成注册之日起生效。</p>"},
    {13, "分成规则", "Morvela分成规则|推广会员到店消费,商户与平台共享收益",
     "<p>1. 会员通过Morvela下单并到店核销后,订单金额扣除平台服务费后计入店铺钱包。</p>"
     "<p>2. 商户推广的会员在平台任意店铺消费,商户可获得相应奖励。</p>"
     "<p>3. 奖励与服务费明细可在店铺钱包的记录中查看。</p>"},
};

// The title appears both in <title> and <h1>; the share text travels in a hidden div.
std::string render(const NewsPage& page) {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
           page.title + "</title></head><body><h1>" + page.title + "</h1>" + page.body +
           "<div id=\"sharetext\" style=\"display:none\">" + page.shareText + "</div></body></html>";
}

}  // namespace

std::optional<std::string> PageEndpoints::newsPage(int number) {
    for (const auto& page : kPages)
        if (page.number == number) return render(page);
    return std::nullopt;
}

void PageEndpoints::install(httplib::Server& server, BackendContext&) {
    // \d{1,4} keeps stoi far inside int range; "0011" reaches page 11.
    server.Get(R"(/api/KXShopNews/(\d{1,4}))", [](const httplib::Request& req, httplib::Response& res) {
        auto html = newsPage(std::stoi(req.matches[1]));
        // An unknown number gets status 404 with an empty body.
        if (!html) {
            res.status = 404;
            return;
        }
        res.set_content(*html, "text/html; charset=utf-8");
    });
}
