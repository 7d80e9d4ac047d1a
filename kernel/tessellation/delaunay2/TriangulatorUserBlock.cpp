#include "tessellation/delaunay2/TriangulatorUserBlock.h"

namespace {

// One block per thread (the tessellation state kept across calls is per
// thread too).
alignas(16) thread_local unsigned char t_userBlock[16] = {};

}  // namespace

void* GetTriangulatorUserBlock() { return t_userBlock; }
