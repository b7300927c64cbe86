#pragma once
// The editor's painter: the avatar's part holders in the three views, choosing a paint, painting
// a part, switching views, the wrapper layer and clearing the editor. Stickers, the texture
// build and saving add their members to the same class as they arrive.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Content_Loader;
class EditSession;
class Messages;
class Ads_Runner;
class Material;
class RawImage;
class RenderTarget;
class Slider;

// The view being edited.
enum class DrawMode { FRONT = 0, BACK = 1, SIDE = 2 };
// What a picture picked from the gallery becomes.
enum class PickImageMode { TEXTURE = 0, STICKER = 1 };

const char* DrawModeName(DrawMode m);

class TextureMaker : public Component {
  TAILOR_COMPONENT(TextureMaker)
 public:
  // One view's parts. A holder's first child is its paint layer: hidden until the part is first
  // painted, with an "open" animation; it shows the paint in a RawImage (for torso layers its own
  // when it has no children, else its first child's; for limb layers always its first child's).
  struct CharOptions {
    Ref<GameObject> TextureCamerasObj;                  // the cameras rendering this view
    std::vector<Ref<RawImage>> CharRawImageBelts_UI;     // belt layers by part number 0..4
    std::vector<Ref<GameObject>> PartsBody;              // [0] upper, [1] lower torso, [2] from above (front)
    std::vector<Ref<GameObject>> Parts_lHand, Parts_rHand;  // [0] the arm, [1] from above (front)
    std::vector<Ref<GameObject>> Parts_lLeg, Parts_rLeg;    // [0..2] the three segments
    std::vector<Ref<GameObject>> PartAdditional;         // [1] the extra torso area of pants
  };

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

  // The current view: reading returns temp_DrawMode, writing switches the view.
  DrawMode _DrawMode() const { return temp_DrawMode; }
  void _DrawMode(DrawMode v);

  void ChangeDrawMode();
  void ClickPart(const std::string& _partName);
  // A tap on the tap area `_partName` over rows v0..v1 (0 the bottom, 1 the top) of figure part
  // `part` (Extensions::MaskCoversShownFace): ClickPart, unless the design leaves all of those
  // rows bare, which the user is told instead, as nothing painted there would be saved.
  void TapPart(const std::string& _partName, int part, float v0, float v1);
  void DrawPart(GameObject* obj, const std::string& _partName, int index, bool isAdditionalSide);
  void SelectTexture(const TexturePtr& selTexture, std::optional<int> number, GameObject* _parent,
                     bool isUploadedTexture);
  void SelectColor(Color _color);
  // `wrappers` empty with isClear false is ignored: there is nothing to show.
  void SelectWripper(const std::vector<TexturePtr>& wrappers, bool isClear);
  void ClearCanvasTexture();
  void ClearMeshIntoTexure();
  void TextureLoadProgress(bool isActive);

