#pragma once
// QmKernelTools::Compare::CompareTriangleMeshes: whether two triangle meshes
// lie within a tolerance of each other. The centroid of every triangle of
// each mesh is looked for on the other mesh through a triangle box tree; a
// centroid farther than its triangle's tolerance makes the meshes unequal.
// Mesh 1 is checked against mesh 2 first, and mesh 2 against mesh 1 only
// while they are still equal.
//
// A mesh is its points and three point numbers per triangle. Optional
// inputs: a tolerance per triangle (in place of the global one) and a
// caller's identifier per triangle; optional outputs: the identifiers of
// the failing triangles (each once), the largest centroid distance met, and
// point items for inspection in a debug set: per failing triangle a set of
// its centroid and the nearest point on the other mesh, then the worst pair
// of both passes.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"

class QmSet;

namespace QmKernelTools::Compare {

// equal is set true on entry and false at the first failing triangle. The
// maximum distance (when given) is raised to the largest centroid distance
// seen; when the first pass fails the second is skipped and the value is
// only raised, so a caller must initialise it. 0; 200 (traced) for a point
// number past its points or an optional per-triangle array shorter than
// its mesh's triangles (the outputs keep what the finished triangles
// wrote); else the status of the failing step.
QM_KERNEL_API int32_t CompareTriangleMeshes(const QmTArray<QmgVector3d>& points1, const QmTArray<QmgVector3d>& points2,
                                            const QmTArray<uint32_t>& triangles1, const QmTArray<uint32_t>& triangles2,
                                            double tolerance, bool& equal, const QmTArray<double>* tolerances1,
                                            const QmTArray<double>* tolerances2, double* maximumDistance,
                                            QmSet* debugSet, const QmTArray<uint32_t>* identifiers1,
                                            const QmTArray<uint32_t>* identifiers2,
                                            QmTArray<uint32_t>* failingIdentifiers1,
                                            QmTArray<uint32_t>* failingIdentifiers2);

}  // namespace QmKernelTools::Compare
