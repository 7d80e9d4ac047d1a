// Whether a curve that starts or ends on the boundary of a face runs into
// the face there: near the boundary point the face is a sector between two
// boundary branches, and the curve's direction is compared with theirs,
// first at the point and then along chords of growing length.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"
#include "geomlib/curves/GxCrvOnSurf.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Both angle limits are in radians. Directions less than ten degrees apart count as too close to
// order, so the walk goes on to a longer chord.
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kHundredFiftyDegrees = 2.6179938779914944;
constexpr double kTiny2 = 1e-24;
constexpr uint32_t kMaxRounds = 20;

// The part of v normal to the unit n, made unit.
GxStatus NormalPart(const GxVector3d& n, GxVector3d* v) {
  *v = Cross(n, Cross(*v, n));
  // A v parallel to n leaves a zero vector here, so the status has to be checked before v is used
  // as a direction.
  return v->Normalize();
}

// The parameter at the chord distance from the given one along the side
// (1 growing, 2 falling) within the interval; reached is 0 when the walk
// ran into the interval's end, where the parameter then stays.
double MoveAlong(const GxCurve& curve, const GxExtent1d& interval, double given, uint32_t side, double distance,
                 double accuracy, bool* reached) {
  uint32_t left = 0;
  double t = given;
  const GxStatus status = curve.FindParameterAtDistance(interval, given, side, distance, accuracy, &left, &t);
  const double end = side == 1 ? interval.m_dMax : interval.m_dMin;
  *reached = true;
  // A failed search is treated like a walk that ran out: the caller gets the interval's end and
  // reached false, not an error.
  if (status != kGxSuccess || !std::isfinite(t)) {
    *reached = false;
    return end;
  }
  // Landing exactly on the end counts as running out. On [0, 5] with side 1, t = 5 gives reached
  // false and returns 5.
  if (side == 1 ? t >= end : t <= end) {
    *reached = false;
    return end;
  }
  return t;
}

// One side of the sector as MoveAlong needs it: the edge's curve, its interval and the way the
// parameter runs when leaving the boundary point.
struct Branch {
  const GxCurve* curve = nullptr;
  GxExtent1d interval;
  uint32_t side = 1;
};

}  // namespace

