#pragma once
// One-block surfaces: the header, the net and knot-vector records, both
// knot arrays, the row pointers and the net points in one zeroed block, so
// that one GxFree releases a surface and a copy is a few block moves; and
// the text dump of a surface.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

class GxMemPool;

// The byte size of the block (0 when it would not fit in a size).
QM_GEOMLIB_API std::size_t GwSurfaceBlockSize(uint32_t lastRow, uint32_t lastColumn, uint32_t mu, uint32_t mv);
// Writes the records into the block and points them at its arrays; row i
// starts (lastColumn + 1) x i points after the first point.
QM_GEOMLIB_API GwSurface* GwLayoutSurface(void* block, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q,
                                          uint32_t mu, uint32_t mv);
// A laid-out surface with zeroed knots and points, or null.
QM_GEOMLIB_API GwSurface* GwAllocSurface(uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q, uint32_t mu,
                                         uint32_t mv, GxMemPool* poolHint);
// A one-block copy of any surface record, or null (also for an empty one).
QM_GEOMLIB_API GwSurface* GwDuplicateSurface(const GwSurface* surface, GxMemPool* poolHint);
// The sizes, degrees, rational flag, net points as stored and both knot
// vectors as text. 0, or 1 for no file (kGwErrorNoFile, also when the file
// refuses the text) or an empty surface (kGwErrorBadCurve).
QM_GEOMLIB_API int GwDumpSurface(const GwSurface* surface, std::FILE* file);
