#pragma once
// The points sampled on a surface (or a face on it) reduced to a cloud of
// distinct points and its box: a sample that lies within the tolerance of
// a point kept before it is dropped, so that a point the samples hold
// several times (a tessellation point on the grid, a pole) counts once.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgVector3d.h"

// samples: count points. points (may be null) receives the kept points in
// the order of the samples, emptied first; box (may be null) their box
// (empty without points). 0; 20 when there is no sample (the outputs
// empty); 200 (traced) for a null sample array with a non-zero count, or
// a tolerance that is negative or not finite; 305 when memory runs out.
// Samples that are not finite are dropped.
QMKGEOM_API uint32_t QmKGeomSampledPointsOperation(const QmgVector3d* samples, uint32_t count, double tolerance,
                                                   QmgArray<QmgVector3d>* points, QmgBox* box);
