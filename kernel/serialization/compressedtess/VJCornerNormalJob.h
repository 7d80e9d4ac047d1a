#pragma once
// VJCornerNormalJob: what the reader needs to rebuild one coded corner
// normal (the triangle's points, the gate's unit direction when the
// placement made it, the orientation bit, the two angle codes and their
// signs), so that the arithmetic can run apart from the reading of the
// bits. DecodeCornerNormalPair rebuilds two at once, lane by lane, with
// the same IEEE operations in the same order as the one-at-a-time route
// (DecodeCornerNormal): the results are the same bits. A lane that meets
// a degenerate or out-of-range value sends both jobs the single way.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "serialization/compressedtess/PrcPt.h"

class VJAngleTable;

struct VJCornerNormalJob {
  PrcPt a, b, c;  // the triangle's points; its first side is b - a
  PrcPt gate;     // the unit a - b, when known
  bool gateKnown = false;
  uint32_t orientation = 0;
  uint32_t theta = 0, phi = 0, signs = 0;
};

// The unit sides b - a (or the negated gate), c - a and c - b, the frame of
// the triangle from them and the normal of the angles in it (looked up in
// the table when given). False when a side or the frame is degenerate.
QM_KERNEL_API bool DecodeCornerNormal(const VJCornerNormalJob& job, const VJAngleTable* table, PrcPt& out);

// Both jobs, as DecodeCornerNormal gives them; ok[i] tells whether job i
// succeeded.
QM_KERNEL_API void DecodeCornerNormalPair(const VJCornerNormalJob& j0, const VJCornerNormalJob& j1,
                                          const VJAngleTable* table, PrcPt out[2], bool ok[2]);
