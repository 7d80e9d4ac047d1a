/*
 * Two independent healing passes over a body, each run inside QmToolGuarded by the public
 * functions at the end. The first measures an edge curve once, tests the short ones against the
 * poles of the surfaces around them, puts one new vertex in both end fans and then takes the
 * edge's co-edges out of their loops. The second walks the loops of planar faces and compares the
 * end of one UV curve with the start of the next; it edits control points in a SplineDefinition
 * and builds a new curve from them rather than changing the existing one.
 */
#include "topology/tools/QmRemoveDegenerateEdges.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmCoEdgesAroundVertex.h"
#include "topology/tools/QmCurveEndEditing.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolOwnContext.h"
#include "topology/tools/QmToolStatus.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/healingtools_edge";
constexpr double kPrecision = 5e-9;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

double Length(const QmgVector3d& v) { return std::sqrt(v.SquaredLength()); }

// The co-edges of the edge: the ring of the co-edge with itself last.
std::vector<QmCstPtr<QmCoEdge>> EdgeCoEdges(QmCoEdge& coEdge) {
  QmCountedPtrArray<QmCoEdge> ring;
  coEdge.GetNeighbours(ring);
  std::vector<QmCstPtr<QmCoEdge>> out;
  for (uint32_t i = 0; i < ring.GetCount(); ++i) out.emplace_back(ring.GetAt(i));
  out.emplace_back(&coEdge);
  return out;
}

// The vertex that takes the place of the edge.
QmCstPtr<QmVertex> CollapsedVertex(const QmEdge& edge, const QmgVector3d& middle, double tolerance) {
  const QmVertex* start = edge.GetStartVertex();
  const QmVertex* end = edge.GetEndVertex();
  if (start == nullptr || end == nullptr) return QmCstPtr<QmVertex>(new QmUniqueVertex(middle, tolerance));
  QmgVector3d ps, pe;
  start->GetPoint(ps);
  end->GetPoint(pe);
  const double ts = start->GetTolerance(), te = end->GetTolerance();
  const QmgVector3d d = pe - ps;
  // Coinciding vertices give no direction to extend along, so their midpoint takes the larger
  // tolerance.
  if (Length(d) < 1e-12)
    return QmCstPtr<QmVertex>(new QmUniqueVertex((ps + pe) * 0.5, std::max(ts, te)));
  const QmgVector3d unit = d.SquaredLength() <= 1e-24 ? QmgVector3d() : d * (1.0 / Length(d));
  // Each point is pushed outward by its own tolerance. On a line with ps = 0, ts = 1, pe = 10 and
  // te = 2, a is -1 and b is 12, so the new vertex sits at 5.5 with tolerance 13 and both old
  // spheres lie inside it.
  const QmgVector3d a = ps - unit * ts, b = pe + unit * te;
  return QmCstPtr<QmVertex>(new QmUniqueVertex((a + b) * 0.5, Length(b - a)));
}

// The B-spline form of a parameter curve (lines and other exact kinds
// convert exactly).
uint32_t SplineOf(const QmgCurve& curve, QmgCountedPtr<QmgBSplineCurve>& out) {
  if (curve.GetType() == kQmgTypeBSplineCurve) {
    // The curve itself is handed out here, not a copy, so callers must read from it and not edit
    // it; SplineDefinition gives them arrays of their own to change.
    out = QmgCountedPtr<QmgBSplineCurve>(static_cast<QmgBSplineCurve*>(const_cast<QmgCurve*>(&curve)));
    return 0;
  }
  QmgApproximation exact;
  QmgCountedPtr<QmgCurve> converted;
  bool changed = false;
  double factor = 1.0;
  const uint32_t status = curve.Convert(&exact, &converted, &changed, &factor);
  if (status != 0) return status;
  if (!converted || converted->GetType() != kQmgTypeBSplineCurve) return kQmToolCurveKindNotHandled;
  out = QmgCountedPtr<QmgBSplineCurve>(static_cast<QmgBSplineCurve*>(converted.Get()));
  return 0;
}

