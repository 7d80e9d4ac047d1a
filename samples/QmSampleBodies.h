#pragma once
// Sample B-rep bodies built through the kernel's own constructors and the
// sibling geometry library, for the demo and as test fixtures. Each
// function returns a new QmBrepData (reference count 0: the caller's first
// counted reference owns it) in a topology context of its own, or null
// when it cannot be built.
//
// Every body has real geometry: surfaces, 3D edge curves, UV curves of the
// co-edges, unique vertices, co-edge rings on the shared edges, known
// orientations of faces, loops and co-edges, and updated closed flags.
#include <cstdint>

#include "qmkgeom/QmgAxis2Placement.h"

class QmBrepData;
class QmShell;

// The right-handed frame at origin with x and y as its first two axes
// (z = x cross y), updated; the placement every sample body is built in.
QmgAxis2Placement SampleFrame(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& y);

// A new body (reference count 0) holding the shell in one connex, the
// shell's closed flag computed and the samples' tolerance set; null when
// no body can be made.
QmBrepData* CreateSampleBodyFromShell(QmShell& shell);

// A unit cube [0, 1]^3: one connex, one closed shell of six planar faces,
// each face one loop of four co-edges; 12 edges, 8 vertices.
QmBrepData* CreateSampleUnitCube();
// The unit cube with its corner (1, 1, 1) cut off by the plane through the
// three points at the distance cut from it along its edges: seven planar
// faces (three of them pentagons, the cut a triangle of side cut * sqrt 2),
// 15 edges, 10 vertices; null unless 0 < cut < 1.
QmBrepData* CreateSampleCubeWithCutCorner(double cut);
// A cylinder of radius 1 and height 2 around the z axis, base at z = 0:
// one closed shell of three faces (lateral face with one loop of four
// co-edges: bottom circle, seam, top circle, seam again; two planar caps
// of one loop each); 3 edges (two circles, the seam), 2 vertices.
QmBrepData* CreateSampleCylinder();
// A unit sphere at the origin: one closed shell of one face with three
// loops: a loop of two co-edges on the seam (a meridian from the south to
// the north pole), once in each sense; and two point loops, one per pole,
// each a single co-edge without UV curve on the pole's degenerate edge (no
// 3D curve, start = end vertex); 3 edges, 2 vertices (the poles).
QmBrepData* CreateSampleSphere();
// A torus of major radius 3 and minor radius 1 around the z axis: one
// closed shell of one face with one loop of four co-edges on the two seams
// (each used twice); 2 edges, 1 vertex.
QmBrepData* CreateSampleTorus();
// A square planar face [0, 4] x [0, 4] at z = 0 with a square hole
// [1, 3] x [1, 3]: one open shell of one face with two loops (outer first,
// outer loop index 0) of four co-edges each; 8 edges, 8 vertices.
QmBrepData* CreateSampleFaceWithHole();
// Three unit squares sharing one edge (the edge x = 0, z = 0 from y = 0 to
// y = 1): one open shell of three faces; the shared edge has three
// co-edges in its ring; 10 edges, 8 vertices.
QmBrepData* CreateSampleNonManifoldBody();
// The unit cube whose first face's first edge has no 3D curve between its
// two vertices: a body the compressed encoding has no form for.
QmBrepData* CreateSampleCubeWithCurvelessEdge();
// An open box: the unit cube without its top face: one open shell of five
// faces; 12 edges, 8 vertices; the four top edges have one co-edge each.
QmBrepData* CreateSampleOpenShell();
// A bicubic B-spline patch over [0, 1]^2 (8 x 8 poles at x = i / 7,
// y = j / 7, z = sin(0.9 i) cos(0.6 j) / 2, clamped uniform knots of 5
// spans) trimmed by the circle of centre (0.5, 0.5) and radius 0.4 in its
// parameters: one open shell of one face with one loop of one co-edge, whose
// edge curve is the circle's image on the surface; 1 edge, 1 vertex.
QmBrepData* CreateSampleTrimmedPatch();
// A cylinder of the outer radius round the z axis from z = 0 to the height
// with a coaxial through hole of the inner radius: one closed shell of four
// faces (the outer wall, the hole's wall used against its cylinder, the
// bottom and the top annulus of two loops each). With seam edges each wall
// has one loop (bottom circle, seam, top circle, seam again); without, two
// loops of one circle each, cut at the surface's seam by nothing. 4 edges
// (6 with the seams), 4 vertices; null unless 0 < inner < outer and the
// height is positive.
QmBrepData* CreateSampleTube(double outerRadius, double innerRadius, double height, bool seamEdges);