// Round 0 compares the tangents at the point; later rounds replace them by unit chords from P0,
// branch a's point in round 0. The loop ends once directions and points are far enough apart, or
// with unsettled set when the curves run out or stray too far. Even then inside holds the last
// comparison's answer, so a caller has to read both.
GxStatus GxFace::SectorClassifyCurve(const SectorBranch& a, const SectorBranch& b, const GxCurve* curve,
                                     const GxExtent1d& interval, uint32_t end, double curveTolerance,
                                     const double* pole, uint32_t* inside, uint32_t* unsettled) {
  if (a.use == nullptr || b.use == nullptr || inside == nullptr || unsettled == nullptr) return kGxOutOfMemory;
  GxEdge* edgeA = a.use->GetEdge();
  GxEdge* edgeB = b.use->GetEdge();
  if (edgeA == nullptr || edgeB == nullptr || edgeA->GetCurve() == nullptr || edgeB->GetCurve() == nullptr ||
      curve == nullptr || (end != 1 && end != 2))
    return kGxOutOfMemory;
  if (curve->GetDimension() == 2 && m_pSurface == nullptr) return kGxOutOfMemory;
  *unsettled = 0;

  // A parameter-space curve is looked at on the surface.
  GxCrvOnSurf onSurface(const_cast<GxCurve*>(curve), m_pSurface, nullptr, false);
  const GxCurve& test = curve->GetDimension() == 2 ? static_cast<const GxCurve&>(onSurface) : *curve;
  // Mark 1 is the branch leaving the point, 2 the one arriving. Both are walked away from the
  // point: a use of sense 1 with mark 2 ends there, so its parameter has to fall, which is side 2.
  const Branch branchA{edgeA->GetCurve(), edgeA->GetInterval(), a.mark == a.use->GetSense() ? 1u : 2u};
  const Branch branchB{edgeB->GetCurve(), edgeB->GetInterval(), b.mark == b.use->GetSense() ? 1u : 2u};
  const uint32_t sideC = end == 1 ? 1u : 2u;
  // Every distance below is measured in r. Branch tolerances 0.01 and 0.02 with a curve tolerance
  // of 0.005 give r = 0.025.
  const double r = std::max(a.tolerance, b.tolerance) + curveTolerance;
  const bool allLines = test.IsKindOf(kGxClassLine) && branchA.curve->IsKindOf(kGxClassLine) &&
                        branchB.curve->IsKindOf(kGxClassLine);
  const bool sharedCurve = branchA.curve == branchB.curve && edgeA != edgeB;
  const bool sameUse = a.use == b.use;

  double givenA = a.t, givenB = b.t, givenC = end == 1 ? interval.m_dMin : interval.m_dMax;
  GxVector3d n;
  if (pole != nullptr) {
    // At a pole, two uses that are radial neighbours leave no sector to test, so any direction
    // counts as inside.
    if (a.use->GetRadialNeighbour() == b.use) {
      *inside = 1;
      return kGxSuccess;
    }
    if (m_pSurface == nullptr) return kGxOutOfMemory;
    GxStatus status = m_pSurface->ComputeNormalAtDegeneracy(pole[0], pole[1], &n);
    if (status == kGxSuccess) status = n.Normalize();
    if (status != kGxSuccess) return status;
    bool reached = false;
    // The starting points step r / 2 off the pole, so that frames and tangents are taken beside
    // the degenerate point. A curve too short for that starts from its far end, as reached is not
    // looked at here.
    givenA = MoveAlong(*branchA.curve, branchA.interval, givenA, branchA.side, r / 2, 1e-3, &reached);
    givenB = MoveAlong(*branchB.curve, branchB.interval, givenB, branchB.side, r / 2, 1e-3, &reached);
    givenC = MoveAlong(test, interval, givenC, sideC, r / 2, 1e-3, &reached);
  }

  // With r = 0.01, a shortest curve under 0.32 is walked in steps of 0.005. One longer than 2
  // raises farLimit from 0.2 to a fifth of its length, and only then can the walk go past 20 r.
  double h = r, farLimit = 20 * r;
  const double shortest = std::min({branchA.curve->ApproximateLength(branchA.interval, 5),
                                    branchB.curve->ApproximateLength(branchB.interval, 5),
                                    test.ApproximateLength(interval, 5)});
  const bool isShort = shortest < 32 * r;
  if (isShort) {
    h = r / 2;
  } else if (shortest > 200 * r) {
    farLimit = shortest / 5;
  }

  double tA = givenA, tB = givenB, s = givenC;
  bool planar = true, filiform = false, answer = false, recorded = false, finish = false;
  double d = 0.0, c = 1.0, aAB = 0.0, aAC = 0.0, aBC = 0.0;
  GxVector3d P0, N0;
  for (uint32_t k = 0; k < kMaxRounds && !finish; ++k) {
    GxVector3d PA, bA, TA;
    GxStatus status = a.use->EvaluateFrameOnFace(tA, false, &PA, &bA, &TA, nullptr, nullptr);
    if (status != kGxSuccess) return status;
    // P0 and N0 stay fixed after the first round: later chords start at P0, and the planarity test
    // measures against N0.
    if (k == 0) {
      P0 = PA;
      N0 = Cross(bA, TA);
    } else {
      const double moved = (PA - P0).Length();
      // At this point answer is still the previous round's and recorded the one before it. Going
      // on past 20 r needs the two to agree, nearly planar directions so far and a distance within
      // farLimit; otherwise the result is unsettled.
      if (moved > 20 * r) {
        if (!(planar && answer == recorded && moved <= farLimit)) {
          *unsettled = 1;
          break;
        }
        filiform = true;
      } else {
        recorded = answer;
      }
    }
    if (a.mark == 2) TA = -1.0 * TA;
    GxVector3d evalB[2], evalC[2];
    if ((status = branchB.curve->Evaluate(tB, 1, true, evalB)) != kGxSuccess) return status;
    if ((status = test.Evaluate(s, 1, true, evalC)) != kGxSuccess) return status;
    // The derivative points towards growing parameters, so it is turned round where the branch is
    // walked the falling way. The same holds for the tested curve at its end 2.
    GxVector3d DB = b.mark != b.use->GetSense() ? -1.0 * evalB[1] : evalB[1];
    GxVector3d DC = end == 2 ? -1.0 * evalC[1] : evalC[1];
    const GxVector3d PB = evalB[0], PC = evalC[0];
    // At a pole the directions are compared by their parts in the tangent plane only; one that
    // runs along the normal ends the call with an error.
    if (pole != nullptr) {
      if ((status = NormalPart(n, &TA)) != kGxSuccess || (status = NormalPart(n, &bA)) != kGxSuccess ||
          (status = NormalPart(n, &DB)) != kGxSuccess || (status = NormalPart(n, &DC)) != kGxSuccess)
        return status;
    }
    // The tangents are kept because the chords overwrite TA and DB, and the shared-curve case
    // below still needs them.
    const GxVector3d pointTA = TA, pointDB = DB;
    double spread = 1e20;
    bool stalled = false;
    if (k > 0) {
      // Branch a has not moved off P0 (less than 1e-12), so there is no chord to normalize. The
      // round keeps the previous answer and only moves on to the next distance.
      if ((PA - P0).SquaredLength() < kTiny2) {
        stalled = true;
      } else {
        TA = PA - P0;
        DB = PB - P0;
        if ((status = TA.Normalize()) != kGxSuccess || (status = DB.Normalize()) != kGxSuccess) return status;
        GxVector3d chordC = PC - P0, unitC = DC;
        // The chord replaces the tangent only when the two nearly agree, more strictly the
        // narrower the last angles were: c = 0.9 asks for a cosine above 0.95, about 18 degrees.
        // From round 7 on it is taken regardless.
        if (chordC.Normalize() == kGxSuccess && unitC.Normalize() == kGxSuccess &&
            (Dot(chordC, unitC) > (c + 1) / 2 || k > 6))
          DC = chordC;
        if (pole != nullptr) {
          if ((status = NormalPart(n, &TA)) != kGxSuccess || (status = NormalPart(n, &DB)) != kGxSuccess ||
              (status = NormalPart(n, &DC)) != kGxSuccess)
            return status;
        }
        spread = std::min({(PA - PB).Length(), (PA - PC).Length(), (PB - PC).Length()});
      }
    }
    if (!stalled) {
      // The face lies on the left of the leaving branch about the face's
      // normal: the test direction is inside when it comes before the
      // other branch in the turn from TA about TA x bA.
      answer = GxIsAngleBeyond(DC, TA, bA, DB) != 0;
      // With a vanishing direction the angles are set to 0, so the round cannot count as wide and
      // the walk continues, and c = 1 holds the next chord to the strictest limit.
      if (TA.SquaredLength() >= kTiny2 && DB.SquaredLength() >= kTiny2 && DC.SquaredLength() >= kTiny2) {
        if ((status = TA.AngleBetween(DB, &aAB)) != kGxSuccess || (status = TA.AngleBetween(DC, &aAC)) != kGxSuccess ||
            (status = DB.AngleBetween(DC, &aBC)) != kGxSuccess)
          return status;
        c = std::max(std::fabs(std::cos(std::min({aAB, aAC, aBC}))), 0.9);
      } else {
        aAB = aAC = aBC = 0.0;
        c = 1.0;
      }
      const bool wide = aAB >= kTenDegrees && aAC >= kTenDegrees && aBC >= kTenDegrees;
      // The normal way to settle: all directions at least ten degrees apart and all three points
      // at least 2 r from each other, so the tolerances cannot swap their order.
      if (k > 0 && wide && spread >= 2 * r) {
        double branchAngle = 0.0;
        // Two edges on one curve whose tangents here open by less than 150 degrees do not simply
        // continue each other. The side is then read from bA instead of the turn between the
        // branches.
        if (sharedCurve && pointTA.SquaredLength() >= kTiny2 && pointDB.SquaredLength() >= kTiny2 &&
            pointTA.AngleBetween(pointDB, &branchAngle) == kGxSuccess && branchAngle < kHundredFiftyDegrees)
          answer = Dot(DC, bA) > 0.0;
        break;
      }
      // From round 3 on, points more than 2 r apart are enough, even where the angles stay narrow.
      if (spread > 2 * r && k >= 3) break;
      // Both branches belong to one use, as inside an edge, so the face is simply the side bA
      // points to.
      if (sameUse && k > 0 && aAB > kTenDegrees && aAC > kTenDegrees && aBC > kTenDegrees) {
        answer = Dot(DC, bA) > 0.0;
        break;
      }
      // Chords of straight lines have the directions of their tangents, so longer ones would bring
      // nothing new.
      if (allLines) break;
      // Once a direction leaves the tangent plane at P0 by more than ten degrees, planar stays
      // false, which bars the walk from going past 20 r.
      if (planar) {
        double angle = 0.0;
        for (const GxVector3d* v : {&TA, &DB, &DC}) {
          if (v->SquaredLength() < kTiny2 || v->AngleBetween(N0, &angle) != kGxSuccess ||
              std::fabs(angle - 0.5 * std::numbers::pi) > kTenDegrees) {
            planar = false;
            break;
          }
        }
      }
    }
    // The next chord distance.
    if (k + 1 == kMaxRounds) break;
    // For curves that are not short the distances run r, 2 r, 8 r, 32 r; past 20 r the factor
    // drops to 1.5, giving 48 r, 72 r and so on until farLimit. Short curves add r / 2 each round.
    if (k == 0) {
      d = h;
    } else if (isShort) {
      d += h;
    } else if (k == 1) {
      d = 2 * h;
    } else {
      d *= filiform ? (stalled ? 2.0 : 1.5) : 4.0;
    }
    // The accuracy tightens as the chord grows, so that d times accuracy stays r / 1000: 1e-3 at d
    // = r, 1.25e-4 at 8 r.
    const double accuracy = r / (1000 * d);
    bool reachedA = true, reachedB = true, reachedC = true;
    tA = MoveAlong(*branchA.curve, branchA.interval, givenA, branchA.side, d, accuracy, &reachedA);
    tB = MoveAlong(*branchB.curve, branchB.interval, givenB, branchB.side, d, accuracy, &reachedB);
    s = MoveAlong(test, interval, givenC, sideC, d, accuracy, &reachedC);
    // A branch that runs out matters only while one of its own angles is under ten degrees, since
    // a longer chord was needed to tell it apart. The tested curve running out always ends the
    // walk.
    if ((!reachedA && (aAB < kTenDegrees || aAC < kTenDegrees)) ||
        (!reachedB && (aAB < kTenDegrees || aBC < kTenDegrees)) || !reachedC) {
      *unsettled = 1;
      finish = true;
    }
  }
  *inside = answer ? 1 : 0;
  return kGxSuccess;
}

