/*
 * Plays a set of pictures at start when the set number on the server differs from the stored one.
 * StartUp gets the number through GetNumberCoroutine and compares; StartNews stores it, lets
 * GetContentCoroutine fetch the pictures, then builds the lines and opens the window. From there
 * Update drives TimerLine_Manager, while the buttons, the tap zones and the end of the last
 * picture go through ButtonManager. Closing sets closed_, which also ends a fetch still running,
 * and checked_ is set on each way out of the start-up check.
 */
#include "Scripts/Online/Stories_Manager.h"

#include <cctype>
#include <charconv>

#include "Scripts/Startup/AppSetup.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Sprite.h"
#include "engine/io/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace tailor {

namespace {
const char* const kNumberPath = "/resources/vestra_ios/News/numberNews.txt";
const char* const kNumberKey = "numberNews";
}  // namespace

// For a phone in Russian, picture 0 is "/resources/vestra_ios/News/phone/ru/news0.png".
std::string Stories_Manager::PicturePath(bool tablet, bool russian, int index) {
  return std::string("/resources/vestra_ios/News/") + (tablet ? "tablet" : "phone") + "/" + (russian ? "ru" : "en") +
         "/news" + std::to_string(index) + ".png";
}

bool Stories_Manager::ReadNumber(const std::string& text, int* out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return false;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  if (*first == '+') ++first;  // a sign is part of a decimal integer; from_chars takes only '-'
  int v = 0;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  // Refuses a number too large for int and any text left after the digits: " 12 " gives 12, "12a"
  // fails. `out` is not written on failure.
  if (ec != std::errc() || ptr != last) return false;
  *out = v;
  return true;
}

void Stories_Manager::Start() { StartCoroutine(StartUp()); }

Coroutine Stories_Manager::StartUp() {
  isRusLang = DeviceInfo::IsRussian();
  co_await GetNumberCoroutine();
  if (!numberRead_) {
    checked_ = true;
    co_return;
  }
  if (Settings::HasKey(kNumberKey)) {
    numberNews = Settings::GetInt(kNumberKey);
    // numberNewsOld holds the number just read from the server, numberNews the one stored on an
    // earlier run. Any difference plays the set, a lower number included.
    if (numberNews == numberNewsOld) {
      checked_ = true;
      co_return;
    }
  }
  StartCoroutine(StartNews());
}

Coroutine Stories_Manager::GetNumberCoroutine() {
  // Cleared first and set again at the very end, so each early exit reads as no number in StartUp.
  numberRead_ = false;
  // Offline there is no server to ask.
  if (Endpoints::Resources().empty()) co_return;
  auto req = WebRequest::Get(Endpoints::Resources() + kNumberPath);
  req->SendWebRequest();
  co_await Await(*req);
  if (req->result() == WebResult::ConnectionError) {
    Log::Error("Failed load version information number");
    co_return;
  }
  if (req->result() != WebResult::Success) {
    Log::Error(req->error());
    co_return;
  }
  if (!ReadNumber(req->text(), &numberNewsOld)) {
    Log::Error("Story set number is not an integer: '" + Log::Printable(req->text().substr(0, 40)) + "'");
    co_return;
  }
  numberRead_ = true;
}

Coroutine Stories_Manager::StartNews() {
  numberNews = numberNewsOld;
  // Stored before any picture is fetched, so a set is offered once even if its download fails.
  Settings::SetInt(kNumberKey, numberNews);
  co_await GetContentCoroutine();
  checked_ = true;
  // With closed_ set during the download, the window is not opened and the pictures fetched so far
  // are dropped.
  if (closed_) {
    ReleasePictures();
    co_return;
  }
  // Not a single picture: nothing to play, the window stays closed.
  if (imagesNews.empty()) {
    Log::Info("Story set " + std::to_string(numberNews) + " has no pictures");
    isTimerActive = false;
    co_return;
  }
  GenerateLines();
  if (GameObject* w = newsWindow.Get()) {
    w->SetActive(true);
    if (Animator* a = w->GetComponent<Animator>(); a && a->HasState("open")) a->Play("open");
  }
  // GetContentCoroutine has already switched the timer on, so time counted before the window
  // opened is thrown away.
  timer = 0;
  SetNumberNewsSelected(0);
}

Coroutine Stories_Manager::GetContentCoroutine() {
  const std::string base = Endpoints::Resources();
  // Pictures are asked for one by one until the first that fails, so their numbers must have no
  // gap: with news0, news1 and news3 on the server, two are shown.
  for (int i = 0;; ++i) {
    if (i >= kMaxPictures) {
      Log::Info("Story set cut at " + std::to_string(kMaxPictures) + " pictures");
      break;
    }
    auto req = WebRequest::GetTexture(base + PicturePath(isTablet, isRusLang, i), kPictureBudget);
    req->SendWebRequest();
    // A close meanwhile drops the request (which cancels it) and ends the set.
    while (!req->isDone() && !closed_) co_await NextFrame{};
    if (closed_) co_return;
    if (req->result() != WebResult::Success || !req->texture()) {
      // A missing picture is how a set ends; anything else is worth a line of its own.
      if (req->responseCode() != 404) Log::Error(req->error());
      break;
    }
    imagesNews.push_back(req->texture());
  }
  isTimerActive = true;
  Log::Info("load complite");
}

