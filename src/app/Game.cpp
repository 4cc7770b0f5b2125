/*
 * Constructs and destroys Game's parts, in their declared and reverse order.
 */
#include "app/Game.h"

Game::Game() = default;
Game::~Game() = default;
