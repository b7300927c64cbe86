#pragma once
// Short news stories: a set of full-window pictures published on the resources server under a
// set number. A set the app has not opened before plays once at start, five seconds a picture,
// with one progress line per picture; the user steps back and forth, holds to pause, and closes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Texture.h"
#include "engine/io/ImageCodec.h"

namespace tailor {

class Image;
class Slider;
class RectTransform;

class Stories_Manager : public Component {
  TAILOR_COMPONENT(Stories_Manager)
 public:
  enum class ButtonType { NEXT = 0, BACK = 1, PAUSE = 2, PLAY = 3, CLOSE = 4 };

  // What a published set may cost: this many pictures at most (the rest are not fetched), each
  // within the budget (a full-window picture of either layout, with room for sharper screens).
  static constexpr int kMaxPictures = 20;
  static constexpr ImageBudget kPictureBudget{"story picture", 2048, 4096, 4096LL * 4096};
  // A press held longer than this is a pause, not a tap on a zone.
  static constexpr float kHoldSeconds = 0.35f;

  void Start() override;
  void Update() override { TimerLine_Manager(); }
  void DumpFields(DumpWriter& w) const override;

  bool isTablet = false;
  Ref<GameObject> newsWindow;
  Ref<RectTransform> parentLines;  // its first child is the line template (a slider)
  Ref<Image> contentImage;
  std::vector<TexturePtr> imagesNews;
  std::vector<Ref<Slider>> allTimeLines;
  int numberNews = 0;
  int numberNewsOld = 0;
  float timer = 0;
  float maxTimer = 5;
  bool isTimerActive = false;
  bool isRusLang = false;

  int numberNewsSelected() const { return numberNewsSelected_Temp; }
  // Shows picture `value` in the window.
  void SetNumberNewsSelected(int value);

  // The window's buttons, by ButtonType code.
  void ButtonManager(int _type);
  void TimerLine_Manager();
  void GenerateLines();
  Coroutine StartNews();
  Coroutine GetNumberCoroutine();
  Coroutine GetContentCoroutine();

  // The tap zones: a press pauses, its release resumes, and a short tap steps (BACK or NEXT).
  void HoldDown();
  void HoldUp();
  void TapZone(int _type);

  // The address of picture `index` of the current set, from the resources server's root.
  static std::string PicturePath(bool tablet, bool russian, int index);
  // The set number in the number file's text: a decimal integer, white space around it allowed.
  static bool ReadNumber(const std::string& text, int* out);

  // Whether the start-up check has finished (shown, or nothing to show).
  bool checked() const { return checked_; }

 private:
  Coroutine StartUp();
  void ReleasePictures();
  int numberNewsSelected_Temp = 0;
  bool numberRead_ = false;
  bool checked_ = false;
  bool closed_ = false;  // closed before or while the set was shown
  float pressedAt_ = -1;
  bool heldLong_ = false;
};

}  // namespace tailor
