#pragma once
// Files that come after the first frame. The browser's first download holds
// what the title needs; the backgrounds follow once the title is up (the
// page writes them into the asset folder and says so). Natively everything
// is here from the start.
namespace engine {

// Every file of the game is in the asset folder.
bool allAssetsHere();
// The late files are in: pictures that could not be loaded are tried again
// and the font is opened again (the late one has every character).
void lateAssetsArrived();
// The browser's start: the late files are still on their way.
void expectLateAssets();

}  // namespace engine