// An editable form of a B-spline: Read fills the arrays, the caller moves control points, and Make
// creates a new curve. Degree, knots and multiplicities pass through unchanged, so the parameter
// range of the curve stays as it was.
struct SplineDefinition {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots;
  QmgArray<uint32_t> multiplicities;
  uint32_t degree = 0, dimension = 2;
  bool rational = false;
  uint32_t Read(const QmgBSplineCurve& curve) {
    return curve.GetDefinition(&points, &weights, &knots, &multiplicities, &degree, &dimension, &rational);
  }
  uint32_t Make(QmgCountedPtr<QmgBSplineCurve>& out) const {
    return QmgBSplineCurve::Create(points.Data(), points.Count(), rational ? weights.Data() : nullptr, knots.Data(),
                                   multiplicities.Data(), knots.Count(), degree, dimension, 0, &out);
  }
};

// A co-edge on a seam: its neighbour lies in a loop of the same surface.
bool OnSeam(const QmCoEdge& coEdge, const QmgSurface* surface) {
  const QmCoEdge* next = coEdge.GetNextNeighbour();
  return next != nullptr && next != &coEdge && next->GetLoop() != nullptr && next->GetLoop()->GetSurface() == surface;
}

}  // namespace

namespace QmKernelTools {

static uint32_t stRemoveDegenerateEdges(QmBrepData& body, double tolerance) {
  QmTopoContext* context = nullptr;
  const uint32_t own = QmToolOwnContext(body, context, kUnit);
  if (own != 0) return own;
  tolerance = std::max(tolerance, 5e-9);
  QmCountedPtrArray<QmCoEdge> coEdges;
  context->CollectCoEdges(coEdges, &body, nullptr);
  std::set<const QmEdge*> visited;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge& coEdge = *coEdges.GetAt(i);
    QmCstPtr<QmEdge> edge(coEdge.GetEdge());
    // Several co-edges can share an edge; the first one met handles it for all, through the ring
    // gathered below.
    if (!edge || !visited.insert(edge.Get()).second || edge->GetCurve() == nullptr) continue;
    const QmgInterval interval = edge->GetInterval();
    double length = 0.0;
    uint32_t status = edge->GetCurve()->ComputeLength(&interval, kPrecision, &length);
    if (status != 0) return Trace(status, __LINE__);
    if (length > tolerance) continue;
    QmgVector3d middle;
    status = edge->GetCurve()->EvaluatePoint(0.5 * (interval.m_dMin + interval.m_dMax), &middle, kPrecision);
    if (status != 0) return Trace(status, __LINE__);
    // Degenerate when a co-edge without parameter curve lies at a pole of
    // its loop's surface.
    const std::vector<QmCstPtr<QmCoEdge>> uses = EdgeCoEdges(coEdge);
    bool degenerate = false;
    for (const QmCstPtr<QmCoEdge>& use : uses) {
      if (use->GetUVCurve() != nullptr) continue;
      if (use->GetLoop() == nullptr) return kQmToolRefused;
      const QmgSurface* surface = use->GetLoop()->GetSurface();
      if (surface == nullptr) continue;
      const double precision = kPrecision;
      QmgSurfacePointResult found;
      if (surface->ProjectPointGlobal(middle, &precision, &found) != 0) continue;
      if (surface->IsSingularAt(QmgVector2d(found.m_dU, found.m_dV), tolerance)) {
        degenerate = true;
        break;
      }
    }
    if (!degenerate) continue;
    // The new vertex goes to the fan at the edge's start vertex, then to
    // the fan at its end vertex.
    const QmCstPtr<QmVertex> vertex = CollapsedVertex(*edge, middle, tolerance);
    // Both fans are collected starting from coEdge while it is still in its loop; the removal
    // comes only after this loop.
    for (uint8_t side : {uint8_t{0}, uint8_t{1}}) {
      QmCountedPtrArray<QmCoEdge> fan;
      QmTArray<uint8_t> atEnd;
      if (QmBrepDataTools::GetCoEdgesAroundVertex(QmCstPtr<QmCoEdge>(&coEdge), side, fan, atEnd) != 0)
        return kQmToolRefused;
      QmBrepDataTools::Healing::AssignVertexToFan(fan, atEnd, vertex.Get());
    }
    // The list also contains coEdge itself, so the whole ring leaves its loops. The counted array
    // coEdges still holds the removed co-edges, and the edge test at the top skips them when their
    // turn comes.
    for (const QmCstPtr<QmCoEdge>& use : uses)
      if (use->GetLoop() != nullptr) use->GetLoop()->RemoveChild(use.Get());
  }
  // The loops have changed, so a cached map from edges to co-edges could still name the removed
  // ones.
  body.ClearEdgeCoEdgeMap();
  return 0;
}

