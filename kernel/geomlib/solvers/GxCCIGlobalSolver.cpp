// The curve/curve intersection solver's work on one pair of pieces of the
// curves' evaluation caches (the same cache twice for a self-intersection,
// or both seen along a direction): the region where the pieces' boxes meet
// for the existence test, else the meetings and overlaps of the pair.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxPlaneGeometry.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxCurveSolverSupport.h"
#include "geomlib/curves/GxProjectedCurve.h"
#include "geomlib/solvers/GxCurveGlobalSolvers.h"
#include "geomlib/solvers/GxCurvePiecePair.h"

namespace {

// Exactly enough for step 14: five first starts, each of which can append one more.
constexpr uint32_t kMaxStarts = 10;
// The cones are held in degrees while AngleBetween answers in radians.
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;

// Strictly inside the unit interval: 0 and 1 themselves, and anything within about 1e-12 of them,
// count as ends.
bool Inside01(double f) { return f >= 1e-12 && f <= 0.999999999999; }

// The largest coordinate size, used to scale rounding margins so that they grow with the distance
// from the origin.
double Largest(const GxVector3d& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

// Whether p lies farther than tol from the box (which holds its piece), with
// a margin for the rounding of the box.
bool FartherThan(const GxVector3d& p, const GxExtent3d& box, double tol) {
  // Each gap is 0 where p lies between the two faces. For the unit box and p = (3, 0.5, 5) the
  // gaps are 2, 0 and 4, so the squared distance is 20, compared with the squared reach.
  const double gx = std::max({box.m_oMin.x - p.x, p.x - box.m_oMax.x, 0.0});
  const double gy = std::max({box.m_oMin.y - p.y, p.y - box.m_oMax.y, 0.0});
  const double gz = std::max({box.m_oMin.z - p.z, p.z - box.m_oMax.z, 0.0});
  const double reach = tol + (Largest(p) + 1.0) * 1e-12;
  return gx * gx + gy * gy + gz * gz > reach * reach;
}

// The box of a then b's region record: parameters 0 to 2 the minimum
// corner, 3 to 5 the maximum, 6 the count of pairs; the end holds the two
// parameter ranges.
void SetBox(GxSolutionEnd& end, const GxExtent3d& box) {
  // GetBox reads the same order back. Parameter 6 is not written, so updating the box leaves the
  // count of pairs as it was.
  const double values[6] = {box.m_oMin.x, box.m_oMin.y, box.m_oMin.z, box.m_oMax.x, box.m_oMax.y, box.m_oMax.z};
  for (uint32_t c = 0; c < 6; ++c) GxSolutionParam(end, c) = values[c];
}

GxExtent3d GetBox(const GxSolutionEnd& end) {
  GxExtent3d box;
  box.m_oMin = {GxSolutionParam(end, 0), GxSolutionParam(end, 1), GxSolutionParam(end, 2)};
  box.m_oMax = {GxSolutionParam(end, 3), GxSolutionParam(end, 4), GxSolutionParam(end, 5)};
  return box;
}

}  // namespace

// Type 2 merges each pair into one region record and returns early. Otherwise the steps go from
// ends and overlaps to Newton solves, and they depend on their order: separated from step 7 steers
// the later ones, and step 14 looks up what has been filed before it.
GxStatus GxCCIGlobalSolver::LocalSolve(const GxNodeList& list, int* splitFurther) {
  *splitFurther = 0;
  if (m_pCache1 == nullptr || m_pCache2 == nullptr) return kGxOutOfMemory;
  const GxTreeNode* n1 = list.nodes[0];
  const GxTreeNode* n2 = list.nodes[1];
  const GxCurvePieceRun* r1 = GxCurveCache::GetNodeRun(n1);
  const GxCurvePieceRun* r2 = GxCurveCache::GetNodeRun(n2);
  if (r1 == nullptr || r2 == nullptr) return kGxOutOfMemory;
  const double tol = m_dTolerance;
  const bool projection = m_uiProjection != 0;
  GxVector3d D{0, 0, 0};
  if (projection) {
    // Without a direction nothing can be projected, so the call fails before anything is filed.
    if (m_pTypeData == nullptr) return kGxBadArgument;
    D = {m_pTypeData[0], m_pTypeData[1], m_pTypeData[2]};
  }

  // 1. The pieces' volumes must meet.
  const GxParallelepiped* v1 = GxCurveCache::GetNodeVolume(n1);
  const GxParallelepiped* v2 = GxCurveCache::GetNodeVolume(n2);
  if (v1 != nullptr && v2 != nullptr &&
      GxWidenedVolume(*v1, tol).IsSeparated(*v2, projection ? &D : nullptr) != 0)
    return kGxSuccess;

  // 2. The curves, seen along D in projection mode.
  GxProjectedCurve seen1, seen2;
  const GxCurve* c1 = m_pCache1->GetCurve();
  const GxCurve* c2 = m_pCache2->GetCurve();
  if (c1 == nullptr || c2 == nullptr) return kGxOutOfMemory;
  if (projection) {
    seen1.Initialize(c1, {0, 0, 0}, D, 0);
    seen2.Initialize(c2, {0, 0, 0}, D, 0);
    // From here on c1 and c2 may point at locals of this call. Filed solutions therefore take
    // their curves from the caches, as make and the overlap step do.
    c1 = &seen1;
    c2 = &seen2;
  }

  // 3. Within one curve: a piece never meets itself, and neighbours joined
  // smoothly are not tried.
  uint32_t mode = 0;
  if (m_uiSelfIntersection != 0) {
    if (n1 == n2) return kGxSuccess;
    const double cones = r1->m_dTurningAngle + r2->m_dTurningAngle;
    // Mode tells the acceptance test how the pieces adjoin: first indices 4 and 5 give 1, 5 and 4
    // give 2, and 4 and 7 leave 0.
    if (r1->m_uiFirst + 1 == r2->m_uiFirst) {
      mode = 1;
      // Neighbours turning less than a full circle together are skipped. Cones of 200 and 170
      // degrees add up to 370, enough to loop back, so such a pair is tried even across a smooth
      // joint.
      if (r1->m_uiEndCode > 2 && cones < 360.0) return kGxSuccess;
    } else if (r1->m_uiFirst == r2->m_uiFirst + 1) {
      mode = 2;
      if (r1->m_uiStartCode > 2 && cones < 360.0) return kGxSuccess;
    }
  }

  // 5. The region of the existence test: one record for every pair.
  if (m_eProblemType == 2) {
    const GxExtent1d i1 = m_pCache1->GetNodeInterval(n1), i2 = m_pCache2->GetNodeInterval(n2);
    GxExtent3d grown = n1->m_oBox;
    grown.Enlarge(tol);
    GxExtent3d meet;
    // An inverted box marks an empty meeting. The pair is still counted and its parameter ranges
    // are still merged.
    meet.m_oMin = {1e20, 1e20, 1e20};
    meet.m_oMax = {-1e20, -1e20, -1e20};
    if (!grown.IsSeparatedFrom(n2->m_oBox)) {
      meet.m_oMin = {std::max(grown.m_oMin.x, n2->m_oBox.m_oMin.x), std::max(grown.m_oMin.y, n2->m_oBox.m_oMin.y),
                     std::max(grown.m_oMin.z, n2->m_oBox.m_oMin.z)};
      meet.m_oMax = {std::min(grown.m_oMax.x, n2->m_oBox.m_oMax.x), std::min(grown.m_oMax.y, n2->m_oBox.m_oMax.y),
                     std::min(grown.m_oMax.z, n2->m_oBox.m_oMax.z)};
    }
    // Later pairs update record 0 in place, so the existence test keeps a single region however
    // many pairs arrive.
    if (m_pSolutions->GetCount() > 0) {
      GxSolution& region = (*m_pSolutions)[0];
      GxSolutionParam(region.a, 6) += 1.0;
      GxExtent3d stored = GetBox(region.a);
      if (stored.m_oMin.x > stored.m_oMax.x) stored.m_oMin = stored.m_oMax = {0, 0, 0};
      // When this pair's boxes do not meet, the stored corners are added to their own box, which
      // leaves it unchanged.
      stored.Add(meet.m_oMin.x <= meet.m_oMax.x ? meet.m_oMin : stored.m_oMin);
      stored.Add(meet.m_oMin.x <= meet.m_oMax.x ? meet.m_oMax : stored.m_oMax);
      SetBox(region.a, stored);
      // The ranges are hulls: [0, 1] followed by [3, 4] becomes [0, 4], with the gap included. The
      // first curve uses t1 and t2, the second the two extra values.
      region.b.t1 = std::min(region.b.t1, i1.m_dMin);
      region.b.t2 = std::max(region.b.t2, i1.m_dMax);
      region.b.extra[0] = std::min(region.b.extra[0], i2.m_dMin);
      region.b.extra[1] = std::max(region.b.extra[1], i2.m_dMax);
      return kGxSuccess;
    }
    GxSolution region{};
    region.kind = kGxSolutionPoint;
    region.paramCount = 7;
    SetBox(region.a, meet);
    GxSolutionParam(region.a, 6) = 1.0;
    region.b.t1 = i1.m_dMin;
    region.b.t2 = i1.m_dMax;
    region.b.extra[0] = i2.m_dMin;
    region.b.extra[1] = i2.m_dMax;
    region.nodes[0] = n1;
    region.nodes[1] = n2;
    // Whether the record was stored is read off the count, and a count that did not grow is
    // reported as kGxOutOfMemory.
    const uint32_t before = m_pSolutions->GetCount();
    m_pSolutions->Add(region);
    return m_pSolutions->GetCount() == before + 1 ? kGxSuccess : kGxOutOfMemory;
  }

  // 6. Both pieces cut to the intervals, their ends on the curves solved.
  GxCurvePieceSide p, q;
  bool outside = false;
  GxStatus status = GxReadCurvePiece(*m_pCache1, n1, m_pInterval1, false, &p, &outside);
  if (status != kGxSuccess || outside) return status;
  if ((status = GxReadCurvePiece(*m_pCache2, n2, m_pInterval2, false, &q, &outside)) != kGxSuccess || outside)
    return status;
  for (GxCurvePieceSide* side : {&p, &q}) {
    // The side is switched to the curve being solved, which in projection mode is the projected
    // one. Its ends and chord must be recomputed before the steps below use them, or they would
    // still describe the curve in space.
    side->curve = side == &p ? c1 : c2;
    if ((status = side->curve->EvaluatePoint(side->range.m_dMin, &side->start)) != kGxSuccess) return status;
    if ((status = side->curve->EvaluatePoint(side->range.m_dMax, &side->end)) != kGxSuccess) return status;
    side->chord = side->end - side->start;
  }
  const GxExtent1d& ra = p.range;
  const GxExtent1d& rb = q.range;
  const double a0 = ra.m_dMin, a1 = ra.m_dMax, b0 = rb.m_dMin, b1 = rb.m_dMax;
  const uint32_t flags1[2] = {p.startClass, p.endClass};
  const uint32_t flags2[2] = {q.startClass, q.endClass};
  auto make = [&](double distance, double s, double t) {
    GxSolution r = GxCurveCurvePoint(m_pCache1->GetCurve(), m_pCache2->GetCurve(), distance, s, t);
    r.paramCount = 2;
    r.nodes[0] = n1;
    r.nodes[1] = n2;
    return r;
  };
  // The true ranges, the end classes and the neighbour mode go along, so a meeting at a shared
  // joint can be judged as such.
  auto accepts = [&](const GxSolution& r, uint32_t* ok) {
    return GxIsAcceptableCurveIntersection(*c1, ra, *c2, rb, flags1, flags2, mode, r, ok);
  };

  // 7. Cones that cannot hold a common direction.
  bool separated = false;
  // A chord shorter than 1e-12 has no direction to compare; separated then stays false at this
  // step and the pair takes the fuller search.
  if (p.chord.SquaredLength() >= 1e-24 && q.chord.SquaredLength() >= 1e-24) {
    double angle = 0.0;
    if ((status = p.chord.AngleBetween(q.chord, &angle)) != kGxSuccess) return status;
    angle *= kDegreesPerRadian;
    if (angle > 90.0) angle = 180.0 - angle;
    // Chords 150 degrees apart fold to 30, and 0.99 of that is 29.7: cones of 10 and 15 add up to
    // 25 and separate the pair, cones of 10 and 20 do not.
    separated = p.cone + q.cone < 0.99 * angle;
  }
  // 8. Neighbours of one curve running on the same way.
  if (m_uiSelfIntersection != 0 && mode != 0 && separated && Dot(p.chord, q.chord) > 0.0) return kGxSuccess;

  // 9. Ends of both domains that coincide.
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      if ((i == 0 ? p.startClass : p.endClass) != 1 || (j == 0 ? q.startClass : q.endClass) != 1) continue;
      if (p.chord.SquaredLength() < 1e-24 || q.chord.SquaredLength() < 1e-24) continue;
      const GxVector3d Ai = i == 0 ? p.start : p.end, Bj = j == 0 ? q.start : q.end;
      // Both vectors point from the chosen end into its piece, so a negative dot product means
      // that the pieces leave the common point in opposite directions.
      const GxVector3d uA = i == 0 ? p.chord : -1.0 * p.chord, uB = j == 0 ? q.chord : -1.0 * q.chord;
      const double gap = (Ai - Bj).Length();
      if (!(gap < tol)) continue;
      const double s = i == 0 ? a0 : a1, t = j == 0 ? b0 : b1;
      bool candidate = separated || (Dot(uA, uB) < -1e-12 && p.cone + q.cone < 90.0);
      if (!candidate && c1->GetDegree() <= 2 && c2->GetDegree() <= 2) {
        GxVector3d e[2], g[2];
        // A second way to qualify for curves of degree two or less: the tangents at the shared end
        // are parallel but the chords are not, as where a line touches an arc at its end.
        if ((status = c1->Evaluate(s, 1, true, e)) != kGxSuccess || (status = c2->Evaluate(t, 1, true, g)) != kGxSuccess)
          return status;
        if ((status = e[1].Normalize()) != kGxSuccess || (status = g[1].Normalize()) != kGxSuccess) return status;
        GxVector3d ca = p.chord, cb = q.chord;
        (void)ca.Normalize();
        (void)cb.Normalize();
        candidate = Cross(e[1], g[1]).SquaredLength() < 1e-24 && Cross(ca, cb).SquaredLength() > 1e-12;
      }
      if (!candidate) continue;
      double u = 0.0, v = 0.0;
      if (GxClosestPointsLineLine(p.start, p.chord, q.start, q.chord, &u, &v) == kGxSuccess) {
        // The chords' lines come closest inside one of the chords, so the shared end need not be
        // the meeting; the later steps decide.
        if (Inside01(u) || Inside01(v)) continue;
      } else {
        // Without closest points for the two lines, the end counts if the pieces leave it in
        // opposite directions and Bj does not project inside the first chord.
        if (Dot(uA, uB) >= 1e-12) continue;
        double f = 0.0;
        if (GxProjectPointOnLine(p.start, p.chord, Bj, &f) == kGxSuccess && Inside01(f)) continue;
      }
      AddSolution(make(gap, s, t), kGxOrderByParams);
    }
  }

  // 10. Overlaps from the pieces' ends on each other.
  if (!separated) {
    uint32_t count = 0;
    GxSolution found[2];
    // The volumes bound the curves in space and say nothing about projected ones, so projection
    // mode passes none.
    if ((status = c1->ComputeOverlapWith(ra, *c2, rb, tol, projection ? nullptr : v1, projection ? nullptr : v2,
                                         &count, found)) != kGxSuccess)
      return status;
    bool overlap = false;
    for (uint32_t k = 0; k < count && k < 2; ++k) {
      GxSolution r = found[k];
      r.paramCount = 2;
      r.curveCount = 2;
      r.curve1 = m_pCache1->GetCurve();
      r.curve2 = m_pCache2->GetCurve();
      r.nodes[0] = n1;
      r.nodes[1] = n2;
      if (r.kind == kGxSolutionRange) {
        AddSolution(r, kGxOrderByParams);
        overlap = true;
        continue;
      }
      uint32_t ok = 0;
      if ((status = accepts(r, &ok)) != kGxSuccess) return status;
      if (ok != 0) AddSolution(r, kGxOrderByParams);
    }
    // One overlapping range settles the pair, and no further points are sought along it. Isolated
    // points found above do not stop the search.
    if (overlap) return kGxSuccess;
    if (!projection && !n1->m_oBox.IsSeparatedFrom(n2->m_oBox)) {
      const GxExtent3d& A = n1->m_oBox;
      const GxExtent3d& B = n2->m_oBox;
      const GxVector3d hi{std::min(A.m_oMax.x, B.m_oMax.x), std::min(A.m_oMax.y, B.m_oMax.y),
                          std::min(A.m_oMax.z, B.m_oMax.z)};
      const GxVector3d lo{std::max(A.m_oMin.x, B.m_oMin.x), std::max(A.m_oMin.y, B.m_oMin.y),
                          std::max(A.m_oMin.z, B.m_oMin.z)};
      const double small = (Largest(hi) + 1.0) * 1e-12;
      // Boxes that share no more than a point leave room for one meeting, so the pair is handled
      // as separated. Unit cubes touching at (1, 1, 1) have a common extent of 0, below the margin
      // of 2e-12.
      if (hi.x - lo.x < small && hi.y - lo.y < small && hi.z - lo.z < small) separated = true;
    }
  }

  // 11. The ends of the domains on the other piece.
  bool endRecorded = false;
  for (int e = 0; e < 4; ++e) {
    const GxPairEnd end = GxEndOfPair(p, q, e);
    if (!end.treated) continue;
    const bool onFirst = end.onFirst;
    const GxCurvePieceSide& own = *end.own;
    const GxCurvePieceSide& other = *end.other;
    const double tx = end.parameter;
    const GxExtent1d& r = other.range;
    // No foot within the tolerance on a piece whose box is farther away.
    if (!projection && FartherThan(end.point, (onFirst ? n2 : n1)->m_oBox, tol)) continue;
    uint32_t found = 0;
    GxSolution s{};
    double localTolerance = tol;
    status = other.curve->SolvePointCurveLocally(r, 3, end.point, &localTolerance, nullptr, nullptr, end.from, &found,
                                                 &s);
    if (status != kGxSuccess) return status;
    if (found == 0 || !(s.a.value < tol)) continue;
    const double tf = s.a.t1;
    const bool atOtherEnd = std::fabs(tf - r.m_dMin) <= 1e-12 || std::fabs(tf - r.m_dMax) <= 1e-12;
    // A foot on the other piece's own end must be a hundred times closer: at a tolerance of 0.01 a
    // gap of 0.005 is passed over there, while 0.00005 is recorded.
    if (!(s.a.value < tol / 100.0) && atOtherEnd) continue;
    AddSolution(make(s.a.value, onFirst ? tx : tf, onFirst ? tf : tx), kGxOrderByParams);
    endRecorded = true;
    if (separated) {
      GxVector3d F;
      if ((status = other.curve->EvaluatePoint(tf, &F)) != kGxSuccess) return status;
      double f = 0.0;
      if (own.chord.SquaredLength() < 1e-24) return kGxSuccess;
      // With an end recorded, a separated pair is finished unless the foot projects strictly
      // inside the chord of the piece that owns the end; only then do the other ends and the
      // solves still run.
      if (GxProjectPointOnLine(own.start, own.chord, F, &f) != kGxSuccess || !Inside01(f)) return kGxSuccess;
    }
  }

  // 12. The starts: the chords' closest points for a separated pair, else
  // the middles and the four corners.
  double starts[kMaxStarts][2];
  uint32_t count = 0;
  const double sm = a0 + 0.5 * (a1 - a0), tm = b0 + 0.5 * (b1 - b0);
  if (separated) {
    double u = 0.5, v = 0.5;
    GxChordClosestFractions(p, q, &u, &v);
    // The chord fraction is carried over linearly to the parameter, 0.25 on [2, 6] giving 3. That
    // is a guess for Newton to improve, and the clamp keeps it in the range.
    starts[count][0] = std::clamp(a0 + u * (a1 - a0), a0, a1);
    starts[count++][1] = std::clamp(b0 + v * (b1 - b0), b0, b1);
  } else {
    const double corners[5][2] = {{sm, tm}, {a0, b0}, {a0, b1}, {a1, b0}, {a1, b1}};
    for (const auto& c : corners) {
      starts[count][0] = c[0];
      starts[count++][1] = c[1];
    }
  }

  // 13. A closed piece is left to its neighbours' pairs.
  const auto closed = [](const GxCurvePieceSide& side) {
    // The allowance grows with the coordinates: for a largest coordinate of 1000 it is 1e-10 *
    // 1001, about 1e-7. What steps 9 to 11 filed for a closed piece stays.
    return (side.end - side.start).Length() <= 100.0 * 1e-12 * (1.0 + std::max(Largest(side.start), Largest(side.end)));
  };
  if (closed(p) || closed(q)) return kGxSuccess;

  // 14. Newton solves, with a second start near a tangential meeting.
  // Pieces whose tangent cones share no direction meet at most once (two
  // meetings would make their chord a direction of both): a meeting
  // already filed inside both leaves nothing for them.
  if (separated) {
    // The list also holds records of earlier pairs and of the steps above. The margin of 1e-12
    // lets a meeting filed exactly at a piece's end count for this pair too.
    for (uint32_t i = 0; i < m_pSolutions->GetCount(); ++i) {
      const GxSolution& known = (*m_pSolutions)[i];
      if (known.kind == kGxSolutionPoint && known.a.t1 >= a0 - 1e-12 && known.a.t1 <= a1 + 1e-12 &&
          known.a.t2 >= b0 - 1e-12 && known.a.t2 <= b1 + 1e-12)
        return kGxSuccess;
    }
  }
  // count can grow inside the loop, so starts appended below are solved in the same pass.
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t found = 0;
    double s = 0.0, t = 0.0, distance = 0.0;
    if ((status = c1->IntersectCurveLocally(ra, *c2, rb, tol, starts[k][0], starts[k][1], &found, &s, &t,
                                            &distance)) != kGxSuccess)
      return status;
    if (found == 0) continue;
    const GxSolution r = make(distance, s, t);
    uint32_t ok = 0;
    if ((status = accepts(r, &ok)) != kGxSuccess) return status;
    if (ok == 0) continue;
    const bool corner = (std::fabs(s - a0) <= 1e-12 || std::fabs(s - a1) <= 1e-12) &&
                        (std::fabs(t - b0) <= 1e-12 || std::fabs(t - b1) <= 1e-12);
    // Step 11 has dealt with the ends, so once it has recorded one, a corner is taken just when
    // the curves come within a hundredth of the tolerance there.
    if (corner && endRecorded && distance > tol / 100.0) continue;
    AddSolution(r, kGxOrderByParams);
    // Starts from index 5 on are predictions themselves and predict nothing further, which ends
    // the loop and keeps the array within its size.
    if (k < 5 && !separated && count < kMaxStarts) {
      uint32_t predicted = 0;
      double s2 = 0.0, t2 = 0.0;
      if ((status = GxEstimateTangentIntersection(*c1, ra, *c2, rb, s, t, &predicted, &s2, &t2)) != kGxSuccess)
        return status;
      if (predicted != 0) {
        starts[count][0] = s2;
        starts[count++][1] = t2;
      }
    }
  }
  return kGxSuccess;
}
