// A second module with its own copy of the AutoClose sections, for the
// tests of a registry shared by several modules of one process.
#include <cstdio>

#include "base/TFileUtils.h"

extern "C" __attribute__((visibility("default"))) void AutoCloseModBegin() { TFileUtils::BeginAutoCloseSection(); }
extern "C" __attribute__((visibility("default"))) void AutoCloseModEnd() { TFileUtils::EndAutoCloseSection(); }
extern "C" __attribute__((visibility("default"))) void AutoCloseModRegister(std::FILE* stream) {
  TFileUtils::RegisterOpenFile(stream);
}
