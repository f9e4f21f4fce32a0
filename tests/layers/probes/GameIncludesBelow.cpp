// Builds: the game sees the toolkit and the platform. The control case, so a
// probe above fails for its include and not for a broken probe set-up.
#include "platform/scene/Component.h"
#include "toolkit/DelayedAction.h"
