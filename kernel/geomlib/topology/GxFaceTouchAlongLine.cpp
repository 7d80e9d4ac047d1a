/*
 * Finds touches in two passes: lines along the direction are first met with the target face at
 * sample points, then the samples whose gap is no larger than their neighbours' seed a local solve
 * on the surfaces. The passes are separate because the comparison needs the neighbours' hits on
 * both sides. A solved touch is measured again from evaluated points and classified in the faces
 * before it is recorded. Both entry points empty the result first and share the helpers for hits,
 * gaps and duplicates, so their records differ only in the number of parameters.
 */
#include "geomlib/topology/GxFaceTouchAlongLine.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxTA.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/surfaces/GxSurfaceSolveFunctions.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"

namespace {

// Samples of the gap: steps along a curve, and per direction over a face.
constexpr uint32_t kCurveSteps = 32;
// Sixteen steps give 17 samples per direction, so up to 289 lines are met with the other face.
constexpr uint32_t kFaceSteps = 16;

// The nearest hit along the line that lies in the face.
struct Hit {
  // Stays false where the line misses the face or the sample itself was left out; such samples
  // neither start a solve nor hold back a neighbour.
  bool valid = false;
  double s = 0.0;
  double u = 0.0;
  double v = 0.0;
};

// Any class other than unclassified counts as in, so a point classified on the boundary is
// accepted too.
GxStatus InFace(GxFace& face, double u, double v, double tolerance, bool* in) {
  GxClassRecord record;
  const GxStatus status = face.ClassifyParameterPoint(u, v, 1, 1, &record, &tolerance, nullptr);
  *in = status == kGxSuccess && record.m_uiKind != kGxClassUnclassified;
  return status;
}

// The hit of smallest line parameter among those in the face; a line that
// runs on the surface gives no point of its own.
GxStatus FirstHitInFace(GxFace& face, const GxVector3d& point, const GxVector3d& direction, double tolerance,
                        Hit* hit) {
  *hit = Hit{};
  GxSolutionArray found;
  GxStatus status =
      face.GetSurface()->IntersectLine(point, direction, nullptr, false, face.GetParameterBox(), tolerance, found);
  if (status != kGxSuccess) return status;
  GxTA<uint32_t> order;
  for (uint32_t i = 0; i < found.GetCount(); ++i)
    if (found[i].kind != kGxSolutionRange) order.Add(i);
  // The line parameter is signed, so a hit behind the point comes first: of s = -3 and s = 2, the
  // one at -3 is tried first.
  std::sort(order.GetData(), order.GetData() + order.GetCount(),
            [&](uint32_t x, uint32_t y) { return found[x].a.t1 < found[y].a.t1; });
  // Classifying in sorted order lets the search stop at the first hit in the face. If none lies in
  // it, the call still succeeds and the hit stays invalid.
  for (uint32_t k = 0; k < order.GetCount(); ++k) {
    const GxSolutionEnd& e = found[order[k]].a;
    bool in = false;
    if ((status = InFace(face, e.t2, e.extra[0], tolerance, &in)) != kGxSuccess) return status;
    if (!in) continue;
    *hit = Hit{true, e.t1, e.t2, e.extra[0]};
    return kGxSuccess;
  }
  return kGxSuccess;
}

// The signed gap along the direction from p to q, and how far q lies off
// the line through p.
double Gap(const GxVector3d& p, const GxVector3d& q, const GxVector3d& direction, double* off) {
  // The gap counts in lengths of the direction, which need not be unit: with direction (0, 0, 2)
  // and q - p = (0, 0, 6) it is 12 / 4 = 3. The distance off the line is a true length.
  const double s = Dot(q - p, direction) / Dot(direction, direction);
  *off = (q - (p + s * direction)).Length();
  return s;
}

// Two touches are the same only if the gap and all parameters agree. Touches of equal gap at
// different places are all kept.
bool Known(const GxSolutionArray& found, const double* params, uint32_t count, double s, double tolerance) {
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    if (std::fabs(found[i].a.value - s) > tolerance) continue;
    bool same = true;
    for (uint32_t c = 0; c < count && same; ++c)
      same = std::fabs(GxSolutionParam(found[i].a, c) - params[c]) <= 1e-9 * (1.0 + std::fabs(params[c]));
    if (same) return true;
  }
  return false;
}

// The first count parameter slots are filled, three for a curve and four for a face; the rest of
// the record stays zero.
void Add(GxSolutionArray& found, const double* params, uint32_t count, double s) {
  GxSolution record{};
  record.kind = kGxSolutionPoint;
  record.a.value = s;
  for (uint32_t c = 0; c < count; ++c) GxSolutionParam(record.a, c) = params[c];
  found.Add(record);
}

}  // namespace

