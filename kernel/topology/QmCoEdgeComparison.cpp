// Comparison of the geometry of two co-edges (a sampled comparison with
// diagnostics for sewing, a quick five-point test for the topology tools)
// and the direction that points from a co-edge into its face.
#include <cfloat>
#include <cmath>

#include "base/DebugStatistics.h"
#include "base/TPrintFunctions.h"
#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmTopoCheckSupport.h"

using namespace qm::topocheck;

namespace {

const char16_t kSource[] = u"topology/coedge";
constexpr uint32_t kSurfaceKind15002 = 15002;

// Records a named counter and only while debug statistics are enabled, so an event never
// influences a comparison's result.
void Event(const char* name) {
  if (AreDebugStatisticsEnabled()) RecordDebugStatistic(nullptr, g_PrintFunctions.m_message, nullptr, name, nullptr, nullptr);
}

// The curve of the co-edge's edge (computed from its first co-edge in the
// body when the edge has none) and the interval compared.
uint32_t CurveOf(const QmCoEdge& coEdge, QmBrepData* body, const QmgCurve*& curve, QmgInterval& interval) {
  // A co-edge without edge gives status 0 with a null curve, and interval is then left untouched.
  // The caller has to test the curve as well as the status.
  curve = nullptr;
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return 0;
  // The edge's own curve is compared over the edge's interval, which may be a part of the curve. A
  // computed curve is taken over its whole interval.
  if (edge->GetCurve() != nullptr) {
    curve = edge->GetCurve();
    interval = edge->GetInterval();
    return 0;
  }
  QmgCurve* computed = nullptr;
  const uint32_t status = edge->GetOrComputeCurve(body, computed);
  if (status != 0) return Traced(status, kSource, __LINE__);
  curve = computed;
  if (curve != nullptr) interval = curve->GetInterval();
  return 0;
}

// The nearest point of the curve over the interval (global projection).
uint32_t ProjectGlobal(const QmgCurve& curve, const QmgInterval& interval, const QmgVector3d& point, double tolerance,
                       bool& found, QmgCurvePointResult& result) {
  QmgArray<QmgCurvePointResult> results;
  const uint32_t status = curve.ProjectPoint(&interval, point, true, nullptr, &tolerance, 0, &results);
  if (status != 0) return Traced(status, kSource, __LINE__);
  // An empty result list is not an error: found becomes false, result keeps its old content and
  // the status is 0. Otherwise the first entry is the one used.
  found = results.Count() != 0;
  if (found) result = results[0];
  return 0;
}

}  // namespace

