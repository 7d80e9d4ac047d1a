#pragma once
// The face stage of the iterative tessellator: one face at a time, its
// loops in the parameter plane from the shared edge chains, the pieces cut
// where they cross a seam of a periodic surface and joined along the
// seams and the degenerate sides, a constrained Delaunay mesh of those
// points, refined by chord height and angle, written as triangles of pool
// indexes with surface normals.
#include "base/QmKernelExport.h"
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmTArray.h"

#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"

class QmCoEdge;
class QmFace;
class QmgSurface;
class QmSolidFaceTessData;
class QmNormalizedPoolOfPoints;

// Status of one face.
inline constexpr uint32_t kIterativeFaceOk = 0;
inline constexpr uint32_t kIterativeFaceNoSurface = 200;
inline constexpr uint32_t kIterativeFaceOpenBoundary = 21;  // a loop that does not close
inline constexpr uint32_t kIterativeFaceCrossingLoops = 22;  // constraint segments cross
inline constexpr uint32_t kIterativeFaceEmpty = 23;  // no triangle inside the loops
inline constexpr uint32_t kIterativeFaceEdgeFailed = 24;  // an edge of the face has no chain

// The face's parameter frame: periodic directions with their windows
// [start, start + period], and the bounds of the loops elsewhere.
struct IterativeFaceFrame {
  const QmgSurface* surface = nullptr;
  bool periodic[2] = {false, false};
  double start[2] = {0.0, 0.0};
  double period[2] = {0.0, 0.0};
  double low[2] = {0.0, 0.0}, high[2] = {0.0, 0.0};  // the window
  double tolerance = 1e-6;  // 3D distance accepted for a UV position
  const QmFace* face = nullptr;
  // The surface's domain, the directions whose two ends meet (with the
  // period after which they meet again) and the domain sides that collapse
  // to one point: the minimum side is u = umin, or v = vmin when
  // minSideIsV; the maximum side likewise.
  double domainLow[2] = {0.0, 0.0}, domainHigh[2] = {0.0, 0.0};
  bool closed[2] = {false, false};
  double closurePeriod[2] = {0.0, 0.0};
  bool minSideDegenerate = false, maxSideDegenerate = false;
  bool minSideIsV = false, maxSideIsV = false;
};

// A mesh edge that realises a piece of a loop: from vertex a to vertex b
// in the loop's direction, on the co-edge at position coEdge of the loop
// at position loop of the face, between the edge parameters ta and tb.
// For a face without loops, whose boundary is its window, the segments on
// the window's sides have no edge: windowSide is then the coordinate that
// is fixed along the side (0 u, 1 v) and sideValue its value.
struct IterativeBoundarySegment {
  int a = -1, b = -1;
  uint32_t loop = 0, coEdge = 0;
  IterativeEdgeTess* edge = nullptr;
  double ta = 0.0, tb = 0.0;
  int8_t windowSide = -1;
  double sideValue = 0.0;
};

// A piece of a loop between two consecutive points of one edge: the edge's
// parameters at both ends and their places in the parameter plane.
struct IterativeLoopPiece {
  IterativeEdgeTess* edge = nullptr;
  double ta = 0.0, tb = 0.0;
  double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
};

// One face meshed in its parameter plane with its loops as constraint
// edges and its triangles classified inside and outside, before any
// refinement.
struct IterativePreparedFace {
  IterativeFaceFrame frame;
  double speed[2] = {1.0, 1.0};  // the scale of u and v in the mesh plane
  IterativeFaceMesh mesh;
  std::vector<IterativeBoundarySegment> segments;
  std::vector<IterativeLoopPiece> pieces;  // every loop piece on an edge
  std::map<std::pair<int, int>, uint32_t> segmentOf;  // (a, b) -> its segment
  // How many times the face's loops use each edge.
  std::unordered_map<const IterativeEdgeTess*, uint32_t> uses;
  // The window sides collapsed to one point (a pole): each side's fixed
  // coordinate (0 for u, 1 for v) and its value.
  std::vector<std::pair<int, double>> poleSides;

  // The loop segment that runs along the counter-clockwise edge of the
  // triangle opposite corner k (the triangle lies on its left), or -1.
  int BoundarySegment(int triangle, int k) const;
  // The segment id becomes its two halves at the new vertex m (edge
  // parameter t there; 0 on a window side): the first keeps the id.
  void ReplaceSegmentByHalves(uint32_t id, int m, double t);
};

// The edge records of the face's co-edges, in loop order (an edge used
// twice comes twice); with coEdges, the co-edge of each record there, at
// the same position.
std::vector<IterativeEdgeTess*> IterativeFaceEdges(const IterativeTessContext& context, const QmFace& face,
                                                   std::vector<const QmCoEdge*>* coEdges = nullptr);

// Meshes the face's loops without refinement. A status below.
QM_KERNEL_API uint32_t PrepareIterativeFace(IterativeTessContext& context, const QmFace& face, IterativePreparedFace& out);

// Inserts, into the chains of the face's edges, the points where they
// cross a seam of the face's periodic surface. Run for every face before
// any face is meshed.
QM_KERNEL_API void InsertIterativeSeamCrossings(IterativeTessContext& context, const QmFace& face);

class IterativeFaceGrid;

// Where a loop segment of a face crosses one of the face's grid lines: the
// parameter on the edge's curve.
struct IterativeGridCrossing {
  IterativeEdgeTess* edge = nullptr;
  double t = 0.0;
};

// What a face run takes and gives besides its triangles (all optional).
struct IterativeFaceExtras {
  // A loop segment next to which the mesh cannot meet the chord height or
  // the angle is split at its edge's middle: the point goes into the edge's
  // shared chain (the edge's version is raised, and the faces on its other
  // side must be meshed again to take it). Edges the face uses twice
  // (seams) are never split. Not used in grid mode.
  bool splitEdges = false;
  // Grid mode: the face's grid, built by its first run and used as it
  // stands by a later one.
  IterativeFaceGrid* grid = nullptr;
  // Receives the crossings of the loops with a grid built by this run.
  std::vector<IterativeGridCrossing>* crossings = nullptr;
  // The raw u and v of each mesh point once, and per triangle corner the
  // offset of its u there (in the order of the written corners).
  QmTArray<float>* textureCoordinates = nullptr;
  QmTArray<uint32_t>* textureIndexes = nullptr;
};

// Meshes one face into out (triangles with point indexes 3 x store index
// and normal indexes into the pool's normals). A status above.
QM_KERNEL_API uint32_t TessellateIterativeFace(IterativeTessContext& context, const QmFace& face, bool reversed,
                                 QmNormalizedPoolOfPoints& pool, QmSolidFaceTessData& out,
                                 const IterativeFaceExtras& extras = IterativeFaceExtras());
