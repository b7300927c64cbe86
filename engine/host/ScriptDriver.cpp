/*
 * Plays a JSON list of steps against the running app, one call to BeforeFrame ahead of each frame.
 * LoadText checks the whole list and turns it into Step records; BeforeFrame then works through
 * them, pushing pointer, text and key input, changing or awaiting objects, and writing dumps and
 * screenshots. A step that needs several frames keeps its progress in Impl, which holds the
 * current index, a phase and the times the step began. Failures stop at the step that caused them,
 * and Unfinished describes where a run was cut off.
 */
#include "engine/host/ScriptDriver.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/host/Presenter.h"
#include "engine/host/SceneDump.h"
#include "engine/platform/Gallery.h"
#include "engine/ui/EventSystem.h"

namespace tailor {

namespace {
enum class Kind {
  Tap, TapAt, TapNamed, Drag, Release, Drop, Type, Key, Wait, WaitFrames, WaitActive, SetActive, Dump, Screenshot, Quit
};

// Fields are shared between kinds. `seconds` is the length of a wait or the timeout of tapNamed
// and waitActive; `frames` is the moves of a drag, the count of waitFrames, or 1 and 0 for
// setActive's true and false.
struct Step {
  Kind kind;
  std::string path;  // object path, or file for dump/screenshot, or text
  Vector2 point{};
  Vector2 by{};
  int frames = 0;
  double seconds = 0;
  int key = 0;
  bool hold = false;  // a drag that keeps the finger down at its end; waitActive: the state waited for
};

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Tap: return "tap";
    case Kind::TapAt: return "tapAt";
    case Kind::TapNamed: return "tapNamed";
    case Kind::Drag: return "drag";
    case Kind::Release: return "release";
    case Kind::Drop: return "drop";
    case Kind::Type: return "type";
    case Kind::Key: return "key";
    case Kind::Wait: return "wait";
    case Kind::WaitFrames: return "waitFrames";
    case Kind::WaitActive: return "waitActive";
    case Kind::SetActive: return "setActive";
    case Kind::Dump: return "dump";
    case Kind::Screenshot: return "screenshot";
    case Kind::Quit: return "quit";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler that warns
  // about unhandled enumerators can point out a new kind without a name.
  return "?";
}

std::string Number(double v) {
  char buf[32];
  // %g drops trailing zeros, so a wait of 10 reads "10" and not "10.000000" as std::to_string
  // would give.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The step's kind and what it acts on, as a failure names it: "waitActive 'Canvas/Main'".
std::string Describe(const Step& st) {
  std::string d = KindName(st.kind);
  switch (st.kind) {
    case Kind::Tap:
    case Kind::TapNamed:
    case Kind::Drag:
    case Kind::Drop:
    case Kind::WaitActive:
    case Kind::SetActive:
    case Kind::Dump:
    case Kind::Screenshot:
      return d + " '" + st.path + "'";
    case Kind::TapAt:
      return d + " [" + Number(st.point.x) + ", " + Number(st.point.y) + "]";
    case Kind::Wait:
      return d + " " + Number(st.seconds) + " s";
    case Kind::WaitFrames:
      return d + " " + std::to_string(st.frames);
    case Kind::Type:
      return d + " \"" + st.path + "\"";
    case Kind::Release:
    case Kind::Key:
    case Kind::Quit:
      return d;
  }
  return d;
}

bool ReadPoint(const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  // Checked after narrowing to float: a JSON number such as 1e39 is a finite double but too large
  // for a float.
  return std::isfinite(out.x) && std::isfinite(out.y);
}
}  // namespace

struct ScriptDriver::Impl {
  std::vector<Step> steps;
  size_t current = 0;
  int phase = 0;          // progress inside the current step
  double startTime = 0;   // when the current step began
  std::chrono::steady_clock::time_point startWall{};
  long long startFrame = 0;
  // Where the current step put the finger down. It is kept so that the later moves and the lift
  // use the same place even if the object moves meanwhile.
  Vector2 origin{};
  bool holding = false;  // a held drag's finger is down at `held`
  Vector2 held{};
};

ScriptDriver::ScriptDriver() : impl_(std::make_unique<Impl>()) {}
// Destroying Impl needs its full definition, so the destructor has to stand below the struct.
ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script file '" + path + "'";
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  // The step's message gets the file name in front, as in "script 'a.json': step 2: wait needs
  // seconds". An empty file gets this far as empty text and is refused as invalid JSON.
  if (!LoadText(buf.str(), error)) {
    error = "script '" + path + "': " + error;
    return false;
  }
  return true;
}