  // Render targets of the part renders used by the texture build: [0] torso, [1] arms, [2] legs.
  std::vector<std::shared_ptr<RenderTarget>> rTexture;
  // Belts-only renders by part number 0..4.
  std::vector<std::shared_ptr<RenderTarget>> rTextureOnlyBelts;
  TexturePtr maskTexture;
  std::shared_ptr<Material> MaterialBody, MaterialHands, MaterialLegs;
  CharOptions charOptionsFront, charOptionsBack, charOptionsSide;
  DrawMode temp_DrawMode = DrawMode::FRONT;
  std::vector<std::vector<Ref<GameObject>>> ObjectsStickerButtons;
  Ref<GameObject> flipButton, copyButton;
  Ref<Slider> opacitySlider;
  Ref<GameObject> stickerObjectExample;
  // The editor's front/back toggle: T-shirts have only a front.
  Ref<GameObject> ChangeModeButton;
  Ref<GameObject> notificationPermission;
  Ref<GameObject> savedWindow, waitPanel;
  TexturePtr mocapTexture;
  TexturePtr clearTexture;  // what the 3D avatar wears when nothing is built
  Ref<GameObject> faceImage;       // shown in the front view only
  Ref<GameObject> rotateCharAnim;  // shown while the view flips
  std::vector<Ref<GameObject>> stickerObjectInRenderTextureFront, stickerObjectInRenderTextureBack,
      stickerObjectInRenderTextureSide, stickerObjectInRenderTextureFrontBelts, stickerObjectInRenderTextureBackBelts,
      stickerObjectInRenderTextureSideBelts;
  std::vector<Ref<GameObject>> AllStickersObject;
  Ref<RawImage> WrapperImages;  // the wrapper layer over the torso
  // The selected wrapper: [0] whole image, [1] "Front", [2] "Back", [3] "L Side", [4] "R Side",
  // [5] "Up Side"; empty when none is selected.
  std::vector<TexturePtr> textureWrapper;
  TexturePtr textureSelected;  // the current paint; none until one is chosen
  TexturePtr createdTexture;
  // The session being edited: the kind, the tool, the design's overlays and shading, the figure's
  // parts. Set by the scene, as are the others below.
  Ref<EditSession> session;
  Ref<Messages> messages;
  // The screen's wait overlay (the one an opening shows), up while a build runs.
  Ref<GameObject> screenWaitPanel;
  // The sticker panel, which plays "close into sticker" (when it has it) as a sticker is placed.
  Ref<GameObject> stickersPanel;
  Ref<Content_Loader> cLoader;
  Ref<GameObject> selectedStickerParent;
  Ref<Ads_Runner> adsRunner;
  PickImageMode pickImageMode = PickImageMode::TEXTURE;
  // Set by the scene: called after a gallery picture was placed as a sticker, with the sticker
  // and its whole picture (the scene offers to frame a part of it).
  std::function<void(GameObject* sticker, const TexturePtr& picture)> onPictureSticker;
  bool isTargetSticker_Handle = false;

  // ---- Stickers (TextureMaker_Stickers.cpp) ------------------------------------------------
  // Creates a selected sticker from the template, placed at `newPos` (world units of the 2D
  // camera; (0, 0) keeps the template's place), releasing every other one.
  void SelectSticker(const SpritePtr& stickerSprite, Vector2 newPos, std::optional<int> number, GameObject*& outObj,
                     const SpritePtr& _beltSprite, std::optional<float> rotStick = std::nullopt,
                     std::optional<Vector2> scaleStick = std::nullopt, std::optional<float> opacityStick = std::nullopt,
                     bool isFlip = false);
  // Releases every sticker but `targetStick` (none: all).
  void UnselectedStickers(GameObject* targetStick);
  void FlipSticker();
  void CopySticker();
  void EditOpacitySticker();
  // Per frame: stickers take part only in the sticker tools; the tools' look follows the selection.
  void StickerObjManager();
  void PropertiesStickerButtonActiveManager();
  bool isTargetSticker() const { return isTargetSticker_Handle; }
  void isTargetSticker(bool v);
  // The first selected sticker, or none.
  GameObject* FirstSelectedSticker() const;

  // ---- Texture build: image steps (TextureMaker_Build.cpp) ---------------------------------
  // Each makes a new texture and leaves its inputs alone.

  // `_beltTex` laid over `_originTex` pixel by pixel (by index, rows bottom-up), weighted by
  // the belt's alpha, on all four channels; origin pixels past the belt's end are kept.
  static TexturePtr AddBeltTexture(const TexturePtr& _originTex, const TexturePtr& _beltTex);
  // The belts render `_rt` (256 x 256) read back, scaled to 128 x 128, cut to one half when
  // `_isHalf` (`_numPosHalf` 0 the left, 1 the right) and laid over `_originTex`. `_rt` stays
  // the active render target.
  static TexturePtr CreateFragmentTextureWithBelts(const TexturePtr& _originTex, RenderTarget* _rt, bool _isHalf,
                                                   int _numPosHalf);
  // A clear layer of `originTex`'s size with the wrapper's torso faces at their template places:
  // [1] front, [2] back, [3] L side, [4] R side, [5] top ([0], the whole image, is not used).
  static TexturePtr CreateWrapperTexture(const TexturePtr& originTex, const std::vector<TexturePtr>& texArray);
  // `texture` (the masked template) with the selected wrapper laid over it; opaque wrapper
  // pixels cover masked ones too.
  TexturePtr CombineTextureWrapper(const TexturePtr& texture) const;

