#pragma once
// Fresh state in the middle of a test. Every test starts with a fresh Game
// (tests/support/TestEnvironment.cpp); a test that plays a second start of
// the app takes a new Game, and one that only wants one part as the next
// start finds it (the save read again from its file) takes a fresh part,
// in use while it lives, leaving the rest of the Game as it is.
#include "core/Binding.h"

namespace testsupport {

// Ends the test's Game and starts a new one, wired as the app wires it.
void restartGame();

template <class T>
class FreshPart {
 public:
  FreshPart() = default;
  FreshPart(const FreshPart&) = delete;
  FreshPart& operator=(const FreshPart&) = delete;
  T& operator*() { return part_; }
  T* operator->() { return &part_; }

 private:
  Binding<T> binding_{part_};
  T part_;
};

}  // namespace testsupport