bool ScriptDriver::LoadText(const std::string& text, std::string& error) {
  // With the last argument false, bad text gives a discarded value instead of an exception. An
  // empty list is valid: the first BeforeFrame then returns Finished.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!j.is_array()) {
    error = "must be a JSON list of steps";
    return false;
  }
  impl_->steps.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& s = j[i];
    const std::string where = "step " + std::to_string(i + 1);
    if (!s.is_object() || s.empty()) {
      error = where + " is not an object like {\"tap\": \"path\"}";
      return false;
    }
    Step st{};
    // False both for a missing key and for a value that is not a string. Branches that test with
    // str alone therefore pass over {"tap": 5}, which ends as an unknown step; those that test
    // with contains first can give a message of their own. The contains check must come before
    // s[k], since reading a missing key of a const object is not allowed.
    auto str = [&](const char* k, std::string& out) {
      if (!s.contains(k)) return false;
      if (!s[k].is_string()) return false;
      out = s[k].get<std::string>();
      return true;
    };
    // Accepts finite numbers of 0 or more. `out` is written before the range is checked, so
    // callers with a default must go by the result, not by `out`.
    auto num = [&](const char* k, double& out) {
      if (!s.contains(k) || !s[k].is_number()) return false;
      out = s[k].get<double>();
      return std::isfinite(out) && out >= 0;
    };
    double n = 0;
    // The first key that matches decides the kind, so the order of these branches matters when an
    // object has several: {"tap": "A", "wait": 1} is a tap.
    if (str("tap", st.path)) {
      st.kind = Kind::Tap;
    } else if (s.contains("tapNamed")) {
      st.kind = Kind::TapNamed;
      if (!str("tapNamed", st.path) || st.path.empty()) {
        error = where + ": tapNamed needs an object name";
        return false;
      }
      if (s.contains("timeout") && !num("timeout", st.seconds)) {
        error = where + ": tapNamed's timeout needs seconds (a number, 0 or more)";
        return false;
      }
    } else if (s.contains("tapAt")) {
      st.kind = Kind::TapAt;
      if (!ReadPoint(s["tapAt"], st.point)) {
        error = where + ": tapAt needs [x, y]";
        return false;
      }
    } else if (str("drag", st.path)) {
      st.kind = Kind::Drag;
      if (!s.contains("by") || !ReadPoint(s["by"], st.by)) {
        error = where + ": drag needs \"by\": [dx, dy]";
        return false;
      }
      // At least one move, because BeforeFrame divides by this count: 0 becomes 1 and 2.7 becomes
      // 2. A missing or negative value gives 10.
      st.frames = num("frames", n) ? std::max(1, static_cast<int>(n)) : 10;
      if (s.contains("hold")) {
        if (!s["hold"].is_boolean()) {
          error = where + ": drag's hold needs true or false";
          return false;
        }
        st.hold = s["hold"].get<bool>();
      }
    } else if (s.contains("release")) {
      st.kind = Kind::Release;
    } else if (s.contains("drop")) {
      st.kind = Kind::Drop;
      if (!str("drop", st.path) || st.path.empty()) {
        error = where + ": drop needs a file path";
        return false;
      }
    } else if (str("type", st.path)) {
      st.kind = Kind::Type;
    } else if (s.contains("key")) {
      st.kind = Kind::Key;
      std::string k;
      // The result is not needed: a value that is not a string leaves `k` empty and falls through
      // to the unknown key error.
      str("key", k);
      if (k == "backspace") st.key = Input::KeyBackspace;
      else if (k == "return" || k == "enter") st.key = Input::KeyReturn;
      else if (k == "escape") st.key = Input::KeyEscape;
      else if (k == "left") st.key = Input::KeyLeft;
      else if (k == "right") st.key = Input::KeyRight;
      else if (k == "delete") st.key = Input::KeyDelete;
      else {
        error = where + ": unknown key '" + k + "'";
        return false;
      }
    } else if (s.contains("wait")) {
      st.kind = Kind::Wait;
      if (!num("wait", st.seconds)) {
        error = where + ": wait needs seconds (a number, 0 or more)";
        return false;
      }
    } else if (s.contains("waitFrames")) {
      st.kind = Kind::WaitFrames;
      if (!num("waitFrames", n)) {
        error = where + ": waitFrames needs a number of frames";
        return false;
      }
      st.frames = static_cast<int>(n);
    } else if (str("waitActive", st.path)) {
      st.kind = Kind::WaitActive;
      // A missing or unusable timeout gives 10 seconds here, whereas tapNamed keeps 0 and refuses
      // a bad one.
      st.seconds = num("timeout", n) ? n : 10.0;
      // "value": false waits for the object to be hidden (or gone) instead.
      st.hold = true;
      if (s.contains("value")) {
        if (!s["value"].is_boolean()) {
          error = where + ": waitActive's value needs true or false";
          return false;
        }
        st.hold = s["value"].get<bool>();
      }
    } else if (str("setActive", st.path)) {
      st.kind = Kind::SetActive;
      if (!s.contains("value") || !s["value"].is_boolean()) {
        error = where + ": setActive needs \"value\": true or false";
        return false;
      }
      st.frames = s["value"].get<bool>() ? 1 : 0;
    } else if (str("dump", st.path)) {
      st.kind = Kind::Dump;
    } else if (str("screenshot", st.path)) {
      st.kind = Kind::Screenshot;
    } else if (s.contains("quit")) {
      st.kind = Kind::Quit;
    } else {
      error = where + ": unknown step " + s.dump();
      return false;
    }
    impl_->steps.push_back(st);
  }
  impl_->current = 0;
  impl_->phase = 0;
  return true;
}

