// Must not build: the game never sees the program around it.
#include "app/GameHost.h"