// Walks sample points along a's curve, projects each onto b's curve and gathers the largest gap
// and the signed distance travelled on b. The direction describes the two edge curves against each
// other; the co-edges' orientation bytes play no part.
uint32_t QmCoEdge::CompareGeometry(const QmCoEdge& a, QmBrepData* bodyA, const QmCoEdge& b, QmBrepData* bodyB,
                                   double tolerance, bool& same, bool& sameDirection, double maximumDistance,
                                   double* maximumDeviation, uint32_t sampleCount) {
  // The -1 remains as a mark for "nothing measured" on each return before a deviation is known: a
  // shared edge, a missing curve, a sample without projection or a failed evaluation.
  if (maximumDeviation != nullptr) *maximumDeviation = -1.0;
  // At least the two ends are compared.
  const uint32_t n = sampleCount < 2 ? 2 : sampleCount;
  same = true;
  // Two co-edges that both lack an edge must not pass as sharing one, hence the null test. They go
  // on to CurveOf, get null curves and end as not same.
  if (a.GetEdge() != nullptr && a.GetEdge() == b.GetEdge()) {
    sameDirection = true;
    return 0;
  }
  sameDirection = false;

  const QmgCurve* curveA = nullptr;
  const QmgCurve* curveB = nullptr;
  QmgInterval intervalA;
  QmgInterval intervalB;
  uint32_t status = CurveOf(a, bodyA, curveA, intervalA);
  if (status != 0) return status;
  status = CurveOf(b, bodyB, curveB, intervalB);
  if (status != 0) return status;
  if (curveA == nullptr || curveB == nullptr) {
    same = false;
    Event("QMKERNEL_QMCOEDGE_COMPARE_NULL_CRV");
    return 0;
  }

  const bool periodic = curveB->IsPeriodic();
  const double period = intervalB.Length();
  // A hundredth of the comparison tolerance keeps evaluation and projection errors small against
  // the gaps being judged: 0.01 is compared with points computed to 0.0001.
  const double evaluationTolerance = tolerance * 0.01;
  double deviation = 0.0;
  double signedLength = 0.0;
  bool havePrevious = false;
  double previousParameter = 0.0;
  QmgVector3d previousPoint;

  for (uint32_t i = 0; i < n; ++i) {
    // n is at least 2, so the division is defined. With n = 5 the fractions are 0, 0.25, 0.5, 0.75
    // and 1, and the first and last hit the interval's ends exactly.
    const double f = static_cast<double>(i) / static_cast<double>(n - 1);
    const double s = (1.0 - f) * intervalA.m_dMin + f * intervalA.m_dMax;
    QmgVector3d x;
    status = curveA->EvaluatePoint(s, &x, evaluationTolerance);
    if (status != 0) return Traced(status, kSource, __LINE__);

    bool found = false;
    QmgCurvePointResult result;
    // Only the first sample has to search the whole of b. Later ones start from the previous
    // parameter, which is cheaper and stays on the same branch where b passes close to itself.
    bool global = !havePrevious;
    if (havePrevious) {
      bool converged = false;
      double parameter = 0.0;
      // A failed or unconverged local projection is not returned as an error; it only leads to the
      // global search below.
      if (curveB->ProjectPointLocal(x, previousParameter, &intervalB, &evaluationTolerance, &converged, &parameter) == 0 &&
          converged) {
        QmgVector3d y;
        if (curveB->EvaluatePoint(parameter, &y, evaluationTolerance) == 0) {
          // Fills the same fields that a global projection delivers, so that the code after the
          // search need not know which one found the point.
          result.m_dValue = Distance(x, y);
          result.m_dParameter = parameter;
          result.m_vectors[0] = y;
          found = true;
        }
      }
      if (!found) {
        // A local hit beyond the tolerance may be just a local minimum, so the global search gets
        // a say before the sample counts as a miss.
        global = true;
      } else if (result.m_dValue > tolerance) {
        QmgCurvePointResult again;
        bool foundAgain = false;
        status = ProjectGlobal(*curveB, intervalB, x, evaluationTolerance, foundAgain, again);
        if (status != 0) return status;
        if (foundAgain) {
          Event("QMKERNEL_QMCOEDGE_COMPARE_GLOBAL_NO_RESULT_CHANGE_DIR");
          result = again;
        } else {
          found = false;
          global = true;
        }
      }
    }
    if (global && !found) {
      status = ProjectGlobal(*curveB, intervalB, x, evaluationTolerance, found, result);
      if (status != 0) return status;
      // No foot point on b means not same, yet the status stays 0: the comparison itself has
      // worked.
      if (!found) {
        same = false;
        Event(i == 0 ? "QMKERNEL_QMCOEDGE_COMPARE_GLOBAL_NO_RESULT" : "QMKERNEL_QMCOEDGE_COMPARE_DROP_NO_RESULT");
        return 0;
      }
    }

    const double d = result.m_dValue;
    const double p = result.m_dParameter;
    const QmgVector3d y = result.m_vectors[0];
    // Earlier samples were all within the maximum distance, so d is also the largest deviation so
    // far. sameDirection is still false here and carries no information.
    if (d > maximumDistance) {
      if (maximumDeviation != nullptr) *maximumDeviation = d;
      same = false;
      return 0;
    }
    if (havePrevious) {
      double step = p - previousParameter;
      // Takes the shorter way round a periodic curve. With period 10, going from 9.5 to 0.5 gives
      // a step of -9, which becomes 1: forwards across the seam.
      if (periodic && period > 0.0) {
        while (step > period * 0.5) step -= period;
        while (step <= -period * 0.5) step += period;
      }
      // Adds the chord between successive foot points, signed by the parameter step. A small step
      // back does not decide the direction: chords of 3, 3 and -1 sum to 5, still the same
      // direction.
      signedLength += (step > 0.0 ? 1.0 : -1.0) * Distance(y, previousPoint);
    }
    // Taken before the vertex excuse below, so the reported deviation can exceed the tolerance
    // although same is true.
    if (d > deviation) deviation = d;
    if (d > tolerance) {
      bool excused = false;
      const QmEdge* edgeA = a.GetEdge();
      // Only the two end samples can be excused. The vertex is chosen by distance to x, not by
      // sample index, and both x and its foot point must lie within that vertex's tolerance.
      if ((i == 0 || i == n - 1) && edgeA != nullptr) {
        const QmVertex* start = edgeA->GetStartVertex();
        const QmVertex* end = edgeA->GetEndVertex();
        const QmVertex* nearer = nullptr;
        if (start != nullptr && end != nullptr)
          nearer = Distance(x, PointOf(*end)) <= Distance(x, PointOf(*start)) ? end : start;
        else
          nearer = start != nullptr ? start : end;
        if (nearer != nullptr) {
          const double vertexTolerance =
              Effective(nearer->GetTolerance(), ContextTolerance(bodyA != nullptr ? bodyA->GetTopoContext() : nullptr));
          const QmgVector3d vertexPoint = PointOf(*nearer);
          excused = Distance(x, vertexPoint) <= vertexTolerance && Distance(y, vertexPoint) <= vertexTolerance;
        }
      }
      // The loop goes on after a miss, so that the deviation and the direction still cover the
      // whole curve unless the maximum distance is passed.
      if (!excused) same = false;
    }
    havePrevious = true;
    previousParameter = p;
    previousPoint = y;
  }

  if (maximumDeviation != nullptr) *maximumDeviation = deviation;
  sameDirection = signedLength >= 0.0;

  // The vertices decide where they tell a direction.
  const QmEdge* edgeA = a.GetEdge();
  const QmEdge* edgeB = b.GetEdge();
  // edgeA cannot be null here: without an edge, CurveOf would have left curveA null and the
  // function would have returned.
  const QmVertex* startA = edgeA->GetStartVertex();
  const QmVertex* endA = edgeA->GetEndVertex();
  const QmVertex* startB = edgeB != nullptr ? edgeB->GetStartVertex() : nullptr;
  const QmVertex* endB = edgeB != nullptr ? edgeB->GetEndVertex() : nullptr;
  // Vertices are compared by identity, not by position. A closed edge with one vertex at both ends
  // says nothing about direction, so the geometric answer stands.
  if (startA != nullptr && endA != nullptr && startA != endA) {
    if (startA == startB && endA == endB) {
      if (!sameDirection) Event("QMKERNEL_SEW_QMCOEDGE_COMPARE_TOPO_GEO_BAD_ORIENTATION");
      sameDirection = true;
    } else if (startA == endB && endA == startB) {
      if (sameDirection) Event("QMKERNEL_SEW_QMCOEDGE_COMPARE_TOPO_GEO_BAD_ORIENTATION");
      sameDirection = false;
    } else {
      // The vertices do not pair up, so only the event is recorded and the direction from the walk
      // is kept.
      Event("QMKERNEL_SEW_QMCOEDGE_COMPARE_BAD_VERTICES");
    }
  }
  return 0;
}

