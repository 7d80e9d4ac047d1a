// The repair of a small gap in a face's parameter plane where one
// edge-use's parameter curve ends and the next one's starts: both are
// trimmed back to where they meet and their corner control points moved
// onto one point.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxLineGeometry.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"

namespace {

constexpr double kNearlyTangent = 0.3490658503988659;

bool stSameParameter(double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; }

bool stOutside(const GxVector3d& uv, const GxExtent2d& box) {
  return uv.x < box.UMin() - 1e-12 || uv.x > box.UMax() + 1e-12 || uv.y < box.VMin() - 1e-12 ||
         uv.y > box.VMax() + 1e-12;
}

// Cuts the curve back to [a, b] and gives it its former interval again;
// an interval too short to keep leaves it as it is.
GxStatus stTrimBack(GxCurve& curve, double a, double b, const GxExtent1d& former) {
  if (!(b - a >= (std::fabs(a) + 1.0) * 1e-12)) return kGxSuccess;
  GxStatus status = curve.Trim(GxExtent1d{a, b});
  if (status == kGxSuccess) status = curve.Reparametrize(former);
  return status;
}

// A line or an ellipse keeps its closed form and refuses to have an end
// moved: the pair's curve becomes its plain B-spline form first.
GxStatus stMakeMovable(GxEdgeuse& use, GxCurve** curve) {
  if (!(*curve)->IsKindOf(kGxClassLine) && !(*curve)->IsKindOf(kGxClassEllipse)) return kGxSuccess;
  GxExtent1d natural;
  (*curve)->GetNaturalInterval(&natural);
  GxCurve* plain = nullptr;
  const GxStatus status = (*curve)->CreateSubCurve((*curve)->GetContext(), &natural, 0, &plain);
  if (status != kGxSuccess) {
    delete plain;
    return status;
  }
  if (plain == nullptr) return kGxOutOfMemory;
  GxEdgeuse* holder = use.GetParameterCurve() == *curve ? &use : use.GetSideRecord();
  holder->SetParameterCurve(plain);
  delete *curve;
  *curve = plain;
  return kGxSuccess;
}

// Moves the control point at the corner end onto X (homogeneous with the
// end's weight for a rational curve).
GxStatus stMoveEnd(GxCurve& curve, bool atStart, const GxVector3d& x) {
  if (!curve.IsKindOf(kGxClassBSplineCurve)) return kGxOutOfMemory;
  auto& spline = static_cast<GxBSplineCurve&>(curve);
  if (!curve.IsRational()) return spline.SetEndControlPoint(x, atStart, nullptr);
  GxTA<GxVector3d> points;
  GxTA<double> weights;
  const GxStatus status = spline.GetControlPointsAndWeights(points, weights);
  if (status != kGxSuccess) return status;
  if (weights.GetCount() == 0) return spline.SetEndControlPoint(x, atStart, nullptr);
  const double w = atStart ? weights[0] : weights[weights.GetCount() - 1];
  return spline.SetEndControlPoint(w * x, atStart, &w);
}

}  // namespace

