/*
 * Shows a window to pick a picture from a folder, and a smaller one that asks for access to the
 * folder. Create() builds the objects and starts a thread that lists the folder, makes thumbnails
 * and reads the chosen picture, while Update() collects its results on the engine's side. The two
 * sides meet only in Work, under its mutex; the scene is not touched from the thread. Choose() and
 * Cancel() lead to Finish(), which stops the thread, reports once and destroys the window.
 */
#include "engine/desktop/DesktopPicker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/DumpWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/desktop/PictureFiles.h"
#include "engine/graphics/Sprite.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace tailor {

namespace {
// The app's look (white, near-black ink, grey secondary text, the accent), drawn by the platform.
const Color kWhite{1, 1, 1, 1}, kInk{0x1A / 255.0f, 0x1A / 255.0f, 0x1A / 255.0f, 1};
const Color kGrey{0.68f, 0.68f, 0.69f, 1}, kSurface{0xF5 / 255.0f, 0xF5 / 255.0f, 0xF5 / 255.0f, 1};
const Color kAccent{0x56 / 255.0f, 0x45 / 255.0f, 0xEF / 255.0f, 1}, kDim{0, 0, 0, 0.6f};
const Color kPlaceholder{0.90f, 0.90f, 0.92f, 1};
// Lengths in the units of the canvas's 1080 by 1920 reference, not in screen pixels.
constexpr float kTopBar = 200, kFooter = 96, kMargin = 36, kGap = 12, kCaption = 52;
constexpr size_t kPathChars = 44;  // what the folder line holds at its font size

// The window's texts follow the device's language, as a system picker's do.
std::string T(const char* en, const char* ru) { return DeviceInfo::IsRussian() ? ru : en; }

// A folder as one line holds it: the home folder as "~", and a long path by its end.
std::string ShortPath(const std::string& path) {
  std::string p = Log::Printable(path);
  const char* home = std::getenv("HOME");
  // The character after the home path must be a slash or the end; otherwise a home of "/home/me"
  // would also shorten "/home/media".
  if (home && *home && p.rfind(home, 0) == 0 && (p.size() == std::strlen(home) || p[std::strlen(home)] == '/'))
    p = "~" + p.substr(std::strlen(home));
  if (p.size() <= kPathChars) return p;
  // Looks for a slash near enough to the end for the rest to fit, so that the text starts at a
  // whole folder name. A path of 60 bytes is searched from byte 19, leaving at most 41 bytes plus
  // the 3 of the ellipsis, 44 in all. Without such a slash the cut is made at that byte.
  size_t cut = p.find('/', p.size() - kPathChars + 3);
  if (cut == std::string::npos) cut = p.size() - kPathChars + 3;
  return "\u2026" + p.substr(cut);
}

GameObject* RootCanvas(const char* name) {
  GameObject* root = GameObject::Create(name);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->referenceResolution = {1080, 1920};
  canvas->sortingOrder = DesktopPicker::kSortingOrder;
  return root;
}
}  // namespace

// What the window and its thread share. Requests go in at the top and results come out at the
// bottom; both are read and written under the mutex once the thread runs. The list limit and
// thumbnail size are set before it starts and stay as they are.
struct DesktopPicker::Work {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  bool running = false;  // a job is out of the queue and not handed back yet
  // Asked of the worker, most urgent first.
  std::optional<std::string> full;
  std::optional<std::string> listFolder;
  size_t listLimit = 0;
  int thumbnailSide = 0;
  std::deque<std::string> thumbnails;
  // Handed back.
  std::optional<std::vector<PictureEntry>> listed;
  std::vector<std::pair<std::string, GalleryImage>> thumbnailsDone;
  std::optional<std::pair<std::string, GalleryImage>> fullDone;

