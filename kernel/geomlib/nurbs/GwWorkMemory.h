#pragma once
// The work memory of the C-level NURBS routines: a computation allocates
// its temporary arrays and records through one GwWorkMemory and frees them
// all at once with GwFreeWorkMemory, on every exit path. Each kind of block
// has its list; a single block is released only when a routine replaces an
// array. Every allocation is zeroed; a null answer means the allocation
// failed (and nothing is left half-recorded).
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

struct GwWorkNode;

// The lists the routines use.
enum GwWorkList : int {
  kGwListInts = 0,
  kGwListIntRows = 1,
  kGwListDoubles = 2,
  kGwListDoubleRows = 3,
  kGwListPoints = 8,
  kGwListPointRows = 9,
  kGwListPointers = 13,
  kGwListPointVectors = 15,
  kGwListPointMatrices = 16,
  kGwListKnotVectors = 17,
};
inline constexpr int kGwWorkListCount = 25;

struct GwWorkMemory {
  GwWorkNode* heads[kGwWorkListCount];
};

QM_GEOMLIB_API void GwInitWorkMemory(GwWorkMemory* work);
// Frees every block of every list; the lists end empty.
QM_GEOMLIB_API void GwFreeWorkMemory(GwWorkMemory* work);

// n + 1 entries each.
QM_GEOMLIB_API int32_t* GwAllocInts(uint32_t n, GwWorkNode** head);
QM_GEOMLIB_API double* GwAllocDoubles(uint32_t n, GwWorkMemory* work);
QM_GEOMLIB_API GwPoint* GwAllocPoints(uint32_t n, GwWorkMemory* work);
QM_GEOMLIB_API void** GwAllocPointers(uint32_t n, GwWorkMemory* work);
// Rows laid out one after the other: row i starts at i x (lastColumn + 1).
QM_GEOMLIB_API int32_t** GwAllocIntMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work);
QM_GEOMLIB_API double** GwAllocDoubleMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work);
QM_GEOMLIB_API GwPoint** GwAllocPointGrid(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work);
QM_GEOMLIB_API GwPointVector* GwAllocPointVectorRecord(GwWorkMemory* work);
QM_GEOMLIB_API GwPointMatrix* GwAllocPointMatrixRecord(GwWorkMemory* work);
QM_GEOMLIB_API GwKnotVector* GwAllocKnotVectorRecord(GwWorkMemory* work);

// A record and its array, with the last index set.
QM_GEOMLIB_API GwKnotVector* GwNewKnotVector(uint32_t m, GwWorkMemory* work);
QM_GEOMLIB_API GwPointVector* GwNewPointVector(uint32_t n, GwWorkMemory* work);
QM_GEOMLIB_API GwPointMatrix* GwNewPointMatrix(uint32_t lastRow, uint32_t lastColumn, GwWorkMemory* work);
// n + 1 points and m + 1 knots of degree p; 0, or 1 when an allocation
// failed.
QM_GEOMLIB_API int GwNewCurve(GwCurve* curve, uint32_t n, uint16_t p, uint32_t m, GwWorkMemory* work);

// A net of (lastRow + 1) x (lastColumn + 1) points, degrees p and q, and
// knot vectors of mu + 1 and mv + 1 knots; 0, or 1 when an allocation
// failed.
QM_GEOMLIB_API int GwNewSurface(GwSurface* surface, uint32_t lastRow, uint32_t lastColumn, uint16_t p, uint16_t q,
                                uint32_t mu, uint32_t mv, GwWorkMemory* work);

// Unlinks and frees the block from the list; a block not in it is ignored.
QM_GEOMLIB_API void GwReleaseBlock(GwWorkMemory* work, int list, void* block);
// Releases the curve's point vector, points, knot vector and knots.
QM_GEOMLIB_API void GwReleaseCurve(GwWorkMemory* work, GwCurve* curve);
