#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/QmSurfaceClosureTable.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace {

thread_local QmLoopCrossingBreaks* t_installed = nullptr;

// A corner's step back along the segment before it, as a share of that
// segment's length, that is taken for the same place.
constexpr double kHair = 1e-3;

// One straight piece of a loop in the face's parameters: its ends, their
// pool indexes and the number of the edge it lies on (-1: none).
struct LoopSegment {
  double m_aU[2];
  double m_aV[2];
  int m_aIndex[2];
  int32_t m_iEdge;
  double MinU() const { return std::min(m_aU[0], m_aU[1]); }
  double MaxU() const { return std::max(m_aU[0], m_aU[1]); }
  double MinV() const { return std::min(m_aV[0], m_aV[1]); }
  double MaxV() const { return std::max(m_aV[0], m_aV[1]); }
};

// A segment's box in the face's parameters.
struct SegmentBox {
  double m_dMinU, m_dMaxU, m_dMinV, m_dMaxV;
};

double Orient(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool OppositeSides(double a, double b) { return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0); }

// Whether the two segments cross at a point inside both (touching ends,
// shared points and collinear runs are no crossing).
bool Cross(const LoopSegment& s, const LoopSegment& t) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      if (s.m_aIndex[a] == t.m_aIndex[b]) return false;
  const double d1 = Orient(s.m_aU[0], s.m_aV[0], s.m_aU[1], s.m_aV[1], t.m_aU[0], t.m_aV[0]);
  const double d2 = Orient(s.m_aU[0], s.m_aV[0], s.m_aU[1], s.m_aV[1], t.m_aU[1], t.m_aV[1]);
  if (!OppositeSides(d1, d2)) return false;
  const double d3 = Orient(t.m_aU[0], t.m_aV[0], t.m_aU[1], t.m_aV[1], s.m_aU[0], s.m_aV[0]);
  const double d4 = Orient(t.m_aU[0], t.m_aV[0], t.m_aU[1], t.m_aV[1], s.m_aU[1], s.m_aV[1]);
  return OppositeSides(d3, d4);
}

// The segments of the record's loops, as its triangulation reads them (the
// stripes' points one after the other); a piece across the seam of a
// closed direction (more than half its period long there) is left out. A
// corner met again a hair back along the segment before it (the same pool
// point) takes that segment's end.
void CollectSegments(QmSolidFaceTessData& record, const double period[2], std::vector<LoopSegment>& out) {
  out.clear();
  for (uint32_t l = 0; l < record.m_aLoops.m_uiCount; ++l) {
    const QmArrayOfStripes* loop = record.m_aLoops.m_pData[l].Get();
    if (loop == nullptr) continue;
    bool havePrevious = false, haveSegment = false;
    double pu = 0.0, pv = 0.0, du = 0.0, dv = 0.0;
    int previous = -1;
    for (uint32_t j = 0; j < loop->GetCount(); ++j) {
      QmStripe& stripe = loop->GetStripe(j);
      for (uint32_t k = 0; k < stripe.m_aIndexes.GetCount() && 2 * k + 1 < stripe.m_aParameters.GetCount(); ++k) {
        const int index = stripe.m_aIndexes[k];
        if (index < 0) continue;
        double u = stripe.m_aParameters[2 * k], v = stripe.m_aParameters[2 * k + 1];
        if (!std::isfinite(u) || !std::isfinite(v)) continue;
        const bool across = (period[0] > 0.0 && std::fabs(u - pu) > period[0] / 2) ||
                            (period[1] > 0.0 && std::fabs(v - pv) > period[1] / 2);
        if (havePrevious && index == previous && haveSegment && !across) {
          const double su = u - pu, sv = v - pv;
          if (su * du + sv * dv < 0.0 && su * su + sv * sv <= kHair * kHair * (du * du + dv * dv)) {
            stripe.m_aParameters[2 * k] = u = pu;
            stripe.m_aParameters[2 * k + 1] = v = pv;
          }
        }
        if (havePrevious && index != previous && (u != pu || v != pv) && !across) {
          out.push_back(LoopSegment{{pu, u}, {pv, v}, {previous, index}, k == 0 ? -1 : stripe.m_iNext});
          du = u - pu;
          dv = v - pv;
          haveSegment = true;
        }
        pu = u;
        pv = v;
        previous = index;
        havePrevious = true;
      }
    }
  }
}