  void Run() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex);
      // The condition is tested before sleeping too, so a request made before the thread got here
      // is not missed, and a wake-up without cause does no harm.
      wake.wait(lock, [this] { return stop || full || listFolder || !thumbnails.empty(); });
      // Stopping comes before any waiting request, so closing the window does not work through the
      // remaining thumbnails.
      if (stop) return;
      running = true;
      // The order of the branches is the order of urgency. A job already begun is not interrupted:
      // a picture chosen during the listing is read right after it.
      if (full) {
        const std::string path = *full;
        full.reset();
        thumbnails.clear();  // the user chose: the rest of the list is not looked at any more
        // Files are read without the lock, so Update() and Choose() do not wait for the disk. The
        // path was copied first, because the shared fields may change meanwhile.
        lock.unlock();
        GalleryImage picture = PictureFiles::Read(path);
        lock.lock();
        fullDone.emplace(path, std::move(picture));
      } else if (listFolder) {
        const std::string folder = *listFolder;
        listFolder.reset();
        lock.unlock();
        std::vector<PictureEntry> entries = PictureFiles::List(folder, listLimit);
        lock.lock();
        // The thumbnails are queued under the same lock that hands back the listing, so no
        // thumbnail can reach Update() before the list it belongs to.
        for (const auto& e : entries) thumbnails.push_back(e.path);
        listed = std::move(entries);
      } else {
        const std::string path = thumbnails.front();
        thumbnails.pop_front();
        // Copied under the lock together with the path, as both are used after it is released.
        const int side = thumbnailSide;
        lock.unlock();
        GalleryImage thumb = PictureFiles::Thumbnail(path, side);
        lock.lock();
        thumbnailsDone.emplace_back(path, std::move(thumb));
      }
      // Cleared under the same lock that stored the result. Update() therefore sees either a job
      // still running or its result, never a gap in which it would stop asking for frames.
      running = false;
    }
  }
};

// Ties the thread to an object's lifetime: releasing the last reference stops and joins it.
struct DesktopPicker::Worker {
  std::shared_ptr<Work> work;
  std::thread thread;
  explicit Worker(std::shared_ptr<Work> w) : work(std::move(w)) {
    // The thread holds its own reference to Work, so the mutex and queues outlive it.
    thread = std::thread([w = work] { w->Run(); });
  }
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(work->mutex);
      // Set under the mutex, since otherwise the change could fall between the thread's test and
      // its sleep, and the wake-up would be lost.
      work->stop = true;
    }
    work->wake.notify_all();
    // Waits for the job in hand, so closing may take as long as one listing or one picture read. A
    // std::thread destroyed while still joinable would end the program.
    if (thread.joinable()) thread.join();
  }
};

