/*
 * Downloads a design's shading sheet, cuts it into faces and blends them over three images of the
 * figure, and also drives the look of the shading button. CreateShadowParts ends in AcceptSheet,
 * which builds the faces and materials, or in RejectSheet, which leaves the button dimmed.
 * SetTypeShadowsFromMask then picks the images for the clothing kind and gives the materials their
 * front or back faces; it needs an accepted sheet for that, as isReadyShadow gates the step. The
 * last two methods are called on each update of the edit session: one swaps materials when the
 * switch changes, the other moves the button's fade.
 */
#include "Scripts/Editor/LoadShadowEffect.h"

#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/Extensions.h"
#include "Scripts/Editor/TextureMaker.h"
#include "Scripts/Startup/AppSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/Material.h"
#include "engine/io/WebRequest.h"
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <cmath>

namespace tailor {

// The index order matters: 0 to 2 are the front faces and 3 to 5 the back ones, each group being
// one face 128 wide followed by two 64 wide.
const RectInt LoadShadowEffect::kFaceRects[13] = {
    {231, 357, 128, 128}, {217, 76, 64, 128},  {308, 76, 64, 128},  {427, 357, 128, 128}, {85, 76, 64, 128},
    {440, 76, 64, 128},   {165, 357, 64, 128}, {360, 357, 64, 128}, {150, 76, 64, 128},   {18, 76, 64, 128},
    {506, 76, 64, 128},   {373, 76, 64, 128},  {231, 488, 128, 64}};

namespace {
constexpr float kDimmed = 0.25f;  // the button's look while the design has no sheet
}

LoadShadowEffect::LoadShadowEffect() : ShadowBlendOverlay_Shader(kShadowBlendOverlayShader) {
  ButtonMaterial = std::make_shared<Material>(kShadowButtonShader);
  // Off in the secondary grey, on in the accent colour.
  ButtonMaterial->SetColor("_OffColor", {0.68f, 0.68f, 0.69f, 1});
  ButtonMaterial->SetColor("_OnColor", {86 / 255.f, 69 / 255.f, 239 / 255.f, 1});
  // Starts from the field's own value, so the button and the later fade steps agree.
  ButtonMaterial->SetFloat("_Blend", blend);
  ButtonMaterial->SetFloat("_AlphaHeight", kDimmed);
}

// The parts are joined as they stand, so a slash between the base and the path must come from one
// of them. Number 7 with category "abc" ends in "abc/sh7.png".
std::string LoadShadowEffect::ShadowSheetUrl(int numTex, const std::string& nameCatergory) {
  return Endpoints::Resources() + path_from_shadow + nameCatergory + "/sh" + std::to_string(numTex) + ".png";
}

// The name is taken by value so that the coroutine owns it across the wait. This object must still
// exist when the download ends, since the result goes into its members.
Coroutine LoadShadowEffect::CreateShadowParts(int numTex, std::string nameCatergory) {
  Log::Info("will be started CreateShadowParts");
  auto req = WebRequest::GetTexture(ShadowSheetUrl(numTex, nameCatergory), PictureBudgets::ShadingSheet);
  req->SendWebRequest();
  co_await Await(*req);
  // A request that succeeds without yielding a texture is rejected as well.
  if (req->result() == WebResult::Success && req->texture())
    AcceptSheet(req->texture());
  else
    RejectSheet(req->error());
  Log::Info("it was finish CreateShadowParts");
}

void LoadShadowEffect::AcceptSheet(const TexturePtr& sheet) {
  // Every face must lie on the sheet; a smaller picture is a broken file, not a sheet.
  int needW = 0, needH = 0;
  // Finds the furthest right and top edges: 506 + 64 = 570 and 488 + 64 = 552. A sheet of 512x512
  // is therefore refused, and one of 570x552 just fits.
  for (const RectInt& r : kFaceRects) {
    needW = std::max(needW, r.x + r.width);
    needH = std::max(needH, r.y + r.height);
  }
  if (!sheet || sheet->Width() < needW || sheet->Height() < needH) {
    RejectSheet("Shadow sheet too small: " + (sheet ? std::to_string(sheet->Width()) + "x" +
                                                          std::to_string(sheet->Height())
                                                    : std::string("none")));
    return;
  }
  Log::Info("---------- Download Shadow Success Step 0----------");
  isReadyShadow = true;
  if (ButtonMaterial) ButtonMaterial->SetFloat("_AlphaHeight", 1);
  shadowTex = sheet;
  for (size_t i = 0; i < 13 && i < shadowParts.size(); ++i) {
    const RectInt& r = kFaceRects[i];
    shadowParts[i] = Extensions::GetFragmentImage(
        shadowTex, {float(r.x), float(r.y), float(r.width), float(r.height)});
  }
  Log::Info("---------- Download Shadow Success Step 1----------");
  // Each accepted sheet gets new materials. They carry no face until SetTextureFromParts assigns
  // one.
  for (size_t j = 0; j < shadowMaterials.size(); ++j) {
    auto m = std::make_shared<Material>(ShadowBlendOverlay_Shader);
    // The limb faces are 64 wide on images that show two of them side by side.
    if (j != 0) m->SetVector("_ShadowTex_ST", 2, 1, 0, 0);
    shadowMaterials[j] = std::move(m);
  }
  Log::Info("---------- Download Shadow Success Step 2----------");
}

// Clearing isReadyShadow makes SetTextureFromParts return at once. The 404 test compares the whole
// text, so any other wording is logged as an error.
void LoadShadowEffect::RejectSheet(const std::string& error) {
  isReadyShadow = false;
  // A design without a sheet is normal.
  if (error == "HTTP/1.1 404 Not Found")
    Log::Info("Didn't find shadow");
  else
    Log::Error(error);
  if (ButtonMaterial) ButtonMaterial->SetFloat("_AlphaHeight", kDimmed);
}

// Slot 0 takes part 0 for every kind; slots 1 and 2 take parts 1 and 2 for type 0, or 3 and 4 for
// type 1. For another type, or too short a list, those two slots keep what they held.
void LoadShadowEffect::SetTypeShadowsFromMask(int type) {
  CharPatternParts.resize(3);
  CharPatternParts[0] = AllParts.empty() ? Ref<RawImage>() : AllParts[0];
  if (type == 0 && AllParts.size() >= 3) {
    CharPatternParts[1] = AllParts[1];
    CharPatternParts[2] = AllParts[2];
  } else if (type == 1 && AllParts.size() >= 5) {
    CharPatternParts[1] = AllParts[3];
    CharPatternParts[2] = AllParts[4];
  }
  // Without a painter, or in any mode other than BACK, the front faces are used.
  bool isBack = false;
  if (TextureMaker* t = tMaker.Get()) isBack = t->_DrawMode() == DrawMode::BACK;
  SetTextureFromParts(isBack);
}

void LoadShadowEffect::SetTextureFromParts(bool isBack) {
  if (!isReadyShadow) return;
  for (size_t k = 0; k < 3 && k < shadowMaterials.size() && k < CharPatternParts.size(); ++k) {
    // On the back, slot 1 takes face 1 + 3 = 4.
    const size_t face = isBack ? k + 3 : k;
    if (shadowMaterials[k] && face < shadowParts.size()) shadowMaterials[k]->SetTexture("_ShadowTex", shadowParts[face]);
    if (RawImage* img = CharPatternParts[k].Get()) {
      // Redraws the image with its new face.
      img->SetEnabled(false);
      img->SetEnabled(true);
    }
  }
}

void LoadShadowEffect::Shadow_AnimatorManager(bool _isActiveShadow) {
  // Acts only when the switch differs from the state last applied. While slot 0 has no image it
  // returns without recording the state, so a later call tries again.
  if (_isActiveShadow == isActivated || CharPatternParts.empty() || !CharPatternParts[0]) return;
  for (size_t k = 0; k < shadowMaterials.size() && k < CharPatternParts.size(); ++k) {
    RawImage* img = CharPatternParts[k].Get();
    if (!img) continue;
    if (_isActiveShadow) {
      if (!shadowMaterials[k]) continue;
      // The blend material needs the image's own picture as its base, and takes the one shown at
      // the moment of switching on.
      shadowMaterials[k]->SetTexture("_MainTex", img->texture);
      img->material = shadowMaterials[k];
    } else {
      img->material = nullptr;
    }
  }
  isActivated = _isActiveShadow;
}

void LoadShadowEffect::ChangeBlendShadowButton(bool isActiveShadow) {
  // One call moves the fade by a tenth from wherever it stands, so switching off at 0.4 goes on to
  // 0.3. EditSession compares the value with exactly 0 or 1 to decide whether to request another
  // frame.
  blend = Mathf::Clamp01(blend + (isActiveShadow ? 0.1f : -0.1f));
  // Tenths exactly, so that ten frames reach the end of the fade.
  blend = std::round(blend * 10.0f) / 10.0f;
  if (ButtonMaterial) ButtonMaterial->SetFloat("_Blend", blend);
}

}  // namespace tailor
