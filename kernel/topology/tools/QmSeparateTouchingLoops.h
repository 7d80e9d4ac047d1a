#pragma once
// Healing of faces whose loops touch: a vertex of one loop lying within
// tolerance of a vertex of another loop of the same face. The pairs are
// found by sweeping the tolerance boxes of the loop vertices along x, y
// and z; each is healed by reducing the two vertex tolerances, and when
// the vertices still overlap, by pulling the two loops apart there.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmBrepData;

namespace QmKernelTools {

// Every face of two or more loops is searched for vertex pairs of
// different loops whose balls overlap (each ball at least the context
// tolerance for the search; balls that only touch do not count). A pair
// still overlapping after the reduction of both tolerances is separated
// by 2.5 context tolerances. 0; 200 without body or topology context
// (traced); -1 when the context holds more than one body (nothing
// changed); the traced failure of collecting the faces; or the last
// failure of a face (the other faces are still healed).
QM_KERNEL_API uint32_t SeparateTouchingLoops(QmBrepData* body);

}  // namespace QmKernelTools
