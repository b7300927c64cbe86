#pragma once
// The editor's sticker panel: the sticker search (a typed word or a suggested "#key", searched a
// moment after typing stops, results page by page as the list is scrolled to its end) and the
// switch between its two content views, the sticker view and the second view (the belts), with
// the tab that names the view shown.
#include <string>
#include <vector>

#include "Scripts/Common/ImageInfo.h"
#include "Scripts/Common/PictureBudgets.h"
#include "Scripts/Common/ResultThumbnails.h"
#include "Scripts/Online/Keys_Manager.h"
#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"

namespace tailor {

class Animator;
class CaseObj;
class Image;
class InputField;
class Messages;
class RecyclingGrid;
class ScrollRect;

class StickersPanel_Manager : public Component {
  TAILOR_COMPONENT(StickersPanel_Manager)
 public:
  // A search text is a word or a few, and a search is a few screens: past these the text is cut
  // (the input takes no more characters) and no further page is asked.
  static constexpr int kMaxKeyChars = 64;
  static constexpr int kMaxPages = 25;
  static constexpr size_t kMaxResultCells = 500;
  // Decoded thumbnails kept: a result's is 128 x 128 (64 KB), so about 128 of them, three
  // phone screens or one tablet screen of results with its margins; past it the least recently
  // shown go and are asked again when they come back.
  static constexpr size_t kThumbnailCacheBytes = 8u << 20;
  // Their files (about 12 KB each) kept besides: every result of a search at its cap, so
  // scrolling back decodes again and downloads nothing.
  static constexpr size_t kThumbnailFileBytes = 4u << 20;

  Ref<InputField> inputField;
  // [0] the sticker view (a scroll view: child 0 shown while the search text is empty, child 1
  // the results list), [1] the results container (child 0 the result cell template; a
  // RecyclingGrid keeps cells only for the results near the view), [2] the second view (a
  // scroll view).
  std::vector<Ref<GameObject>> contentParents;
  Ref<GameObject> keysContaner;  // child 0 the key cell template
  float maxTimerForStartSearch = 0.8f;
  Ref<GameObject> waitIcon;
  Ref<GameObject> buttonClearText;
  Ref<GameObject> noFindedMessageObj;
  Ref<GameObject> uploadStickerPanel;
  std::vector<Ref<Image>> shadingImages;  // the top shading of view 0 and of view 2
  std::vector<ImageInfo> ImgInfo;
  Keys_Manager keys;
  Ref<ScrollRect> vecticalScrollRect;
  Ref<Image> shadingImageStickers;
  Ref<Animator> anim;
  Ref<Messages> messages;  // what the panel says on screen
  float _timer = 0;
  float oldHeightScrollRect = 0;
  int numberPage = 1;
  int numberTypeContent = 0;
  bool isTimerActive = false;
  bool isLoadedAdditionalPage = false;
  std::string key_manager_temp;

  // Scene extras: the tab of each view ([0] the sticker view, [1] the second view), whose
  // underline (child 1) marks the view shown; and the row of key cells, which belongs to the
  // input and is hidden with it.
  std::vector<Ref<CaseObj>> viewTabs;
  Ref<GameObject> keysRow;

  // Every result found since the last clearing, in the list's order; a cell is bound to one
  // only while it is near the view.
  const std::vector<ImageInfo>& results() const { return results_; }
  RecyclingGrid* ResultsGrid() const;
  const ResultThumbnails& thumbnails() const { return thumbnails_; }
  // The vertical position of the view in use (1 top, 0 bottom); setting it is the paging trigger.
  float sliderPositionValueY() const;
  void sliderPositionValueY(float v);
  // The current search text; setting it starts a new one (the countdown restarts).
  const std::string& key_manager() const { return key_manager_temp; }
  void key_manager(const std::string& t);

  // Shows view `type` (0 stickers, 2 the second view), clears the search text and selects the
  // view's tab.
  void OpenStickerTypeContent(int type, bool isStart, bool isReadyClosed);
  // A tapped key cell: the key goes into the input and is searched like a typed word.
  void SetKeyInInputSearch(const std::string& key);
  void ClearInputText();
  void ClearFindedObjects();
  Coroutine GetSearchContentCoroutine(bool isClear);
  Coroutine LoadKeysCoroutine();
  void InputField_Manager();
  void TimerSearch();
  void ShadingImage_Manager();

  // The address of one result page, after the API server's base address.
  static std::string SearchPath(const std::string& key, int page);
  // `text` cut to kMaxKeyChars characters (whole UTF-8 characters).
  static std::string CutKey(const std::string& text);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void DumpFields(DumpWriter& w) const override;

 private:
  std::string InputText() const;
  void BindResult(GameObject* cell, int item);
  void UnbindResult(GameObject* cell, int item);
  void ShowThumbnail(GameObject* cell, const TexturePtr& picture);
  std::vector<ImageInfo> results_;
  ResultThumbnails thumbnails_{kThumbnailCacheBytes, kThumbnailFileBytes, PictureBudgets::Thumbnail};
  float ResultsHeight() const;
};

}  // namespace tailor
