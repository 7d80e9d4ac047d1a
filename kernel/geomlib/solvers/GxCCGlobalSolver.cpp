// The curve/curve distance solver's work on pairs of pieces of the two
// curves' evaluation caches: the chord and cone tests of types 5 and 18,
// and per pair of leaves the clipping, the volume and chord pruning, the
// ends of the domains searched on the other piece, and the local solves
// from the start pairs of the problem type.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxSegmentGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"
#include "geomlib/solvers/GxCurvePiecePair.h"

namespace {

// Capacity of the start array of one leaf pair. addStart drops a pair beyond it, while the loop
// for type 19 checks first and returns kGxBadArgument.
constexpr uint32_t kMaxStarts = 40;

// Triple i of a flat array of doubles: At(data, 2) reads data[6] to data[8]. The callers test the
// pointer beforehand.
GxVector3d At(const double* data, int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

// One end of class 2 or lower on either piece is enough to turn off the chord tests of types 3, 4
// and 10 to 14; type 5 runs them regardless.
bool AllSmooth(const GxCurvePieceSide& p, const GxCurvePieceSide& q) {
  return p.startClass > 2 && p.endClass > 2 && q.startClass > 2 && q.endClass > 2;
}

// The projection's status is dropped on purpose: out starts as the point itself, so a failure that
// writes nothing hands the point back unmoved.
GxVector3d OnPlane(const GxVector3d& point, const GxVector3d& origin, const GxVector3d& normal) {
  GxVector3d out = point;
  (void)GxProjectPointOnPlane(point, origin, normal, &out);
  return out;
}

// The clamp keeps a fraction outside 0 to 1, or rounding, from leaving the range: on [2, 6] the
// fraction 0.5 gives 4, and 1.2 gives 6 instead of 6.8.
double Lerp(const GxExtent1d& r, double f) { return std::clamp(r.m_dMin + (r.m_dMax - r.m_dMin) * f, r.m_dMin, r.m_dMax); }

}  // namespace

// For types 5 and 18 a 0 comes from a chord test that rejects the pair. An unreadable range, an
// absent direction or a degenerate chord answers 1, so doubt keeps the pair alive.
int GxCCGlobalSolver::MayContainSolution(const GxNodeList& list) {
  const uint32_t type = m_eProblemType;
  if (type != 5 && type != 18) return GxGlobalSolver::MayContainSolution(list);
  const GxTreeNode* n1 = list.nodes[0];
  const GxTreeNode* n2 = list.nodes[1];
  const auto plain = [](const GxTreeNode* n) { return n->m_uiKind == kGxTreePiece || n->m_uiKind == kGxTreeMergedRun; };
  if (!plain(n1) || !plain(n2)) return 1;
  const GxCurvePieceRun* r1 = GxCurveCache::GetNodeRun(n1);
  const GxCurvePieceRun* r2 = GxCurveCache::GetNodeRun(n2);
  if (r1 == nullptr || r2 == nullptr || m_pCache1 == nullptr || m_pCache2 == nullptr) return kGxOutOfMemory;
  const double cone1 = r1->m_dTurningAngle, cone2 = r2->m_dTurningAngle;
  // Two undirected lines are at most 90 degrees apart, so cones of 50 and 45 degrees already cover
  // every possible chord angle and no test could reject.
  if (cone1 + cone2 > 90.0) return 1;
  GxVector3d A0, A1, B0, B1;
  if (m_pCache1->GetPieceRangeEnds(n1, &A0, &A1) != kGxSuccess ||
      m_pCache2->GetPieceRangeEnds(n2, &B0, &B1) != kGxSuccess)
    return 1;
  if (type == 18) {
    if (m_pTypeData == nullptr) return 1;
    const GxVector3d D = At(m_pTypeData, 0);
    // A0 fixes the plane and needs no projection; the other three points are dropped onto it along
    // D, so the angle test compares the chords as seen in that direction.
    A1 = OnPlane(A1, A0, D);
    B0 = OnPlane(B0, A0, D);
    B1 = OnPlane(B1, A0, D);
  }
  // Squared lengths: a chord shorter than 1e-12 has no usable direction. For type 18 this also
  // catches a chord that runs along D and projects to almost nothing.
  if ((A1 - A0).SquaredLength() < 1e-24 || (B1 - B0).SquaredLength() < 1e-24) return 1;
  bool rejects = false;
  if (GxChordAngleRejects(A0, A1 - A0, B0, B1 - B0, cone1, cone2, &rejects) != kGxSuccess) return 1;
  if (rejects) return 0;
  if (type == 18) return 1;
  if (cone1 < 90.0 && GxChordDeviationRejects(A0, A1, B0, B1, cone1)) return 0;
  if (cone2 < 90.0 && GxChordDeviationRejects(B0, B1, A0, A1, cone2)) return 0;
  return 1;
}

// Runs from pruning to solving and returns success for a pruned pair as well as a solved one;
// results leave through record. For types 3 and 4 it also tightens m_dBestValue, which outlasts
// this pair. splitFurther stays 0 on every path.
GxStatus GxCCGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (m_pCache1 == nullptr || m_pCache2 == nullptr) return kGxOutOfMemory;
  const uint32_t type = m_eProblemType;
  const double tol = m_dTolerance;
  const double* data = m_pTypeData;