static uint32_t stCloseUVGapsOnPlanarFaces(QmBrepData& body, double uvTolerance) {
  QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) return Trace(kQmToolMissing, __LINE__);
  // Written as a negation so that NaN also falls back to the default; a context tolerance of 0.01
  // gives 0.001.
  if (!(uvTolerance > 0.0)) uvTolerance = 0.1 * context->GetTolerance();
  QmCountedPtrArray<QmFace> faces;
  context->CollectFaces(faces, &body, true);
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    QmFace& face = *faces.GetAt(f);
    if (face.GetSurface() == nullptr || face.GetSurface()->GetType() != kQmgTypePlane) continue;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr || loop->IsVertexLoop() || loop->GetCoEdgeCount() == 0) continue;
      const uint32_t n = loop->GetCoEdgeCount();
      for (uint32_t j = 0; j < n; ++j) {
        QmCoEdge* c1 = loop->GetCoEdge(j);
        // The last co-edge is paired with the first: for n = 4, j = 3 gives index 0. In a loop of
        // one, both are the same co-edge.
        QmCoEdge* c2 = loop->GetCoEdge((j + 1) % n);
        if (c1->GetUVCurve() == nullptr || c2->GetUVCurve() == nullptr) {
          Trace(kQmToolMissing, __LINE__);
          return kQmToolRefused;
        }
        QmgCountedPtr<QmgBSplineCurve> s1, s2;
        SplineDefinition d1, d2;
        // The curves are read afresh for each pair, since the previous pair may have replaced the
        // curve of this c1.
        uint32_t status = SplineOf(*c1->GetUVCurve(), s1);
        if (status == 0) status = d1.Read(*s1);
        if (status == 0 && n > 1) status = SplineOf(*c2->GetUVCurve(), s2);
        if (status == 0 && n > 1) status = d2.Read(*s2);
        if (status != 0) return Trace(status, __LINE__);
        // With one co-edge both ends belong to the same curve, so a and b must refer to the same
        // definition; two separate copies would lose one of the two moves.
        SplineDefinition& second = n > 1 ? d2 : d1;
        if (d1.points.Count() == 0 || second.points.Count() == 0) continue;
        // Here a is where c1 ends and b where c2 begins along the loop; a UV orientation other
        // than 1 swaps first and last control point.
        QmgVector3d& a = c1->GetUVOrientation() == 1 ? d1.points[d1.points.Count() - 1] : d1.points[0];
        QmgVector3d& b = c2->GetUVOrientation() == 1 ? second.points[0] : second.points[second.points.Count() - 1];
        bool moved = false;
        for (double QmgVector3d::*axis : {&QmgVector3d::m_dX, &QmgVector3d::m_dY}) {
          // With a tolerance of 0.01, a = (1.0, 2.0) and b = (1.2, 2.005) meet at x = 1.1, while y
          // is left as it is.
          if (!(std::fabs(a.*axis - b.*axis) > uvTolerance)) continue;
          const double mean = 0.5 * (a.*axis + b.*axis);
          a.*axis = mean;
          b.*axis = mean;
          moved = true;
        }
        // Only a curve whose end moved is made again.
        if (!moved) continue;
        if (!OnSeam(*c1, face.GetSurface())) {
          QmgCountedPtr<QmgBSplineCurve> made;
          status = d1.Make(made);
          if (status != 0) return Trace(status, __LINE__);
          c1->SetUVCurve(made.Get());
        }
        if (n > 1) {
          QmgCountedPtr<QmgBSplineCurve> made;
          status = d2.Make(made);
          if (status != 0) return Trace(status, __LINE__);
          c2->SetUVCurve(made.Get());
        }
      }
    }
  }
  return 0;
}

}  // namespace QmKernelTools

namespace QmKernelTools {

uint32_t RemoveDegenerateEdges(QmBrepData& body, double tolerance) {
  return QmToolGuarded(kUnit, [&] { return stRemoveDegenerateEdges(body, tolerance); });
}

uint32_t CloseUVGapsOnPlanarFaces(QmBrepData& body, double uvTolerance) {
  return QmToolGuarded(kUnit, [&] { return stCloseUVGapsOnPlanarFaces(body, uvTolerance); });
}

}  // namespace QmKernelTools
