#pragma once
// The tessellation of one edge that every face along it uses: the edge's
// 3D polyline (from its start to its end) and one UV polyline per co-edge
// (in the direction of the co-edge's UV curve), all with the same number of
// points, so that the faces on both sides meet at the same 3D points.
//
// EdgeTessellator samples the edge once: on its 3D curve, else on the curve
// on surface of its first co-edge.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"
#include "tessellation/curve/AdaptiveCurveTessellator.h"

class QmgSurface;
namespace Kernel::Topology {
class IEdge;
class ICoEdge;
}  // namespace Kernel::Topology

namespace kernel::tessellation::quadtreetessellation {

using UVPolyline = std::vector<QmgVector2d>;
using CoEdgeList = std::vector<Kernel::Topology::ICoEdge*>;

// Whether the co-edge's UV curve runs in the direction of its edge.
QM_KERNEL_API bool RunsWithEdge(const Kernel::Topology::ICoEdge& coEdge);

class QM_KERNEL_API EdgeTessellation {
 public:
  // 22 when a co-edge has no UV curve; else the points and every co-edge's
  // UV polyline (the used co-edge's from its own curve, the others from
  // the parameter correspondence: a point's parameter, in proportion
  // along its curve's range, taken to the co-edge's UV curve, whose image
  // on the surface lies within the tolerance of the point; any point it
  // misses is projected onto the co-edge's image).
  static int32_t Build(const std::vector<curve::CurvePoint>& points, const CoEdgeList& coEdges,
                       Kernel::Topology::ICoEdge* used, EdgeTessellation& record, double tolerance = 0.0);
  // Makes the start of co-edge a (in its loop) and the end of b, the
  // co-edge before it, one UV point: their midpoint, or, where the surface
  // normal degenerates at both (a pole), a's polyline gets b's point in
  // front of its start. 20 for a polyline whose length is not the edge's.
  static int32_t JoinCoEdges(EdgeTessellation& recordA, const Kernel::Topology::ICoEdge& a,
                             const Kernel::Topology::ICoEdge& b, const QmgSurface& surface,
                             EdgeTessellation& recordB, double tolerance);

  // The UV polyline of a co-edge, null when it has none.
  const UVPolyline* Find(const Kernel::Topology::ICoEdge& coEdge) const;

  // A segment of the edge (between points first and first + 1, in the
  // edge's order) to cut into even pieces of its sampled curve's
  // parameters.
  struct SegmentSplit {
    size_t first = 0;
    int pieces = 2;
  };
  // Cuts the segments, the new points on the curve the edge was sampled on
  // and in every co-edge's UV polyline as Build places them; the points
  // there already keep their 3D points and their UVs (joined ends
  // included), so the faces on every side meet at the same points again.
  // 20, the record unchanged, for a segment out of range, pieces outside
  // [2, kMaxSegmentPieces], a record not made by Build, or a polyline whose
  // length is not the edge's (a start joined at a pole); else the status of
  // an evaluation, the record unchanged.
  int32_t SplitSegments(const Kernel::Topology::IEdge& edge, const std::vector<SegmentSplit>& splits);
  static constexpr int kMaxSegmentPieces = 16;

  std::unordered_map<const Kernel::Topology::ICoEdge*, UVPolyline> uvPolylines;
  std::vector<QmgVector3d> points;

 private:
  int32_t FromCoEdgeCurve(const Kernel::Topology::ICoEdge& coEdge, const std::vector<curve::CurvePoint>& curve);
  // fractions: each point's place along its curve's parameter range (0 at
  // the edge's start, 1 at its end), or empty (projection throughout).
  int32_t ProjectCoEdge(const Kernel::Topology::ICoEdge& coEdge, const std::vector<double>& fractions,
                        double tolerance);

  // What Build was given, for SplitSegments: the samples in the sampled
  // curve's order, the co-edge whose curve was sampled (null: the edge's
  // 3D curve), the co-edges and the same-parameter tolerance.
  std::vector<curve::CurvePoint> m_aSamples;
  Kernel::Topology::ICoEdge* m_pSampledOn = nullptr;
  CoEdgeList m_aCoEdges;
  double m_dSameParameter = 0.0;
};

using EdgeTessellationMap = std::unordered_map<const Kernel::Topology::IEdge*, EdgeTessellation>;

// Extends the box (empty: a maximum below its minimum) by every UV point
// of the loop's co-edges that have a record.
QM_KERNEL_API void ExtendUVBox(const EdgeTessellationMap& map, const CoEdgeList& loop, QmgDomain& box);

class QM_KERNEL_API EdgeTessellator {
 public:
  // The curve points of the edge and the co-edge whose curve was used
  // (null for the 3D curve); the end points are the edge's vertices. 20
  // when there is neither a 3D curve nor a first co-edge with a UV curve.
  static int32_t TessellateEdge(Kernel::Topology::IEdge& edge, const CoEdgeList& coEdges,
                                const curve::AdaptiveCurveTessellationParameters& parameters,
                                std::vector<curve::CurvePoint>& out, Kernel::Topology::ICoEdge*& used);
};

}  // namespace kernel::tessellation::quadtreetessellation
