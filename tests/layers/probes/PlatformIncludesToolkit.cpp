// Must not build: the platform sees only its own folder.
#include "toolkit/DelayedAction.h"
