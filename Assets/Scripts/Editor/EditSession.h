#pragma once
// One edit session's state, owned by the editor: the clothing kind being edited and the tool in
// use, the design's downloaded images and its shading, and the parts of the editor's figure that
// an opening fits to the design (overlays, outlines, sticker parents, tap areas, extra limb
// images). A Component on the scene's main object: the scene builder hands it to the painter,
// the stickers, the crop window and the main screen's controller, which opens and closes it.
#include <vector>

#include "Scripts/Editor/LoadShadowEffect.h"
#include "engine/core/Component.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Image;
class TextureMaker;

class EditSession : public Component {
  TAILOR_COMPONENT(EditSession)
 public:
  // Runs the shading's per-frame steps.
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

  // The clothing kind: 0 shirt, 1 pants, 2 T-shirt.
  int NumberCategory = 0;
  // The tool in use: 0 painting, 1 stickers, 2 wrappers.
  int numberTypeEditor = 0;
  // The shading switch; the design's sheet and its overlays.
  bool isActiveShadow = false;
  LoadShadowEffect ShadowEffectManager;
  // The design being edited: torso overlays front and back, the limb overlay, and its mask.
  SpritePtr firstLoadedImage, backLoadedImage, secondLoadedImage;
  TexturePtr maskLoadedImage;

  // The figure's parts, set by the editor scene.
  std::vector<Ref<Image>> handTriggers, legTriggers;
  std::vector<Ref<GameObject>> borderPartsCharater;  // 0 torso, 1 and 2 the arms, 3 and 4 the legs
  std::vector<Ref<Image>> pivotRenderTextureFront, pivotRenderTextureBack;  // [0] shirts, [1] pants
  // The design's overlays in the editor: the torso's, and the legs' and the arms' (by limb).
  Ref<Image> bodyPreviewMask;
  std::vector<Ref<Image>> legsPreviewMask, handsPreviewMask;
  std::vector<Ref<GameObject>> stickerParents;  // per avatar part, the parent of its stickers
  // Extra limb images per view, by kind: placed where the design's mask says the limbs start.
  std::vector<Ref<GameObject>> RawImgAdditionalTexFront, RawImgAdditionalTexBack, RawImgAdditionalTexSide;
  // Touch areas fitted to the design: the limbs' (by kind) and the torso's [0] upper, [1] lower.
  std::vector<Ref<GameObject>> handleFromBodyTriggersHands, handleFromBodyTriggersLegs, bodyTriggers;

  // The parts' outlines shown or hidden (only the alpha); the kind's other limbs keep theirs.
  void BorderVisibleManager(bool isVisible);
  // Fits the figure to the design downloaded for kind `k` (0 shirt, 1 pants): the overlays that
  // arrived, the outlines of the kind's limbs, the painter's mask, the torso split at the mask's
  // waist with its tap areas, and the extra limb images and limb tap areas where the limbs begin.
  void FitToDesign(int k, TextureMaker* tm);
  // The T-shirt's figure: the limbs' outlines dimmed, their tap areas and extra images parked,
  // the whole torso one lower area (the side view has no T-shirt).
  void FitToTShirt(TextureMaker* tm);
  // Drops the design's downloaded images.
  void ReleaseDesignImages();
};

}  // namespace tailor
