#pragma once
// The design's shading sheet: downloaded when a shirt or pants session opens, cut into the
// thirteen face images, and, while the shading is switched on, drawn over the editor's torso and
// limb images through overlay materials. Also drives the look of the shading button. A plain
// object held by the edit session, which runs its per-frame steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Material;
class RawImage;
class RenderTarget;
class TextureMaker;

class LoadShadowEffect {
 public:
  LoadShadowEffect();

  // The editor's part images that can be shaded: 0 torso, 1 and 2 the arms, 3 and 4 the legs.
  // Set by the editor scene.
  std::vector<Ref<RawImage>> AllParts = std::vector<Ref<RawImage>>(5);
  // The images shaded in the current kind: the torso and the two limbs.
  std::vector<Ref<RawImage>> CharPatternParts = std::vector<Ref<RawImage>>(3);
  std::shared_ptr<RenderTarget> BodyUpTexture;
  std::string ShadowBlendOverlay_Shader;
  // The painter, whose current view tells which faces to show. Set by the editor scene.
  Ref<TextureMaker> tMaker;
  // The shading button's look: "_Blend" (0 off .. 1 on) and "_AlphaHeight" (1 with a sheet,
  // 0.25 without). The scene gives it to the button's image.
  std::shared_ptr<Material> ButtonMaterial;
  bool isReadyShadow = false;
  std::vector<TexturePtr> shadowParts = std::vector<TexturePtr>(13);
  TexturePtr shadowTex;
  std::vector<std::shared_ptr<Material>> shadowMaterials = std::vector<std::shared_ptr<Material>>(3);
  float blend = 0;
  bool isActivated = false;
  static constexpr const char* path_from_shadow = "/resources/vestra_android/Assets/Shadows/";

  // Where each face image lies on a sheet (x, y from the bottom, width, height), by index:
  // 0-2 the fronts of torso, limb A, limb B; 3-5 their backs; 6, 7 the torso sides; 8, 9 limb
  // A's sides; 10, 11 limb B's sides; 12 the torso top.
  static const RectInt kFaceRects[13];

  // Downloads the sheet of design `numTex` of `nameCatergory` ("Shirt" or "Pants") and cuts it.
  Coroutine CreateShadowParts(int numTex, std::string nameCatergory);
  // The sheet's address on the resources server.
  static std::string ShadowSheetUrl(int numTex, const std::string& nameCatergory);
  // What the download's two outcomes do (the routine's steps after the request).
  void AcceptSheet(const TexturePtr& sheet);
  void RejectSheet(const std::string& error);

  // Chooses the shaded images for kind `type` (0 shirt: the arms, 1 pants: the legs).
  void SetTypeShadowsFromMask(int type);
  // Puts the back (or front) face images into the overlay materials.
  void SetTextureFromParts(bool isBack);
  // Per frame: applies or removes the overlay materials when the switch changed.
  void Shadow_AnimatorManager(bool _isActiveShadow);
  // Per frame: moves the button's look a tenth towards on or off.
  void ChangeBlendShadowButton(bool isActiveShadow);

  const std::vector<TexturePtr>& GetShadowTextureParts() const { return shadowParts; }
  TexturePtr GetShadowTexture() const { return shadowTex; }
};

}  // namespace tailor