// Returns null without an active scene, before anything is made, and the callback given is then
// dropped uncalled. Otherwise it returns at once with an empty grid, which Update() fills later.
DesktopPicker* DesktopPicker::Create(const Options& options, Finished finished) {
  if (!SceneManager::GetActiveScene()) return nullptr;
  GameObject* root = RootCanvas(kObjectName);
  // Opaque and a raycast target: the app below is neither seen nor tapped while picking.
  UiKit::AddImage(UiKit::MakeRect("Backdrop", root, Place::Stretch()), kWhite);

  GameObject* bar = UiKit::MakeRect("TopBar", root, Place::Top(kTopBar));
  UiKit::AddImage(bar, kWhite);
  UiKit::MakeImage("Divider", bar, Place::Bottom(2), nullptr, {0.9f, 0.9f, 0.91f, 1})->raycastTarget = false;
  // The width leaves room for the Cancel button. On a bar 1080 wide the title runs from 36 to 784
  // and the button starts at 814.
  UiKit::MakeText("Title", bar, {{0, 1}, {1, 1}, {0, 1}, {kMargin, -30}, {-2 * kMargin - 260, 80}}, T("Choose a picture", "Выберите картинку"),
                  56, kInk, TextAnchor::MiddleLeft, true);
  Text* where = UiKit::MakeText("Folder", bar, {{0, 0}, {1, 0}, {0, 0}, {kMargin, 22}, {-2 * kMargin, 70}},
                                T("Pictures in ", "Картинки в ") + ShortPath(options.folder), 30, kGrey, TextAnchor::MiddleLeft);
  where->wrap = false;
  Button* cancel = UiKit::MakeButton("button: Cancel", bar, {{1, 1}, {1, 1}, {1, 0.5f}, {-kMargin, -70}, {230, 92}},
                                     kSurface, T("Cancel", "Отмена"), 36, kAccent);

  // The grid scrolls under the bar; its height follows the cells once the listing is in.
  GameObject* view = UiKit::MakeRect("Pictures", root,
                                     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (kFooter - kTopBar) / 2}, {0, -kTopBar - kFooter}});
  // The view fills the space between the bars: at a height of 1920 it is 1624 tall with its centre
  // 52 below the middle, so it reaches from 96 to 1720.
  UiKit::AddImage(view, {0, 0, 0, 0});  // the scroll view's drag area
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* grid = UiKit::MakeRect("Grid", view, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  // The scroll view moves the grid, which hangs from the view's top edge and so grows downwards
  // when its height is set.
  scroll->content = grid->rectTransform();
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  // Cells are sized to the screen's width when the listing arrives.
  layout->spacing = {kGap, kGap + 12};
  layout->padding = {static_cast<int>(kMargin), static_cast<int>(kMargin), 28, 40};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;

  GameObject* footer = UiKit::MakeRect("Footer", root, Place::Bottom(kFooter));
  UiKit::AddImage(footer, kSurface);
  UiKit::MakeText("Hint", footer, Place::Stretch(), T("Or drop a picture file on this window", "Или перетащите файл картинки в это окно"), 30,
                  kGrey);

  GameObject* empty = UiKit::MakeRect("Empty", root, Place::Centre({0, 0}, {900, 300}), false);
  UiKit::MakeText("Title", empty, Place::Top(80), T("No pictures here yet", "Здесь пока нет картинок"), 44, kInk, TextAnchor::MiddleCenter, true);
  UiKit::MakeText("Body", empty, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {0, -100}},
                  T("Put PNG or JPEG pictures into the folder above, or drop one on this window.",
                    "Положите картинки PNG или JPEG в папку выше или перетащите одну в это окно."),
                  34, kGrey);

  GameObject* opening = UiKit::MakeRect("Opening", root, Place::Stretch(), false);
  UiKit::AddImage(opening, kDim);  // takes the taps while the picture loads
  Image* card = UiKit::MakeCard("Card", opening, Place::Centre({0, 0}, {640, 200}), kWhite, 24);
  UiKit::MakeText("Text", card->gameObject(), Place::Stretch(), T("Opening the picture\u2026", "Открываем картинку\u2026"), 40, kInk,
                  TextAnchor::MiddleCenter, true);

  auto* self = root->AddComponent<DesktopPicker>();
  self->options_ = options;
  self->finished_ = std::move(finished);
  self->grid_ = grid;
  self->empty_ = empty;
  self->opening_ = opening;
  self->work_ = std::make_shared<Work>();
  // Filled in before the Worker starts its thread, so no lock is needed yet. The thread finds the
  // folder waiting and begins the listing without being woken.
  self->work_->listFolder = options.folder;
  self->work_->listLimit = options.maxListed;
  self->work_->thumbnailSide = options.thumbnailSide;
  self->worker_ = std::make_shared<Worker>(self->work_);
  cancel->onClick.AddListener(self, &DesktopPicker::Cancel);
  return self;
}

