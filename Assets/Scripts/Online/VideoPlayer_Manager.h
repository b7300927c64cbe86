#pragma once
// Drives the video of one lesson window: the play/pause button, the seek bar (pressed, held,
// released), the preview picture until the video plays and the wait panel while it starts.
// The player follows what the user wants (isPlayingVideo) every frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/graphics/Sprite.h"

namespace tailor {

class Image;
class Messages;
class RawImage;
class RectTransform;
class Text;
class VideoPlayer;

class VideoPlayer_Manager : public Component {
  TAILOR_COMPONENT(VideoPlayer_Manager)
 public:
  Ref<Image> VideoSliderHandle;  // fill amount = progress; child 0 the knob
  Ref<GameObject> PreviewImage;
  Ref<GameObject> WaitPanel;
  Ref<Messages> messages;  // what the player says on screen
  Ref<Image> PlayAndPauseButton_Image;
  std::vector<SpritePtr> PlayAndPauseSprites;  // [0] shown while playing (pause), [1] while paused (play)
  bool isPlayingVideo = false;
  bool isDrag = false;
  Ref<VideoPlayer> videoPlayer;
  Ref<RectTransform> m_RectTransform;
  bool isFirst = true;
  double videoTimeOld = 0;
  // Scene additions: where the pictures go, and the position as "0:01 / 0:03".
  Ref<RawImage> screen;
  Ref<Text> timeText;

  void Start() override;
  void Update() override;
  void DumpFields(DumpWriter& w) const override;

  void PlayAndPauseVideo();
  void IsDragChange(bool value);
  Vector2 mousePos() const;
  void Seek(Vector2 cursorPosition);
  void SliderHandlePos(Vector2 cursorPosition);

 private:
  void OnVideoError(const std::string& reason);
  // Local x of the pointer on the seek bar, measured from the rectangle's left edge, and its width.
  float BarX(Vector2 cursorPosition, float* width) const;
};

}  // namespace tailor
