#pragma once
// The scenes' names, in one place: a scene is reached by name from layers
// that must not include the scene itself (the menu goes to the race).
namespace SceneNames {
inline constexpr const char* LOADING = "Loading";
inline constexpr const char* TITLE = "Title";
inline constexpr const char* GAME = "Game";
inline constexpr const char* FOR_RETRY = "ForRetry";
}  // namespace SceneNames
