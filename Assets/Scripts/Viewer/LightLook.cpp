#include "Scripts/Viewer/LightLook.h"

#include "engine/graphics/Camera3D.h"
#include "engine/ui/Animator.h"

namespace tailor {

void LightLook::Apply() {
  Animator* a = anim.Get();
  Camera3D* c = camera.Get();
  if (!a || !c) return;
  const int dark = a->GetBool("dark") ? 1 : 0;
  if (dark == shown_) return;  // setting the same look again would only cost a redraw check
  c->SetLook(dark ? Look3D::Dark : Look3D::Light);
  shown_ = dark;
}

}  // namespace tailor
