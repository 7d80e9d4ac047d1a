// The cut of an edge at the corners of its co-edges' UV curves, and the
// corners of a B-spline curve.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/RebuildBrepDataAtSurfaceBreaks.h"

namespace {

// The turn of a control polygon at a knot that makes a corner.
constexpr double kCornerAngle = 0.01;

// A co-edge of the edge with its UV curve and, in the edge's direction,
// the cuts of that curve.
struct CutCoEdge {
  QmCoEdge* coEdge = nullptr;
  QmgCurve* uv = nullptr;
  QmgInterval interval;
  std::vector<double> cuts;
  // The UV curve runs along the edge.
  bool alongEdge() const { return coEdge->GetUVOrientation() == coEdge->GetOrientation(); }
};

// p on the first curve's interval mapped linearly onto the second's.
double MapParameterBetweenUVCurves(double p, const QmgInterval& from, const QmgInterval& to) {
  const double t = (p - from.m_dMin) / (from.m_dMax - from.m_dMin);
  return (1.0 - t) * to.m_dMin + t * to.m_dMax;
}

// The pieces of the curve between its cuts (as clones), listed in the
// edge's direction.
bool CutIntoPieces(const CutCoEdge& use, std::vector<QmCstPtr<QmgCurve>>& pieces) {
  std::vector<double> ends;
  ends.push_back(use.interval.m_dMin);
  for (const double c : use.cuts)
    if (use.interval.m_dMin < c && c < use.interval.m_dMax) ends.push_back(c);
  ends.push_back(use.interval.m_dMax);
  for (size_t i = 0; i + 1 < ends.size(); ++i) {
    QmCstPtr<QmgCurve> piece(use.uv->Clone());
    if (!piece || piece->SetInterval(QmgInterval(ends[i], ends[i + 1])) != 0) return false;
    pieces.push_back(piece);
  }
  if (!use.alongEdge()) std::reverse(pieces.begin(), pieces.end());
  return true;
}

}  // namespace

void AppendCurveCorners(const QmgCurve* curve, std::vector<double>& out) {
  if (curve == nullptr || !curve->IsKindOf(kQmgTypeBSplineCurve)) return;
  const auto* spline = static_cast<const QmgBSplineCurve*>(curve);
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots;
  QmgArray<uint32_t> multiplicities;
  uint32_t degree = 0, dimension = 0;
  bool rational = false;
  if (spline->GetDefinition(&points, &weights, &knots, &multiplicities, &degree, &dimension, &rational) != 0) return;
  if (degree == 0 || knots.Count() < 3 || multiplicities.Count() != knots.Count()) return;
  // full: the number of full knots before knot k.
  uint32_t full = multiplicities[0];
  for (uint32_t k = 1; k + 1 < knots.Count(); full += multiplicities[k], ++k) {
    const uint32_t m = multiplicities[k];
    if (m < degree) continue;
    if (m > degree) {
      out.push_back(knots[k]);
      continue;
    }
    // The curve passes through the control point before the knot's first
    // copy; the legs of the polygon on either side give its tangents.
    const uint32_t index = full - 1;
    if (index == 0 || index + 1 >= points.Count()) continue;
    QmgVector3d before = points[index] - points[index - 1];
    QmgVector3d after = points[index + 1] - points[index];
    if (!before.Normalize() || !after.Normalize()) continue;
    if (std::acos(std::clamp(before.Dot(after), -1.0, 1.0)) > kCornerAngle) out.push_back(knots[k]);
  }
}

