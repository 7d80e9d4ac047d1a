#include "base/QmStrongAssertFailed.h"

void ThrowStrongAssertFailed() { throw QmStrongAssertFailed(); }
