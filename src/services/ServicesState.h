#pragma once
// What the service wrappers keep while the game runs: the bridge in use, the
// answers it routes back, the recorder's run and the game service's sign-in.
// Owned by the Game, which binds it; the wrappers read it through
// servicesState().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Binding.h"
#include "engine/render/Display.h"
#include "services/NativeBridge.h"
#include "services/TobrelPlugin.h"

struct ReplayFrames;
namespace GameService {
class GameCenter;
}
class LocalGameService;

struct ServicesState {
  std::shared_ptr<services::NativeBridge> bridge;
  TobrelPlugin::Listeners tobrel;

  struct Recorder {
    bool supported = false;
    bool recording = false;
    bool desktop = false;
    bool picturesAlways = false;  // tests: pictures from the offscreen screen
    struct Run {
      int64_t startFrame = -1, endFrame = -1;  // runner frames
      double recordedMs = 0;                   // game time while recording
      double nextPictureMs = 0;
      std::shared_ptr<ReplayFrames> pictures;
    } run;
    std::string lastSaved;
    engine::GroupPtr viewLayer;
  } recorder;

  struct Games {
    std::shared_ptr<GameService::GameCenter> gameCenter;
    std::optional<bool> signedIn;             // iOS: the last Game Center answer
    std::shared_ptr<LocalGameService> local;  // desktop and the browser
  } games;

  ServicesState();
  ~ServicesState();
};

using ServicesBinding = Binding<ServicesState>;
inline ServicesState& servicesState() {
  return ServicesBinding::current();
}
