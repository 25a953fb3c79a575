#include "platform/ui/Renderer.h"

#include "platform/ui/View.h"

namespace ui {

namespace {
Renderer::OverlayDrawer statusBarDrawer;
bool drawsKeyboard = true;
}  // namespace

std::shared_ptr<Surface> Renderer::render(View&, double) { return nullptr; }
void Renderer::renderInto(View&, Painter&) {}
bool Renderer::renderToPNG(View&, const std::string&, double) { return false; }
void Renderer::setStatusBarDrawer(OverlayDrawer drawer) { statusBarDrawer = std::move(drawer); }
void Renderer::setDrawsKeyboard(bool on) { drawsKeyboard = on; }
void Renderer::drawView(View&, Painter&, double) {}
void Renderer::drawKeyboard(Painter&, const Rect&) {}

}  // namespace ui
