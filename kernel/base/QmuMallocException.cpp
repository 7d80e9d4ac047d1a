#include "base/QmuMallocException.h"

const char* QmuMallocException::what() const noexcept { return "a kernel buffer cannot be allocated"; }