  // ---- Texture build: the captures and the step routines (TextureMaker_Build.cpp) -----------

  // A 128 x 128 capture of a part image with the shading face `texture` over it while the shading
  // is on: drawn into a 256 x 256 target through the overlay shader (a side capture: a new
  // material over `rTexture`, or the image's own picture, with the face repeated twice across;
  // otherwise the image's overlay material). With the shading off the image is drawn plainly
  // and keeps the plain material it was given.
  TexturePtr CreateFragmentTextureWithShadow(RawImage* rawImage, const TexturePtr& texture, bool isSide,
                                             const std::shared_ptr<RenderTarget>& rTexture);
  // Renders the front, back and side views in turn (one step per frame), captures their parts
  // with shading and belts, and composes the template: `createdTexture` and the avatar's
  // materials. isAlpha: export mode. Ends with the view restored and the wait overlay hidden.
  Coroutine CreateTexture(int numberCategory, bool isAlpha);
  // Shows part `numberPart`'s belts render (0..4) on the belt layer of the view shown (front or
  // back), one frame after the belt targets were released.
  Coroutine CombineTextureWithBelts(int numberPart);
  // Discards what the belt-only targets hold; their cameras draw them whole in the next render.
  void ReleaseBeltTargets();
  // Ends the "open" pop of every paint layer of the three views, so the next render shows each
  // part in its final look.
  void SettlePaintLayers();
  // Shows the belt targets, as the current view's belt cameras drew them, on that view's belt
  // layers (parts 0..4).
  void ShowBeltLayers();
  // Shows belt target `numberPart` on view `view`'s belt layer of that part (no layer for SIDE).
  void ShowBeltLayer(DrawMode view, int numberPart);

  // ---- Gallery pictures (TextureMaker_Picture.cpp) -----------------------------------------
  // Picks a picture from the gallery: `_type` 0 becomes the paint, 1 a sticker. Asks for the
  // read permission first when it is not decided; denied, it shows notificationPermission.
  void PickOtherImage(int _type);
  // The pick's answer: the chosen file, or none when the user cancelled.
  void OnPickedPath(const std::optional<std::string>& path);
  // The notice's buttons: the settings (or a message where there are none to open) and Close.
  void OpenPictureSettings();
  void ClosePermissionNotice();

  // ---- Saving (TextureMaker_Save.cpp) -------------------------------------------------------
  // Builds in export mode, stores the PNG in the kind's album and shows the result window.
  void SaveTexture();
  void OpenSettingsDevices();
  void CloseSaveWindow();
  // A save is between its tap and its result window.
  bool IsSaving() const { return isSaving; }
  // The interstitial after a successful save waits this long over the result window (or until
  // the window is closed).
  static constexpr float kResultBeforeAd = 1.0f;
  bool InterstitialPending() const { return interstitialPending_; }
  // The device's back key while a save has the screen: during the build it does nothing; over
  // the result window it closes that window. Returns whether the key was taken.
  bool SaveTakesBackKey();
  // Whether the design holds anything to save: a painted part, a sticker or belt, a wrapper.
  bool HasSomethingToSave() const;
  // The save's album and file name pattern ({0}: the drawn number) for a clothing kind.
  static const char* SaveAlbum(int numberCategory);
  static const char* SaveFileName(int numberCategory);
  // The T-shirt picture as the 3D preview shows it: every pixel over opaque light grey.
  static TexturePtr TShirtPreview(const TexturePtr& picture);

 private:
  Coroutine SaveRoutine();
  // Ends a save that has no picture to store, telling the user.
  void SaveFailed(const char* why);
  Coroutine InterstitialAfterResult();
  void ShowPendingInterstitial();
  bool isSaving = false;
  bool interstitialPending_ = false;
  bool saveWindowClosing_ = false;
  // What StickerObjManager last made the stickers follow: the tool's state and the list (its
  // size and last sticker), so that a frame walks them only when one of these changed.
  struct StickersShown {
    bool on = false;
    size_t count = 0;
    const GameObject* last = nullptr;
    bool operator==(const StickersShown&) const = default;
  };
  std::optional<StickersShown> stickersShown_;
};

}  // namespace tailor
