#pragma once
// The boundary points of one co-edge as they lie on one face: curve
// parameter, 3D point and UV, in the co-edge's order, from the edge's
// tessellation stored by the other face, from the co-edge's UV curve, from
// the edge's 3D curve projected onto the surface, or, for an edge without
// curve, three points at the pole.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessproject/QmSeamSideRules.h"

class QmCoEdge;
struct QmEdgeTessellation;
class QmEdgeTessellationMap;
class QmEdge;
class QmGraphicParameters;
class QmLoop;
class QmgCurve;
class QmgSurface;

// What the caller does with the points.
struct QmCoEdgePointsOrigin {
  uint8_t m_ucStore = 0;     // to be stored as the edge's shared tessellation
  uint8_t m_ucReversed = 0;  // the co-edge runs against its edge
  uint8_t m_ucOwn = 0;       // computed for this face (not reused)
  uint8_t m_ucNoSplit = 0;   // no seam split at the first point
  QmUVCandidates* m_pUVArray = nullptr;  // one UV per point, when given
};

// The edge's record in the map when it is current: a record of an older
// pass is deleted when it is to be rebuilt, otherwise kept with its points
// out of the pool and taken into this pass. Null without map or record.
QM_KERNEL_API QmEdgeTessellation* FindCurrentEdgeTessellation(QmEdgeTessellationMap* map, QmEdge* edge);

// The share of the chord height at which the co-edge's edge takes even
// steps (0: none, halving's polyline stays). The edge must be cut once for
// every face that uses it (the body's shared edge map). 1 when every such
// face lies on a plane, a cylinder or a cone: their triangles along the
// edge lie no farther from the surface than the edge's own chords, so the
// edge takes the fewest even steps its own tolerances allow (halving's
// slack guards the faces that curve across it, and its nested points let
// cuts made for one face alone meet). 1/2 when some of them lie on a
// sphere and at least one on a plane, a cylinder or a cone: the sphere
// curves across the edge as well, its rows of near-equilateral triangles
// keep to the height with sides of sqrt(6 R h), and a chord sagging half
// the height off a great circle (c^2 / 8R) is 2 sqrt(R h) long, shorter
// than them, so that the rows' last points stay clear of the edge's chords
// (at 3/4, as long as those sides, a sphere cap's triangulation crossed its
// boundary and took the crossing fix's second run); the flat or ruled face
// beside it meshes with fewer points. Even steps replace halving's
// polyline only with fewer points. Faces on spheres alone keep halving's
// polyline (its slack spares their rows the points even steps would cost
// them).
QM_KERNEL_API double QmCoEdgeEvenStepShare(const QmCoEdge& coEdge, const QmEdgeTessellationMap* map);

// An elliptic edge of a blend whose spine is elliptic too runs along the
// band at one cross parameter: with more than two points, its end points
// (which may sit where the band's cross direction degenerates) take the v
// of their neighbours. Nothing for other curves or surfaces.
QM_KERNEL_API void AlignEllipseEndsOnBlend(const QmgCurve& curve, const QmgSurface& surface,
                                           QmEdgeTessPointArray& points);

// 0, or -1 when a step fails (the points may then hold partial results).
QM_KERNEL_API int32_t ProjectCoEdgeOnFace(const QmLoop& loop, const QmCoEdge& coEdge, QmGraphicParameters& request,
                                          const QmgDomain& domain, bool closedU, bool closedV, bool notOuterFirst,
                                          const QmgVector2d* previousEndUV, bool snapFlag, QmEdgeTessPointArray& points,
                                          bool gapFilling, double contextTolerance, QmUVCandidates& scratch2D,
                                          QmCoEdgePointsOrigin& origin);
