#pragma once
// Registers the scenes around the race and the race itself: "Title",
// "Game" and "ForRetry".
namespace GameScenes {
void registerAll();
}