// Inside an edge the same use serves as both branches at t, walked in opposite directions. An edge
// can have several uses in this face, as at a seam; the first one the curve enters sets stop.
GxStatus GxFace::ClassifyCurveAtEdge(GxEdge* edge, double t, const GxCurve* curve, const GxExtent1d& interval,
                                     uint32_t end, double tolerance, uint32_t* stop, uint32_t* unsettled) {
  if (edge == nullptr || stop == nullptr || unsettled == nullptr) return kGxOutOfMemory;
  *stop = 0;
  *unsettled = 0;
  GxTA<GxEdgeuse*> uses;
  if (GxStatus status = edge->GetEdgeuses(uses); status != kGxSuccess) return status;
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    GxEdgeuse* use = uses[i];
    if (use == nullptr || use->GetParentKind() != kGxClassLoopuse || use->GetFaceuse() != m_pFaceuse) continue;
    const SectorBranch leaving{use, t, edge->GetTolerance(), 1};
    const SectorBranch arriving{use, t, edge->GetTolerance(), 2};
    uint32_t inside = 0, open = 0;
    const GxStatus status =
        SectorClassifyCurve(leaving, arriving, curve, interval, end, tolerance, nullptr, &inside, &open);
    if (status != kGxSuccess) return status;
    // The flag stays set even when a later use gives a clear answer.
    if (open != 0) *unsettled = 1;
    if (inside != 0) {
      *stop = 1;
      break;
    }
  }
  return kGxSuccess;
}

