/*
 * Keeps a map of open SDL controllers and turns their button events into KeyEvents. init opens the
 * pads present at the start; after that handleEvent drives the rest: an added device enters gPads,
 * a removed one is closed and erased, and a press or release is looked up in BUTTON_KEYS and
 * passed to the sink. Button events from a pad not in gPads are swallowed.
 */
#include "engine/platform/Gamepad.h"

#include <SDL.h>

#include <map>

#include "engine/Input.h"

namespace engine::gamepad {
namespace {

// Open controllers by joystick instance id.
std::map<SDL_JoystickID, SDL_GameController*> gPads;
std::function<void(const KeyEvent&)> gSink;

void open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL also queues an added event for pads that init has already opened; a second open would
  // raise SDL's reference count, and the single close would not release the pad.
  if (gPads.count(id)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) gPads[id] = c;
}

void close(SDL_JoystickID id) {
  auto it = gPads.find(id);
  if (it == gPads.end()) return;
  SDL_GameControllerClose(it->second);
  gPads.erase(it);
}

// The pad's buttons as the keys they stand for, with the names tests see.
struct ButtonKey {
  Uint8 button;
  Key key;
  const char* name;
};
constexpr ButtonKey BUTTON_KEYS[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Enter, "buttonA"},          {SDL_CONTROLLER_BUTTON_B, Key::Back, "buttonB"},
    {SDL_CONTROLLER_BUTTON_START, Key::Pause, "start"},        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, "dpup"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, "dpdown"},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, "dpleft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, "dpright"},
};

bool sendButton(Uint8 button, KeyPhase phase) {
  const ButtonKey* found = nullptr;
  for (const ButtonKey& b : BUTTON_KEYS)
    if (b.button == button) found = &b;
  if (!found) return false;
  KeyEvent k;
  k.phase = phase;
  k.key = found->key;
  k.name = found->name;
  if (gSink)
    gSink(k);
  else
    dispatchKey(k);
  return true;
}

}  // namespace

void setKeySink(std::function<void(const KeyEvent&)> sink) {
  gSink = std::move(sink);
}

void init() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

// Leaves SDL's subsystem running, so a later init goes straight to opening the pads.
void shutdown() {
  for (auto& [id, c] : gPads) SDL_GameControllerClose(c);
  gPads.clear();
}

bool handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL puts a device index in this event but an instance id in the removed one, so open takes
      // the first and close the second.
      open(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A pad unplugged between its events says nothing more.
      if (!gPads.count(e.cbutton.which)) return true;
      sendButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN ? KeyPhase::Down : KeyPhase::Up);
      return true;
    default:
      return false;
  }
}

int openCount() {
  return static_cast<int>(gPads.size());
}

}  // namespace engine::gamepad
