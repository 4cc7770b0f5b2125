#include "engine/LateAssets.h"

#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/RenderParts.h"

namespace engine {
namespace {
bool gAllHere = true;
}  // namespace

bool allAssetsHere() {
  return gAllHere;
}

void lateAssetsArrived() {
  gAllHere = true;
  render::parts::forgetMissingImages();
  rescanImageSizes();
  // The whole font replaced the first download's cut of it: opened afresh.
  fonts::closeAll();
}

void expectLateAssets() {
  gAllHere = false;
}

}  // namespace engine