// Checks the vertices first, which also settles the direction, then samples between them.
// Evaluation failures count as not same. The direction may already be written when false is
// returned, so read it only after true.
bool QmCoEdge::IsSameGeometry(const QmCoEdge& a, const QmCoEdge& b, double tolerance, uint8_t& direction) {
  const QmEdge* edgeA = a.GetEdge();
  const QmEdge* edgeB = b.GetEdge();
  if (edgeA != nullptr && edgeA == edgeB) {
    direction = 2;
    return true;
  }
  if (edgeA == nullptr || edgeB == nullptr) return false;
  const QmVertex* vertices[4] = {edgeA->GetStartVertex(), edgeA->GetEndVertex(), edgeB->GetStartVertex(),
                                 edgeB->GetEndVertex()};
  for (const QmVertex* vertex : vertices)
    if (vertex == nullptr) return false;
  const QmgVector3d startA = PointOf(*vertices[0]);
  const QmgVector3d endA = PointOf(*vertices[1]);
  const QmgVector3d startB = PointOf(*vertices[2]);
  const QmgVector3d endB = PointOf(*vertices[3]);
  // The same sense is tried first, so edges whose ends all coincide get direction 1. The caller's
  // tolerance is used here, not the vertices' own.
  if (Distance(startA, startB) > tolerance) {
    if (Distance(startA, endB) > tolerance || Distance(endA, startB) > tolerance) return false;
    direction = 0;
  } else {
    if (Distance(endA, endB) > tolerance) return false;
    direction = 1;
  }

  const QmgCurve* uvA = a.GetUVCurve();
  const QmgCurve* uvB = b.GetUVCurve();
  const QmgSurface* surfaceA = a.GetLoop() != nullptr ? a.GetLoop()->GetSurface() : nullptr;
  const QmgSurface* surfaceB = b.GetLoop() != nullptr ? b.GetLoop()->GetSurface() : nullptr;
  // When both UV curves exist they decide alone; the 3D curves are consulted only if one is
  // missing.
  if (uvA != nullptr && uvB != nullptr) {
    if (surfaceA == nullptr || surfaceB == nullptr) return false;
    const QmgInterval intervalA = uvA->GetInterval();
    const QmgInterval intervalB = uvB->GetInterval();
    auto pointOn = [&](const QmgCurve& uv, const QmgSurface& surface, const QmgInterval& interval, double f,
                       QmgVector3d& out) {
      QmgVector3d p;
      if (uv.EvaluatePoint((1.0 - f) * interval.m_dMin + f * interval.m_dMax, &p, tolerance) != 0) return false;
      return surface.Evaluate(QmgVector2d(p.m_dX, p.m_dY), &out) == 0;
    };
    // Each UV curve is sampled along its own edge: a UV curve runs against
    // its edge when exactly one of the co-edge's and the UV curve's
    // orientation bytes is 0 (unknown bytes count as running along).
    auto alongEdge = [](const QmCoEdge& c) { return (c.GetOrientation() == 0) == (c.GetUVOrientation() == 0); };
    const bool alongA = alongEdge(a);
    const bool alongB = alongEdge(b);
    // Maps a fraction on A's UV curve to the matching one on B's, by way of the two edges. With A
    // along its edge, direction 0 and B against its edge, 0.25 becomes 0.75 on edge B and 0.25
    // again on B's UV curve.
    auto fractionOnB = [&](double f) {
      const double onEdgeA = alongA ? f : 1.0 - f;
      const double onEdgeB = direction == 1 ? onEdgeA : 1.0 - onEdgeA;
      return alongB ? onEdgeB : 1.0 - onEdgeB;
    };
    // Curves shorter than the tolerance would match at every sample whatever their shape. The flag
    // clears once both sampled lengths have reached the tolerance, and without that the answer is
    // false.
    bool shortCurves = true;
    double lengthA = 0.0;
    double lengthB = 0.0;
    QmgVector3d previousA;
    QmgVector3d previousB;
    for (int j = 0; j <= 4; ++j) {
      const double f = j * 0.25;
      QmgVector3d pointA;
      QmgVector3d pointB;
      if (!pointOn(*uvA, *surfaceA, intervalA, f, pointA) ||
          !pointOn(*uvB, *surfaceB, intervalB, fractionOnB(f), pointB))
        return false;
      if (Distance(pointA, pointB) > tolerance) return false;
      if (j > 0 && shortCurves) {
        lengthA += Distance(pointA, previousA);
        lengthB += Distance(pointB, previousB);
        shortCurves = lengthA < tolerance || lengthB < tolerance;
      }
      // The vertices already vouch for the far end, so the fifth sample is needed only for length.
      // With tolerance 0.01 and straight curves 0.012 long, 0.009 is reached at j = 3, and the
      // last sample brings 0.012 and true.
      if (j == 3 && !shortCurves) return true;
      previousA = pointA;
      previousB = pointB;
    }
    return !shortCurves;
  }

  const QmgCurve* curveA = edgeA->GetCurve();
  const QmgCurve* curveB = edgeB->GetCurve();
  if (curveA == nullptr || curveB == nullptr) return false;
  const QmgInterval intervalA = edgeA->GetInterval();
  const QmgInterval intervalB = edgeB->GetInterval();
  // The ends were matched through the vertices, so three inner points suffice. For direction 0, f
  // = 0.25 on A is compared with g = 0.75 on B.
  for (double f : {0.25, 0.5, 0.75}) {
    const double g = direction == 0 ? 1.0 - f : f;
    QmgVector3d pointA;
    QmgVector3d pointB;
    if (curveA->EvaluatePoint((1.0 - f) * intervalA.m_dMin + f * intervalA.m_dMax, &pointA) != 0 ||
        curveB->EvaluatePoint((1.0 - g) * intervalB.m_dMin + g * intervalB.m_dMax, &pointB) != 0)
      return false;
    if (Distance(pointA, pointB) > tolerance) return false;
  }
  return true;
}

