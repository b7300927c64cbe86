#pragma once
// Drives a headless run from a JSON list of steps, one frame at a time. Taps and drags are
// pushed into the engine's input queue exactly as the window would push a mouse or a finger.
//
// Steps (objects, run in order):
//   {"tap": "Canvas/MainWindow/Button"}            press and release at the object's centre
//   {"tapAt": [x, y]}                               same at a screen point (pixels, bottom-left)
//   {"tapNamed": "hand left 2", "timeout": 5}      tap the first object of that name, anywhere in
//                                                   the scene, that is shown and not covered at its
//                                                   centre; with a timeout, wait for one first
//   {"drag": "path", "by": [dx, dy], "frames": 10} press at the centre, move, release
//   {"drag": "path", "by": [dx, dy], "hold": true}  the same, the finger kept down at the end
//   {"release": true}                               lifts the finger a held drag left down
//   {"drop": "/path/to/file.png"}                  a file dropped on the window (fails when no
//                                                   picture pick is running to take it)
//   {"type": "text"}    {"key": "backspace"|"return"|"escape"|"left"|"right"|"delete"}
//   {"wait": 1.5}       {"waitFrames": 10}
//   {"waitActive": "path", "timeout": 10}          until the object is active in the hierarchy; fails
//                                                   once 10 s of real time passed
//   {"waitActive": "path", "value": false}         until it is hidden or gone
//   {"setActive": "path", "value": true}          show or hide an object (demos, screenshots)
//   {"dump": "scene.json"}   {"screenshot": "frame.png"}   {"quit": true}
#include <memory>
#include <string>
#include <vector>

namespace tailor {

class ScriptDriver {
 public:
  ScriptDriver();
  ~ScriptDriver();
  // Reads and checks the script; false with a message when it is not a valid list of steps.
  bool Load(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, std::string& error);

  enum class Status { Running, Finished, Quit, Failed };
  // Called before every frame: performs the current step's work for this frame.
  Status BeforeFrame();
  // Called after every frame (dumps and screenshots see the frame just drawn).
  Status AfterFrame();
  const std::string& error() const { return error_; }
  // Whether every step has run (a quit step ends the script too).
  bool finished() const;
  // The failure of a run that ended (`why`: "the run was stopped", ...) before the script did:
  // the step under way, by number, kind and target, and how many steps were left after it.
  std::string Unfinished(const std::string& why) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace tailor
