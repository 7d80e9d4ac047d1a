/*
 * Turns status codes into English text held in string literals, which callers may keep and must
 * not free.
 */
#include "geomlib/base/GxStatus.h"

const char* GxStatusText(GxStatus status) {
  switch (status) {
    case kGxSuccess: return "success";
    case kGxBadArgument: return "unsupported operation or bad argument";
    case kGxOutOfMemory: return "out of memory";
    case kGxDegenerate: return "degenerate input";
    case kGxNotAvailable: return "not available for this object or option";
    case kGxInterrupted: return "interrupted by the host";
    case kGxPivotReplaced: return "a vanishing pivot was replaced";
    case kGxUVOffDomain: return "the curve ran off the surface's parameter domain";
    case kGxUVOffSurface: return "the curve left the surface inside its parameter domain";
    case kGxUVTraceStuck: return "the curve's parameter-space trace got stuck";
    case kGxStepLimitReached: return "a march reached its step bound; the curves traced so far are kept";
    // Statuses are plain integers, so a code without a case, such as 1002, lands here; a new code
    // needs its own line above.
    default: return "unknown status";
  }
}

// Yields 1001, so callers cannot tell it from a bad argument.
GxStatus GxUnsupportedOperation() { return kGxBadArgument; }
