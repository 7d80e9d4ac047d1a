// The boundary loops of a boolean face as B-rep loops of polyline edges.
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "tools/boolean/BooleanTrace.h"
#include "tools/boolean/LoopIntersect.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr const char16_t* kEdgeUnit = u"tools/boolean/boolean_tess_edgeintersect";
constexpr const char16_t* kLoopUnit = u"tools/boolean/boolean_tess_loopintersect";
}  // namespace

namespace {

// The edge of the offsets' points, gathered in points (the caller's, kept
// from one edge to the next).
int32_t PolylineEdge(const std::vector<uint32_t>& offsets, const QmTArray<float>& coordinates,
                     std::vector<QmgVector3d>& points, QmCstPtr<QmEdge>& out) {
  points.clear();
  points.reserve(offsets.size());
  for (const uint32_t o : offsets) {
    // An offset past the coordinates is refused (in 64 bits: o + 2 does
    // not wrap).
    if (uint64_t{o} + 2 >= coordinates.GetCount()) return TraceBoolean(200, kEdgeUnit, __LINE__);
    points.emplace_back(coordinates[o], coordinates[o + 1], coordinates[o + 2]);
  }
  QmgCountedPtr<QmgCurve> curve;
  if (const uint32_t status =
          QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 3, &curve);
      status != 0)
    return TraceBoolean(static_cast<int32_t>(status), kEdgeUnit, __LINE__);
  QmCstPtr<QmEdge> edge(new QmEdge);
  edge->SetCurve(curve.Get());
  out = edge;
  return 0;
}

}  // namespace

int32_t CreatePolylineEdge(const std::vector<uint32_t>& offsets, const QmTArray<float>& coordinates,
                           QmCstPtr<QmEdge>& out) {
  std::vector<QmgVector3d> points;
  return PolylineEdge(offsets, coordinates, points, out);
}

int32_t LoopIntersect::CreateLoop(const QmTArray<float>& coordinates, QmCstPtr<QmLoop>& out) const {
  out = nullptr;
  QmCstPtr<QmLoop> loop(new QmLoop);
  std::vector<QmgVector3d> points;
  for (const EdgeIntersect* chain : m_aChains) {
    QmCstPtr<QmEdge> edge;
    if (const int32_t status = PolylineEdge(chain->m_aPoints, coordinates, points, edge); status != 0)
      return TraceBoolean(status, kLoopUnit, __LINE__);
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge);
    coEdge->SetEdge(edge.Get());
    coEdge->SetOrientation(1);
    loop->AddCoEdge(coEdge.Get());
  }
  out = loop;
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
