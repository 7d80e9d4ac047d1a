#pragma once
// Stand-alone geometric routines shared by the poly B-rep builders, the
// tessellators, the tessellation metrics, sewing and parameter extraction:
// line and plane intersection, triangle intersection and containment,
// best-fit normals and planes, and the parameters of a point on a surface.
// All computation is in double precision.
//
// Normalising a vector here divides it by its length when its squared
// length exceeds 1e-24 and otherwise turns it into the zero vector.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepModel;
class QmCoordinateSystem;

// The point x where the line through l0 along d meets the plane through p0
// with normal n. d and n are normalised first; false (x unchanged) when
// |n.d| is below t (parallel, or a null direction or normal).
QM_KERNEL_API bool IntersectLineWithPlane(const QmgVector3d& l0, const QmgVector3d& d, const QmgVector3d& p0,
                                          const QmgVector3d& n, double t, QmgVector3d& x);

// Where the triangle t0 t1 t2 crosses the plane: the points where its edges
// t0t1, t0t2 (and t1t2 when only one point was found) meet the plane within
// segmentTol of the edge. x1 and x2 are the two ends (the same point twice
// when the triangle touches the plane at one point). false when the first
// two edges give no point.
QM_KERNEL_API bool IntersectTriangleWithPlane(const QmgVector3d& t0, const QmgVector3d& t1, const QmgVector3d& t2,
                                              const QmgVector3d& planePoint, const QmgVector3d& planeNormal,
                                              double parallelTol, double segmentTol, QmgVector3d& x1,
                                              QmgVector3d& x2);

// The common segment p q of two crossing triangles; false when their plane
// sections do not overlap (p may then hold a single end).
QM_KERNEL_API bool IntersectTriangles(const QmgVector3d& a0, const QmgVector3d& a1, const QmgVector3d& a2,
                                      const QmgVector3d& b0, const QmgVector3d& b1, const QmgVector3d& b2,
                                      double parallelTol, double segmentTol, QmgVector3d& p, QmgVector3d& q);
// The same on nine doubles per triangle (three points in a row).
QM_KERNEL_API bool IntersectTrianglesFromArrays(const double a[9], const double b[9], double parallelTol,
                                                double segmentTol, QmgVector3d& p, QmgVector3d& q);

// Whether x (expected in the triangle's plane) lies in the triangle a b c,
// its edges and vertices included; a point within 1e-6 of the longest
// edge's length from an edge's line counts as on that line.
QM_KERNEL_API bool IsPointInTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                     const QmgVector3d& x);

// The normal direction of the least-squares plane of the points (not of
// unit length); false for fewer than three points or no usable plane.
QM_KERNEL_API bool ComputeLeastSquaresNormal(const QmArrayBase<QmgVector3d>& points, QmgVector3d& normal);
// The same on float coordinates, three per point (a trailing partial point
// is ignored).
QM_KERNEL_API bool ComputeLeastSquaresNormal(const QmArrayBase<float>& coordinates, QmgVector3d& normal);

// A plane through the centroid of the points with their least-squares
// normal; the caller owns it. 0xFFFFFFFF (plane null) without points or
// usable normal.
QM_KERNEL_API uint32_t CreatePlaneFromPolygon(const QmArrayBase<QmgVector3d>& points, QmgCountedPtr<QmgSurface>& plane);
// The same on float coordinates (three per point), with the normal also
// given out: one triangle whose edges from its first corner make an acute
// angle gives its own normal, any other input the least-squares normal.
// 0xFFFFFFFF (plane null) for fewer than two points or no usable normal.
QM_KERNEL_API uint32_t CreatePlaneFromTessCoordinates(const QmArrayBase<float>& coordinates,
                                                      QmgCountedPtr<QmgSurface>& plane, double normal[3]);

// A B-rep model of the triangle a b c: one face on its plane bounded by
// its three sides, with the coordinate system (null: none). 0; a failed
// construction step's status (traced), or 0xFFFFFFFF when no model could
// be made (a degenerate triangle).
QM_KERNEL_API uint32_t CreateTriangleBrepModel(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                                               const QmCoordinateSystem* coordinateSystem,
                                               QmCstPtr<QmBrepModel>& model);

// The parameters of a point of the surface. Without a reference pair: all
// pairs at which the surface passes through the point (within the
// projection tolerance), in the order found. With one: the pair nearest
// to it when a local projection from it lands within the distance
// tolerance (ten times that when the pair is not doubtful), else all pairs
// with the one nearest to the reference first. 0, or 0xFFFFFFFF when no
// pair is found.
QM_KERNEL_API uint32_t ComputeSurfaceParameters(const QmgSurface& surface, const QmgVector3d& point,
                                                double distanceTolerance, double projectionTolerance,
                                                const QmgVector2d* reference, QmTArray<QmgVector2d>& parameters,
                                                int flag);

// out := value; 0.
QM_KERNEL_API uint32_t CopyUInt32(uint32_t value, uint32_t& out);