GxStatus GxEdgeuse::CloseCornerGap(GxEdgeuse* previous, const GxVector3d& vertexPoint, double gap,
                                   const GxExtent2d& box, bool distorted) {
  if (previous == nullptr) return kGxBadArgument;
  GxCurve* ce = GetPairCurve();
  GxCurve* cp = previous->GetPairCurve();
  if (ce == nullptr || cp == nullptr) return kGxOutOfMemory;
  GxExtent1d ie, ip;
  ce->GetNaturalInterval(&ie);
  cp->GetNaturalInterval(&ip);
  if (ie.IsEmpty() || ip.IsEmpty()) return kGxBadArgument;
  const double du = box.UMax() - box.UMin(), dv = box.VMax() - box.VMin();
  if (!(gap <= std::min(du, dv) / 20.0) || gap == 0.0) return kGxSuccess;

  // The corner ends: where this use starts and where the previous one ends.
  const bool eAlong = GetSense() != 2, pAlong = previous->GetSense() != 2;
  const double se = eAlong ? ie.m_dMin : ie.m_dMax;
  const double sp = pAlong ? ip.m_dMax : ip.m_dMin;
  GxVector3d ue, up;
  GxStatus status = ce->EvaluatePoint(se, &ue);
  if (status == kGxSuccess) status = cp->EvaluatePoint(sp, &up);
  if (status != kGxSuccess) return status;
  if (std::fabs(ue.x - up.x) > du / 20.0 || std::fabs(ue.y - up.y) > dv / 20.0 || stOutside(ue, box) ||
      stOutside(up, box))
    return kGxSuccess;

  if ((status = stMakeMovable(*this, &ce)) != kGxSuccess || (status = stMakeMovable(*previous, &cp)) != kGxSuccess)
    return status;
  // Where the two curves meet near the corner.
  uint32_t found = 0;
  double te = se, tp = sp, delta = gap;
  if ((status = ce->IntersectCurveLocally(ie, *cp, ip, gap * (1.0 + 1e-5), se, sp, &found, &te, &tp, &delta)) !=
      kGxSuccess)
    return status;
  if (found == 0 || std::fabs(te - se) > ie.Length() / 10.0 || std::fabs(tp - sp) > ip.Length() / 10.0) {
    te = se, tp = sp, delta = gap;
  }
  if (!stSameParameter(te, se) &&
      (status = eAlong ? stTrimBack(*ce, te, ie.m_dMax, ie) : stTrimBack(*ce, ie.m_dMin, te, ie)) != kGxSuccess)
    return status;
  if (!stSameParameter(tp, sp) &&
      (status = pAlong ? stTrimBack(*cp, ip.m_dMin, tp, ip) : stTrimBack(*cp, tp, ip.m_dMax, ip)) != kGxSuccess)
    return status;
  // After a trim the corner lies at the end of the interval again.
  if (!stSameParameter(te, se)) te = se;
  if (!stSameParameter(tp, sp)) tp = sp;
  GxVector3d oe[2], op[2];
  if ((status = ce->Evaluate(te, 1, true, oe)) != kGxSuccess || (status = cp->Evaluate(tp, 1, true, op)) != kGxSuccess)
    return status;
  const GxVector3d ue2 = oe[0], up2 = op[0];
  const GxVector3d midpoint = 0.5 * (ue2 + up2);

  if (!(delta > 0.0)) return kGxSuccess;
  GxVector3d x = midpoint;
  bool projected = false;
  if (delta > 1e-12) {
    GxFace* face = GetFace();
    const GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
    if (surface != nullptr) {
      uint32_t direction = 0;
      if (surface->IsDegenerateAt(ue2.x, ue2.y, &direction, nullptr, false) == 1) return kGxSuccess;
      bool hit = false;
      GxPointSolveResult result;
      if ((status = surface->ProjectPointLocally(face->GetParameterBox(), vertexPoint, ue2.x, ue2.y, &hit, &result)) !=
          kGxSuccess)
        return status;
      if (hit) {
        if (std::fabs(result.u - ue2.x) > du / 2.0 || std::fabs(result.v - ue2.y) > dv / 2.0) return kGxSuccess;
        x = {result.u, result.v, 0.0};
        projected = true;
      }
    }
  }
  if (!projected) {
    double angle = 0.0;
    if ((status = oe[1].AngleBetween(op[1], &angle)) != kGxSuccess) return status;
    constexpr double kHalfTurn = 3.14159265358979323846;
    if (angle > kHalfTurn / 2) angle = kHalfTurn - angle;
    const double m = std::max({std::fabs(ue2.x), std::fabs(ue2.y), std::fabs(ue2.z)});
    if (delta <= (m + 1.0) * 1e-12 || angle <= kNearlyTangent) {
      x = midpoint;
    } else {
      double s = 0.0, t = 0.0;
      if (GxClosestPointsLineLine(ue2, oe[1], up2, op[1], &s, &t) != kGxSuccess) {
        x = midpoint;
      } else {
        x = ue2 + s * oe[1];
        x.x = std::clamp(x.x, box.UMin(), box.UMax());
        x.y = std::clamp(x.y, box.VMin(), box.VMax());
        if ((x - ue2).Length() >= 2.0 * gap) x = midpoint;
      }
    }
    if (distorted) {
      const int32_t de = ce->GetDegree(), dp = cp->GetDegree();
      x = dp > de ? ue2 : de > dp ? up2 : midpoint;
    }
  }
  x.z = 0.0;
  if ((status = stMoveEnd(*ce, eAlong, x)) != kGxSuccess) return status;
  return stMoveEnd(*cp, !pAlong, x);
}
