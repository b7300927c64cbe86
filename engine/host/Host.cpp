#include "engine/host/Host.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

#include "engine/core/AppPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/host/Presenter.h"
#include "engine/host/SceneDump.h"
#include "engine/io/WebRequest.h"
#include "engine/host/ScriptDriver.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

// Ctrl-C or a polite kill ends the frame loop normally, so quit steps run and files are written.
// A loop that has not got there within the grace time, or a second signal, ends the process at
// once: a stop must never be ignored.
constexpr unsigned kStopGraceSeconds = 5;
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void OnStopGraceOver(int) { _exit(128 + g_stopSignal); }
extern "C" void OnStopSignal(int sig) {
  if (g_stopSignal) _exit(128 + sig);
  g_stopSignal = sig;
  struct sigaction grace {};
  grace.sa_handler = OnStopGraceOver;
  sigemptyset(&grace.sa_mask);
  sigaction(SIGALRM, &grace, nullptr);
  alarm(kStopGraceSeconds);
}

bool ApplyDevice(const HostOptions& o, bool windowed) {
  DeviceInfo::ApplyProfile("phone");
  if (o.device == "tablet") DeviceInfo::ApplyProfile("tablet");
  if (o.device == "display" && windowed) {
    SDL_DisplayMode mode;
    float ddpi = 0;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
      SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
      DeviceInfo::SetScreen(mode.w, mode.h, ddpi);
    }
  }
  int w = DeviceInfo::screenWidth(), h = DeviceInfo::screenHeight();
  float dpi = DeviceInfo::dpi();
  if (o.screenWidth > 0) {
    w = o.screenWidth;
    h = o.screenHeight;
  }
  if (o.dpi >= 0) dpi = o.dpi;
  DeviceInfo::SetScreen(w, h, dpi);
  DeviceInfo::SetLanguage(o.language.empty() ? DeviceInfo::LanguageFromEnvironment() : o.language);
  return true;
}

int FinishRun(const HostOptions& o) {
  int code = 0;
  if (Scene* s = SceneManager::GetActiveScene(); s && !o.dumpSceneFile.empty()) {
    std::string err;
    if (!SceneDump::WriteFile(*s, o.dumpSceneFile, &err)) {
      std::fprintf(stderr, "tailor: %s\n", err.c_str());
      code = 2;
    }
  }
  if (!o.screenshotFile.empty()) {
    std::string err;
    if (!Presenter::WriteScreenshot(o.screenshotFile, &err)) {
      std::fprintf(stderr, "tailor: %s\n", err.c_str());
      code = 2;
    }
  }
  return code;
}

int RunHeadless(const HostOptions& o) {
  ScriptDriver script;
  const bool hasScript = !o.scriptFile.empty();
  if (hasScript) {
    std::string err;
    if (!script.Load(o.scriptFile, err)) {
      std::fprintf(stderr, "tailor: %s\n", err.c_str());
      return 2;
    }
  }
  // Without a script: --frames frames (1 by default). With one: until it ends, and at least
  // --frames frames. A script that never ends still stops after four hours of simulated time.
  const long long frames = o.frames >= 0 ? o.frames : (hasScript ? 0 : 1);
  const long long hardLimit = 60LL * 60 * 60 * 4;
  bool scriptDone = !hasScript;
  int code = 0;
  for (long long i = 0; i < hardLimit; ++i) {
    if (!scriptDone) {
      const auto st = script.BeforeFrame();
      if (st == ScriptDriver::Status::Failed) {
        std::fprintf(stderr, "tailor: %s\n", script.error().c_str());
        Log::Error(script.error());
        code = 3;
        break;
      }
      if (st == ScriptDriver::Status::Quit) break;
      scriptDone = st == ScriptDriver::Status::Finished;
    }
    if (scriptDone && i >= frames) break;
    Engine::Frame(kHeadlessFrame);
    Presenter::RenderFrame();
    if (Application::quitRequested || g_stopSignal) break;
  }
  const int finish = FinishRun(o);
  Engine::Shutdown();
  return code ? code : finish;
}

Vector2 ToScreen(float wx, float wy, int winW, int winH) {
  // SDL counts from the top-left of the window; the engine from the bottom-left of the screen.
  const float sx = wx * static_cast<float>(DeviceInfo::screenWidth()) / static_cast<float>(std::max(1, winW));
  const float sy = static_cast<float>(DeviceInfo::screenHeight()) -
                   wy * static_cast<float>(DeviceInfo::screenHeight()) / static_cast<float>(std::max(1, winH));
  return {sx, sy};
}

int KeyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return Input::KeyBackspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Input::KeyReturn;
    case SDLK_ESCAPE: return Input::KeyEscape;
    case SDLK_LEFT: return Input::KeyLeft;
    case SDLK_RIGHT: return Input::KeyRight;
    case SDLK_DELETE: return Input::KeyDelete;
    default: return 0;
  }
}

