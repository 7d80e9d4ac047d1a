// Edge tessellation of the iterative tessellator: every edge once, its
// chain from the start vertex's point to the end vertex's point, refined
// by chord height and tangent angle (a B-spline first on its inner knots,
// knot points on a straight stretch dropped again), then smoothed until
// consecutive segments turn by less than the angle.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/iterativetessellation/IterativeDebugEvent.h"
#include "tessellation/iterativetessellation/IterativeTessContext.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kEval = 5e-9;

bool Position(const QmgCurve& curve, double t, QmgVector3d& p) { return curve.EvaluatePoint(t, &p, kEval) == 0; }

bool PositionAndTangent(const QmgCurve& curve, double t, QmgVector3d& p, QmgVector3d& d) {
  QmgVector3d out[2];
  if (curve.Evaluate(t, kEval, 1, out) != 0) return false;
  p = out[0], d = out[1];
  return true;
}

double SegmentDistance(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& m) {
  const QmgVector3d ab = b - a, am = m - a;
  const double l2 = ab.SquaredLength();
  double s = l2 > 0.0 ? am.Dot(ab) / l2 : 0.0;
  s = std::clamp(s, 0.0, 1.0);
  return std::sqrt((am - ab * s).SquaredLength());
}

uint32_t VertexPoint(IterativeTessContext& context, QmVertex* vertex, const QmgVector3d& fallback) {
  if (vertex == nullptr) return context.AddPoint(fallback);
  const auto it = context.vertexPoints.find(vertex);
  if (it != context.vertexPoints.end()) return it->second;
  QmgVector3d p;
  vertex->GetPoint(p);
  const uint32_t index = context.AddPoint(p);
  context.vertexPoints.emplace(vertex, index);
  return index;
}

// Whether the span [ta, tb] needs a split: its curve midpoint (and quarter
// points, against oscillation) farther than the tolerance from the chord,
// or the tangent at the middle turned from the chord by more than half the
// angle.
bool NeedsSplit(const QmgCurve& curve, const QmgVector3d& pa, const QmgVector3d& pb, double ta, double tb,
                double tolerance, double cosHalfAngle, double minLength) {
  QmgVector3d pm, dm;
  if (!PositionAndTangent(curve, 0.5 * (ta + tb), pm, dm)) return false;
  const QmgVector3d chord = pb - pa;
  const double length = std::sqrt(chord.SquaredLength());
  if (length <= minLength && std::sqrt((pm - pa).SquaredLength()) <= minLength) return false;
  if (SegmentDistance(pa, pb, pm) > tolerance) return true;
  // A curve that crosses its chord at the middle shows at the quarters.
  for (const double f : {0.25, 0.75}) {
    QmgVector3d q;
    if (!Position(curve, ta + f * (tb - ta), q)) {
      RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_TANANGLE_CHECK_FAILURE");
    } else if (SegmentDistance(pa, pb, q) > tolerance) {
      RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_TANANGLE_POTENTIAL_OSCILLATION_VERIFIED");
      return true;
    }
  }
  const double dl = std::sqrt(dm.SquaredLength());
  if (length > minLength && dl > 0.0) {
    const double c = dm.Dot(chord) / (dl * length) * (tb >= ta ? 1.0 : -1.0);
    if (c < cosHalfAngle) {
      RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_TANANGLE_SPLIT");
      return true;
    }
    // The tangent's turn would put the curve farther from the chord than
    // the tolerance; the quarters found it on the chord.
    if (c > 0.0 && 0.25 * length * length * (1.0 - c * c) > tolerance * tolerance * c * c)
      RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_TANANGLE_POTENTIAL_OSCILLATION_DISMISSED");
  }
  return false;
}

}  // namespace

