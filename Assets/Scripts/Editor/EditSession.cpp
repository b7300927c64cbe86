#include "Scripts/Editor/EditSession.h"

#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace tailor {

namespace {

// The torso touch areas are this much larger than the torso images they cover.
constexpr float kTriggerScale = 1.56f;
// Where the extra limb images of the kinds not being edited are parked.
constexpr Vector2 kAdditionalParked{0, 270};

template <typename T>
T* At(const std::vector<Ref<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}

void SetActive(GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

void SetHeight(GameObject* go, float h) {
  if (go) go->rectTransform()->SetHeight(h);
}

float Height(GameObject* go) { return go ? go->rectTransform()->size().y : 0; }

void SetAnchored(GameObject* go, Vector2 p) {
  if (go) go->rectTransform()->SetAnchoredPosition(p);
}

}  // namespace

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

void EditSession::FitToDesign(int k, TextureMaker* tm) {
  // An overlay that did not arrive is not drawn: an image without a picture would be a white
  // sheet over the paint that the saved file has.
  for (const auto& img : legsPreviewMask)
    if (Image* i = img.Get()) {
      i->sprite = secondLoadedImage;
      i->SetEnabled(secondLoadedImage != nullptr);
      i->gameObject()->SetActive(k == 1);
    }
  for (const auto& img : handsPreviewMask)
    if (Image* i = img.Get()) {
      i->sprite = secondLoadedImage;
      i->SetEnabled(secondLoadedImage != nullptr);
      i->gameObject()->SetActive(k != 1);
    }

  for (int j = 1; j <= 4; ++j) {
    Image* outline = At(borderPartsCharater, j) ? At(borderPartsCharater, j)->GetComponent<Image>() : nullptr;
    const bool ofKind = j <= 2 ? k == 0 : k == 1;
    if (outline) Extensions::SetAlphaColor(outline, ofKind ? 1.0f : 0.3f);
  }

  if (Image* body = bodyPreviewMask.Get()) {
    body->sprite = firstLoadedImage;
    body->SetEnabled(firstLoadedImage != nullptr);
    body->gameObject()->SetActive(true);
  }

  std::pair<float, float> sizes{256.0f, 256.0f};
  if (tm) tm->maskTexture = maskLoadedImage;
  if (maskLoadedImage) {
    sizes = Extensions::SetSizeVerticalBody(maskLoadedImage);
  } else {
    // Without a mask there are no markers to read: the editor takes the sizes of a design
    // whose mask has none.
    Log::Error("The design has no mask: the torso and limbs keep their full sizes");
  }
  const float T = sizes.first, L = sizes.second;
  if (tm) {
    for (TextureMaker::CharOptions* set : {&tm->charOptionsFront, &tm->charOptionsBack, &tm->charOptionsSide}) {
      SetHeight(At(set->PartsBody, 1), T);
      SetHeight(At(set->PartsBody, 0), 256 - T);
    }
    SetHeight(At(bodyTriggers, 0), kTriggerScale * Height(At(tm->charOptionsFront.PartsBody, 0)));
    SetHeight(At(bodyTriggers, 1), kTriggerScale * Height(At(tm->charOptionsFront.PartsBody, 1)));
  }

  for (auto* list : {&RawImgAdditionalTexFront, &RawImgAdditionalTexBack, &RawImgAdditionalTexSide})
    for (size_t i = 0; i < list->size(); ++i)
      SetAnchored((*list)[i].Get(), static_cast<int>(i) == k ? Vector2{0, L} : kAdditionalParked);

  if (k == 0 || k == 1) {
    const auto& shown = k == 0 ? handleFromBodyTriggersHands : handleFromBodyTriggersLegs;
    const auto& hidden = k == 0 ? handleFromBodyTriggersLegs : handleFromBodyTriggersHands;
    for (size_t i = 0; i < shown.size(); ++i) {
      SetAnchored(shown[i].Get(), {0, L * kTriggerScale});
      SetActive(shown[i].Get(), true);
      SetActive(At(hidden, static_cast<int>(i)), false);
    }
  }
}

void EditSession::FitToTShirt(TextureMaker* tm) {
  for (size_t j = 1; j < borderPartsCharater.size(); ++j)
    if (Image* outline = borderPartsCharater[j] ? borderPartsCharater[j]->GetComponent<Image>() : nullptr)
      Extensions::SetAlphaColor(outline, 0.35f);

  for (auto* list : {&handleFromBodyTriggersHands, &handleFromBodyTriggersLegs})
    for (const auto& h : *list) SetAnchored(h.Get(), {0, 30});
  for (auto* list : {&RawImgAdditionalTexFront, &RawImgAdditionalTexBack, &RawImgAdditionalTexSide})
    for (const auto& r : *list) SetAnchored(r.Get(), kAdditionalParked);

  if (tm) {
    // The side view has no T-shirt.
    for (TextureMaker::CharOptions* set : {&tm->charOptionsFront, &tm->charOptionsBack}) {
      SetHeight(At(set->PartsBody, 1), 256);
      SetHeight(At(set->PartsBody, 0), 0);
    }
    SetHeight(At(bodyTriggers, 0), kTriggerScale * Height(At(tm->charOptionsFront.PartsBody, 0)));
    SetHeight(At(bodyTriggers, 1), kTriggerScale * Height(At(tm->charOptionsFront.PartsBody, 1)));
  }
}

void EditSession::DumpFields(DumpWriter& w) const {
  w.Field("NumberCategory", NumberCategory);
  w.Field("numberTypeEditor", numberTypeEditor);
  w.Field("isActiveShadow", isActiveShadow);
  w.Field("hasDesignMask", static_cast<bool>(maskLoadedImage));
}

}  // namespace tailor