int RunWindowed(const HostOptions& o, SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "tailor: cannot draw into the window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const int W = DeviceInfo::screenWidth(), H = DeviceInfo::screenHeight();
  // The screen target holds 0xAARRGGBB words, top row first; it is opaque, so premultiplied
  // and straight colours are the same.
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
  if (!tex) {
    std::fprintf(stderr, "tailor: cannot create the screen texture: %s\n", SDL_GetError());
    SDL_DestroyRenderer(renderer);
    return 1;
  }
  SDL_StartTextInput();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const auto start = last;
  bool running = true;
  bool mouseDown = false;
  while (running) {
    SDL_Event e;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown = true;
          Input::Push({PointerPhase::Down, 0, ToScreen(e.button.x, e.button.y, winW, winH)});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
          Input::Push({PointerPhase::Move, 0, ToScreen(e.motion.x, e.motion.y, winW, winH)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown = false;
          Input::Push({PointerPhase::Up, 0, ToScreen(e.button.x, e.button.y, winW, winH)});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                  : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
          Input::Push({ph, static_cast<int>(e.tfinger.fingerId & 0xffff),
                       ToScreen(e.tfinger.x * winW, e.tfinger.y * winH, winW, winH)});
          break;
        }
        case SDL_TEXTINPUT:
          Input::PushText(e.text.text);
          break;
        case SDL_KEYDOWN:
          if (int k = KeyFor(e.key.keysym.sym)) Input::PushKey(k);
          break;
        default:
          break;
      }
    }
    if (!running) break;
    const auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    dt = std::min(dt, 0.1);  // a stall (debugger, suspend) must not jump animations
    Time::realtimeSinceStartup = std::chrono::duration<double>(now - start).count();
    Engine::Frame(dt);
    if (Presenter::RenderFrame()) {
      RenderTarget& screen = Presenter::ScreenTarget();
      SDL_UpdateTexture(tex, nullptr, screen.Pixels(), screen.Width() * 4);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, tex, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (Application::quitRequested || g_stopSignal) running = false;
    const double target = 1.0 / std::max(1, Application::targetFrameRate);
    const double spent = std::chrono::duration<double>(Clock::now() - now).count();
    if (spent < target) std::this_thread::sleep_for(std::chrono::duration<double>(target - spent));
  }
  const int code = FinishRun(o);
  Engine::Shutdown();
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(renderer);
  return code;
}
}  // namespace

int Host::Run(int argc, char** argv, const HostApp& app) {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  if (!app.folderName.empty()) AppPaths::SetAppFolderName(app.folderName);
  HostOptions o;
  std::string err;
  if (!ParseHostOptions(argc, argv, app.extraOptions, o, err)) {
    std::fprintf(stderr, "tailor: %s\n", err.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(HostUsage(app.extraOptions).c_str(), stdout);
    return 0;
  }
  if (!o.headless && (!o.scriptFile.empty() || o.frames >= 0)) {
    std::fprintf(stderr, "tailor: --script and --frames need --headless\n");
    return 2;
  }
  if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
    std::fprintf(stderr, "tailor: cannot write the log file '%s'\n", o.logFile.c_str());
    return 2;
  }
  if (!o.dataDir.empty()) {
    if (!AppPaths::EnsureDir(o.dataDir)) {
      std::fprintf(stderr, "tailor: cannot create the data folder '%s'\n", o.dataDir.c_str());
      return 2;
    }
    AppPaths::SetDataDir(o.dataDir);
  }
  if (!o.galleryDir.empty()) AppPaths::SetGalleryDir(o.galleryDir);
  if (!o.fontPath.empty()) TextRenderer::SetFontPath(o.fontPath);
  Settings::Reload();

  SDL_Window* window = nullptr;
  if (!o.headless) {
    // SDL falls back to an invisible "offscreen" driver when there is no display; unless that
    // was asked for, a window nobody can see is no window.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool initialised = SDL_Init(SDL_INIT_VIDEO) == 0;
    const char* driver = initialised ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                           !(asked && *asked);
    if (!initialised || invisible) {
      if (invisible) SDL_Quit();
      std::fprintf(stderr,
                   "tailor: no display to open a window on (%s).\n"
                   "  Run without a window:   tailor --headless --frames 300 --screenshot shot.png\n"
                   "  Or in a virtual display: xvfb-run -a tailor\n",
                   invisible ? "no X11 or Wayland display" : SDL_GetError());
      return 1;
    }
  }
  ApplyDevice(o, !o.headless);
  if (!o.headless) {
    // A phone-shaped window that fits the display; the app itself renders at the device size.
    SDL_DisplayMode mode{};
    int maxH = 960;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.h > 0) maxH = std::min(maxH, mode.h * 9 / 10);
    const float aspect = static_cast<float>(DeviceInfo::screenWidth()) / std::max(1, DeviceInfo::screenHeight());
    const int winH = std::max(200, maxH);
    const int winW = std::max(100, static_cast<int>(std::lround(winH * aspect)));
    const std::string title = app.title.empty() ? AppPaths::AppFolderName() : app.title;
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      std::fprintf(stderr, "tailor: cannot open a window: %s\n", SDL_GetError());
      SDL_Quit();
      return 1;
    }
  }
  Log::Info("Device " + std::to_string(DeviceInfo::screenWidth()) + "x" + std::to_string(DeviceInfo::screenHeight()) +
            " at " + std::to_string(DeviceInfo::dpi()) + " dpi, language " + DeviceInfo::languageCode());
  Presenter::Init(DeviceInfo::screenWidth(), DeviceInfo::screenHeight());
  if (app.configure && !app.configure(o)) {
    if (window) SDL_DestroyWindow(window);
    if (!o.headless) SDL_Quit();
    return 2;
  }
  // Web requests advance once per frame, before the updates that await them.
  WebRequest::InstallFrameHook();
  if (!SceneManager::LoadScene(app.firstScene)) {
    std::fprintf(stderr, "tailor: no scene '%s'\n", app.firstScene.c_str());
    return 2;
  }
  int code = 0;
  if (o.headless) {
    code = RunHeadless(o);
  } else {
    // A person is at the window: links open in the system's browser.
    UrlOpener::SetLaunchEnabled(true);
    code = RunWindowed(o, window);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  Presenter::Shutdown();
  Log::CloseFile();
  return code;
}

}  // namespace tailor