namespace {

int32_t SplitEdge(QmTopoContext& context, QmCstPtr<QmEdge>& edge) {
  QmCountedPtrArray<QmCoEdge> coEdges;
  context.GetCoEdgesOfEdge(edge.Get(), coEdges);
  if (coEdges.m_uiCount == 0 || coEdges.m_uiCount > 2) return -1;
  std::vector<CutCoEdge> uses(coEdges.m_uiCount);
  for (uint32_t i = 0; i < coEdges.m_uiCount; ++i) {
    uses[i].coEdge = coEdges.m_pData[i].Get();
    uses[i].uv = uses[i].coEdge->GetUVCurve();
    if (uses[i].uv != nullptr) uses[i].interval = uses[i].uv->GetInterval();
  }
  CutCoEdge& first = uses[0];
  if (first.uv == nullptr || first.interval.IsEmpty()) return 0;
  CutCoEdge* second = uses.size() == 2 && uses[1].uv != nullptr && !uses[1].interval.IsEmpty() ? &uses[1] : nullptr;

  // The corners of each curve, and their images on the other curve (the
  // same place along the edge).
  std::vector<double> corners1, corners2;
  AppendCurveCorners(first.uv, corners1);
  if (second != nullptr) AppendCurveCorners(second->uv, corners2);
  if (corners1.empty() && corners2.empty()) return 0;
  auto onOther = [](double p, const CutCoEdge& from, const CutCoEdge& to) {
    const double mapped = MapParameterBetweenUVCurves(p, from.interval, to.interval);
    // The other curve runs the other way along the edge.
    return from.alongEdge() == to.alongEdge() ? mapped : to.interval.m_dMin + to.interval.m_dMax - mapped;
  };
  for (const double p : corners1) {
    first.cuts.push_back(p);
    if (second != nullptr) second->cuts.push_back(onOther(p, first, *second));
  }
  if (second != nullptr) {
    for (const double q : corners2) {
      second->cuts.push_back(q);
      first.cuts.push_back(onOther(q, *second, first));
    }
  }
  for (CutCoEdge& use : uses) {
    std::sort(use.cuts.begin(), use.cuts.end());
    use.cuts.erase(std::unique(use.cuts.begin(), use.cuts.end()), use.cuts.end());
  }
  std::vector<QmCstPtr<QmgCurve>> pieces1, pieces2;
  if (!CutIntoPieces(first, pieces1)) return -1;
  if (second != nullptr && !CutIntoPieces(*second, pieces2)) return -1;
  // Pieces are paired by their place along the edge; curves that do not
  // cut alike leave the edge as it is.
  if (pieces1.size() < 2 || (second != nullptr && pieces2.size() != pieces1.size())) return 0;

  // The edge's interval cut where the first curve's pieces meet.
  const QmgInterval edgeInterval = edge->GetInterval();
  std::vector<QmgInterval> edgeParts;
  {
    double at = edgeInterval.m_dMin;
    for (const QmCstPtr<QmgCurve>& piece : pieces1) {
      const double share = piece->GetInterval().Length() / first.interval.Length();
      const double end = &piece == &pieces1.back() ? edgeInterval.m_dMax : at + share * edgeInterval.Length();
      edgeParts.emplace_back(at, end);
      at = end;
    }
  }

  // The co-edges the pieces are given to: the edge's own for the first
  // piece, new ones next to them in their loops for the others.
  QmCoEdge* previous[2] = {first.coEdge, uses.size() == 2 ? uses[1].coEdge : nullptr};
  for (size_t k = 0; k < pieces1.size(); ++k) {
    QmCstPtr<QmEdge> target = edge;
    QmCoEdge* holders[2] = {previous[0], previous[1]};
    if (k > 0) {
      target = QmCstPtr<QmEdge>(new QmEdge(nullptr, nullptr, nullptr, QmgInterval(), edge->GetTolerance()));
      for (size_t i = 0; i < uses.size(); ++i) {
        QmCoEdge* source = uses[i].coEdge;
        QmLoop* loop = previous[i]->GetLoop();
        uint32_t index = 0;
        if (loop == nullptr || !loop->FindCoEdgeIndex(previous[i], index)) return -1;
        QmCstPtr<QmCoEdge> made(
            new QmCoEdge(source->GetOrientation(), nullptr, nullptr, source->GetUVOrientation(), target.Get()));
        if (i == 1) holders[0]->SetNeighbour(made.Get());
        // Along the edge the piece follows the one before it in the loop,
        // against the edge it comes before it.
        if (loop->InsertCoEdge(source->GetOrientation() == 1 ? index + 1 : index, made.Get()) != 0) return -1;
        holders[i] = made.Get();
      }
    }
    if (target->SetInterval(edgeParts[k]) != 0) return -1;
    holders[0]->SetUVCurve(pieces1[k].Get());
    if (uses.size() == 2) {
      QmgCurve* piece2 = second != nullptr ? pieces2[k].Get() : nullptr;
      if (piece2 != nullptr) piece2->Reparametrize(edgeParts[k]);
      if (second != nullptr) holders[1]->SetUVCurve(piece2);
    }
    previous[0] = holders[0];
    previous[1] = holders[1];
  }
  return 0;
}

}  // namespace

int32_t SplitEdgeAtUVCurveBreaks(QmTopoContext& context, QmCstPtr<QmEdge>& edge) {
  if (!edge) return -1;
  try {
    return SplitEdge(context, edge);
  } catch (...) {
    return -1;
  }
}
