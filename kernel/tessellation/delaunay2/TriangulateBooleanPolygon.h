#pragma once
// Triangulation of one cut face triangle for the boolean operations on
// tessellated solids: the outline of the face triangle (its corners and the
// cut points on its sides, in order) and the cut segments inside it are
// triangulated in the triangle's plane, the segments imposed as constraints.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/QmSolidFaceTessData.h"

class QmPoolOfPoints;

// poolHolder: the solid's point pool (points are found there at the
// tolerance by the pool's own search, or appended: a large pool should keep
// a search index, QmPoolOfPointsFastFind); normal: the face triangle's normal; facePoints:
// unused; cornerPositions: the outline positions of the three corners in
// increasing order; outline: the closed polygon; segments: point pairs.
// The output receives one record per triangle with the pool indices in the
// point slots (normals unset, all bits set); segmentPointMap, when given,
// the pool index of every segment point; cornerPoints, when given, the pool
// indices of the three corners, each the only pool point at its place (no
// other point has the same coordinates), which are then taken as they are;
// the pool then holds no two points at one place anywhere, and a segment
// point exactly at an outline point's pool point takes that point.
// 0: done (or no segment: nothing touched); -1: the first two outline points
// coincide or no plane frame exists; 1: a constraint failed or no triangle
// remains; 20: bad arguments (no pool, fewer than three outline points,
// corner positions out of order or beyond the outline, an odd number of
// segment points, a segment point outside the face triangle by more than
// the tolerance or not a number).
QM_KERNEL_API int TriangulateBooleanPolygon(QmPoolOfPoints** poolHolder, const double normal[3],
                                            const double* facePoints, const uint32_t cornerPositions[3],
                                            const double* tolerance, const QmTArray<QmgVector3d>& outline,
                                            const QmTArray<QmgVector3d>& segments, QmTArray<QmFaceTriangle>& output,
                                            QmTArray<uint32_t>* segmentPointMap,
                                            const uint32_t* cornerPoints = nullptr);

// True when two indices are equal, or the pool's three points have a null
// edge or the vertex opposite the longest edge lies on that edge's line
// (squared distances below 1e-24). Without a pool only the indices count.
QM_KERNEL_API bool IsDegenerateTriangle3d(uint32_t a, uint32_t b, uint32_t c, QmPoolOfPoints* pool);
