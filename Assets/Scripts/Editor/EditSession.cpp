#include "Scripts/Editor/EditSession.h"

#include "Scripts/Common/Extensions.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace tailor {

void EditSession::Update() {
  ShadowEffectManager.Shadow_AnimatorManager(isActiveShadow);
  ShadowEffectManager.ChangeBlendShadowButton(isActiveShadow);
  // The shading button's fade moves on its own until it reaches its end.
  if (ShadowEffectManager.blend != (isActiveShadow ? 1.0f : 0.0f)) Engine::RequestFrame();
}

void EditSession::BorderVisibleManager(bool isVisible) {
  for (size_t j = 0; j < borderPartsCharater.size(); ++j) {
    const bool arm = j == 1 || j == 2, leg = j == 3 || j == 4;
    if (NumberCategory == 0 && leg) continue;
    if (NumberCategory == 1 && arm) continue;
    if (NumberCategory != 0 && NumberCategory != 1 && (arm || leg)) continue;
    // Only the alpha: the outlines keep the colour the scene gives them, which reads on the stage.
    if (Image* outline = borderPartsCharater[j] ? borderPartsCharater[j]->GetComponent<Image>() : nullptr)
      Extensions::SetAlphaColor(outline, isVisible ? 1.0f : 0.0f);
  }
}

void EditSession::ReleaseDesignImages() {
  firstLoadedImage.reset();
  backLoadedImage.reset();
  secondLoadedImage.reset();
  maskLoadedImage.reset();
}

void EditSession::DumpFields(DumpWriter& w) const {
  w.Field("NumberCategory", NumberCategory);
  w.Field("numberTypeEditor", numberTypeEditor);
  w.Field("isActiveShadow", isActiveShadow);
  w.Field("hasDesignMask", static_cast<bool>(maskLoadedImage));
}

}  // namespace tailor
