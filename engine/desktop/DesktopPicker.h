#pragma once
// The desktop's picture picker on screen: a root canvas over everything in the active scene
// ("GalleryPicker") that lists the pictures of the gallery folder and its albums, newest first,
// with "button: Cancel". Each cell ("picture: <file name>") shows a placeholder until its
// thumbnail arrives: listing and decoding run on the window's own worker thread, and the window
// takes the results once per frame. A tap on a cell (or a file dropped on the window) loads that
// picture whole on the worker too, with "Opening" shown meanwhile; then the window reports the
// path with the loaded picture, and closes. Cancel reports none. So does a window that goes
// with its scene before it reported.
//
// Also the question a first pick asks ("GalleryRequest"): where pictures are looked for,
// "button: Allow" and "button: Not now".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Gallery.h"

namespace tailor {

class Image;
class Text;

class DesktopPicker : public Component {
  TAILOR_COMPONENT(DesktopPicker)
 public:
  struct Options {
    std::string folder;       // the gallery folder
    size_t maxListed = 300;   // the newest pictures shown
    int thumbnailSide = 200;  // pixels
  };
  // The file chosen with what loading it gave, or none.
  using Finished = std::function<void(std::optional<std::string> path, GalleryImage picture)>;

  // Builds the window in the active scene; none when there is no scene.
  static DesktopPicker* Create(const Options& options, Finished finished);
  // The permission question; `allow` runs on "Allow". False when there is no scene.
  static bool AskPermission(const std::string& folder, std::function<void()> allow);

  static constexpr int kSortingOrder = 31000;  // over the app, under the ads' full-screen overlay
  static constexpr const char* kObjectName = "GalleryPicker";
  static constexpr const char* kRequestName = "GalleryRequest";

  void Cancel();
  // Loads `path` and reports it: the cell's tap and a dropped file. False (and ignored) while
  // one loads already.
  bool Choose(const std::string& path);

  // What the window shows: the listed files in order (empty until the listing arrived), and how
  // many thumbnails have arrived on screen.
  bool Listed() const { return listed_; }
  const std::vector<std::string>& Paths() const { return paths_; }
  int ThumbnailsShown() const { return thumbnailsShown_; }
  // Results the worker has finished that the window has not taken yet (a frame takes them).
  size_t ResultsWaiting() const;

  void Update() override;
  void OnDestroy() override;
  void DumpFields(DumpWriter& w) const override;

  struct Work;    // shared with the worker thread
  struct Worker;  // the thread; stopped and joined when the last holder lets go

 private:
  void BuildCells();
  void Finish(std::optional<std::string> path, GalleryImage picture);

  Options options_;
  Finished finished_;
  std::shared_ptr<Work> work_;
  std::shared_ptr<Worker> worker_;
  bool listed_ = false, reported_ = false, choosing_ = false;
  std::vector<std::string> paths_;
  std::vector<Ref<Image>> thumbnails_;
  int thumbnailsShown_ = 0;
  Ref<GameObject> grid_, empty_, opening_;
};

}  // namespace tailor