uint32_t TessellateIterativeEdge(IterativeTessContext& context, IterativeEdgeTess& e) {
  QmEdge& edge = *e.edge;
  e.points.clear();
  QmgVector3d startFallback, endFallback;
  if (!e.curve) {
    // A degenerate edge: one point at its vertex, twice.
    QmVertex* v = edge.GetStartVertex() != nullptr ? edge.GetStartVertex() : edge.GetEndVertex();
    if (v == nullptr) return 200;
    const uint32_t index = VertexPoint(context, v, QmgVector3d());
    e.points.push_back({0.0, index});
    e.points.push_back({1.0, index});
    return 0;
  }
  const QmgCurve& curve = *e.curve;
  const double t0 = e.range.m_dMin, t1 = e.range.m_dMax;
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return 200;
  if (!Position(curve, t0, startFallback) || !Position(curve, t1, endFallback)) return 200;
  const uint32_t first = VertexPoint(context, edge.GetStartVertex(), startFallback);
  const uint32_t last =
      edge.GetEndVertex() == nullptr && edge.GetStartVertex() == nullptr
          ? (startFallback - endFallback).SquaredLength() <= 1e-24 ? first : context.AddPoint(endFallback)
          : VertexPoint(context, edge.GetEndVertex(), endFallback);
  for (const auto& [index, p] : {std::pair{first, startFallback}, std::pair{last, endFallback}}) {
    const double d = std::sqrt((context.points[index] - p).SquaredLength());
    if (d > std::max(e.tolerance, context.bodyTolerance) && d > 1e-9) ++context.farVertices;
  }

  const double tolerance = std::max(context.chordHeight / 1.1, e.tolerance);
  if (e.tolerance > context.chordHeight) ++context.tolerantEdges;
  const double angle = context.angleRadians;
  const double cosHalf = std::cos(0.5 * angle);
  const double minLength = std::max({5e-9, context.bodyTolerance, e.tolerance});

  // Starting parameters: the inner knots of a B-spline, four pieces of a
  // closed edge, else the two ends.
  std::vector<double> starts{t0};
  if (curve.GetType() == kQmgTypeBSplineCurve) {
    const auto& spline = static_cast<const QmgBSplineCurve&>(curve);
    QmgArray<double> knots;
    const QmgInterval own = curve.GetInterval();
    if (spline.GetDegree() >= 2 && spline.GetKnotValues(&knots) == 0 && own.m_dMax > own.m_dMin) {
      // The edge's range is in the curve's own parameters, as the knots are.
      for (uint32_t k = 1; k + 1 < knots.Count() && starts.size() < kIterativeMaxEdgePoints / 4; ++k) {
        const double s = knots[k];
        if (s > t0 && s < t1) starts.push_back(s);
      }
    }
  }
  if (first == last && starts.size() < 4) {
    starts.assign({t0, t0 + 0.25 * (t1 - t0), t0 + 0.5 * (t1 - t0), t0 + 0.75 * (t1 - t0)});
  }
  starts.push_back(t1);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

  struct Item {
    double t;
    QmgVector3d p;
    // The split tests measure the curve against its own chords: at an end
    // whose vertex lies off the curve, the curve's end point.
    const QmgVector3d& OnCurve(const QmgVector3d& start, const QmgVector3d& end, double t0, double t1) const {
      return t == t0 ? start : t == t1 ? end : p;
    }
  };
  std::vector<Item> chain;
  chain.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    QmgVector3d p;
    if (i == 0) p = context.points[first];
    else if (i + 1 == starts.size()) p = context.points[last];
    else if (!Position(curve, starts[i], p)) return 200;
    chain.push_back({starts[i], p});
  }
  // Knot points on a straight stretch add nothing.
  if (chain.size() > 2) {
    const double knotTolerance = 0.1 * tolerance;
    std::vector<Item> kept{chain.front()};
    for (size_t i = 1; i + 1 < chain.size(); ++i)
      if (SegmentDistance(kept.back().p, chain[i + 1].p, chain[i].p) > knotTolerance || first == last)
        kept.push_back(chain[i]);
    kept.push_back(chain.back());
    chain.swap(kept);
  }

  // Bisection by chord and tangent, breadth first with a bound on points.
  // A span that still needs a split when the bound on points (or on the
  // parameter's resolution, or on the rounds) stops it leaves the edge
  // coarser than the request: the edge fails.
  bool split = true;
  for (size_t guard = 0; guard < 64 && split; ++guard) {
    std::vector<Item> next;
    next.reserve(chain.size() * 2);
    split = false;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      next.push_back(chain[i]);
      const Item& a = chain[i];
      const Item& b = chain[i + 1];
      if (!NeedsSplit(curve, a.OnCurve(startFallback, endFallback, t0, t1), b.OnCurve(startFallback, endFallback, t0, t1),
                      a.t, b.t, tolerance, cosHalf, minLength))
        continue;
      if (chain.size() + next.size() >= kIterativeMaxEdgePoints || b.t - a.t <= 1e-12 * std::max({std::fabs(a.t), std::fabs(b.t), t1 - t0}))
        return kIterativeEdgeBoundReached;
      Item m{0.5 * (a.t + b.t), QmgVector3d()};
      if (!Position(curve, m.t, m.p)) return 200;
      next.push_back(m);
      split = true;
    }
    next.push_back(chain.back());
    chain.swap(next);
  }
  if (split) return kIterativeEdgeBoundReached;

  // Turning angles between consecutive segments.
  const double cosAngle = std::cos(angle);
  for (size_t pass = 0, examined = 0; pass < 64 && examined < 10000 * 64; ++pass) {
    std::vector<Item> next{chain.front()};
    bool inserted = false;
    for (size_t i = 1; i + 1 < chain.size(); ++i, ++examined) {
      const QmgVector3d d1 = chain[i].p - chain[i - 1].p, d2 = chain[i + 1].p - chain[i].p;
      const double l1 = std::sqrt(d1.SquaredLength()), l2 = std::sqrt(d2.SquaredLength());
      if (l1 > 0.0 && l2 > 0.0 && d1.Dot(d2) / (l1 * l2) < cosAngle && chain.size() < kIterativeMaxEdgePoints) {
        if (l1 > minLength && next.back().t < chain[i].t) {
          Item m{0.5 * (chain[i - 1].t + chain[i].t), QmgVector3d()};
          if (Position(curve, m.t, m.p) && m.t > next.back().t) {
            next.push_back(m);
            inserted = true;
          }
        }
        next.push_back(chain[i]);
        if (l2 > minLength) {
          Item m{0.5 * (chain[i].t + chain[i + 1].t), QmgVector3d()};
          if (Position(curve, m.t, m.p)) {
            next.push_back(m);
            inserted = true;
          }
        }
      } else {
        if (chain[i].t > next.back().t) next.push_back(chain[i]);
      }
    }
    if (chain.back().t > next.back().t) next.push_back(chain.back());
    chain.swap(next);
    if (!inserted) break;
  }

  e.points.reserve(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    uint32_t index = i == 0 ? first : i + 1 == chain.size() ? last : context.AddPoint(chain[i].p);
    e.points.push_back({chain[i].t, index});
  }
  return 0;
}