namespace {

// The retry state of one outermost in-face direction call: the number of
// nested retries made and the side they move to.
struct InFaceRetry {
  int m_iCount = 0;
  double m_dSide = 0.0;
};

// Each retry moves a hundredth of the interval, so the result can come from a parameter up to 4
// percent of the length away from the requested one.
constexpr int kMaxNormalRetries = 4;

// Finds the tangent in the loop's sense, the UV point and the surface normal at s, then crosses
// normal and tangent. The out values are written only on success, and after a retry they belong to
// the shifted parameter.
uint32_t InFaceDirection(const QmCoEdge& coEdge, QmTopoContext* context, uint8_t faceOrientation, double s,
                         bool skipUVCurve, QmgVector3d& outPoint, QmgVector3d& outDirection, QmgVector3d* outTangent,
                         QmgVector3d* outNormal, QmgVector2d* outUV, InFaceRetry& retry) {
  if (faceOrientation == 2) return kMinusOne;
  const QmLoop* loop = coEdge.GetLoop();
  if (loop == nullptr || loop->GetSurface() == nullptr) return Traced(200, kSource, __LINE__);
  if (loop->GetOrientation() == 2 || coEdge.GetOrientation() == 2) return kMinusOne;
  const QmgSurface& surface = *loop->GetSurface();
  const QmgDomain domain = surface.GetDomain();
  // The tangent has to run as the loop does on the surface. One byte of 0 reverses it, two cancel:
  // co-edge 0 with loop 1 gives true, 0 with 0 gives false.
  bool reversed = (coEdge.GetOrientation() == 0) != (loop->GetOrientation() == 0);

  // The curve the parameter lives on.
  QmgCountedPtr<QmgCurve> curve;
  const QmEdge* edge = coEdge.GetEdge();
  if (edge != nullptr && edge->GetCurve() != nullptr) {
    curve = edge->GetCurve();
  } else {
    const QmgCurve* uvCurve = coEdge.GetUVCurve();
    if (uvCurve == nullptr) return Traced(200, kSource, __LINE__);
    const uint32_t status = QmgCurveOnSurface::Create(const_cast<QmgSurface*>(&surface), uvCurve, &curve);
    if (status != 0) return Traced(status, kSource, __LINE__);
    // This curve runs along the UV curve, so the UV orientation must take the place of the
    // co-edge's. Co-edge 0, loop 1 and UV 1 start as reversed and are toggled back to false.
    if (coEdge.GetUVOrientation() != coEdge.GetOrientation()) reversed = !reversed;
  }
  const QmgInterval interval = curve->GetInterval();
  const double length = interval.Length();

  auto firstDerivative = [&](double t, QmgVector3d& out) {
    QmgVector3d values[2];
    if (curve->EvaluateDerivativesAt(t, 1, kQmgCurveEvaluationTolerance, false, values) != 0) return false;
    out = values[1];
    return true;
  };

  // The tangent, taken beside a cusp when it vanishes at s.
  QmgVector3d tangent;
  if (!firstDerivative(s, tangent)) return Traced(kMinusOne, kSource, __LINE__);
  // The limit means a length below 1e-6. Odd tries go back and even ones forward, switching side
  // when there is no room: at the interval's start the first try is s + 1e-6. The point itself is
  // still evaluated at s.
  for (int j = 1; tangent.SquaredLength() < 1e-12 && j <= 10; ++j) {
    const double shift = j * 1e-6;
    const bool backFits = s - shift > interval.m_dMin + shift;
    const bool forwardFits = s + shift < interval.m_dMax - shift;
    double t = 0.0;
    if (j % 2 == 1 ? backFits : !forwardFits && backFits)
      t = s - shift;
    else if (forwardFits)
      t = s + shift;
    else
      return Traced(kMinusOne, kSource, __LINE__);
    if (!firstDerivative(t, tangent)) return Traced(kMinusOne, kSource, __LINE__);
  }
  if (reversed) tangent = tangent * -1.0;

  QmgVector3d point;
  if (curve->EvaluatePoint(s, &point, kQmgCurveEvaluationTolerance) != 0) return Traced(kMinusOne, kSource, __LINE__);

  // The normal could not be had: try again a little along the curve.
  auto retryBeside = [&]() -> uint32_t {
    if (retry.m_iCount >= kMaxNormalRetries) return Traced(kMinusOne, kSource, __LINE__);
    // The side is fixed on the first retry, towards the farther end, so that the steps neither
    // swing back nor leave the interval. With an interval from 0 to 10 and s = 2, the retries use
    // 2.1, 2.2, 2.3 and 2.4.
    if (retry.m_iCount == 0) retry.m_dSide = (s - interval.m_dMin) <= (interval.m_dMax - s) ? 1.0 : -1.0;
    ++retry.m_iCount;
    return InFaceDirection(coEdge, context, faceOrientation, s + retry.m_dSide * length / 100.0, skipUVCurve,
                           outPoint, outDirection, outTangent, outNormal, outUV, retry);
  };

  // The UV point of the parameter.
  QmgVector2d uv;
  const QmgCurve* uvCurve = coEdge.GetUVCurve();
  // s is used unchanged on the UV curve, which presumes that it shares the parameters of the 3D
  // curve. skipUVCurve selects the projection where that does not hold.
  if (!skipUVCurve && uvCurve != nullptr) {
    const QmgInterval uvInterval = uvCurve->GetInterval();
    const double clamped = s < uvInterval.m_dMin ? uvInterval.m_dMin : (s > uvInterval.m_dMax ? uvInterval.m_dMax : s);
    QmgVector3d p;
    if (uvCurve->EvaluatePoint(clamped, &p, kQmgCurveEvaluationTolerance) != 0) return Traced(kMinusOne, kSource, __LINE__);
    // Rounding can put the UV point slightly outside the surface's domain; on a range from 0 to 1,
    // a value of 1.0000001 is pulled back to 1.
    uv.m_dX = std::fmin(std::fmax(p.m_dX, domain.m_min.m_dX), domain.m_max.m_dX);
    uv.m_dY = std::fmin(std::fmax(p.m_dY, domain.m_min.m_dY), domain.m_max.m_dY);
  } else {
    double bound = Effective(edge != nullptr ? edge->GetTolerance() : 0.0, ContextTolerance(context));
    QmgArray<QmgSurfacePointResult> results;
    const int attempts = surface.GetType() == kSurfaceKind15002 ? 2 : 3;
    for (int attempt = 0; attempt < attempts && results.Count() == 0; ++attempt) {
      // An empty projection is repeated with a wider bound: 0.001, then 0.01, then 0.1 when three
      // attempts are allowed. The widening stops at the first attempt that finds something.
      if (attempt > 0) bound *= 10.0;
      results.Clear();
      const uint32_t status = surface.ProjectPoint(point, true, &bound, nullptr, 0, &results);
      if (status != 0) return Traced(status, kSource, __LINE__);
    }
    if (results.Count() == 0) return kMinusOne;
    uv = QmgVector2d(results[0].m_dU, results[0].m_dV);
    if (results.Count() > 1) {
      // A point on a seam: step into the face and take the solution nearest
      // to where the step lands.
      QmgVector3d normal0;
      if (surface.ComputeNormalAt(uv, &kQmgCurveEvaluationTolerance, &normal0, nullptr) != 0) return retryBeside();
      QmgVector3d inward = normal0.Cross(tangent);
      if (inward.SquaredLength() < 1e-12) return Traced(kMinusOne, kSource, __LINE__);
      inward.Normalize();
      QmgArray<QmgSurfacePointResult> stepped;
      const uint32_t status = surface.ProjectPoint(point + inward * 1e-6, true, nullptr, nullptr, 0, &stepped);
      if (status != 0) return Traced(status, kSource, __LINE__);
      // On a cylinder with solutions u = 0 and u = 2 pi, a step landing at u = 0.000001 selects 0.
      // If the stepped point has no projection, the first solution stays.
      if (stepped.Count() != 0) {
        double best = DBL_MAX;
        for (uint32_t k = 0; k < results.Count(); ++k) {
          const double du = results[k].m_dU - stepped[0].m_dU;
          const double dv = results[k].m_dV - stepped[0].m_dV;
          if (du * du + dv * dv < best) {
            best = du * du + dv * dv;
            uv = QmgVector2d(results[k].m_dU, results[k].m_dV);
          }
        }
      }
    }
  }

  QmgVector3d normal;
  // The normal can be undefined at a degenerate point such as a pole, while a little further along
  // the curve it usually exists.
  if (surface.ComputeNormalAt(uv, &kQmgCurveEvaluationTolerance, &normal, nullptr) != 0) return retryBeside();

  // This is normal x t. With the normal along z and t along x it gives y, the left side of the
  // direction of travel, which is where the face lies for a loop running in its proper sense.
  auto crossOf = [&](const QmgVector3d& t) {
    return QmgVector3d(t.m_dZ * normal.m_dY - t.m_dY * normal.m_dZ, t.m_dX * normal.m_dZ - t.m_dZ * normal.m_dX,
                       t.m_dY * normal.m_dX - t.m_dX * normal.m_dY);
  };
  QmgVector3d direction = crossOf(tangent);
  if (direction.SquaredLength() < 1e-12) {
    // A tangent too short to tell: the second derivative, then the tangent
    // a thousandth of the interval before or after s.
    QmgVector3d values[3];
    if (curve->EvaluateDerivativesAt(s, 2, kQmgCurveEvaluationTolerance, false, values) == 0) {
      // Where the first derivative vanishes, the second one still shows which way the curve leaves
      // the point. It needs the same reversal as the tangent.
      QmgVector3d t = values[1].SquaredLength() >= 1e-12 ? values[1] : values[2];
      if (reversed) t = t * -1.0;
      direction = crossOf(t);
      // The tangent is replaced together with the direction, so that the returned pair belongs
      // together.
      if (direction.SquaredLength() >= 1e-12) tangent = t;
    }
    const double step = length / 1000.0;
    for (double t : {s - step, s + step}) {
      if (direction.SquaredLength() >= 1e-12) break;
      const bool inside = t == s - step ? s - interval.m_dMin > step : interval.m_dMax - s > step;
      QmgVector3d candidate;
      if (!inside || !firstDerivative(t, candidate)) continue;
      if (reversed) candidate = candidate * -1.0;
      direction = crossOf(candidate);
      if (direction.SquaredLength() >= 1e-12) tangent = candidate;
    }
  }
  if (direction.SquaredLength() < 1e-12) return Traced(kMinusOne, kSource, __LINE__);

  // Only the direction is brought to unit length; the returned tangent keeps the length of the
  // derivative it came from.
  direction.Normalize();
  outPoint = point;
  outDirection = direction;
  if (outTangent != nullptr) *outTangent = tangent;
  if (outUV != nullptr) *outUV = uv;
  // The face orientation affects only the returned normal. The direction into the face follows
  // from the surface normal and the loop's sense, and is the same for both orientations.
  if (outNormal != nullptr) *outNormal = faceOrientation == 0 ? normal * -1.0 : normal;
  return 0;
}

}  // namespace

uint32_t QmCoEdge::ComputeInFaceDirection(const QmCoEdge& coEdge, QmTopoContext* context, uint8_t faceOrientation,
                                          double parameter, bool skipUVCurve, QmgVector3d& outPoint,
                                          QmgVector3d& outDirection, QmgVector3d* outTangent, QmgVector3d* outNormal,
                                          QmgVector2d* outUV) {
  // The retry state lives as long as this outermost call.
  InFaceRetry retry;
  // The nested retries share this one state by reference, which is what bounds the recursion. Each
  // outer call starts again with the full number.
  return InFaceDirection(coEdge, context, faceOrientation, parameter, skipUVCurve, outPoint, outDirection, outTangent,
                         outNormal, outUV, retry);
}
