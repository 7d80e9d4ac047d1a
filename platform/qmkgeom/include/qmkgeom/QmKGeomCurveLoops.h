#pragma once
// Closed loops from a set of curves that meet end to end: each loop lists
// its curves in walking order with, per curve, whether the walk runs along
// the curve's own sense.
#include <cstdint>
#include <vector>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

struct QmgCurveLoop {
  std::vector<uint32_t> m_aCurves;  // positions in the caller's curve array
  std::vector<bool> m_aSameSense;   // false: the curve is walked end to start
};

// The curves at the given positions of the array are chained where an end
// of one lies within the tolerance of an end of the next; every chain that
// comes back to its start is appended to loops (the array is emptied
// first). With closedOnly, chains that stay open are dropped; without,
// they are appended too. A curve is used once. 200 for a null argument, a
// position past the array, a null curve or a curve whose ends cannot be
// had (loops then empty); else 0, also when no loop closes.
QMKGEOM_API uint32_t QmKGeomBuildCurveLoops(const QmgCurve* const* curves, uint32_t curveCount,
                                            const uint32_t* positions, uint32_t positionCount, double tolerance,
                                            std::vector<QmgCurveLoop>* loops, bool closedOnly);
// The loop walked the other way: its curves in reverse order, each sense
// flipped.
QMKGEOM_API void QmKGeomReverseCurveLoop(QmgCurveLoop* loop);
