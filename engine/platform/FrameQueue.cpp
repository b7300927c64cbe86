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
  std::weak_ptr<int> hookToken;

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
};

FrameQueue::FrameQueue() : s_(std::make_shared<State>()) {}
FrameQueue::~FrameQueue() = default;

void FrameQueue::EnsureHook() {
  if (!s_->hookToken.expired()) return;
  auto token = std::make_shared<int>(0);
  s_->hookToken = token;
  std::weak_ptr<State> weak = s_;
  Engine::AddPreUpdateHook([token, weak] {
    if (auto s = weak.lock()) State::Run(s);
  });
}

void FrameQueue::Post(std::function<void()> fn, double delaySeconds) {
  if (!fn) return;
  EnsureHook();
  const double delay = delaySeconds > 0 ? delaySeconds : 0;
  s_->items.push_back({Time::frameCount, Time::timeAsDouble + delay, s_->nextSeq++, std::move(fn)});
}

void FrameQueue::Pump() {
  EnsureHook();
  auto s = s_;  // kept alive while its callbacks run
  State::Run(s);
}

size_t FrameQueue::Pending() const { return s_->items.size(); }
void FrameQueue::Clear() { s_->items.clear(); }

}  // namespace tailor
