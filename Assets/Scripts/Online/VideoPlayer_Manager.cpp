/*
 * Keeps a video player in step with one wanted state, isPlayingVideo, which button presses, the
 * end of the video and errors change. Start hooks the player's callbacks; after that Update
 * compares the wanted state with the player's real one each frame and seeks, plays or pauses to
 * close the gap. While isDrag is set, the bar's fill amount drives the video time; otherwise a
 * playing video drives the fill. videoTimeOld carries the position to resume from across pauses
 * and drags.
 */
#include "Scripts/Online/VideoPlayer_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Scripts/Common/Messages.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace tailor {

namespace {

std::string Clock(double seconds, bool roundUp = false) {
  const int s = std::max(0, int(roundUp ? std::ceil(seconds - 1e-3) : seconds));
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

}  // namespace

void VideoPlayer_Manager::Start() {
  videoPlayer = GetComponent<VideoPlayer>();
  m_RectTransform = GetComponent<RectTransform>();
  if (VideoPlayer* p = videoPlayer.Get()) {
    // The callbacks hold a Ref, not a bare this, and check it on each call, as the player may
    // report after this component is gone.
    Ref<VideoPlayer_Manager> self(this);
    p->errorReceived = [self](const std::string& reason) {
      if (VideoPlayer_Manager* m = self.Get()) m->OnVideoError(reason);
    };
    // At the end the button offers to play again, from the start.
    p->loopPointReached = [self] {
      VideoPlayer_Manager* m = self.Get();
      if (!m) return;
      // Must be cleared here, or Update would find a stopped player that is still wanted and start
      // it again.
      m->isPlayingVideo = false;
      m->videoTimeOld = 0;
      if (Image* b = m->PlayAndPauseButton_Image.Get(); b && m->PlayAndPauseSprites.size() >= 2)
        b->sprite = m->PlayAndPauseSprites[1];
    };
  }
}

void VideoPlayer_Manager::OnVideoError(const std::string&) {
  // The reason is in the log; the user is told the video will not play, and a later press tries
  // again from the start.
  isPlayingVideo = false;
  // Sends the next press down the first-press branch, which stops a failed player before playing.
  isFirst = true;
  if (GameObject* w = WaitPanel.Get()) w->SetActive(false);
  if (Messages* m = messages.Get()) m->Show("This video cannot be played right now", "Это видео сейчас не воспроизводится");
}

void VideoPlayer_Manager::Update() {
  VideoPlayer* player = videoPlayer.Get();
  if (!player) return;
  Image* bar = VideoSliderHandle.Get();
  if (isDrag) {
    // isPlayingVideo stays untouched during a drag, so on release Update resumes a video that was
    // playing and leaves a paused one paused. A fill of 0.25 on a 60 second video gives 15.
    player->Pause();
    videoTimeOld = player->length() * (bar ? bar->fillAmount : 0);
    player->SetTime(videoTimeOld);
  } else {
    if (bar && bar->gameObject()->childCount() > 0) bar->gameObject()->GetChild(0)->SetActive(false);
    if (player->isPlaying() && bar) bar->fillAmount = player->length() > 0 ? float(player->time() / player->length()) : 0;
    if (!player->isPlaying() && isPlayingVideo) {
      player->SetTime(videoTimeOld);
      player->Play();
    } else if (player->isPlaying() && !isPlayingVideo) {
      player->Pause();
    }
  }
  // The preview and the wait mark stay until the first picture is there, so the screen is never blank.
  const bool showing = player->isPlaying() && player->framesShown() > 0;
  if (GameObject* p = PreviewImage.Get(); p && p->activeSelf() && showing) p->SetActive(false);
  if (GameObject* w = WaitPanel.Get(); w && w->activeSelf() && showing) w->SetActive(false);

  if (RawImage* s = screen.Get(); s && s->texture != player->texture()) s->texture = player->texture();
  if (Text* t = timeText.Get()) {
    // Nothing until the video's length is known.
    const std::string text =
        player->length() > 0 ? Clock(player->time()) + " / " + Clock(player->length(), true) : std::string();
    if (t->text != text) t->text = text;
  }
}

void VideoPlayer_Manager::PlayAndPauseVideo() {
  VideoPlayer* player = videoPlayer.Get();
  if (!player) return;
  if (isFirst) {
    if (GameObject* w = WaitPanel.Get()) w->SetActive(true);
    if (player->failed()) player->Stop();  // a retry opens the video again
    player->Play();
    isPlayingVideo = true;
    isFirst = false;
    // The button shows what the next press does.
    if (Image* b = PlayAndPauseButton_Image.Get(); b && PlayAndPauseSprites.size() >= 2) b->sprite = PlayAndPauseSprites[0];
    return;
  }
  // The toggle goes by the player's real state, not the wanted one. Past the first press, only the
  // wish and the position change here; Update makes the player follow.
  const bool p = player->isPlaying();
  isPlayingVideo = !p;
  if (Image* b = PlayAndPauseButton_Image.Get()) {
    if (PlayAndPauseSprites.size() >= 2) b->sprite = PlayAndPauseSprites[p ? 1 : 0];
    if (auto* a = b->GetComponent<Animator>()) a->Play("open");
  }
  if (isPlayingVideo) {
    player->SetTime(videoTimeOld);
  } else {
    videoTimeOld = player->time();
  }
}

void VideoPlayer_Manager::IsDragChange(bool value) {
  // Seek comes before isDrag is set, so the first drag frame in Update reads the new fill, not the
  // old one.
  if (value) Seek(mousePos());
  isDrag = value;
}

// Overlay canvases: world space is screen pixels, so the pointer needs no camera conversion.
Vector2 VideoPlayer_Manager::mousePos() const { return Input::mousePosition; }

float VideoPlayer_Manager::BarX(Vector2 cursorPosition, float* width) const {
  RectTransform* rt = m_RectTransform.Get();
  if (!rt) {
    *width = 0;
    return 0;
  }
  // With a rectangle 400 wide whose left edge is at -200, a local x of -50 gives 150.
  const Vector3 local = rt->InverseTransformPoint({cursorPosition.x, cursorPosition.y, 0});
  const Rect r = rt->rect();
  *width = r.width;
  return local.x - r.x;
}

void VideoPlayer_Manager::Seek(Vector2 cursorPosition) {
  float width = 0;
  const float x = BarX(cursorPosition, &width);
  SliderHandlePos(cursorPosition);
  // Clamped, so a pointer beyond either end means the start or the end; 150 of 400 gives 0.375.
  if (Image* bar = VideoSliderHandle.Get()) bar->fillAmount = width > 0 ? std::clamp(x / width, 0.0f, 1.0f) : 0;
}

void VideoPlayer_Manager::SliderHandlePos(Vector2 cursorPosition) {
  Image* bar = VideoSliderHandle.Get();
  if (!bar || bar->gameObject()->childCount() == 0) return;
  GameObject* knob = bar->gameObject()->GetChild(0);
  knob->SetActive(true);
  float width = 0;
  const float x = BarX(cursorPosition, &width);
  const Vector3 p = knob->transform()->localPosition();
  // The knob's x counts from the bar's middle: 150 of 400 becomes -50.
  knob->transform()->SetLocalPosition({x - width / 2, p.y, 0});
}

void VideoPlayer_Manager::DumpFields(DumpWriter& w) const {
  w.Field("isPlayingVideo", isPlayingVideo);
  w.Field("isDrag", isDrag);
  w.Field("isFirst", isFirst);
  w.Field("videoTimeOld", float(videoTimeOld));
}

}  // namespace tailor