  // 1, 2. Both pieces, cut to the intervals.
  GxCurvePieceSide p, q;
  bool outside = false;
  GxStatus status = GxReadCurvePiece(*m_pCache1, list.nodes[0], m_pInterval1, false, &p, &outside);
  // A piece flagged as outside ends the pair with the success status of its read and files
  // nothing.
  if (status != kGxSuccess || outside) return status;
  if ((status = GxReadCurvePiece(*m_pCache2, list.nodes[1], m_pInterval2, false, &q, &outside)) != kGxSuccess ||
      outside)
    return status;
  const GxCurve& c1 = *p.curve;
  const GxCurve& c2 = *q.curve;
  // Takes s on the first curve and t on the second, so a search that ran on the first curve must
  // have its parameters put back in this order before the call.
  auto record = [&](double value, double s, double t) {
    GxSolution r = GxCurveCurvePoint(m_pCache1->GetCurve(), m_pCache2->GetCurve(), value, s, t);
    r.paramCount = 2;
    r.nodes[0] = p.node;
    r.nodes[1] = q.node;
    AddSolution(r, kGxOrderByValueThenParams);
  };
  const bool volumes = p.volume != nullptr && q.volume != nullptr;

  // 3. Seen along D, the volumes must meet.
  if (type == 9 && volumes && data != nullptr) {
    const GxVector3d D = At(data, 0);
    if (GxWidenedVolume(*p.volume, tol).IsSeparated(*q.volume, &D) != 0) return kGxSuccess;
  }