// The position in the edge record of the segment's first point (the
// record's points k and k + 1 are the segment's pool points), or -1.
int64_t SegmentPosition(const QmEdgeTessellation& record, const LoopSegment& s) {
  const QmEdgeTessPointArray& points = record.m_aPoints;
  for (uint32_t k = 0; k + 1 < points.m_uiCount; ++k) {
    const int a = static_cast<int>(points.m_pData[k].m_uiPoolIndex);
    const int b = static_cast<int>(points.m_pData[k + 1].m_uiPoolIndex);
    if ((a == s.m_aIndex[0] && b == s.m_aIndex[1]) || (a == s.m_aIndex[1] && b == s.m_aIndex[0])) return k;
  }
  return -1;
}

// Whether the record's points from first to last lie within the length of
// each other (their box's diagonal).
bool WithinLength(const QmEdgeTessPointArray& points, uint32_t first, uint32_t last, double length) {
  QmgVector3d lo = points.m_pData[first].m_oPoint, hi = lo;
  for (uint32_t k = first + 1; k <= last; ++k) {
    const QmgVector3d& p = points.m_pData[k].m_oPoint;
    lo = QmgVector3d(std::min(lo.m_dX, p.m_dX), std::min(lo.m_dY, p.m_dY), std::min(lo.m_dZ, p.m_dZ));
    hi = QmgVector3d(std::max(hi.m_dX, p.m_dX), std::max(hi.m_dY, p.m_dY), std::max(hi.m_dZ, p.m_dZ));
  }
  return (hi - lo).SquaredLength() <= length * length;
}

}  // namespace

QmLoopCrossingBreaks::QmLoopCrossingBreaks(uint64_t pairTestsPerFace)
    : m_pOuter(t_installed), m_uiPairTestsPerFace(pairTestsPerFace) {
  t_installed = this;
}

QmLoopCrossingBreaks::~QmLoopCrossingBreaks() { t_installed = m_pOuter; }

const QmEdgeCurveBreaks* QmLoopCrossingBreaks::Find(const QmEdge* edge) {
  if (t_installed == nullptr || edge == nullptr) return nullptr;
  const auto found = t_installed->m_oBreaks.find(edge);
  return found == t_installed->m_oBreaks.end() ? nullptr : &found->second;
}

bool QmLoopCrossingBreaks::AddPoint(const QmEdge* edge, double t) {
  if (!std::isfinite(t)) return false;
  std::vector<double>& list = m_oBreaks[edge].m_aParameters;
  for (const double known : list)
    if (std::fabs(known - t) <= 1e-12 * std::max(1.0, std::fabs(t))) return false;
  list.push_back(t);
  return true;
}

bool QmLoopCrossingBreaks::AddDropped(const QmEdge* edge, double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  std::vector<std::pair<double, double>>& list = m_oBreaks[edge].m_aDropped;
  const std::pair<double, double> range(std::min(a, b), std::max(a, b));
  for (const std::pair<double, double>& known : list)
    if (known.first <= range.first && range.second <= known.second) return false;
  list.push_back(range);
  return true;
}

