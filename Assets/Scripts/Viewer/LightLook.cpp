/*
 * Compares the animator's flag with the look last applied and touches the camera, backdrop and
 * texts only when they differ.
 */
#include "Scripts/Viewer/LightLook.h"

#include "engine/graphics/Camera3D.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tailor {

void LightLook::Apply() {
  Animator* a = anim.Get();
  Camera3D* c = camera.Get();
  if (!a || !c) return;
  const int dark = a->GetBool("dark") ? 1 : 0;
  if (dark == shown_) return;  // setting the same look again would only cost a redraw check
  c->SetLook(dark ? Look3D::Dark : Look3D::Light);
  if (Image* b = backdrop.Get()) b->color = c->backgroundColor;
  const Color ink = dark ? Color{0.93f, 0.94f, 0.96f, 1} : Color{0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1};
  for (const Ref<Text>& t : texts)
    if (t) t->color = ink;
  // Not reached while the animator or camera is missing, so the look is tried again next frame.
  shown_ = dark;
}

}  // namespace tailor
