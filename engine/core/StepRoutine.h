#pragma once
// Step routines: C++20 coroutines that a component starts and owns. They run on the main thread,
// resume after the frame's Update, and wait for the next frame, for seconds of game time, for
// another routine, or for any object with Ready() (web requests, for one).
//
//   Coroutine Fade() { co_await Seconds(0.25f); panel->SetActive(false); }
//   StartCoroutine(Fade());
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace tailor {

namespace detail {
// What the innermost routine of a chain waits for; the scheduler polls it once per frame.
struct RoutineWait {
  enum class Kind { None, NextFrame, Until, Poll } kind = Kind::None;
  long long frame = 0;      // NextFrame: resume on a frame after this one
  double untilTime = 0;     // Until: resume once Time::time reaches this
  std::function<bool()> poll;  // Poll: resume once true
};

struct RoutineState {
  std::coroutine_handle<> leaf;  // the routine to resume next
  RoutineWait wait;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

long long CurrentFrame();
double CurrentTime();
}  // namespace detail

class [[nodiscard]] Coroutine {
 public:
  struct promise_type {
    std::shared_ptr<detail::RoutineState> root;  // shared by every routine of one chain
    std::coroutine_handle<> continuation;        // the routine that awaits this one

    Coroutine get_return_object() {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.root) p.root->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Coroutine() = default;
  Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  ~Coroutine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }

  // Awaiting a routine runs it to its end inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    h_.promise().continuation = awaiting;
    h_.promise().root = awaiting.promise().root;
    return h_;
  }
  void await_resume() noexcept {}

  std::coroutine_handle<promise_type> Handle() const { return h_; }

 private:
  explicit Coroutine(std::coroutine_handle<promise_type> h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

// --- awaitables -------------------------------------------------------------------------------

template <class P>
detail::RoutineState& RootOf(std::coroutine_handle<P> h) {
  return *h.promise().root;
}

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    auto& r = RootOf(h);
    r.leaf = h;
    r.wait.kind = detail::RoutineWait::Kind::NextFrame;
    r.wait.frame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct Seconds {
  explicit Seconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    auto& r = RootOf(h);
    r.leaf = h;
    r.wait.kind = detail::RoutineWait::Kind::Until;
    r.wait.untilTime = detail::CurrentTime() + seconds;
    r.wait.frame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

// Resumes on the first frame on which `condition` is true (checked from the next frame on).
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto& r = RootOf(h);
    r.leaf = h;
    r.wait.kind = detail::RoutineWait::Kind::Poll;
    r.wait.poll = condition;
    r.wait.frame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

// Anything with `bool Ready() const` can be awaited through this (e.g. a web request):
//   co_await Await(request);
template <class T>
struct AwaitReady {
  T* target;
  bool await_ready() const { return target->Ready(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto& r = RootOf(h);
    r.leaf = h;
    r.wait.kind = detail::RoutineWait::Kind::Poll;
    T* t = target;
    r.wait.poll = [t] { return t->Ready(); };
    r.wait.frame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};
template <class T>
AwaitReady<T> Await(T& t) {
  return {&t};
}

// --- scheduler (used by Component and the frame loop) -------------------------------------------

class Component;

// A handle to a started routine: lets the starter stop that one routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  bool Running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopRequested;
  }
  const std::weak_ptr<detail::RoutineState>& State() const { return state_; }

 private:
  std::weak_ptr<detail::RoutineState> state_;
};

class RoutineScheduler {
 public:
  // Starts `routine` for `owner`: runs it at once up to its first wait.
  static RoutineHandle Start(Component* owner, Coroutine routine);
  static void StopAll(Component* owner);
  static void Stop(const RoutineHandle& handle);
  // Resumes every routine whose wait is over; called once per frame after Update.
  static void Tick();
  // Tells the engine when the next resumption can be due (next frame, a time, or a condition to
  // look at again); called at the end of every frame.
  static void PlanWake();
  static size_t RunningCount();
  static void Clear();
};

}  // namespace tailor
