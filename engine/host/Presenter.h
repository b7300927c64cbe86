#pragma once
// The screen: renders the active scene into the screen's render target once per frame and hands
// the pixels to the window or to a screenshot.
#include <string>

#include "engine/graphics/Texture.h"
#include "engine/host/WindowPresent.h"

namespace tailor {

class RenderTarget;

class Presenter {
 public:
  static void Init(int width, int height);
  // Renders the active scene; true when any pixel changed since the last call.
  static bool RenderFrame();
  // The frame's render phase: RenderFrame, remembering whether it changed the screen.
  static void RenderPhase();
  // Whether the last render phase changed any pixel (nothing new to present otherwise).
  static bool FrameChanged();
  static RenderTarget& ScreenTarget();
  // Every rect of the screen whose pixels changed since the last ClearDamage (or Init): what the
  // window has to show again.
  static const ScreenDamage& Damage();
  static void ClearDamage();
  // The screen as straight RGBA, rows bottom-up.
  static TexturePtr Snapshot();
  static bool WriteScreenshot(const std::string& path, std::string* error = nullptr);
  static void Shutdown();
};

}  // namespace tailor
