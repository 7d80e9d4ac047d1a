// Two surfaces of revolution on one axis: they meet in circles where their
// meridians in a common half-plane cross, and along bands where the
// meridians coincide, over the angles both sweep.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/cache/GxAngleInterval.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxAnalyticIntersection.h"
#include "geomlib/surfaces/GxCone.h"
#include "geomlib/surfaces/GxSurfOfRevolution.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kAxisAngleTolerance = 1.7453292519943295e-8;  // 1e-6 degrees, in radians
constexpr double kFullTurn = 360.0;

// The angular range as an arc of the circle of angles.
GxAngleInterval AngularArc(const GxExtent2d& domain) {
  GxAngleInterval arc(domain.UMin(), domain.UMax(), kFullTurn);
  if (arc.IsFull()) return GxAngleInterval(kFullTurn);
  return GxAngleInterval(arc.Wrap(domain.UMin()), arc.Wrap(domain.UMax()), kFullTurn);
}

// A piece of the common angular range: its start seen in each surface's
// angle, and its length (0 for a single angle).
struct CommonPiece {
  double startA = 0.0;
  double startB = 0.0;
  double length = 0.0;
};

// Owns a curve until it is handed over.
struct OwnedCurve {
  GxCurve* curve = nullptr;
  ~OwnedCurve() { delete curve; }
  GxCurve* Release() {
    GxCurve* c = curve;
    curve = nullptr;
    return c;
  }
};

// The profile range of the meridian that belongs to the surface: a cone's
// generator is made over its heights, a general profile is cut to the
// domain's profile range.
GxExtent1d MeridianRange(const GxSurfOfRevolution& s, const GxCurve& meridian) {
  GxExtent1d range;
  meridian.GetNaturalInterval(&range);
  if (s.IsKindOf(kGxClassCone)) return range;
  const GxExtent2d& d = s.GetAnalyticDomain();
  range.m_dMin = std::max(range.m_dMin, d.VMin());
  range.m_dMax = std::min(range.m_dMax, d.VMax());
  return range;
}

class CoaxialBuilder {
 public:
  CoaxialBuilder(GxContext* context, const GxSurfOfRevolution& a, GxAnalyticIntersection& answer)
      : m_pContext(context), m_rA(a), m_rAnswer(answer) {}

  bool Append(GxCurve* curve, uint32_t mark) { return curve != nullptr && m_rAnswer.Append(curve, mark); }

  // The circle of the point p of A's meridian at the piece's start, over
  // the piece (a point curve for a single angle or a point on the axis).
  GxStatus Circle(const GxVector3d& p, const CommonPiece& piece, uint32_t mark) {
    const GxAxis2Placement& f = m_rA.GetFrame();
    const GxVector3d c = f.m_oOrigin + Dot(p - f.m_oOrigin, f.m_oZ) * f.m_oZ;
    const double r = (p - c).Length();
    GxBSplineCurve* made = nullptr;
    GxStatus status = kGxSuccess;
    if (piece.length == 0.0 || r < 1e-12) {
      status = GxBSplineCurve::CreatePointCurve(m_pContext, 3, p, made);
    } else {
      // The arc from the piece's start direction on about A's axis.
      const GxVector3d x = (1.0 / r) * (p - c), y = Cross(f.m_oZ, x);
      const double frame[9] = {c.x, c.y, c.z, x.x, x.y, x.z, y.x, y.y, y.z};
      status = GxBSplineCurve::CreateCircularArc(m_pContext, 3, frame, r, 0.0, std::min(piece.length, kFullTurn), 0,
                                                 made);
    }
    if (status != kGxSuccess) return status;
    return Append(made, mark) ? kGxSuccess : kGxOutOfMemory;
  }

  // A's meridian at the angle over [t1, t2].
  GxStatus MeridianPiece(double angle, double t1, double t2, uint32_t mark) {
    OwnedCurve m;
    GxStatus status = m_rA.CreateMeridianCurve(m_pContext, angle, &m.curve);
    if (status != kGxSuccess) return status;
    if (m.curve == nullptr) return kGxOutOfMemory;
    GxExtent1d range;
    range.m_dMin = t1;
    range.m_dMax = t2;
    if ((status = m.curve->Trim(range)) != kGxSuccess) return status;
    return Append(m.Release(), mark) ? kGxSuccess : kGxOutOfMemory;
  }

 private:
  GxContext* m_pContext;
  const GxSurfOfRevolution& m_rA;
  GxAnalyticIntersection& m_rAnswer;
};

}  // namespace

