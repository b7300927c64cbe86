#pragma once
// The main scene's controller: the clothing-kind tabs, the editor's tool menu, the main bottom
// menu, the rate-us and store links, the no-connection message and the small screen state the
// other components read. Its public members are what the scene binds its controls to.
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Main/XMas_Mode.h"
#include "engine/core/Component.h"
#include "engine/core/StepRoutine.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"

namespace tailor {

class Content_Loader;
class TextureMaker;
class EditSession;
class Cut_Manager;
class ColorPicker;
class Animator;
class Image;
class ContentManagerSizeSlider;
class MainSlider_Manager;
class Toast;
class StickersPanel_Manager;
class Camera;
class Camera3D;
class Viewer3d_Manager;
class Messages;

// The highlight of one row of menu buttons: the chosen one in the accent colour, the others grey.
class ButtomMenuPanel : public Component {
  TAILOR_COMPONENT(ButtomMenuPanel)
 public:
  // Each has an image, and a text as child 0.
  std::vector<Ref<GameObject>> buttonsMenu;
  void SelectMenu(int num);
};

// The message shown while the network cannot be reached.
class InternetReachabilityChecker : public Component {
  TAILOR_COMPONENT(InternetReachabilityChecker)
 public:
  Ref<GameObject> messagePanel;
  void CheckInternet();
};

class Manager : public Component {
  TAILOR_COMPONENT(Manager)
 public:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void DumpFields(DumpWriter& w) const override;

  // The shading button: flips the shading when the design has a sheet.
  void ShadowHandler();

  // Scene references.
  Ref<GameObject> mainCanvas;
  Ref<GameObject> mainWindow;
  Ref<GameObject> editTextureWindow;
  std::vector<Ref<GameObject>> topMainButtons;
  std::vector<Ref<GameObject>> slidersCatalog;
  Ref<ContentManagerSizeSlider> contentSizeManager;
  Ref<MainSlider_Manager> msManager;
  std::vector<Ref<Image>> mainButtons;
  std::vector<SpritePtr> mainButtonsSprites;  // [0] not selected, [1] selected
  std::vector<Color> mainButtonsColor;        // text colour: [0] not selected, [1] selected
  // The tab sizes of each layout, by its scene's name: [0] not selected, [1] selected. In a
  // scene not listed the tabs keep their sizes and looks.
  struct MainButtonSizes {
    std::string scene;
    float width[2], height[2];
  };
  std::vector<MainButtonSizes> mainButtonsSizes;
  std::vector<Ref<GameObject>> allWindowInMain;  // [0] home, [1] lookbook, [2] the third window
  std::vector<Ref<GameObject>> TutorialPanels;
  Ref<Animator> BlackPanel_MainCanvas;
  Ref<Animator> BlackPanel_LookbookCanvas;
  Ref<Animator> BlackPanel_3DViewCanvas;
  std::vector<Ref<GameObject>> ContentPanels;
  Ref<ButtomMenuPanel> _ButtomMainMenuPanel;
  Ref<ButtomMenuPanel> _ButtomEditSkinMenuPanel;
  Ref<InternetReachabilityChecker> InternetChecker;
  Ref<GameObject> RateUsWindow;
  Ref<GameObject> WaitPanel;
  // Short messages over the screen (a tap whose target is not there yet): the toast that
  // `messages` shows them in.
  Ref<Toast> toast;
  Ref<Messages> messages;
  Ref<StickersPanel_Manager> stickersPanel_Manager;  // the editor's sticker panel and its views
  // The 2D editor and the 3D preview: exactly one camera is on. The 2D camera is the screen's UI
  // camera (its world units measure the preview's drag); the 3D one draws the turning avatar.
  Ref<Camera> _camera2D;
  Ref<Camera3D> _camera3D;
  Ref<GameObject> bgCanvas;  // the 3D preview's canvas
  Ref<Viewer3d_Manager> viewManager;
  Ref<class Stories_Manager> storiesPanel_Manager;  // its isTablet tells the layout
  XMas_Mode XMasManager;                             // the seasonal decoration

  Ref<Content_Loader> cLoader;
  Ref<TextureMaker> tMaker;
  // The editor's session: the clothing kind (`session->NumberCategory`), the tool in use, the
  // design's images and shading, and the figure's parts an opening fits to the design.
  Ref<EditSession> session;
  // What the device's back key closes first, when open.
  Ref<Cut_Manager> cutManager;
  Ref<ColorPicker> colorPicker;
  Ref<class Ads_Runner> adsRunner;
  Ref<class Tutorial_Manager> tutorialManager;

  // Screen state.
  int isShowFullscreen = 2;
  bool isActiveSelectMenuButtons = true;
  bool isXMasMode = false;
  float timerCheck = 3;
  int numberBottomMenuTarget = 0;
  int numberEditModeTarget = 10;

  // Bound to controls.
  void SelectSlider(int numberSlider);
  void SelectMenu(int num);
  // Opens design `numberCase` of kind `_typeMask` (the current kind when absent) in the editor.
  void OpenEditTexture(int numberCase, std::optional<int> _typeMask = std::nullopt);
  // Closes the edit session and clears the editor; during an opening, cancels it.
  void BackButton();
  void SelectBottomMenu(int index);
  void BorderVisibleManager(bool isVisible);
  void ShowRateUs_NativeWindow();
  void CloseRateUsWindow();
  void UpdateAppButton();
  // Closes the new-version window: the app goes on with what it has.
  void CloseVersionWindow();
  // The 2D editor to the 3D preview of the design built from it, and back.
  void ViewModel();
  void On2dView();

  // The seasonal toggle: the decoration off when on, on when off.
  void XMas_Handler();
  // The start-up seasonal check: the decoration on exactly when the server's date is in season.
  Coroutine StartXMax_Mode();

  // A short message in the device's language.
  void ShowMessage(const std::string& en, const std::string& ru);
  // The store page of this app ("market://details?id=" and the package identifier).
  static std::string StorePageUrl();

 private:
  void ChekerInternet();
  Coroutine InactiveBottomMenu(float seconds);
  Coroutine SelectBottomMenuRoutine(int index);
  // The edit session: the opening's downloads and finish, the T-shirt opening, the closing.
  Coroutine OpenEditTextureRoutine(int numberCase, int kind);
  void FinishOpening(int kind);
  void OpenTShirtEditor();
  void CancelOpening();
  Coroutine BackButtonRoutine();
  Coroutine ViewModelRoutine();
  Coroutine On2dViewRoutine();
  bool viewSwitching_ = false;  // between a 3D or Back tap and the view it shows
  RoutineHandle opening_;       // the opening routine while it downloads
  RoutineHandle windowChange_;  // the opening's change to the editor window, not waited for
  bool closing_ = false;
  bool versionWindowClosing_ = false;
  bool bottomMenuSwitching_ = false;
};

}  // namespace tailor
