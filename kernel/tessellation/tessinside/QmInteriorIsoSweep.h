#pragma once
// The sweep of a face's interior iso lines: all lines are walked side by
// side along the sweep coordinate (v for lines of constant u, u for lines
// of constant v); where a run of lines has no point at a sweep value, the
// run is bridged by a straight connection and surface points are inserted
// on the lines in between wherever the connection strays from them by
// more than the chord height. The inserted points are appended to the
// work store's point array.
//
// Bounds: at most 202 passes over the lines; the insertion halves the run
// of lines at every level, so it is at most log2(lines) deep.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmgSurface;
class QmSolidFaceTessData;
struct IsoLineWalk;

// Walks lineCount interior stripe sets of the face from the set firstSet
// on (each one line: its first stripe, the i-th of them framed by the end
// records 2i and 2i + 1).
QM_KERNEL_API void SweepInteriorIsoLines(QmSolidFaceTessData& face, const QmgSurface& surface, uint32_t lineCount,
                                         bool constantU, double chordHeight, const QmEdgeTessPointArray& endRecords,
                                         QmEdgeTessPointArray& inserted, uint32_t firstSet = 0);
