#include "base/QmStrongAssertFailed.h"

const char* QmStrongAssertFailed::what() const noexcept {
  return "a kernel invariant failed: an index not below its count, a bad size or a null pointer";
}

void ThrowStrongAssertFailed() { throw QmStrongAssertFailed(); }
