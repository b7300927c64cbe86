#include "engine/platform/FrameQueue.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace tailor {

struct FrameQueue::State {
  struct Item {
    long long postedFrame;
    double due;
    unsigned long long seq;  // keeps posting order among items due together
    std::function<void()> fn;
  };
  std::vector<Item> items;
  unsigned long long nextSeq = 0;

  // Works on the state alone: a callback may destroy the queue that owns it.
  static void Run(const std::shared_ptr<State>& s) {
    const long long frame = Time::frameCount;
    const double now = Time::timeAsDouble + 1e-9;  // sums of 1/60 must not miss a due time by rounding
    std::vector<Item> due;
    for (auto it = s->items.begin(); it != s->items.end();) {
      if (it->postedFrame < frame && it->due <= now) {
        due.push_back(std::move(*it));
        it = s->items.erase(it);
      } else {
        ++it;
      }
    }
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& item : due) item.fn();
  }

  void PlanWake() const {
    for (const Item& i : items)
      if (i.postedFrame >= Time::frameCount || i.due <= Time::timeAsDouble)
        Engine::RequestFrame();  // due on the next frame
      else
        Engine::WakeAt(i.due);
  }
};

namespace {
// Live queues in creation order. Entries of destroyed queues are emptied, and dropped only when
// no pump walks the list, so that a callback may create or destroy queues.
// Never destroyed: queues held by other statics leave it during exit.
std::vector<std::weak_ptr<FrameQueue::State>>& Live() {
  static auto* v = new std::vector<std::weak_ptr<FrameQueue::State>>;
  return *v;
}
int g_pumping = 0;

void Compact() {
  if (g_pumping) return;
  auto& v = Live();
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& w) { return w.expired(); }), v.end());
}
}  // namespace

FrameQueue::FrameQueue() : s_(std::make_shared<State>()) {
  Live().push_back(s_);
  Engine::SetDriver(FramePhase::PlatformCallbacks, &FrameQueue::PumpAll);
}

FrameQueue::~FrameQueue() {
  s_.reset();
  Compact();
}

void FrameQueue::Post(std::function<void()> fn, double delaySeconds) {
  if (!fn) return;
  const double delay = delaySeconds > 0 ? delaySeconds : 0;
  s_->items.push_back({Time::frameCount, Time::timeAsDouble + delay, s_->nextSeq++, std::move(fn)});
  if (delay > 0)
    Engine::WakeAt(Time::timeAsDouble + delay);
  else
    Engine::RequestFrame();
}

void FrameQueue::Pump() {
  auto s = s_;  // kept alive while its callbacks run
  State::Run(s);
}

void FrameQueue::PumpAll() {
  auto& v = Live();
  ++g_pumping;
  // Queues created by a callback join the walk from the next frame on.
  const size_t n = v.size();
  for (size_t i = 0; i < n && i < v.size(); ++i) {
    std::shared_ptr<State> s = v[i].lock();
    if (s && !s->items.empty()) State::Run(s);
  }
  for (size_t i = 0; i < v.size(); ++i)
    if (std::shared_ptr<State> s = v[i].lock()) s->PlanWake();
  --g_pumping;
  Compact();
}

size_t FrameQueue::Pending() const { return s_->items.size(); }
void FrameQueue::Clear() { s_->items.clear(); }

}  // namespace tailor