GxStatus GxSurfOfRevolution::IntersectWithSurfOfRevolution(GxContext* context, const GxSurfOfRevolution& other,
                                                           const double* tolerance,
                                                           GxAnalyticIntersection& answer) const {
  answer.Clear();
  if (m_uiProfileInAxisPlane == 0 || other.m_uiProfileInAxisPlane == 0 || &other == this) return answer.GiveUp();
  if (m_uiFrameStatus != kGxSuccess || other.m_uiFrameStatus != kGxSuccess) return kGxBadArgument;
  const GxVector3d& za = m_oFrame.m_oZ;
  const GxVector3d& zb = other.m_oFrame.m_oZ;
  double angle = 0.0;
  if (!(za.SquaredLength() > 1e-24) || !(zb.SquaredLength() > 1e-24) || za.AngleBetween(zb, &angle) != kGxSuccess)
    return answer.GiveUp();
  if (angle > std::numbers::pi / 2) angle = std::numbers::pi - angle;
  if (!(angle < kAxisAngleTolerance)) return answer.GiveUp();

  // The tolerance: given, or a millionth of this surface's size.
  double tau = 0.0;
  GxStatus status = kGxSuccess;
  if (tolerance != nullptr) {
    tau = *tolerance;
  } else {
    GxExtent3d box;
    if ((status = ComputeBoundingVolume(GetNaturalUVDomain(), &box, nullptr)) != kGxSuccess) return status;
    tau = ((box.m_oMax - box.m_oMin).Length() + 1.0) * 1e-6;
  }
  if (!std::isfinite(tau) || tau < 0.0) return kGxBadArgument;
  double offAxis = 0.0;
  if ((status = GxDistancePointToLine(m_oFrame.m_oOrigin, za, other.m_oFrame.m_oOrigin, &offAxis)) != kGxSuccess)
    return status;
  if (offAxis > tau / 100.0) return answer.GiveUp();

  // The common angular range, in pieces. B's angle b is A's angle phi + b
  // on axes of one sense, phi - b on opposite axes.
  const bool opposite = Dot(za, zb) < 0.0;
  GxAngleInterval ia = AngularArc(m_oDomain);
  GxAngleInterval ib = AngularArc(other.m_oDomain);
  if (opposite) ib.Negate();
  double phi = 0.0;
  if ((status = GxAngleAroundAxis(za, m_oFrame.m_oX, other.m_oFrame.m_oX, &phi)) != kGxSuccess) return status;
  phi *= kDegreesPerRadian;
  ib.Shift(phi);
  if (GxAngleInterval::IsDisjoint(ia, ib)) return kGxSuccess;
  GxAngleInterval first(kFullTurn), second(kFullTurn);
  int32_t kind = 1;
  // A full turn holds the other range whole (the ends of that range may
  // meet the turn's seam, which is no end of it).
  if (ia.IsFull()) {
    first = ib;
  } else if (ib.IsFull()) {
    first = ia;
  } else if (GxAngleInterval::Intersect(ia, ib, &first, &second, &kind) != kGxSuccess) {
    return kGxSuccess;
  }
  CommonPiece pieces[2];
  const uint32_t count = kind == 3 || kind == 4 || kind == 5 ? 2 : 1;
  for (uint32_t i = 0; i < count; ++i) {
    const GxAngleInterval& arc = i == 0 ? first : second;
    CommonPiece& p = pieces[i];
    p.startA = arc.GetStart();
    p.startB = opposite ? -(p.startA - phi) : p.startA - phi;
    if (p.startB < 0.0) p.startB += kFullTurn;
    // Kinds 2 and 3 are single angles, kind 5 an arc and a single angle.
    const bool single = !arc.IsFull() && (kind == 2 || kind == 3 || (kind == 5 && i == 1));
    p.length = single ? 0.0 : arc.GetLength();
  }

  CoaxialBuilder builder(context, *this, answer);
  for (uint32_t i = 0; i < count; ++i) {
    const CommonPiece& piece = pieces[i];
    OwnedCurve ma, mb;
    if ((status = CreateMeridianCurve(context, piece.startA, &ma.curve)) != kGxSuccess ||
        (status = other.CreateMeridianCurve(context, piece.startB, &mb.curve)) != kGxSuccess) {
      answer.Clear();
      return status;
    }
    if (ma.curve == nullptr || mb.curve == nullptr) {
      answer.Clear();
      return kGxOutOfMemory;
    }
    const GxExtent1d ra = MeridianRange(*this, *ma.curve), rb = MeridianRange(other, *mb.curve);
    if (!(ra.m_dMin <= ra.m_dMax) || !(rb.m_dMin <= rb.m_dMax)) continue;
    GxSolutionArray meetings;
    if ((status = ma.curve->IntersectCurve(ra, *mb.curve, rb, tau, meetings)) != kGxSuccess) {
      answer.Clear();
      return status;
    }
    const bool full = piece.length >= kFullTurn - 1e-9;
    for (uint32_t k = 0; k < meetings.GetCount() && status == kGxSuccess; ++k) {
      const GxSolution& m = meetings[k];
      if (m.kind != kGxSolutionRange) {
        // The profiles cross: a circle (or a point) there.
        GxVector3d p;
        if ((status = ma.curve->EvaluatePoint(m.a.t1, &p)) == kGxSuccess)
          status = builder.Circle(p, piece, kGxIntersectionCurve);
        continue;
      }
      // The profiles coincide over [t1, t2]: the surfaces share the band,
      // given by its bounding meridians and circles.
      const double t1 = std::min(m.a.t1, m.b.t1), t2 = std::max(m.a.t1, m.b.t1);
      const uint32_t mark = kind == 1 ? kGxOverlapBoundary : kGxIntersectionCurve;
      status = builder.MeridianPiece(piece.startA, t1, t2, mark);
      if (status != kGxSuccess || piece.length == 0.0) continue;
      if (!full) status = builder.MeridianPiece(piece.startA + piece.length, t1, t2, mark);
      for (double t : {t1, t2}) {
        GxVector3d p;
        if (status == kGxSuccess && (status = ma.curve->EvaluatePoint(t, &p)) == kGxSuccess)
          status = builder.Circle(p, piece, kGxOverlapBoundary);
      }
    }
    if (status != kGxSuccess) {
      answer.Clear();
      return status;
    }
  }
  return kGxSuccess;
}