  // 4. The nearest points: a meeting of the pieces first, then the bound
  // from the ends prunes the pair.
  if (type == 3) {
    if (volumes && GxWidenedVolume(*p.volume, tol).IsSeparated(*q.volume, nullptr) == 0) {
      // The middles are the initial guess, which GxChordClosestFractions may replace by the
      // fractions where the chords come closest.
      double u = 0.5, v = 0.5;
      GxChordClosestFractions(p, q, &u, &v);
      uint32_t found = 0;
      double s = 0.0, t = 0.0, distance = 0.0;
      status = c1.IntersectCurveLocally(p.range, c2, q.range, tol, Lerp(p.range, u), Lerp(q.range, v), &found, &s,
                                        &t, &distance);
      if (status != kGxSuccess) return status;
      if (found != 0) record(distance, s, t);
    }
    // Squared distances, like m_dBestValue itself. The four ends are points of the curves, so the
    // least of these distances can be reached and bounds the minimum from above.
    const double ends = std::min({(p.start - q.start).SquaredLength(), (p.start - q.end).SquaredLength(),
                                  (p.end - q.start).SquaredLength(), (p.end - q.end).SquaredLength()});
    if (ends < m_dBestValue) m_dBestValue = ends;
    if (volumes) {
      // Half the reach goes to each volume. With a best value of 4 and a tolerance of 0.01, h is
      // (2 + 0.01) / 2 = 1.005, and the pair is pruned when the two grown volumes no longer meet.
      const double h = (std::sqrt(std::max(m_dBestValue, 0.0)) + tol) * 0.5;
      if (GxWidenedVolume(*p.volume, h).IsSeparated(GxWidenedVolume(*q.volume, h), nullptr) != 0) return kGxSuccess;
    }
  }
  // 5. The farthest points: the bound from the ends.
  if (type == 4) {
    // The mirror of type 3: the largest end distance bounds the maximum from below. It raises the
    // best value but prunes nothing here.
    const double ends = std::max({(p.start - q.start).SquaredLength(), (p.start - q.end).SquaredLength(),
                                  (p.end - q.start).SquaredLength(), (p.end - q.end).SquaredLength()});
    if (ends > m_dBestValue) m_dBestValue = ends;
  }

  // 6. Chord tests.
  const bool sightTypes = type == 3 || type == 4 || (type >= 10 && type <= 14);
  if ((p.cone < 90.0 || q.cone < 90.0) && (type == 5 || (sightTypes && AllSmooth(p, q)))) {
    bool rejects = false;
    if ((status = GxChordAngleRejects(p.start, p.chord, q.start, q.chord, p.cone, q.cone, &rejects)) != kGxSuccess)
      return status;
    if (rejects) return kGxSuccess;
    GxVector3d A0 = p.start, A1 = p.end, B0 = q.start, B1 = q.end;
    if (type >= 10 && type <= 12 && data != nullptr) {
      const GxVector3d A = At(data, 0);
      const GxVector3d a1 = OnPlane(A1, A0, A), b0 = OnPlane(B0, A0, A), b1 = OnPlane(B1, A0, A);
      // A chord running along A shrinks to a point in the plane and has no angle to compare, so
      // the pair passes on to the later steps.
      if ((a1 - A0).SquaredLength() > 1e-24 && (b1 - b0).SquaredLength() > 1e-24) {
        const double folded = GxFoldedChordAngle(a1 - A0, b1 - b0, &status);
        if (status != kGxSuccess) return status;
        // With cones of 10 and 15 degrees, a folded angle of 30 exceeds 25 and drops the pair,
        // while 20 keeps it.
        if (folded > p.cone + q.cone) return kGxSuccess;
      }
    } else {
      if ((type == 13 || type == 14) && data != nullptr) {
        const GxVector3d D = At(data, 0);
        A1 = OnPlane(A1, A0, D);
        B0 = OnPlane(B0, A0, D);
        B1 = OnPlane(B1, A0, D);
      }
      if (p.cone < 90.0 && GxChordDeviationRejects(A0, A1, B0, B1, p.cone)) return kGxSuccess;
      if (q.cone < 90.0 && GxChordDeviationRejects(B0, B1, A0, A1, q.cone)) return kGxSuccess;
    }
  }