uint32_t TessellateIterativeEdges(IterativeTessContext& context) {
  QmTArray<QmFace*> faces;
  context.body->GetFaces(faces, nullptr);
  if (faces.GetCount() == 0) return 20;
  // Co-edges met per edge: an edge has two sides, and each further pair of
  // co-edges on it is reported (the chain stays one, shared by every face
  // of the edge, so that they all meet on its points).
  std::unordered_map<const QmEdge*, uint32_t> uses;
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    if (face == nullptr) continue;
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      for (uint32_t c = 0; loop != nullptr && c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
        if (edge == nullptr) continue;
        if (const uint32_t use = ++uses[edge]; use > 2 && use % 2 == 1) {
          if (g_PrintFunctions.m_message != nullptr) g_PrintFunctions.m_message(u"Not manifold topology\n");
          RecordIterativeEvent("QMKERNEL_TESS_ITERATIVE_NOT_MANIFOLD");
        }
        if (context.edgeOf.count(edge) != 0) continue;
        auto record = std::make_unique<IterativeEdgeTess>();
        record->edge = edge;
        record->tolerance = edge->GetTolerance();
        QmgCurve* curve = edge->GetCurve();
        if (curve == nullptr) {
          QmgCurve* computed = nullptr;
          if (edge->GetStartVertex() != edge->GetEndVertex() && edge->GetOrComputeCurve(context.body, computed) == 0)
            curve = computed;
        }
        record->curve = curve;
        if (curve != nullptr) {
          record->range = edge->GetInterval();
          if (record->range.IsEmpty() || !std::isfinite(record->range.m_dMin) ||
              !std::isfinite(record->range.m_dMax) || std::fabs(record->range.m_dMin) >= 12345.0 ||
              std::fabs(record->range.m_dMax) >= 12345.0)
            record->range = curve->GetInterval();
        }
        if (TessellateIterativeEdge(context, *record) != 0) {
          record->failed = true;
          ++context.failedEdges;
        }
        context.edgeOf.emplace(edge, record.get());
        context.edges.push_back(std::move(record));
      }
    }
  }
  return 0;
}
