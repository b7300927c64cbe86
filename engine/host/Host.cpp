#include "engine/host/Host.h"


#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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
#include "engine/host/HeadlessRun.h"
#include "engine/host/Presenter.h"
#include "engine/host/SceneDump.h"
#include "engine/host/WindowPresent.h"
#include "engine/host/ScriptDriver.h"
#include "engine/host/SdlLibrary.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/UrlOpener.h"

namespace tailor {

namespace {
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

// The app's name opens every message for the user.
std::string g_program = "app";
void Complain(const std::string& message) { std::fprintf(stderr, "%s: %s\n", g_program.c_str(), message.c_str()); }

bool ApplyDevice(const HostOptions& o, bool windowed) {
  DeviceInfo::ApplyProfile("phone");
  if (o.device == "tablet") DeviceInfo::ApplyProfile("tablet");
  if (o.device == "display" && windowed) {
    SDL_DisplayMode mode;
    float ddpi = 0;
    if (sdl::SDL_GetCurrentDisplayMode(0, &mode) == 0) {
      sdl::SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr);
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
      Complain(err);
      code = 2;
    }
  }
  if (!o.screenshotFile.empty()) {
    std::string err;
    if (!Presenter::WriteScreenshot(o.screenshotFile, &err)) {
      Complain(err);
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
      Complain(err);
      return 2;
    }
  }
  // Without a script: --frames frames (1 by default). With one: until it ends, and at least
  // --frames frames. With --until: until the object is active, for at most --timeout seconds of
  // real time (replies and worker threads take real time; headless frames do not). Any run
  // still stops after four hours of simulated time, and fails if its work was not done by then.
  HeadlessRun run;
  run.script = hasScript ? &script : nullptr;
  run.frames = o.frames >= 0 ? o.frames : (hasScript ? 0 : 1);
  run.untilPath = o.untilPath;
  run.untilTimeout = o.untilTimeout;
  run.stopRequested = [] { return g_stopSignal != 0; };
  const HeadlessOutcome outcome = RunHeadlessFrames(run);
  if (!outcome.error.empty()) {
    Complain(outcome.error);
    Log::Error(outcome.error);
  }
  const int finish = FinishRun(o);
  Engine::Shutdown();
  return outcome.code ? outcome.code : finish;
}

// A window at rest still looks at outside work (network, workers) this often, and wakes at
// least this often whatever it waits for.
constexpr double kPollInterval = 0.05;
constexpr double kLongestRest = 5.0;

// The window's pixels (its SDL surface) and the screen scaled into them. A changed frame
// redraws and uploads only the window rects that show what changed (see WindowPresent.h); an
// exposure or a resize draws the whole window once.
struct WindowScreen {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  WindowScaler scaler;
  std::vector<RectInt> rects;
  std::vector<SDL_Rect> sdlRects;
  bool exposed = false;
  // What was shown, for the benchmark's peer (read with SIGUSR1).
  long long frames = 0, pixels = 0, uploads = 0;
};
WindowScreen* g_screen = nullptr;
volatile std::sig_atomic_t g_statsAsked = 0;
extern "C" void OnStatsSignal(int) { g_statsAsked = 1; }

// Window pixels per window unit (above 1 on a high-density display).
float PixelRatio(SDL_Window* window, const SDL_Surface* surface) {
  int w = 1, h = 1;
  sdl::SDL_GetWindowSize(window, &w, &h);
  return surface && w > 0 ? static_cast<float>(surface->w) / static_cast<float>(w) : 1.0f;
}

Vector2 ToScreen(float wx, float wy) {
  // SDL counts from the top-left of the window; the engine from the bottom-left of the screen.
  const WindowScreen* ws = g_screen;
  const float k = ws ? PixelRatio(ws->window, ws->surface) : 1.0f;
  const ScreenFit fit = ws && ws->scaler.Bound() ? ws->scaler.Fit() : ScreenFit{0, 0, 1, 1};
  return WindowToScreen(wx * k, wy * k, fit, DeviceInfo::screenWidth(), DeviceInfo::screenHeight());
}

// A finger's place comes as a fraction of the window.
Vector2 FingerToScreen(SDL_Window* window, float fx, float fy) {
  int w = 1, h = 1;
  sdl::SDL_GetWindowSize(window, &w, &h);
  return ToScreen(fx * static_cast<float>(w), fy * static_cast<float>(h));
}

bool BindSurface(WindowScreen& ws) {
  ws.scaler.Unbind();
  // The display's own shared-memory image, not SDL's texture through a renderer: that one
  // uploads and draws the whole window at every update, however small the rects.
  sdl::SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ws.surface = sdl::SDL_GetWindowSurface(ws.window);
  if (!ws.surface) return false;
  SDL_Surface* s = ws.surface;
  // 32-bit words with red, green and blue in bytes of their own, either way round.
  const SDL_PixelFormat* f = s->format;
  const bool redHigh = f->Rmask == 0xff0000u && f->Gmask == 0xff00u && f->Bmask == 0xffu;
  const bool redLow = f->Rmask == 0xffu && f->Gmask == 0xff00u && f->Bmask == 0xff0000u;
  if (f->BytesPerPixel != 4 || !(redHigh || redLow)) {
    sdl::SDL_SetError("the window's pixel format %s is not a 32-bit RGB one", sdl::SDL_GetPixelFormatName(f->format));
    return false;
  }
  const RenderTarget& screen = Presenter::ScreenTarget();
  ws.scaler.Bind(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch,
                 FitScreen(screen.Width(), screen.Height(), s->w, s->h), redLow);
  return true;
}

void PresentToWindow() {
  WindowScreen* ws = g_screen;
  if (!ws) return;
  RenderTarget& screen = Presenter::ScreenTarget();
  if (ws->exposed || !ws->surface) {
    ws->exposed = false;
    if (!BindSurface(*ws)) {
      ws->surface = nullptr;
      return;
    }
    const bool locked = SDL_MUSTLOCK(ws->surface) && sdl::SDL_LockSurface(ws->surface) == 0;
    ws->scaler.DrawAll(screen);
    if (locked) sdl::SDL_UnlockSurface(ws->surface);
    Presenter::ClearDamage();
    sdl::SDL_UpdateWindowSurface(ws->window);
    ++ws->frames;
    ++ws->uploads;
    ws->pixels += static_cast<long long>(ws->surface->w) * ws->surface->h;
    return;
  }
  if (Presenter::Damage().IsEmpty()) return;
  const bool locked = SDL_MUSTLOCK(ws->surface) && sdl::SDL_LockSurface(ws->surface) == 0;
  ws->scaler.Draw(screen, Presenter::Damage(), ws->rects);
  if (locked) sdl::SDL_UnlockSurface(ws->surface);
  Presenter::ClearDamage();
  if (ws->rects.empty()) return;
  ws->sdlRects.clear();
  for (const RectInt& r : ws->rects) {
    ws->sdlRects.push_back({r.x, r.y, r.width, r.height});
    ws->pixels += static_cast<long long>(r.width) * r.height;
  }
  // A surface gone with a resize not yet seen draws it all at the next frame.
  if (sdl::SDL_UpdateWindowSurfaceRects(ws->window, ws->sdlRects.data(), static_cast<int>(ws->sdlRects.size())) != 0)
    ws->exposed = true;
  ++ws->frames;
  ws->uploads += static_cast<long long>(ws->sdlRects.size());
}

// Frames follow the display: the app's rate, or the display's when that is slower.
double FrameInterval(SDL_Window* window) {
  int rate = std::max(1, Application::targetFrameRate);
  SDL_DisplayMode mode{};
  if (sdl::SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) rate = std::min(rate, mode.refresh_rate);
  return 1.0 / rate;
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
  WindowScreen ws;
  ws.window = window;
  ws.exposed = true;
  if (!BindSurface(ws)) {
    Complain(std::string("cannot draw into the window: ") + sdl::SDL_GetError());
    return 1;
  }
  sdl::SDL_StartTextInput();
  g_screen = &ws;
  std::signal(SIGUSR1, OnStatsSignal);
  Engine::SetDriver(FramePhase::Present, &PresentToWindow);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  const auto start = last;
  bool running = true;
  bool mouseDown = false;
  bool firstFrame = true;
  while (running) {
    if (g_statsAsked) {
      g_statsAsked = 0;
      Log::Info("Window presented " + std::to_string(ws.frames) + " frames, " + std::to_string(ws.pixels) +
                " pixels in " + std::to_string(ws.uploads) + " rects");
    }
    // At rest, wait for input or the next deadline; otherwise keep the frame rate.
    const double target = FrameInterval(window);
    const Engine::Rest rest = Engine::NextWake();
    const bool busy = firstFrame || rest.busy || Presenter::FrameChanged() || ws.exposed;
    double wait = target - std::chrono::duration<double>(Clock::now() - last).count();
    if (!busy) {
      double until = rest.wakeAt - Time::timeAsDouble;
      if (rest.poll) until = std::min(until, kPollInterval);
      wait = std::max(wait, std::min(until, kLongestRest));
    }
    SDL_Event e;
    bool have = false;
    if (wait > 0.0005) {
      const int ms = static_cast<int>(std::ceil(wait * 1000));
      // While busy, input does not cut the frame short: it is taken at the frame's start.
      if (busy)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      else
        have = sdl::SDL_WaitEventTimeout(&e, ms) == 1;
    }
    const double planned = busy ? target : std::max(target, wait);
    for (; have || sdl::SDL_PollEvent(&e); have = false) {
      switch (e.type) {
        case SDL_QUIT:
          running = false;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            ws.exposed = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown = true;
          Input::Push({PointerPhase::Down, 0, ToScreen(e.button.x, e.button.y)});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
          Input::Push({PointerPhase::Move, 0, ToScreen(e.motion.x, e.motion.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown = false;
          Input::Push({PointerPhase::Up, 0, ToScreen(e.button.x, e.button.y)});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                  : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                           : PointerPhase::Move;
          Input::Push({ph, static_cast<int>(e.tfinger.fingerId & 0xffff),
                       FingerToScreen(window, e.tfinger.x, e.tfinger.y)});
          break;
        }
        case SDL_TEXTINPUT:
          Input::PushText(e.text.text);
          break;
        case SDL_KEYDOWN:
          if (int k = KeyFor(e.key.keysym.sym)) Input::PushKey(k);
          break;
        case SDL_DROPFILE:
          // A file dropped on the window answers a running picture pick.
          if (e.drop.file) {
            Gallery::Instance().DropFile(e.drop.file);
            sdl::SDL_free(e.drop.file);
          }
          Engine::RequestFrame();
          break;
        default:
          break;
      }
    }
    if (!running || g_stopSignal) break;
    const auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    // A stall (debugger, suspend) must not jump animations; a planned rest is game time too, so
    // that deadlines on game time are met when the window wakes for them.
    dt = std::min(dt, planned + 0.1);
    Time::realtimeSinceStartup = std::chrono::duration<double>(now - start).count();
    Engine::Frame(dt);
    firstFrame = false;
    if (Application::quitRequested || g_stopSignal) running = false;
  }
  Engine::SetDriver(FramePhase::Present, nullptr);
  std::signal(SIGUSR1, SIG_DFL);
  g_screen = nullptr;
  const int code = FinishRun(o);
  Engine::Shutdown();
  return code;
}
}  // namespace

int Host::Run(int argc, char** argv, const HostApp& app) {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // Past a file size limit a write fails (EFBIG), as on a full disk, and the save that made it
  // takes itself back; the signal would end the app with the file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!app.folderName.empty()) AppPaths::SetAppFolderName(app.folderName);
  g_program = app.name;
  const HostCommand command{app.name, app.usage, app.extraOptions};
  HostOptions o;
  std::string err;
  if (!ParseHostOptions(argc, argv, command, o, err)) {
    Complain(err);
    std::fprintf(stderr, "Run '%s --help' for the options.\n", app.name.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(HostUsage(command).c_str(), stdout);
    return 0;
  }
  if (!o.logFile.empty() && !Log::SetFile(o.logFile)) {
    Complain("cannot write the log file '" + o.logFile + "'");
    return 2;
  }
  if (!o.dataDir.empty()) {
    if (!AppPaths::EnsureDir(o.dataDir)) {
      Complain("cannot create the data folder '" + o.dataDir + "'");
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
    std::string missing;
    if (!sdl::Load(missing)) {
      Complain("no window can be opened (" + missing + ")");
      return 1;
    }
    const bool initialised = sdl::SDL_Init(SDL_INIT_VIDEO) == 0;
    const char* driver = initialised ? sdl::SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                           !(asked && *asked);
    if (!initialised || invisible) {
      if (invisible) sdl::SDL_Quit();
      const std::string until = app.readyPath.empty() ? "--frames 60" : "--until " + app.readyPath;
      std::fprintf(stderr,
                   "%s: no display to open a window on (%s).\n"
                   "  Run without a window:   %s --headless %s --screenshot shot.png\n"
                   "  Or in a virtual display: xvfb-run -a %s\n",
                   app.name.c_str(), invisible ? "no X11 or Wayland display" : sdl::SDL_GetError(), app.name.c_str(),
                   until.c_str(), app.name.c_str());
      return 1;
    }
  }
  ApplyDevice(o, !o.headless);
  if (!o.headless) {
    // A phone-shaped window that fits the display; the app itself renders at the device size.
    SDL_DisplayMode mode{};
    int maxH = 960;
    if (sdl::SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.h > 0) maxH = std::min(maxH, mode.h * 9 / 10);
    const float aspect = static_cast<float>(DeviceInfo::screenWidth()) / std::max(1, DeviceInfo::screenHeight());
    const int winH = std::max(200, maxH);
    const int winW = std::max(100, static_cast<int>(std::lround(winH * aspect)));
    const std::string title = app.title.empty() ? AppPaths::AppFolderName() : app.title;
    window = sdl::SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      Complain(std::string("cannot open a window: ") + sdl::SDL_GetError());
      sdl::SDL_Quit();
      return 1;
    }
  }
  Log::Info("Device " + std::to_string(DeviceInfo::screenWidth()) + "x" + std::to_string(DeviceInfo::screenHeight()) +
            " at " + std::to_string(DeviceInfo::dpi()) + " dpi, language " + DeviceInfo::languageCode());
  Presenter::Init(DeviceInfo::screenWidth(), DeviceInfo::screenHeight());
  if (app.configure && !app.configure(o)) {
    if (window) sdl::SDL_DestroyWindow(window);
    if (!o.headless) sdl::SDL_Quit();
    return 2;
  }
  // The screen is drawn in the frame's render phase, by the window and the headless runner alike.
  Engine::SetDriver(FramePhase::Render, &Presenter::RenderPhase);
  if (!SceneManager::LoadScene(app.firstScene)) {
    Complain("no scene '" + app.firstScene + "'");
    return 2;
  }
  int code = 0;
  if (o.headless) {
    code = RunHeadless(o);
  } else {
    // A person is at the window: links open in the system's browser.
    UrlOpener::SetLaunchEnabled(true);
    code = RunWindowed(o, window);
    sdl::SDL_DestroyWindow(window);
    sdl::SDL_Quit();
  }
  Presenter::Shutdown();
  Log::CloseFile();
  return code;
}

}  // namespace tailor