  // 7. The ends of the domains, each searched on the other piece.
  const bool endTypes = type == 3 || type == 4 || (type >= 8 && type <= 14) || type == 19;
  const bool needsData = (type >= 8 && type <= 14) || type == 19;
  // Types 3 and 4 do without type data; the others would read through the null pointer, so their
  // ends are passed over.
  if (endTypes && !(needsData && data == nullptr)) {
    for (int e = 0; e < 4; ++e) {
      const GxPairEnd end = GxEndOfPair(p, q, e);
      if (!end.treated) continue;
      const bool onFirst = end.onFirst;
      const GxCurvePieceSide& other = *end.other;
      const GxVector3d X = end.point;
      const double tx = end.parameter;
      const GxExtent1d& r = other.range;
      const double from = end.from;
      uint32_t found = 0;
      GxSolution s{};
      if (type == 3 || type == 4 || type == 8 || type == 9) {
        // The zero vector is a filler: without data the call receives a null direction, not this
        // one.
        const GxVector3d D = data != nullptr ? At(data, 0) : GxVector3d{0, 0, 0};
        double localTolerance = tol;
        status = other.curve->SolvePointCurveLocally(r, type, X, &localTolerance, nullptr,
                                                     data != nullptr ? &D : nullptr, from, &found, &s);
      } else {
        double frame[6] = {0, 0, 0, 0, 0, 0};
        double value = 0.0;
        int32_t kind = 0;
        if (type <= 12) {
          GxVector3d n = Cross(At(data, 1), At(data, 0));
          if ((status = n.Normalize()) != kGxSuccess) return status;
          const GxVector3d A = At(data, 0);
          kind = 16;
          frame[0] = n.x, frame[1] = n.y, frame[2] = n.z, frame[3] = A.x, frame[4] = A.y, frame[5] = A.z;
          // Together with n this describes the plane through X: for n = (0, 0, 1) and X = (1, 2,
          // 5) the value is -5, and n·Y + value = 0 gives z = 5.
          value = -Dot(n, X);
        } else if (type <= 14) {
          const GxVector3d D = At(data, 0);
          kind = type == 13 ? 20 : 21;
          frame[0] = X.x, frame[1] = X.y, frame[2] = X.z, frame[3] = D.x, frame[4] = D.y, frame[5] = D.z;
        } else {
          const GxVector3d D = At(data, 0), P = At(data, 1);
          kind = 22;
          frame[0] = P.x, frame[1] = P.y, frame[2] = P.z, frame[3] = D.x, frame[4] = D.y, frame[5] = D.z;
          // For a unit D this is the distance of X from the line through P along D. With P at the
          // origin, D = (0, 0, 1) and X = (3, 4, 7), the crosses give (4, -3, 0), then (-3, -4,
          // 0), of length 5.
          value = Cross(Cross(X - P, D), D).Length();
        }
        status = other.curve->SolveCurvePropertyLocally(r, kind, from, &value, frame, &found, &s);
      }
      // An end search that fails or finds nothing costs just this end; the remaining ends and the
      // local solves still run.
      if (status != kGxSuccess || found == 0) continue;
      const double tf = s.a.t1;
      double value = s.a.value;
      const double s1 = onFirst ? tx : tf, t2 = onFirst ? tf : tx;
      if (type == 19) {
        GxVector3d P1, P2;
        if ((status = c1.EvaluatePoint(s1, &P1)) != kGxSuccess || (status = c2.EvaluatePoint(t2, &P2)) != kGxSuccess)
          return status;
        // The value of the property search is replaced by the angle computed from the two curve
        // points, so both of them have to be evaluated first.
        value = GxAngleSeenFromOrigin(P1, P2, At(data, 1), At(data, 0), At(data, 2));
      } else if (type == 9) {
        // The search measures from whichever curve holds the fixed end; flipping the sign for ends
        // of the second curve gives both cases the same sense.
        if (!onFirst) value = -value;
      } else if (m_bTypeMeasure != 0 && type >= 10 && type <= 14) {
        const GxVector3d dir = At(data, 0);
        const GxVector3d reference = type <= 12 ? At(data, 1) : GxVector3d{0, 0, 0};
        value = GxSignedDistanceToSightLine(*other.curve, tf, X, dir, onFirst && type == 10, reference, type);
      }
      record(value, s1, t2);
    }
  }

