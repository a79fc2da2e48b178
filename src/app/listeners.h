#pragma once
// Any number of listeners to one of the game's events (a tick, a restart, a
// finish). Each listener is held by the subscription Add returns and leaves
// when that subscription goes, so a third listener never replaces a second
// one, and a listener that goes first never leaves a dangling call behind.
// Either side may go first: a subscription outliving its event is harmless.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace stickpuff::app {

template <class... Args>
class TListeners {
  struct TEntry {
    std::function<void(Args...)> Listener;
  };
  struct TState {
    std::vector<std::shared_ptr<TEntry>> Entries;
    int Notifying = 0;
    bool Removed = false;  // an entry was emptied while notifying; erased afterwards
  };

 public:
  // Keeps one listener subscribed; destroying it (or Cancel) unsubscribes.
  class TSubscription {
   public:
    TSubscription() = default;
    TSubscription(TSubscription&& other) noexcept
        : state_(std::move(other.state_)), entry_(std::move(other.entry_)) {}
    TSubscription& operator=(TSubscription&& other) noexcept {
      if (this != &other) {
        Cancel();
        state_ = std::move(other.state_);
        entry_ = std::move(other.entry_);
      }
      return *this;
    }
    TSubscription(const TSubscription&) = delete;
    TSubscription& operator=(const TSubscription&) = delete;
    ~TSubscription() { Cancel(); }

    void Cancel() {
      const std::shared_ptr<TState> state = state_.lock();
      if (state && entry_) {
        entry_->Listener = nullptr;
        if (state->Notifying > 0) {
          state->Removed = true;
        } else {
          std::erase(state->Entries, entry_);
        }
      }
      state_.reset();
      entry_.reset();
    }

   private:
    friend class TListeners;
    TSubscription(std::weak_ptr<TState> state, std::shared_ptr<TEntry> entry)
        : state_(std::move(state)), entry_(std::move(entry)) {}
    std::weak_ptr<TState> state_;
    std::shared_ptr<TEntry> entry_;
  };

  TListeners() = default;
  TListeners(const TListeners&) = delete;
  TListeners& operator=(const TListeners&) = delete;

  // Subscribes `listener`; it is called, after those subscribed before it,
  // for as long as the returned subscription lives.
  [[nodiscard]] TSubscription Add(std::function<void(Args...)> listener) {
    auto entry = std::make_shared<TEntry>(TEntry{std::move(listener)});
    state_->Entries.push_back(entry);
    return TSubscription(state_, std::move(entry));
  }

  // Calls every listener in the order subscribed. One subscribed during the
  // call is first called at the next; one cancelled during it is not called
  // again. An exception from a listener passes on; the later ones are not called.
  void Notify(Args... args) {
    TState& state = *state_;
    const std::shared_ptr<TState> keep = state_;
    const size_t count = state.Entries.size();
    ++state.Notifying;
    struct TDone {
      TState& State;
      ~TDone() {
        if (--State.Notifying == 0 && State.Removed) {
          State.Removed = false;
          std::erase_if(State.Entries, [](const auto& entry) { return !entry->Listener; });
        }
      }
    } done{state};
    for (size_t i = 0; i < count && i < state.Entries.size(); ++i) {
      const std::shared_ptr<TEntry> entry = state.Entries[i];
      if (entry->Listener) entry->Listener(args...);
    }
  }

  bool Empty() const { return state_->Entries.empty(); }

 private:
  std::shared_ptr<TState> state_ = std::make_shared<TState>();
};

}  // namespace stickpuff::app
