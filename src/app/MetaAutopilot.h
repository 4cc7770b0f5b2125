#pragma once
// The meta game's side of --autoplay: a patient player between runs. It
// taps start on the title, leaves each dialog with its main button once that
// is enabled (the rating prompt answers "later" by itself, and no share is
// taken), answers an alert with its first button, and taps play in the main
// menu once there is a life to play; with none it waits for the life timer.
// Once a menu visit it draws the lottery when the gems pay for a draw, and
// it takes the gold retry offer for the first missed pot of a gold chain
// (declining it along the rest of the chain).
// It leaves a paused race paused.
// Every tap goes through the touch path, as a finger's would. With --runs N
// it quits once the main menu is open after the N-th recorded run.
namespace MetaAutopilot {

// Frames a ready button waits before it is tapped.
inline constexpr double PATIENCE_MS = 600;

// Adds the per-frame step (once, with --autoplay).
void install();
// Recorded runs to play before quitting; 0 for no limit.
int runsWanted();
// One frame's look at the screen.
void step();
void resetForTests();

}  // namespace MetaAutopilot
