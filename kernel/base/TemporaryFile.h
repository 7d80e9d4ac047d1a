#pragma once
// Anonymous scratch files.
#include <cstdio>

#include "base/QmKernelExport.h"

// A new read/write stream (mode "w+") on a fresh file in the temporary
// directory, named with the prefix "ttf". The file has no name left once it
// is open, so it disappears when the stream is closed. Null on failure, with
// the reason printed to the standard error stream.
QM_KERNEL_API std::FILE* CreateTemporaryFile();
