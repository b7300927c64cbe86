#pragma once
// The screen: renders the active scene into the screen buffer once per frame and hands the
// pixels to the window or to a screenshot.
#include <string>

#include "engine/graphics/Texture.h"

namespace tailor {

class Presenter {
 public:
  static void Init(int width, int height);
  // Renders the active scene; true when any pixel changed since the last call.
  static bool RenderFrame();
  // The screen as straight RGBA, rows bottom-up (the texture stays owned by the presenter).
  static const Texture& Screen();
  static bool WriteScreenshot(const std::string& path, std::string* error = nullptr);
  static void Shutdown();
};

}  // namespace tailor
