// Must not build: the toolkit never sees the game.
#include "core/GameManager.h"
