#pragma once
// A UI event (a button's click, a slider's value change, an event trigger's entry) and its
// listeners. Listeners bound to a component member are kept as a weak handle plus the member, so
// that a copied object tree (Instantiate) calls the copied component and a destroyed target is
// skipped. Plain callbacks added at run time are not copied with the object.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace tailor {

template <class... Args>
class UIEvent {
 public:
  UIEvent() = default;
  UIEvent(const UIEvent& o) : bound_(o.bound_) {}
  UIEvent& operator=(const UIEvent& o) {
    bound_ = o.bound_;
    runtime_.clear();
    return *this;
  }
  UIEvent(UIEvent&&) noexcept = default;
  UIEvent& operator=(UIEvent&&) noexcept = default;

  // Binds `target->member(args...)`.
  template <class T>
  void AddListener(T* target, void (T::*member)(Args...)) {
    bound_.push_back({Ref<Component>(target), [member](Component* c, Args... a) {
                        (static_cast<T*>(c)->*member)(a...);
                      }});
  }
  // Binds any call on `target` (e.g. a member with a fixed argument:
  // `AddListener(manager, [](Manager* m) { m->SelectSlider(1); })`).
  template <class T, class F>
  void AddListener(T* target, F fn)
    requires std::is_invocable_v<F, T*, Args...>
  {
    bound_.push_back({Ref<Component>(target), [fn](Component* c, Args... a) { fn(static_cast<T*>(c), a...); }});
  }
  // A plain callback (tests, code that owns both ends).
  void AddListener(std::function<void(Args...)> fn) { runtime_.push_back(std::move(fn)); }
  void RemoveAllListeners() {
    bound_.clear();
    runtime_.clear();
  }
  size_t ListenerCount() const { return bound_.size() + runtime_.size(); }

  void Invoke(Args... a) const {
    // Copies: a listener may add or remove listeners, or destroy the sender.
    auto bound = bound_;
    auto runtime = runtime_;
    for (auto& b : bound)
      if (Component* c = b.target.Get()) b.call(c, a...);
    for (auto& f : runtime)
      if (f) f(a...);
  }

 private:
  struct Bound {
    Ref<Component> target;
    std::function<void(Component*, Args...)> call;
  };
  std::vector<Bound> bound_;
  std::vector<std::function<void(Args...)>> runtime_;
};

}  // namespace tailor
