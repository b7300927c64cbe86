/*
 * Draws the active scene into one process-wide render target and detects change by comparing the
 * target's version number with the one seen at the previous frame. The target, that number and the
 * changed flag are file-level state shared by all callers.
 */
#include "engine/host/Presenter.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/UIRenderer.h"

namespace tailor {

namespace {
std::unique_ptr<RenderTarget> g_screen;
uint64_t g_presentedVersion = 0;
bool g_changed = false;
}  // namespace

void Presenter::Init(int width, int height) {
  g_screen = std::make_unique<RenderTarget>(width, height);
  g_screen->Clear(UIRenderer::screenClearColor);
  g_presentedVersion = 0;
}

RenderTarget& Presenter::ScreenTarget() {
  // A call before Init or after Shutdown gets a fresh 1x1 target instead of a null dereference;
  // Init replaces it with the real size.
  if (!g_screen) Init(1, 1);
  return *g_screen;
}

bool Presenter::RenderFrame() {
  RenderTarget& screen = ScreenTarget();
  if (Scene* s = SceneManager::GetActiveScene()) UIRenderer::RenderScene(*s, screen);
  const bool changed = screen.Version() != g_presentedVersion;
  g_presentedVersion = screen.Version();
  return changed;
}

void Presenter::RenderPhase() { g_changed = RenderFrame(); }
bool Presenter::FrameChanged() { return g_changed; }

TexturePtr Presenter::Snapshot() { return ScreenTarget().ToTexture(); }

bool Presenter::WriteScreenshot(const std::string& path, std::string* error) {
  TexturePtr shot = Snapshot();
  return ImageCodec::WritePngFile(*shot, path, error);
}

void Presenter::Shutdown() { g_screen.reset(); }

}  // namespace tailor