GxStatus GxCurveFaceTouchesAlongLine(GxFace& face, const GxCurve& curve, const GxExtent1d& interval,
                                     const GxVector3d& direction, double tolerance, GxSolutionArray& found) {
  found.Empty();
  const GxSurface* surface = face.GetSurface();
  if (surface == nullptr) return kGxOutOfMemory;
  if (interval.IsEmpty() || Dot(direction, direction) <= 0.0) return kGxBadArgument;
  Hit hits[kCurveSteps + 1];
  double ts[kCurveSteps + 1];
  GxStatus status = kGxSuccess;
  for (uint32_t i = 0; i <= kCurveSteps; ++i) {
    // The last sample takes the bound itself, so rounding cannot carry it outside the interval.
    ts[i] = i == kCurveSteps ? interval.m_dMax
                             : interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / kCurveSteps;
    GxVector3d p;
    if ((status = curve.EvaluatePoint(ts[i], &p)) != kGxSuccess) return status;
    if ((status = FirstHitInFace(face, p, direction, tolerance, &hits[i])) != kGxSuccess) return status;
  }
  for (uint32_t i = 0; i <= kCurveSteps; ++i) {
    if (!hits[i].valid) continue;
    // Only a strictly smaller neighbour rules a sample out. With gaps 5, 3, 3, 4 both threes are
    // refined, and Known drops the second if they lead to the same touch.
    if (i > 0 && hits[i - 1].valid && hits[i - 1].s < hits[i].s) continue;
    if (i < kCurveSteps && hits[i + 1].valid && hits[i + 1].s < hits[i].s) continue;
    bool settled = false;
    GxPointSolveResult touch;
    status = surface->SolveCurveDistanceLocally(face.GetParameterBox(), curve, interval, kGxDirectionalTouch,
                                                &direction, hits[i].u, hits[i].v, ts[i], &settled, &touch);
    if (status != kGxSuccess) return status;
    if (!settled) continue;
    GxVector3d p, q;
    if ((status = curve.EvaluatePoint(touch.t, &p)) != kGxSuccess) return status;
    if ((status = surface->EvaluatePoint(touch.u, touch.v, &q)) != kGxSuccess) return status;
    double off = 0.0;
    const double s = Gap(p, q, direction, &off);
    // Written as a negation so that a distance that is not a number is dropped as well.
    if (!(off <= tolerance)) continue;
    bool in = false;
    // The solve works within the face's parameter box, not its boundary loops, so the refined
    // point has to be classified again.
    if ((status = InFace(face, touch.u, touch.v, tolerance, &in)) != kGxSuccess) return status;
    const double params[3] = {touch.t, touch.u, touch.v};
    if (in && !Known(found, params, 3, s, tolerance)) Add(found, params, 3, s);
  }
  return kGxSuccess;
}

GxStatus GxFaceFaceTouchesAlongLine(GxFace& moving, GxFace& face, const GxVector3d& direction, double tolerance,
                                    GxSolutionArray& found) {
  found.Empty();
  const GxSurface* own = moving.GetSurface();
  const GxSurface* other = face.GetSurface();
  if (own == nullptr || other == nullptr) return kGxOutOfMemory;
  const GxExtent2d& box = moving.GetParameterBox();
  // A box of zero width passes, while a reversed one or one with bounds that are not numbers is
  // refused.
  if (!(box.UMin() <= box.UMax() && box.VMin() <= box.VMax()) || Dot(direction, direction) <= 0.0)
    return kGxBadArgument;
  constexpr uint32_t n = kFaceSteps + 1;
  Hit hits[n * n];
  double us[n], vs[n];
  for (uint32_t i = 0; i < n; ++i) {
    us[i] = i == kFaceSteps ? box.UMax() : box.UMin() + (box.UMax() - box.UMin()) * i / kFaceSteps;
    vs[i] = i == kFaceSteps ? box.VMax() : box.VMin() + (box.VMax() - box.VMin()) * i / kFaceSteps;
  }
  GxStatus status = kGxSuccess;
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      bool in = false;
      if ((status = InFace(moving, us[i], vs[j], tolerance, &in)) != kGxSuccess) return status;
      // The moving face may not fill its parameter box; samples outside it keep their default,
      // invalid hit.
      if (!in) continue;
      GxVector3d p;
      if ((status = own->EvaluatePoint(us[i], vs[j], &p)) != kGxSuccess) return status;
      if ((status = FirstHitInFace(face, p, direction, tolerance, &hits[i * n + j])) != kGxSuccess) return status;
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    for (uint32_t j = 0; j < n; ++j) {
      const Hit& hit = hits[i * n + j];
      if (!hit.valid) continue;
      bool smallest = true;
      // Up to eight neighbours are compared, diagonals included, with the window clamped at the
      // grid's edges: a corner sample has three. The sample meets itself here too, which the
      // strict comparison makes harmless.
      for (uint32_t a = i > 0 ? i - 1 : 0; a <= std::min(i + 1, n - 1) && smallest; ++a)
        for (uint32_t b = j > 0 ? j - 1 : 0; b <= std::min(j + 1, n - 1) && smallest; ++b)
          if (hits[a * n + b].valid && hits[a * n + b].s < hit.s) smallest = false;
      if (!smallest) continue;
      bool settled = false;
      GxPointSolveResult touch;
      // The start is the sample on the moving face and its hit on the other. The result holds the
      // moving face's parameters in u, v and the other's in u2, v2, the order in which they are
      // recorded.
      status = own->SolveSurfaceDistanceLocally(box, *other, face.GetParameterBox(), kGxDirectionalTouch, &direction,
                                                us[i], vs[j], hit.u, hit.v, &settled, &touch);
      if (status != kGxSuccess) return status;
      if (!settled) continue;
      GxVector3d p, q;
      if ((status = own->EvaluatePoint(touch.u, touch.v, &p)) != kGxSuccess) return status;
      if ((status = other->EvaluatePoint(touch.u2, touch.v2, &q)) != kGxSuccess) return status;
      double off = 0.0;
      const double s = Gap(p, q, direction, &off);
      if (!(off <= tolerance)) continue;
      bool inOwn = false, inOther = false;
      if ((status = InFace(moving, touch.u, touch.v, tolerance, &inOwn)) != kGxSuccess) return status;
      if ((status = InFace(face, touch.u2, touch.v2, tolerance, &inOther)) != kGxSuccess) return status;
      const double params[4] = {touch.u, touch.v, touch.u2, touch.v2};
      // The touch must lie in both faces, since either point may have moved out of its face during
      // the solve.
      if (inOwn && inOther && !Known(found, params, 4, s, tolerance)) Add(found, params, 4, s);
    }
  }
  return kGxSuccess;
}