void Stories_Manager::GenerateLines() {
  RectTransform* parent = parentLines.Get();
  if (!parent || parent->gameObject()->childCount() == 0) return;
  const GameObject* example = parent->gameObject()->GetChild(0);
  for (size_t i = 0; i < imagesNews.size(); ++i) {
    GameObject* line = Instantiate(example, parent->gameObject());
    line->name = "Line " + std::to_string(i);
    line->SetActive(true);
    if (Slider* s = line->GetComponent<Slider>()) {
      // The slider runs in seconds, so TimerLine_Manager can write `timer` into it unscaled.
      s->maxValue = maxTimer;
      s->SetValueWithoutNotify(0);
      allTimeLines.emplace_back(s);
    }
  }
}

void Stories_Manager::SetNumberNewsSelected(int value) {
  // Refuses an index outside the loaded pictures, thus any index once they are released. The timer
  // is left alone; callers that step reset it.
  if (value < 0 || value >= static_cast<int>(imagesNews.size())) return;
  if (Image* img = contentImage.Get()) {
    img->sprite = Sprite::Create(imagesNews[static_cast<size_t>(value)]);
    img->color = {1, 1, 1, 1};
  }
  numberNewsSelected_Temp = value;
}

void Stories_Manager::TimerLine_Manager() {
  if (!isTimerActive || imagesNews.empty()) return;
  const int shown = numberNewsSelected_Temp;
  // Lines before the shown one are full and later ones empty: with index 1 of three shown for 2 of
  // 5 seconds, the values are 5, 2 and 0.
  for (int i = 0; i < static_cast<int>(allTimeLines.size()); ++i)
    if (Slider* s = allTimeLines[static_cast<size_t>(i)].Get())
      s->SetValueWithoutNotify(i < shown ? maxTimer : i == shown ? timer : 0);
  if (timer < maxTimer) {
    timer += Time::deltaTime;
  } else if (shown >= static_cast<int>(imagesNews.size()) - 1) {
    ButtonManager(static_cast<int>(ButtonType::CLOSE));
  } else {
    SetNumberNewsSelected(shown + 1);
    timer = 0;
  }
}

void Stories_Manager::ButtonManager(int _type) {
  const int last = static_cast<int>(imagesNews.size()) - 1;
  switch (static_cast<ButtonType>(_type)) {
    case ButtonType::NEXT:
      // On the last picture NEXT neither steps nor closes; it keeps the timer running, and the set
      // closes when that runs out.
      if (numberNewsSelected_Temp < last) {
        SetNumberNewsSelected(numberNewsSelected_Temp + 1);
        timer = 0;
      } else {
        isTimerActive = true;
      }
      break;
    case ButtonType::BACK:
      // On the first picture BACK just starts its time again.
      if (numberNewsSelected_Temp > 0) SetNumberNewsSelected(numberNewsSelected_Temp - 1);
      timer = 0;
      break;
    case ButtonType::PAUSE:
      isTimerActive = false;
      break;
    case ButtonType::PLAY:
      isTimerActive = true;
      break;
    case ButtonType::CLOSE:
      closed_ = true;
      // Nothing plays behind a closed window, and its pictures are of no more use.
      isTimerActive = false;
      if (GameObject* w = newsWindow.Get()) w->SetActive(false);
      ReleasePictures();
      break;
  }
}

void Stories_Manager::ReleasePictures() {
  if (Image* img = contentImage.Get()) img->sprite.reset();
  // With imagesNews empty, TimerLine_Manager and SetNumberNewsSelected do nothing, so later calls
  // to them after a close have no effect.
  imagesNews.clear();
}

void Stories_Manager::HoldDown() {
  pressedAt_ = Time::time;
  heldLong_ = false;
  ButtonManager(static_cast<int>(ButtonType::PAUSE));
}

void Stories_Manager::HoldUp() {
  // Expects HoldDown, HoldUp, then TapZone for one touch. A hold of 0.5 s exceeds kHoldSeconds, so
  // TapZone skips its step; one of 0.2 s lets it step.
  heldLong_ = pressedAt_ >= 0 && Time::time - pressedAt_ > kHoldSeconds;
  pressedAt_ = -1;
  // After a close, PLAY would switch the timer back on.
  if (!closed_) ButtonManager(static_cast<int>(ButtonType::PLAY));
}

void Stories_Manager::TapZone(int _type) {
  // The release after a hold only resumes; it does not step as well.
  if (heldLong_) {
    heldLong_ = false;
    return;
  }
  ButtonManager(_type);
}

void Stories_Manager::DumpFields(DumpWriter& w) const {
  w.Field("isTablet", isTablet);
  w.Field("isRusLang", isRusLang);
  w.Field("numberNews", numberNews);
  w.Field("numberNewsOld", numberNewsOld);
  w.Field("numberNewsSelected", numberNewsSelected_Temp);
  w.Field("pictures", static_cast<int>(imagesNews.size()));
  w.Field("timer", timer);
  w.Field("isTimerActive", isTimerActive);
}

}  // namespace tailor