// Returns as soon as the window is up; the answer comes through the buttons. False means there was
// no scene and allow will not be called.
bool DesktopPicker::AskPermission(const std::string& folder, std::function<void()> allow) {
  if (!SceneManager::GetActiveScene()) return false;
  GameObject* root = RootCanvas(kRequestName);
  UiKit::AddImage(UiKit::MakeRect("Dim", root, Place::Stretch()), kDim);
  const float w = 900, h = 640;
  GameObject* card = UiKit::MakeCard("Card", root, Place::Centre({0, 0}, {w, h}), kWhite, 24)->gameObject();
  UiKit::MakeText("Title", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {-96, 80}}, T("Use your pictures?", "Использовать ваши картинки?"), 52, kInk,
                  TextAnchor::MiddleCenter, true);
  UiKit::MakeText("Body", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -150}, {-120, 230}},
                  T("Tailor looks for your pictures in ", "Tailor ищет ваши картинки в ") + ShortPath(folder) +
                      T(". Allow it to use that folder; it is made if it is not there yet.",
                        ". Разрешите ему эту папку; если её ещё нет, она будет создана."),
                  34, kGrey, TextAnchor::UpperCenter);
  // The buttons are stacked from the card's bottom edge: the lower one covers 40 to 140 and this
  // one starts at 156, a gap of 16.
  Button* yes = UiKit::MakeButton("button: Allow", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 156}, {w - 160, 100}},
                                  kAccent, T("Allow", "Разрешить"), 38, kWhite);
  Button* no = UiKit::MakeButton("button: Not now", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {w - 160, 100}},
                                 kSurface, T("Not now", "Не сейчас"), 38, kInk);
  // The listeners hold a Ref and test it before use, as the window may have been destroyed by
  // then, for instance from within allow.
  Ref<GameObject> self(root);
  yes->onClick.AddListener([self, allow = std::move(allow)] {
    if (allow) allow();
    if (GameObject* r = self.Get()) Object::Destroy(r);
  });
  // Refusing changes nothing beyond closing the window, so the question can be asked again later.
  no->onClick.AddListener([self] {
    Log::Info("Gallery: access to pictures not given for now");
    if (GameObject* r = self.Get()) Object::Destroy(r);
  });
  return true;
}

// Counts the listing as one, each finished thumbnail as one and the chosen picture as one. The
// lock is needed because the thread may be adding results at that moment.
size_t DesktopPicker::ResultsWaiting() const {
  if (!work_) return 0;
  std::lock_guard<std::mutex> lock(work_->mutex);
  return (work_->listed ? 1 : 0) + work_->thumbnailsDone.size() + (work_->fullDone ? 1 : 0);
}

void DesktopPicker::BuildCells() {
  GameObject* grid = grid_.Get();
  if (!grid) return;
  auto* layout = grid->GetComponent<GridLayoutGroup>();
  if (!layout) return;
  // As many columns as the screen's width holds at about a phone's cell size.
  const float width = grid->rectTransform()->rect().width;
  // One gap is added to the width because n columns have n - 1 gaps. A width of 1080 gives 1020 /
  // 330, so 3 columns with a side of 328; 1920 gives 5 columns with a side of 360. Narrower
  // screens keep 3 columns and get smaller cells.
  const int columns = std::max(3, static_cast<int>((width - 2 * kMargin + kGap) / 330));
  const float side = (width - 2 * kMargin - static_cast<float>(columns - 1) * kGap) / static_cast<float>(columns);
  const Vector2 cell{side, side + kCaption};
  layout->cellSize = cell;
  layout->constraintCount = columns;
  for (const std::string& path : paths_) {
    // For a path without a slash the search gives npos, and adding 1 wraps to 0, so the whole path
    // is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    GameObject* c = UiKit::MakeRect("picture: " + name, grid, Place::Centre({0, 0}, cell));
    UiKit::AddImage(c, {0, 0, 0, 0});  // the whole cell, caption too, takes the tap
    auto* b = c->AddComponent<Button>();
    b->pressedScale = 0.97f;
    Image* frame = UiKit::MakeCard("Placeholder", c, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, side}}, kPlaceholder, 20);
    frame->raycastTarget = false;
    // The thumbnail is the picture's centre square: it fills the card.
    Image* thumb = UiKit::MakeImage("Thumbnail", frame->gameObject(), Place::Stretch(6), nullptr, kWhite);
    thumb->raycastTarget = false;
    // Hidden until its picture arrives, which leaves the placeholder card in view.
    thumb->gameObject()->SetActive(false);
    Text* caption = UiKit::MakeText("Name", c, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kCaption - 8}}, name, 28, kGrey);
    caption->wrap = false;
    // Added in the order of paths_, one for each path. Update() finds a thumbnail's image by the
    // index of its path, so the two lists must stay in step.
    thumbnails_.emplace_back(thumb);
    // The listener keeps its own copy of the path, independent of the list.
    b->onClick.AddListener(this, [path](DesktopPicker* p) { p->Choose(path); });
  }
  // Rounds up: 7 pictures in 3 columns make 3 rows, and no pictures make none.
  const int rows = (static_cast<int>(paths_.size()) + columns - 1) / columns;
  // Each row counts with one spacing, the last one too. With a side of 328 a row takes 380 + 24,
  // so 3 rows and the padding of 68 give 1280.
  const float height =
      static_cast<float>(layout->padding.top + layout->padding.bottom) + static_cast<float>(rows) * (cell.y + layout->spacing.y);
  grid->rectTransform()->SetHeight(height);
  if (GameObject* e = empty_.Get()) e->SetActive(paths_.empty());
}

