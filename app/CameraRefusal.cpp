/*
 * The alert shows only when camera access is restricted or denied on system version 8 or later. An
 * undetermined or granted status, or an older system, returns false with no alert.
 */
#include "app/CameraRefusal.h"

#include "platform/services/CameraAuthorization.h"
#include "platform/ui/Device.h"
#include "platform/ui/StyledAlert.h"

bool CameraRefusal::alertIfRefused(const std::shared_ptr<ui::View>& view) {
    using Status = services::CameraAuthorization::Status;
    auto status = services::CameraAuthorization::status();
    if (status != Status::restricted && status != Status::denied) return false;
    if (ui::Device::current().systemVersionFloat() < 8) return false;
    ui::StyledAlert::show(view, ui::StyledAlertStyle::error, "无法使用相机", "请在\"设置-隐私-相机\"中允许访问相机", "",
                          "我知道了");
    return true;
}
