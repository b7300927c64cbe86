#pragma once
// The tutorial: a menu of lessons and one window per lesson (a header picture, a title, a video
// with its play/pause button and seek bar, an optional outside-link button and a bottom button
// to another lesson), built once at start from the tutorial document: the built-in text
// "Tutorial_Loader" when the catalogue runs from built-in content, else the tutorial server's.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"

namespace tailor {

class Content_Loader;
class Image;
class RectTransform;
class Text;

struct MenuCase {
  std::string TitleText, DescriptionText, HexColor, UrlMainImage;
};

struct VideoPanel {
  std::string TitleText, HEX_ColorBgWindow, UrlImage, UrlImage_Ipad, TitleTextVideo, UrlLinkVideo, UrlVideoPriview;
  bool IsActiveRobloxButton = false;
  std::string UrlButtonLinkToRoblox, UrlBottomImage;
  int TypeBottomButton = -1;
};

struct MenuTutorial {
  std::vector<MenuCase> CaseMenu;
  std::vector<VideoPanel> TutorialWindow;
};

struct RoorObject {
  tailor::MenuTutorial MenuTutorial;
  // False (reason in `error`) when the text is not a tutorial document; the document is at most
  // kMaxEntries menu entries and lesson windows.
  static bool Parse(const std::string& text, RoorObject& out, std::string* error);
  static constexpr size_t kMaxEntries = 64;
};

// The elements of one built lesson window.
class VideoPanel_Constarct {
 public:
  Ref<Image> TopImage;
  Ref<Text> TitleTextVideo;
  Ref<GameObject> VideoObject;
  Ref<GameObject> ButtonOpenRoblox;
  Ref<Image> ButtonNextTutorial;
  bool isActiveButtonRoblox = true;
  Ref<RectTransform> WindowContentTransform;

  void Init(RectTransform* _window, Image* _topImage, Text* _titleTextVideo, GameObject* _videoObject,
            GameObject* _buttonOpenRoblox, Image* _buttonNextTutorial);
  // Shows the outside-link button, or hides it and closes its gap.
  void SetSizeWindow();
};

class Tutorial_Manager : public Component {
  TAILOR_COMPONENT(Tutorial_Manager)
 public:
  Ref<GameObject> tutorialWindow;
  Ref<GameObject> menuCaseExampleObject;
  Ref<GameObject> VideoPanelExampleObject;
  std::vector<VideoPanel_Constarct> videoPanels;
  Ref<Content_Loader> cLoader;
  std::vector<MenuCase> menuCases_data;
  std::vector<VideoPanel> videoPanel_data;
  std::vector<Ref<GameObject>> VideoPanelsObj;
  std::string linkToTutorial;
  std::string jsonText;
  int numberActiveWindow = -1;
  bool documentFromServer = false;
  // Scene additions: the list's heading, shown with the first card, and the notice shown until then.
  Ref<GameObject> menuHeader;
  Ref<GameObject> emptyState;

  Coroutine Init();
  Coroutine LoadJsonFile();
  Coroutine GenerateTutorialMenu();
  Coroutine GenerateTutorialWindow();

  void OpenTutorialWindow(GameObject* oldwindow);
  void SelectMenu(GameObject* obj);
  void CloseWindow(GameObject* obj);
  void OpenButtonLinkToRoblox();
  void OpenBottonButtom();

  void DumpFields(DumpWriter& w) const override;

  // Whether a lesson may play `url`: a document from the tutorial server names only http and
  // https videos (a local file address there could name anything on the device); the built-in
  // one may also name file addresses.
  static bool IsAllowedLessonVideo(const std::string& url, bool fromServer);

  // The document's address on the tutorial server.
  static constexpr const char* kDocumentPath = "/api/tutorial/android/";
};

}  // namespace tailor
