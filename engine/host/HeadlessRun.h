#pragma once
// The headless frame loop: fixed 1/60 s frames with no sleeping, driven by a script, run until an
// object is ready, or run for a count of frames. Apart from the host so that how a run ends can
// be checked on a small scene with a small frame limit.
//
// A run that ends before what it was asked to do (a script not at its end, an object never
// ready or still animating) is a failure, whatever ended it: the frame limit, the real-time
// limit of --until, a stop signal or the app quitting.
#include <functional>
#include <string>

#include "engine/host/HostOptions.h"

namespace tailor {

class ScriptDriver;

struct HeadlessRun {
  ScriptDriver* script = nullptr;  // a loaded script, or none
  long long frames = 1;            // without a script: frames to run; with one: at least this many
  std::string untilPath;           // run until the object here is active and done animating
  double untilTimeout = 30;        // seconds of real time the wait for `untilPath` may take
  long long frameLimit = kMaxFrames;  // no run goes past this many frames (four hours of app time)
  std::function<bool()> stopRequested;  // a stop signal arrived: end the run after this frame
};

struct HeadlessOutcome {
  int code = 0;       // 0, or 3 when the run did not do what it was asked to
  std::string error;  // why, for the user: names the script step or the awaited object
};

HeadlessOutcome RunHeadlessFrames(const HeadlessRun& run);

}  // namespace tailor
