#pragma once
// Triangle geometry routines on points given as three doubles (x, y, z): the
// position of a point on a triangle, ray/triangle intersection, a
// triangle's bounding sphere, and squared distances between points,
// segments and triangles with the parameters of the closest points. They
// keep no state and allocate nothing.
//
// A triangle is V0, V1, V2 with edge vectors E0 = V1 - V0, E1 = V2 - V0; its
// point of parameters (s, t) is V0 + s E0 + t E1 (s, t >= 0, s + t <= 1). A
// segment P0 P1 has the point P0 + r (P1 - P0), r in [0, 1]. Distances are
// squared and never negative.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmMatrix;
class QmPoolOfPoints;
class QmStoredTessData;

namespace QmKernelTools::SpacePartition {

// Position codes of a point on a triangle.
inline constexpr uint8_t kQmTriangleInside = 2;
inline constexpr uint8_t kQmTriangleOutside = 4;  // for a ray: missed
inline constexpr uint8_t kQmTriangleRayOrigin = 8;  // the ray starts on the triangle
inline constexpr uint8_t kQmTriangleOnVertex = 16;  // index 0, 1, 2: V0, V1, V2
inline constexpr uint8_t kQmTriangleOnEdge = 32;  // index 0, 1, 2: V0V1, V1V2, V2V0

// The point projected onto the plane through V0 with the normal: on a
// vertex within the tolerance (vertices first, not strict), else on an edge
// strictly within it, else inside or outside. With tolerance 0 a point on an
// edge is inside.
QM_KERNEL_API void ClassifyPointOnTriangle(const double v0[3], const double v1[3], const double v2[3],
                                           const double normal[3], const double point[3], double tolerance,
                                           uint8_t& position, uint32_t& index);

// The sphere on the longest edge when it holds the third vertex, else the
// circumscribed one. 0, or -1 for a degenerate triangle.
QM_KERNEL_API int32_t ComputeTriangleBoundingSphere(const double v0[3], const double v1[3], const double v2[3],
                                                    double centre[3], double& radius);

// The ray origin + parameter x direction against the triangle whose corners
// are the pool points at the float offsets indices[0], indices[2] and
// indices[4] (the pairs' second values are not read), moved by the matrix
// when one is given: 8 when the origin lies on the triangle within the
// tolerance (parameter 0), else the position of the hit point (tolerance
// 1e-12) when the ray meets the plane at a parameter >= 0, else 4. The
// parameter is written whenever the plane is met, a negative one too.
QM_KERNEL_API uint8_t IntersectRayTriangle(const double origin[3], const double direction[3],
                                           const uint32_t indices[6], const QmCstPtr<QmPoolOfPoints>& pool,
                                           const QmMatrix* matrix, double tolerance, uint8_t& position,
                                           double* parameter);
// The same with three consecutive point offsets first, first + 3, first + 6.
QM_KERNEL_API uint8_t IntersectRayTriangleConsecutive(const double origin[3], const double direction[3],
                                                      uint32_t first, const QmCstPtr<QmPoolOfPoints>& pool,
                                                      const QmMatrix* matrix, double tolerance, uint8_t& position);
// The same with three offsets into a stored tessellation's coordinates.
QM_KERNEL_API uint8_t IntersectRayTriangleStored(const double origin[3], const double direction[3],
                                                 const int32_t offsets[3], QmStoredTessData& tessellation,
                                                 const QmMatrix* matrix, double tolerance, uint8_t& position);

// Segments P0 P1 and Q0 Q1: the closest points P0 + r (P1 - P0) and
// Q0 + u (Q1 - Q0). They count as parallel when the squared sine of the
// angle between them is below the threshold, as a segment and a triangle do
// (so the threshold means the same at every scale).
double ComputeSegmentSegmentSquaredDistance(const double p0[3], const double p1[3], const double q0[3],
                                            const double q1[3], double parallelThreshold, double& r, double& u);

// The segment against the triangle: 0 when it crosses the triangle, else
// the smallest of its end points against the triangle and of it against the
// triangle's edges.
QM_KERNEL_API double ComputeSegmentTriangleSquaredDistance(const double p0[3], const double p1[3],
                                                           const double v0[3], const double v1[3],
                                                           const double v2[3], double parallelThreshold, double& r,
                                                           double& s, double& t);

// With the caller's edge vectors e0 = V1 - V0, e1 = V2 - V0. A degenerate
// triangle gives the distance to the line of its longest edge and leaves
// s and t as they were.
QM_KERNEL_API double ComputePointTriangleSquaredDistance(const double point[3], const double v0[3],
                                                         const double v1[3], const double v2[3], const double e0[3],
                                                         const double e1[3], double& s, double& t);
// The triangle as nine consecutive doubles.
QM_KERNEL_API double ComputePointTriangleSquaredDistance(const double triangle[9], const double point[3]);

// The smallest of the six edge/triangle distances, edges of A first; the
// closest points A0 + sA EA0 + tA EA1 and B0 + sB EB0 + tB EB1.
QM_KERNEL_API double ComputeTriangleTriangleSquaredDistance(const double a0[3], const double a1[3], const double a2[3],
                                                            const double b0[3], const double b1[3], const double b2[3],
                                                            double parallelThreshold, double& sA, double& tA,
                                                            double& sB, double& tB);
// The same with the caller's edge vectors (they are not read: the edges
// come from the corners, as above).
QM_KERNEL_API double ComputeTriangleTriangleSquaredDistance(const double a0[3], const double a1[3], const double a2[3],
                                                            const double b0[3], const double b1[3], const double b2[3],
                                                            const double ea0[3], const double ea1[3],
                                                            const double eb0[3], const double eb1[3],
                                                            double parallelThreshold, double& sA, double& tA,
                                                            double& sB, double& tB);

// The line point + x direction against the plane of the triangle (unit
// normal of E0 x E1, the zero vector when its squared length is at most
// 1e-24): false when the absolute cosine between the unit direction and
// the normal is below the tolerance (parallel); else hit receives the point
// on the plane, and the answer is whether it lies inside the triangle or on
// its border.
QM_KERNEL_API bool IntersectLineTriangle(const double point[3], const double direction[3], const double v0[3],
                                         const double v1[3], const double v2[3], double tolerance, double hit[3]);

}  // namespace QmKernelTools::SpacePartition
