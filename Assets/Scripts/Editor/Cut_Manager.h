#pragma once
// The crop frame over a picture: a rectangle dragged by its body inside the picture panel and
// resized by its corners, with a mask that follows it (the mask shows the picture undimmed
// inside the frame). The component sits on the crop window over the editor, which opens for a
// gallery picture just placed as a sticker; "Done" gives the sticker the framed part.
//
// Positions are world units of the editor's 2D camera (the pointer's screen position converted
// by `mainCam`); sizes are the UI units of the frame's rectangle (one world unit is 100 of them).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Camera;
class EditSession;
class Messages;
class RawImage;

class Cut_Manager : public Component {
  TAILOR_COMPONENT(Cut_Manager)
 public:
  // The frame's size range, in its own UI units.
  static constexpr float kMinSize = 150;
  static constexpr float kMaxWidth = 955.8f;
  static constexpr float kMaxHeight = 1371.18f;
  // How much faster than the pointer a dragged corner grows the frame.
  static constexpr float kScaleFactor = 1.9f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void DumpFields(DumpWriter& w) const override;

  // Bound to the frame's press (true) and release (false).
  void PushBorder(bool isPress);
  // Bound to the corner handles' press (true) and release (false).
  void PushScaleBorder(bool isPress);
  // One frame of moving, and of resizing; each does nothing unless its drag is on.
  void MoveBorder();
  void ScaleBorder();

  // ---- The crop window ------------------------------------------------------------------
  // Shows `picture` fitted in the panel for framing; "Done" then replaces `sticker`'s picture.
  void Open(GameObject* sticker, const TexturePtr& picture);
  // The framed part becomes the sticker's picture (a new texture) and the window closes; a
  // frame wholly off the picture says so and keeps the window open.
  void Done();
  // Closes and leaves the sticker with the whole picture.
  void UseWholePicture();
  bool IsOpen() const { return static_cast<bool>(picture_); }
  // The part of the shown picture under the frame, in its pixels (bottom-left origin), cut to
  // the picture; empty when the frame does not cover a whole pixel of it.
  RectInt FramedPixels() const;

  // The pointer's (or any) screen position in world units, and back.
  Vector2 ScreenToWorld(Vector2 screen) const;
  Vector3 WorldToScreen(Vector2 world) const;

  // Scene references.
  Ref<Transform> maskTransform;
  Ref<Transform> borderTransform;
  Ref<RectTransform> imagePanel;
  Ref<Camera> mainCam;
  Ref<RectTransform> borderRectTransform, maskRectTransform;
  // Working state.
  Vector3 deltaPos;
  Vector2 startPosMouse;
  Vector2 startScale;
  bool isDragBorder = false;
  bool isDragScaleBorder = false;
  int numberScaleTrigger = 0;

  // The crop window's own parts, set by the scene: the picture fitted in `imagePanel` (shown
  // dimmed) and its undimmed copy inside the mask, kept over it wherever the mask goes.
  Ref<RawImage> pictureImage;
  Ref<RawImage> maskPicture;
  // Runs the window's hiding after "close": its object stays active when the editor closes under
  // the window, so the hiding still ends.
  Ref<EditSession> session;
  Ref<Messages> messages;

 private:
  float WorldPerPixel() const;
  Vector2 PointerWorld() const;
  Vector2 WorldOf(const Transform* t, Vector3 local) const;
  // Moves a rectangle's pivot without moving the rectangle.
  static void SetPivotInPlace(RectTransform* rt, Vector2 pivot);
  void KeepMaskPictureInPlace();
  void Close();

  Ref<GameObject> sticker_;
  TexturePtr picture_;
  RoutineHandle hiding_;
};

}  // namespace tailor