uint32_t QmLoopCrossingBreaks::Collect(const std::vector<QmFace*>& faces, QmArrayOfTessData& result,
                                       const QmEdgeTessellationMap& map, double chordHeight) {
  m_uiFacesCutShort = 0;
  if (!map.IsInitialised()) return 0;
  // The edges by the numbers their stripes carry, in the order of the
  // numbers; a number met again keeps the edge it was first met with.
  std::vector<std::pair<uint32_t, const QmEdge*>> edges;
  QmTArray<QmCoEdge*> coEdges;
  uint64_t coEdgeCount = 0;
  for (const QmFace* face : faces)
    if (face != nullptr) coEdgeCount += face->CountCoEdges();
  edges.reserve(coEdgeCount);
  for (const QmFace* face : faces) {
    if (face == nullptr) continue;
    face->GetCoEdgePointers(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
      const uint32_t number = edge != nullptr ? FindEdgeNumber(map, edge) : 0xFFFFFFFFu;
      if (number != 0xFFFFFFFFu) edges.emplace_back(number, edge);
    }
  }
  const auto byNumber = [](const std::pair<uint32_t, const QmEdge*>& a, const std::pair<uint32_t, const QmEdge*>& b) {
    return a.first < b.first;
  };
  std::stable_sort(edges.begin(), edges.end(), byNumber);
  edges.erase(std::unique(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              edges.end());
  auto recordOf = [&](const LoopSegment& s) -> std::pair<const QmEdge*, const QmEdgeTessellation*> {
    if (s.m_iEdge < 0) return {nullptr, nullptr};
    const std::pair<uint32_t, const QmEdge*> key(static_cast<uint32_t>(s.m_iEdge), nullptr);
    const auto found = std::lower_bound(edges.begin(), edges.end(), key, byNumber);
    if (found == edges.end() || found->first != key.first) return {nullptr, nullptr};
    return {found->second, map.Find(found->second)};
  };
  // The crossing pair's breaks: the points of an edge's stretch between
  // them go where it crosses itself within the chord height, else each
  // segment gets its middle.
  auto mend = [&](const LoopSegment& s, const LoopSegment& t) {
    const auto [edge, record] = recordOf(s);
    if (record != nullptr && s.m_iEdge == t.m_iEdge) {
      const int64_t a = SegmentPosition(*record, s), b = SegmentPosition(*record, t);
      if (a >= 0 && b >= 0 && a != b) {
        const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b)) + 1;
        if (WithinLength(record->m_aPoints, lo, hi, chordHeight))
          return AddDropped(edge, record->m_aPoints.m_pData[lo].m_dParameter,
                            record->m_aPoints.m_pData[hi].m_dParameter)
                     ? 1u
                     : 0u;
      }
    }
    uint32_t count = 0;
    for (const LoopSegment* g : {&s, &t}) {
      const auto [e, r] = recordOf(*g);
      const int64_t k = r != nullptr ? SegmentPosition(*r, *g) : -1;
      if (k >= 0 &&
          AddPoint(e, 0.5 * (r->m_aPoints.m_pData[k].m_dParameter + r->m_aPoints.m_pData[k + 1].m_dParameter)))
        ++count;
    }
    return count;
  };

  uint32_t added = 0;
  std::vector<LoopSegment> segments;
  std::vector<uint32_t> order;
  std::vector<SegmentBox> boxes;
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(faces.size()), result.m_aTessData.m_uiCount);
  for (uint32_t f = 0; f < count; ++f) {
    QmTessData* entry = result.m_aTessData.m_pData[f].Get();
    if (faces[f] == nullptr || faces[f]->GetSurface() == nullptr || entry == nullptr ||
        !entry->IsKindOf(qm::ident::TypeOf<qm::ident::QmSolidFaceTessData>()))
      continue;
    const QmgSurface& surface = *faces[f]->GetSurface();
    const QmgDomain domain = surface.GetDomain();
    const double period[2] = {
        QmSurfaceClosureTable::IsClosed(surface, true) ? domain.m_max.m_dX - domain.m_min.m_dX : 0.0,
        QmSurfaceClosureTable::IsClosed(surface, false) ? domain.m_max.m_dY - domain.m_min.m_dY : 0.0};
    CollectSegments(static_cast<QmSolidFaceTessData&>(*entry), period, segments);
    order.resize(segments.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return segments[a].MinU() < segments[b].MinU(); });
    // The segments' boxes in the sweep's order.
    boxes.resize(order.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
      const LoopSegment& s = segments[order[i]];
      boxes[i] = {s.MinU(), s.MaxU(), s.MinV(), s.MaxV()};
    }
    // A sweep along u: each segment against those that start before it
    // ends there.
    uint64_t tests = 0;
    bool cutShort = false;
    for (uint32_t i = 0; i < order.size() && !cutShort; ++i) {
      const LoopSegment& s = segments[order[i]];
      const SegmentBox& a = boxes[i];
      for (uint32_t j = i + 1; j < order.size(); ++j) {
        const SegmentBox& b = boxes[j];
        if (b.m_dMinU > a.m_dMaxU) break;
        if (tests == m_uiPairTestsPerFace) {
          cutShort = true;
          break;
        }
        ++tests;
        if (b.m_dMinV > a.m_dMaxV || a.m_dMinV > b.m_dMaxV) continue;
        const LoopSegment& t = segments[order[j]];
        if (!Cross(s, t)) continue;
        added += mend(s, t);
      }
    }
    if (cutShort) ++m_uiFacesCutShort;
  }
  return added;
}