namespace {
GameObject* FindPath(const std::string& path) {
  Scene* s = SceneManager::GetActiveScene();
  return s ? s->Find(path) : nullptr;
}

bool CentreOf(GameObject* go, Vector2& out) {
  if (auto* rt = go->rectTransform()) {
    out = rt->WorldRect().center();
  } else {
    Vector3 p = go->transform()->position();
    out = {p.x, p.y};
  }
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// The first object called `name`, in draw order, that a tap at its centre would reach: shown,
// and the topmost raycast target there is the object or one of its children. `seen` counts the
// objects of that name, so a failure can say whether the name exists at all.
GameObject* FindReachable(const std::string& name, Vector2& centre, int& seen) {
  seen = 0;
  Scene* s = SceneManager::GetActiveScene();
  if (!s) return nullptr;
  std::vector<GameObject*> stack;
  // Pushed last to first, so the first root is popped first. Children go on the same way below,
  // which visits a parent, then its first child's whole subtree, then the next child.
  for (int i = s->rootCount(); i-- > 0;) stack.push_back(s->GetRoot(i));
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->name == name) {
      // Counted before the tests, so hidden and covered objects are included. `centre` may be left
      // at a rejected candidate and means something only when an object is returned.
      ++seen;
      if (go->activeInHierarchy() && CentreOf(go, centre)) {
        GameObject* hit = EventSystem::RaycastTopmost(*s, centre);
        if (hit && hit->IsChildOf(go)) return go;
      }
    }
    for (int i = go->childCount(); i-- > 0;) stack.push_back(go->GetChild(i));
  }
  return nullptr;
}
}  // namespace