// Returns the vertex's use in this face whose corner the curve enters, or null when it enters
// none. Each corner lies between the edge use that starts at the vertex and the one before it in
// the loop.
GxStatus GxFace::ClassifyCurveAtVertex(GxVertex* vertex, const GxCurve* curve, double t, uint32_t end,
                                       double tolerance, bool checkSingleUse, GxVertexuse** vertexuse,
                                       uint32_t* unsettled) {
  if (vertex == nullptr || curve == nullptr || vertexuse == nullptr || unsettled == nullptr) return kGxOutOfMemory;
  *vertexuse = nullptr;
  *unsettled = 0;
  GxExtent1d interval;
  curve->GetNaturalInterval(&interval);
  // The interval is cut to start or end at t, because the sector test begins at its bound. For end
  // 1, t = 2 on [0, 5] leaves [2, 5].
  if (end == 1 && !(t > interval.m_dMax)) interval.m_dMin = t;
  if (end == 2 && !(t < interval.m_dMin)) interval.m_dMax = t;

  GxTA<GxVertexuse*> all, kept;
  if (GxStatus status = vertex->GetChildrenAs(all); status != kGxSuccess) return status;
  for (uint32_t i = 0; i < all.GetCount(); ++i)
    if (all[i] != nullptr && all[i]->GetFaceuse() != nullptr && all[i]->GetFaceuse() == m_pFaceuse)
      kept.Add(all[i]);

  if (kept.GetCount() == 1) {
    GxVertexuse* only = kept[0];
    if (!checkSingleUse) {
      *vertexuse = only;
      return kGxSuccess;
    }
    if (only->GetParentKind() == kGxClassEdgeuse) {
      auto* e = static_cast<GxEdgeuse*>(only->GetParent());
      GxEdgeuse* p = e->GetPreviousInLoop();
      // The loop comes in and goes back out along one edge, so the vertex is the tip of a spike
      // with the face all round it. A loop made of a single use does not qualify.
      if (p != nullptr && p != e && p->GetEdge() == e->GetEdge()) {
        *vertexuse = only;
        return kGxSuccess;
      }
    }
  }

  for (uint32_t i = 0; i < kept.GetCount(); ++i) {
    GxVertexuse* v = kept[i];
    // A vertex that forms a loop of its own has no branches to compare with, so every direction
    // leads into the face.
    if (v->GetParentKind() == kGxClassLoopuse) {
      *vertexuse = v;
      return kGxSuccess;
    }
    if (v->GetParentKind() != kGxClassEdgeuse) continue;
    auto* e = static_cast<GxEdgeuse*>(v->GetParent());
    GxEdgeuse* p = e != nullptr ? e->GetPreviousInLoop() : nullptr;
    if (e == nullptr || p == nullptr || e->GetEdge() == nullptr || p->GetEdge() == nullptr) return kGxOutOfMemory;
    const GxExtent1d& ie = e->GetEdge()->GetInterval();
    const GxExtent1d& ip = p->GetEdge()->GetInterval();
    // te is where e starts and tp where p ends, both at this vertex. With sense 2 over [0, 1], e
    // starts at 1 and walks down.
    const double te = e->GetSense() == 1 ? ie.m_dMin : ie.m_dMax;
    const double tp = p->GetSense() == 1 ? ip.m_dMax : ip.m_dMin;
    if (e->GetRadialNeighbour() == p) {
      *vertexuse = v;
      return kGxSuccess;
    }
    // A corner on a degenerate side of the parameter box is a pole.
    double pole[2] = {0.0, 0.0};
    bool atPole = false;
    if (e->GetPairCurve() != nullptr && m_pSurface != nullptr) {
      GxVector3d uv;
      if (GxStatus status = e->Evaluate(0.0, true, &uv, nullptr); status != kGxSuccess) return status;
      const bool onSide = std::fabs(uv.x - m_oBox.UMin()) < 1e-6 || std::fabs(uv.y - m_oBox.VMin()) < 1e-6 ||
                          std::fabs(uv.x - m_oBox.UMax()) < 1e-6 || std::fabs(uv.y - m_oBox.VMax()) < 1e-6;
      // Lying on a side of the box is not enough; the surface must also be degenerate there before
      // the pole is passed on.
      if (onSide && m_pSurface->IsDegenerateAt(uv.x, uv.y, nullptr, nullptr, false) == 1) {
        atPole = true;
        pole[0] = uv.x;
        pole[1] = uv.y;
      }
    }
    const SectorBranch leaving{e, te, vertex->GetTolerance(), 1};
    const SectorBranch arriving{p, tp, vertex->GetTolerance(), 2};
    uint32_t inside = 0, open = 0;
    const GxStatus status = SectorClassifyCurve(leaving, arriving, curve, interval, end, tolerance,
                                                atPole ? pole : nullptr, &inside, &open);
    if (status != kGxSuccess) return status;
    if (open != 0) *unsettled = 1;
    if (inside != 0) {
      *vertexuse = v;
      break;
    }
  }
  return kGxSuccess;
}
