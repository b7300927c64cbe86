#include "engine/host/Presenter.h"

#include "engine/io/ImageCodec.h"

namespace tailor {

namespace {
TexturePtr g_screen;
bool g_fresh = true;
}  // namespace

void Presenter::Init(int width, int height) {
  g_screen = Texture::Create(width, height);
  for (int y = 0; y < height; ++y) {
    Color32* row = g_screen->Row(y);
    for (int x = 0; x < width; ++x) row[x] = {255, 255, 255, 255};
  }
  g_fresh = true;
}

bool Presenter::RenderFrame() {
  const bool changed = g_fresh;
  g_fresh = false;
  return changed;
}

const Texture& Presenter::Screen() {
  if (!g_screen) Init(1, 1);
  return *g_screen;
}

bool Presenter::WriteScreenshot(const std::string& path, std::string* error) {
  return ImageCodec::WritePngFile(Screen(), path, error);
}

void Presenter::Shutdown() { g_screen.reset(); }

}  // namespace tailor
