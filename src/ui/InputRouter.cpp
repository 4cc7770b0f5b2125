#include "ui/InputRouter.h"

#include "engine/Scene.h"
#include "ui/FocusNavigator.h"
#include "ui/ModalStack.h"
#include "ui/UiState.h"

namespace {
engine::Scene* scene() {
  return engine::SceneManager::current();
}
bool raceWantsTaps() {
  engine::Scene* s = scene();
  return s && s->wantsTaps();
}
}  // namespace

InputRouter& inputRouter() {
  return uiState().router;
}

void InputRouter::tap() {
  if (raceWantsTaps()) scene()->onTap();
}

void InputRouter::pause() {
  if (engine::Scene* s = scene()) s->onPause();
}

void InputRouter::back() {
  if (ModalStack::back()) return;
  if (engine::Scene* s = scene()) s->onBack();
}

void InputRouter::resume() {
  if (engine::Scene* s = scene()) s->onResume();
}

bool InputRouter::key(const engine::KeyEvent& e) {
  using engine::Key;
  if (e.key == Key::VolumeUp || e.key == Key::VolumeDown) return false;
  if (e.phase != engine::KeyPhase::Down) return true;
  switch (e.key) {
    case Key::Back:
      back();
      break;
    // P toggles: over a race's pause screen (or a dialog above it) it is
    // that screen's back key, so it resumes only once the screen lets it.
    case Key::Pause:
      if (e.name == "p" && !ModalStack::empty()) {
        if (raceWantsTaps()) back();
      } else {
        pause();
      }
      break;
    // On the desktop the space bar taps like a finger in a race.
    case Key::Space:
      tap();
      break;
    // The keyboard's up arrow is the race's jump too, until the ring is up.
    case Key::Up:
      if (e.name == "up" && raceWantsTaps() && !FocusNavigator::isShowing())
        tap();
      else
        FocusNavigator::move(FocusNavigator::Direction::Up);
      break;
    case Key::Down:
      FocusNavigator::move(FocusNavigator::Direction::Down);
      break;
    case Key::Left:
      FocusNavigator::move(FocusNavigator::Direction::Left);
      break;
    case Key::Right:
      FocusNavigator::move(FocusNavigator::Direction::Right);
      break;
    // Enter and a gamepad's south button press the button in the ring; in a
    // race without one they tap.
    case Key::Enter:
      if (FocusNavigator::press()) break;
      if (raceWantsTaps())
        tap();
      else
        FocusNavigator::show();
      break;
    default:
      break;
  }
  return true;
}
