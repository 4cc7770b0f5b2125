#pragma once
// One object of a kind is the one in use: its owner (the app's Game, or a
// test's fresh one) binds it for as long as it lives, and the modules of the
// lower layers reach it through current() instead of keeping state of their
// own. Bindings nest: the inner one wins until it ends.
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

template <class T>
class Binding {
 public:
  explicit Binding(T& t) : prev_(current_), mine_(&t) { current_ = &t; }
  ~Binding() {
    if (current_ == mine_) current_ = prev_;
  }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  static T& current() {
    if (!current_) {
      // A module used before the game exists is a wiring fault: say which.
      std::fprintf(stderr, "no %s is bound: build the Game first\n", typeid(T).name());
      std::abort();
    }
    return *current_;
  }
  static bool bound() { return current_ != nullptr; }

 private:
  T* prev_;
  T* mine_;
  static inline T* current_ = nullptr;
};