  // 8. The start pairs.
  double starts[kMaxStarts][2];
  uint32_t count = 0;
  auto addStart = [&](double s, double t) {
    if (count < kMaxStarts) {
      starts[count][0] = s;
      starts[count][1] = t;
      ++count;
    }
  };
  // The middles are added after the branches below unless type 6 found chord pairs or type 19 has
  // already placed them first, so at least one start exists for every type.
  const double sMid = Lerp(p.range, 0.5), tMid = Lerp(q.range, 0.5);
  bool midpoint = true;
  if (type == 6) {
    double fs[4], ft[4];
    uint32_t pairs = 0;
    if (GxLinePairsAtDistance(p.start, p.chord, q.start, q.chord, m_dTargetDistance, &pairs, fs, ft) == kGxSuccess &&
        pairs > 0) {
      midpoint = false;
      double kept[4][2];
      uint32_t n = 0;
      for (uint32_t k = 0; k < pairs; ++k) {
        // The fractions belong to the chords' infinite lines. After clamping, different ones can
        // coincide: 1.3 and 1.7 both become 1, and with equal v the second is skipped as a repeat.
        const double u = std::clamp(fs[k], 0.0, 1.0), v = std::clamp(ft[k], 0.0, 1.0);
        bool again = false;
        for (uint32_t j = 0; j < n && !again; ++j)
          again = std::fabs(kept[j][0] - u) <= (std::fabs(u) + 1.0) * 1e-12 &&
                  std::fabs(kept[j][1] - v) <= (std::fabs(v) + 1.0) * 1e-12;
        if (again) continue;
        kept[n][0] = u, kept[n][1] = v, ++n;
        addStart(Lerp(p.range, u), Lerp(q.range, v));
      }
    }
  } else if (type == 3) {
    uint32_t n = 0;
    double fs[2], ft[2], distances[2];
    if ((status = GxClosestApproachSegments(p.start, p.end, q.start, q.end, tol, &n, fs, ft, distances)) !=
        kGxSuccess)
      return status;
    // These starts are joined by the middles, since midpoint stays true for type 3.
    for (uint32_t k = 0; k < n; ++k) addStart(Lerp(p.range, fs[k]), Lerp(q.range, ft[k]));
  } else if (type == 19 && data != nullptr) {
    midpoint = false;
    addStart(sMid, tMid);
    const GxVector3d D = At(data, 0), P = At(data, 1);
    // The frame wants the point before the direction, the reverse of their order in the type data.
    const double frame[6] = {P.x, P.y, P.z, D.x, D.y, D.z};
    for (int side = 0; side < 2; ++side) {
      const GxCurvePieceSide& seen = side == 0 ? p : q;
      const GxCurvePieceSide& searched = side == 0 ? q : p;
      // The middle of the chord stands in for the piece. Its radius about the line is searched on
      // the other piece, and each parameter found is paired with the middle of this one; the
      // second round swaps the roles.
      const GxVector3d M = seen.start + 0.5 * seen.chord;
      const double radius = Cross(Cross(M - P, D), D).Length();
      GxSolutionArray found;
      if ((status = const_cast<GxCurve*>(searched.curve)
                        ->SolveCurvePropertyExtrema(searched.range, 22, &radius, frame, tol, found)) != kGxSuccess)
        return status;
      for (uint32_t k = 0; k < found.GetCount(); ++k) {
        if (count >= kMaxStarts) return kGxBadArgument;
        if (side == 0) addStart(sMid, found[k].a.t1);
        else addStart(found[k].a.t1, tMid);
      }
    }
  }
  if (midpoint) addStart(sMid, tMid);

  // 9. The local solves.
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t found = 0;
    GxSolution s{};
    status = c1.SolveCurveCurveLocally(p.range, c2, q.range, type, tol, &m_dTargetDistance, data, starts[k][0],
                                       starts[k][1], &found, &s);
    if (status != kGxSuccess) return status;
    if (found != 0) record(s.a.value, s.a.t1, s.a.t2);
  }
  return kGxSuccess;
}
