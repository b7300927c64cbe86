/*
 * Renders the active scene into one shared render target and works out, from the target's version
 * numbers, what the window must show again. The render phase draws and keeps its answer for
 * FrameChanged, while damage adds up over frames until ClearDamage, so a rect not shown yet is not
 * lost. Init gives the screen its real size; a target asked for before that is 1x1.
 */
#include "engine/host/Presenter.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/graphics/Rasterizer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/io/ImageCodec.h"
#include "engine/ui/UIRenderer.h"

namespace tailor {

namespace {
std::unique_ptr<RenderTarget> g_screen;
uint64_t g_presentedVersion = 0;
bool g_changed = false;
ScreenDamage g_damage;
}  // namespace

void Presenter::Init(int width, int height) {
  g_screen = std::make_unique<RenderTarget>(width, height);
  g_screen->Clear(UIRenderer::screenClearColor);
  g_presentedVersion = 0;
  g_damage.Clear();
}

RenderTarget& Presenter::ScreenTarget() {
  if (!g_screen) Init(1, 1);
  return *g_screen;
}

bool Presenter::RenderFrame() {
  RenderTarget& screen = ScreenTarget();
  // Taken before drawing: if it already differs from the presented version, something wrote to the
  // target between frames, and the whole screen counts as damaged.
  const uint64_t before = screen.Version();
  if (Scene* s = SceneManager::GetActiveScene()) UIRenderer::RenderScene(*s, screen);
  const bool changed = screen.Version() != g_presentedVersion;
  if (changed) {
    // The rasterizer names what it redrew; a write it did not make could be anywhere.
    if (before == g_presentedVersion && screen.Version() != before) {
      for (const RectInt& r : Rasterizer::LastDirty(screen)) g_damage.Add(r);
    } else {
      g_damage.Add({0, 0, screen.Width(), screen.Height()});
    }
  }
  g_presentedVersion = screen.Version();
  return changed;
}

void Presenter::RenderPhase() { g_changed = RenderFrame(); }
bool Presenter::FrameChanged() { return g_changed; }

const ScreenDamage& Presenter::Damage() { return g_damage; }
void Presenter::ClearDamage() { g_damage.Clear(); }

TexturePtr Presenter::Snapshot() { return ScreenTarget().ToTexture(); }

bool Presenter::WriteScreenshot(const std::string& path, std::string* error) {
  TexturePtr shot = Snapshot();
  return ImageCodec::WritePngFile(*shot, path, error);
}

void Presenter::Shutdown() {
  g_screen.reset();
  g_damage.Clear();
}

}  // namespace tailor