// Steps that push input return Running when done, so a frame handles that input before the next
// step starts. Steps that take no frame, such as setActive or a wait that is already over,
// continue the loop, and several can pass in one call. After a last step that returned Running,
// the next call gives Finished.
ScriptDriver::Status ScriptDriver::BeforeFrame() {
  Impl& m = *impl_;
  while (m.current < m.steps.size()) {
    Step& st = m.steps[m.current];
    auto next = [&] {
      ++m.current;
      m.phase = 0;
    };
    auto fail = [&](const std::string& why) {
      error_ = "script step " + std::to_string(m.current + 1) + " (" + KindName(st.kind) + "): " + why;
      return Status::Failed;
    };
    // Phase 0 means the step has just begun. Waiting steps must leave phase 0 on their first call,
    // or the start would be taken again every frame and the wait would never end.
    if (m.phase == 0) {
      m.startTime = Time::timeAsDouble;
      m.startFrame = Time::frameCount;
      m.startWall = std::chrono::steady_clock::now();
    }
    switch (st.kind) {
      case Kind::Tap:
      case Kind::TapAt: {
        if (m.phase == 0) {
          if (st.kind == Kind::Tap) {
            GameObject* go = FindPath(st.path);
            if (!go) return fail("no object at '" + st.path + "'");
            if (!go->activeInHierarchy()) return fail("object '" + st.path + "' is not active");
            if (!CentreOf(go, m.origin)) return fail("object '" + st.path + "' has no position on screen");
          } else {
            m.origin = st.point;
          }
          // Down and up go out in separate calls, so one frame sees the finger pressed. The object
          // is looked up only for the press.
          Input::Push({PointerPhase::Down, 0, m.origin});
          m.phase = 1;
          return Status::Running;
        }
        Input::Push({PointerPhase::Up, 0, m.origin});
        next();
        return Status::Running;
      }
      case Kind::TapNamed: {
        if (m.phase <= 1) {
          // Set before the search so that the timeout counts from the first try. The search
          // repeats every frame until a tap would land; with the default timeout of 0 the first
          // miss fails.
          m.phase = 1;
          int seen = 0;
          if (!FindReachable(st.path, m.origin, seen)) {
            // Same rule as waitActive: the limit is real time.
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.startWall).count();
            if (wall >= st.seconds)
              return fail(seen == 0 ? "no object named '" + st.path + "'"
                                    : std::to_string(seen) + " object(s) named '" + st.path +
                                          "', none shown where a tap reaches it");
            return Status::Running;
          }
          Input::Push({PointerPhase::Down, 0, m.origin});
          m.phase = 2;
          return Status::Running;
        }
        Input::Push({PointerPhase::Up, 0, m.origin});
        next();
        return Status::Running;
      }
      case Kind::Drag: {
        if (m.phase == 0) {
          GameObject* go = FindPath(st.path);
          if (!go) return fail("no object at '" + st.path + "'");
          if (!CentreOf(go, m.origin)) return fail("object '" + st.path + "' has no position on screen");
          Input::Push({PointerPhase::Down, 0, m.origin});
          m.phase = 1;
          return Status::Running;
        }
        // Phases 1 to `frames` each send one move. With 10 frames and a `by` of [0, 100], phase 1
        // is at 10, phase 5 at 50 and phase 10 exactly at 100; phase 11 lifts or holds the finger.
        if (m.phase <= st.frames) {
          const float t = static_cast<float>(m.phase) / static_cast<float>(st.frames);
          Input::Push({PointerPhase::Move, 0, m.origin + st.by * t});
          ++m.phase;
          return Status::Running;
        }
        // No lift is sent for a held drag; its end point is stored for a later release step, which
        // can run after other steps.
        if (st.hold) {
          m.holding = true;
          m.held = m.origin + st.by;
        } else {
          Input::Push({PointerPhase::Up, 0, m.origin + st.by});
        }
        next();
        return Status::Running;
      }
      case Kind::Release:
        if (!m.holding) return fail("no finger is held down (a drag with \"hold\": true comes first)");
        Input::Push({PointerPhase::Up, 0, m.held});
        m.holding = false;
        next();
        return Status::Running;
      case Kind::Drop:
        // As the window does with a file dropped on it; only a running pick takes one.
        if (!Gallery::Instance().DropFile(st.path)) return fail("no picture pick takes the dropped file '" + st.path + "'");
        next();
        return Status::Running;
      case Kind::Type:
        Input::PushText(st.path);
        next();
        return Status::Running;
      case Kind::Key:
        Input::PushKey(st.key);
        next();
        return Status::Running;
      case Kind::Wait:
        if (m.phase == 0) m.phase = 1;
        // This is app time. The small allowance keeps rounding in summed frame times from costing
        // an extra frame, and the frame count makes even a wait of 0 last until a later frame.
        if (Time::timeAsDouble + 1e-9 >= m.startTime + st.seconds && Time::frameCount > m.startFrame) {
          next();
          continue;
        }
        return Status::Running;
      case Kind::WaitFrames:
        if (m.phase == 0) m.phase = 1;
        // Begun at frame 100, a count of 3 is over at frame 103; a count of 0 passes at once.
        if (Time::frameCount - m.startFrame >= st.frames) {
          next();
          continue;
        }
        return Status::Running;
      case Kind::WaitActive: {
        m.phase = 1;
        GameObject* go = FindPath(st.path);
        // A missing object counts as not active, so waiting for false also ends when the object is
        // destroyed or there is no scene.
        if ((go && go->activeInHierarchy()) == st.hold) {
          next();
          continue;
        }
        // The limit is real time: headless frames race through app time while replies and
        // workers take real time, and slow frames must not stretch the limit either.
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.startWall).count();
        if (wall > st.seconds) {
          char seconds[32];
          std::snprintf(seconds, sizeof seconds, "%g", st.seconds);
          return fail("'" + st.path + (st.hold ? "' not active after " : "' still active after ") + seconds +
                      " s of real time");
        }
        return Status::Running;
      }
      case Kind::SetActive: {
        GameObject* go = FindPath(st.path);
        if (!go) return fail("no object at '" + st.path + "'");
        go->SetActive(st.frames != 0);
        next();
        continue;
      }
      case Kind::Dump: {
        Scene* s = SceneManager::GetActiveScene();
        std::string err;
        if (!s) return fail("no active scene");
        if (!SceneDump::WriteFile(*s, st.path, &err)) return fail(err);
        next();
        continue;
      }
      case Kind::Screenshot: {
        std::string err;
        // Writes the pixels of the last rendered frame and draws nothing itself. A setActive just
        // before it shows only if a frame passes in between, for example with waitFrames 1,
        // whereas a dump reads the scene as it is now.
        if (!Presenter::WriteScreenshot(st.path, &err)) return fail(err);
        next();
        continue;
      }
      case Kind::Quit:
        // RunHeadlessFrames takes Quit as success, even when steps after this one were not run.
        next();
        return Status::Quit;
    }
  }
  return Status::Finished;
}

bool ScriptDriver::finished() const { return impl_->current >= impl_->steps.size(); }

std::string ScriptDriver::Unfinished(const std::string& why) const {
  const Impl& m = *impl_;
  if (m.current >= m.steps.size()) return {};
  std::string s = "script step " + std::to_string(m.current + 1) + " (" + Describe(m.steps[m.current]) +
                  "): not done when " + why;
  // Cannot wrap below zero, as the finished case has returned above. With 5 steps stopped at index
  // 2, the text names step 3 and adds "2 more steps not run".
  const size_t left = m.steps.size() - m.current - 1;
  if (left > 0) s += "; " + std::to_string(left) + (left == 1 ? " more step" : " more steps") + " not run";
  return s;
}

// Only reports whether steps are left; it runs none, and failures and quits come from BeforeFrame.
ScriptDriver::Status ScriptDriver::AfterFrame() {
  return impl_->current < impl_->steps.size() ? Status::Running : Status::Finished;
}

}  // namespace tailor
