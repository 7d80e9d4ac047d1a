#pragma once
// The records of one call of the iterative tessellator: the point store
// (every 3D point of the call once, referred to by index), one record per
// edge with its point chain shared by the faces on both sides, and the
// vertex points shared by all edge ends at a vertex.
#include "base/QmKernelExport.h"
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <unordered_map>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/iterativetessellation/IterativeTessellationOptions.h"

class QmBrepData;
class QmEdge;
class QmFace;
class QmVertex;
class QmGraphicParameters;

struct IterativeEdgePoint {
  double t = 0.0;      // parameter on the edge's curve
  uint32_t point = 0;  // index in the point store
  uint16_t flags = 0;  // kIterativeEdgePoint* below
};

// Edge point flags: placed on a chord of the polyline rather than on the
// curve; on a grid line of a face; where the edge crosses the seam of a
// periodic face. Points on a grid line or a seam are never taken out again.
inline constexpr uint16_t kIterativeEdgePointOnChord = 0x0800;
inline constexpr uint16_t kIterativeEdgePointOnGridLine = 0x0020;
inline constexpr uint16_t kIterativeEdgePointOnSeam = 0x0010;

struct IterativeEdgeTess {
  QmEdge* edge = nullptr;
  QmCstPtr<QmgCurve> curve;  // null for a degenerate edge (a pole)
  QmgInterval range;
  double tolerance = 0.0;
  std::vector<IterativeEdgePoint> points;  // increasing parameter
  bool failed = false;
  uint32_t version = 0;  // raised by every point a face inserts into the chain
};

struct IterativeTessContext {
  QmBrepData* body = nullptr;
  IterativeTessellationOptions options;
  double scale = 1.0;
  double bodyTolerance = 0.0;
  double chordHeight = 0.0;
  double angleRadians = 0.0;
  // One surface normal per mesh point (else each triangle's own normal at
  // its corners).
  bool normalsFromSurface = false;
  std::vector<QmgVector3d> points;
  std::vector<std::unique_ptr<IterativeEdgeTess>> edges;
  std::unordered_map<const QmEdge*, IterativeEdgeTess*> edgeOf;
  std::unordered_map<const QmVertex*, uint32_t> vertexPoints;
  // Edges whose tolerance exceeds the chord height; vertices off their
  // curve's end; edges that could not be tessellated.
  uint32_t tolerantEdges = 0;
  uint32_t farVertices = 0;
  uint32_t failedEdges = 0;
  // Per face, the distance accepted for an edge point dropped onto it once
  // a drop landed farther than the face accepted at first (it only grows);
  // and each edge point so dropped, once per face.
  std::unordered_map<const QmFace*, double> faceEdgeTolerance;
  std::set<std::pair<const QmFace*, uint32_t>> farDrops;
  // Faces whose last mesh keeps a triangle beyond the chord height because
  // the grid refines only down to the body's tolerance, where that is the
  // larger: the mesh stays, the request is reported as not met.
  std::set<const QmFace*> shortOfChord;
  // Faces whose refinement reached a bound (the grid's on nodes, the point
  // insertion's on points or passes) before the chord height was met: the
  // mesh within the bound stays, the request is reported as not met.
  std::set<const QmFace*> boundReached;
  // Faces whose kept mesh still has triangles facing against the surface
  // normal at their parameter centre (after the face's orientation is
  // decided and every other try): the mesh stays, the request is reported
  // as not met.
  std::set<const QmFace*> turnedKept;
  // Faces whose kept mesh, as written, is open inside the face (a side used
  // once off the boundary) or has triangles without area: the mesh stays,
  // the request is reported as not met.
  std::set<const QmFace*> unsoundKept;

  uint32_t AddPoint(const QmgVector3d& p) {
    points.push_back(p);
    return static_cast<uint32_t>(points.size() - 1);
  }
};

// A store coordinate as the pool keeps it: value * scale rounded to float.
// The face driver's check of a triangle's float area and the pool write
// both go through it, so that the check sees exactly what is written. It is
// out of line on purpose: g++ 12 at -O2, packing two coordinates into one
// vector, drops an inline double-float-double round trip, so an inline
// check saw two corners apart that the pool keeps as one point.
float IterativeStoredCoordinate(double value, double scale);

// At most this many points on one edge and on one face.
inline constexpr uint32_t kIterativeMaxEdgePoints = 20000;
inline constexpr uint32_t kIterativeMaxFacePoints = 200000;
// The status of an edge whose chain the bound on points stopped before it
// met the chord height and the angle (the edge counts as failed).
inline constexpr uint32_t kIterativeEdgeBoundReached = 25;

// Every edge of the body once (with its vertices' shared points), cut by
// chord height and angle. 0, or 20 for a body without faces.
QM_KERNEL_API uint32_t TessellateIterativeEdges(IterativeTessContext& context);
// The point chain of one edge (fills edge.points). 0 or a status.
uint32_t TessellateIterativeEdge(IterativeTessContext& context, IterativeEdgeTess& edge);