void DesktopPicker::Update() {
  if (!work_ || reported_) return;
  // The device's back key is Cancel here, as in a system picker.
  if (EventSystem* es = EventSystem::current())
    for (int key : es->unclaimedKeys())
      if (key == Input::KeyEscape) return Cancel();
  std::optional<std::vector<PictureEntry>> listed;
  std::vector<std::pair<std::string, GalleryImage>> thumbs;
  std::optional<std::pair<std::string, GalleryImage>> full;
  bool working = false;
  {
    std::lock_guard<std::mutex> lock(work_->mutex);
    // Swapping takes the results and leaves empty containers behind, so the lock is held only
    // briefly and cells and sprites are made without it.
    listed.swap(work_->listed);
    thumbs.swap(work_->thumbnailsDone);
    full.swap(work_->fullDone);
    working = work_->running || work_->full || work_->listFolder || !work_->thumbnails.empty();
  }
  // The worker cannot wake a resting window: frames go on while it has work.
  if (working) Engine::RequestFrame();
  // Handled before the thumbnails, as both can arrive in the same frame and a thumbnail whose path
  // is not yet in paths_ would be dropped.
  if (listed) {
    listed_ = true;
    for (const auto& e : *listed) paths_.push_back(e.path);
    BuildCells();
  }
  for (auto& [path, thumb] : thumbs) {
    const auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it == paths_.end() || !thumb) continue;  // a picture that cannot be shown keeps its placeholder
    // The Ref may be empty if the image was destroyed; its thumbnail is then skipped.
    if (Image* img = thumbnails_[static_cast<size_t>(it - paths_.begin())].Get()) {
      img->sprite = Sprite::Create(thumb.texture);
      img->gameObject()->SetActive(true);
      ++thumbnailsShown_;
    }
  }
  // Comes last, because it ends the pick and destroys the window.
  if (full) Finish(full->first, std::move(full->second));
}

// Takes a path from a tapped cell or a dropped file, even before the listing is in. Only the first
// choice counts: choosing_ is not reset, so later calls return false until the window closes.
bool DesktopPicker::Choose(const std::string& path) {
  if (choosing_ || reported_ || !work_) return false;
  choosing_ = true;
  if (GameObject* o = opening_.Get()) o->SetActive(true);
  {
    std::lock_guard<std::mutex> lock(work_->mutex);
    // Only the request is placed here; the picture comes back through fullDone, and a later
    // Update() reports it.
    work_->full = path;
  }
  work_->wake.notify_all();
  return true;
}

void DesktopPicker::Cancel() {
  if (choosing_) return;  // the picture chosen is on its way
  // No path tells the receiver that nothing was picked.
  Finish(std::nullopt, {});
}

void DesktopPicker::Finish(std::optional<std::string> path, GalleryImage picture) {
  if (reported_) return;
  // Set before the callback and the destruction, because destroying the window leads to
  // OnDestroy(), which would otherwise report a second time.
  reported_ = true;
  // Joins the thread before the callback runs, so no background reading is left once the receiver
  // has its answer.
  worker_.reset();  // idle by now, or listing what is no longer wanted
  if (finished_) finished_(std::move(path), std::move(picture));
  if (GameObject* go = gameObject()) Object::Destroy(go);
}

void DesktopPicker::OnDestroy() {
  if (reported_) return;
  // The window was destroyed from elsewhere, as with its scene; the receiver still gets its
  // answer, so the pick does not stay busy forever.
  Finish(std::nullopt, {});
}

void DesktopPicker::DumpFields(DumpWriter& w) const {
  w.Field("listed", listed_);
  w.Field("pictures", static_cast<int>(paths_.size()));
  w.Field("thumbnailsShown", thumbnailsShown_);
  w.Field("choosing", choosing_);
}

}  // namespace tailor
