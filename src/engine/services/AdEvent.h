// AdEvent: a list of callbacks that a service raises (ad loaded, ad closed, ...).
//
// - Handlers are kept under a key (owner, name). Add always appends, Remove takes away one
//   handler of that key: code that may register twice removes first and then adds, so a
//   repeated registration never doubles a callback.
// - Raise calls a copy of the list, so a handler may add or remove handlers while it runs.
// - Services raise their events from main-thread queue callbacks only.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const void* owner, std::string_view name, Handler handler) {
    entries_.push_back({owner, std::string(name), std::make_shared<Handler>(std::move(handler))});
  }
  void Remove(const void* owner, std::string_view name) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->owner == owner && it->name == name) {
        entries_.erase(std::next(it).base());
        return;
      }
  }
  // Every handler of `owner` (a component going away).
  void RemoveAll(const void* owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
  }
  std::size_t Count() const { return entries_.size(); }
  std::size_t Count(const void* owner, std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.owner == owner && e.name == name;
    }));
  }

  template <class... CallArgs>
  void Raise(CallArgs&&... args) const {
    std::vector<std::shared_ptr<Handler>> copy;
    copy.reserve(entries_.size());
    for (const auto& e : entries_) copy.push_back(e.handler);
    for (const auto& h : copy) (*h)(args...);
  }

 private:
  struct Entry {
    const void* owner;
    std::string name;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
