// The nearest or farthest point of a face's boundary to a point: each
// edge-use's parameter curve is sampled on the surface, and the best
// sample refined by a bounded golden-section search between its
// neighbours.
#include <cmath>

#include "geomlib/cache/GxTrimSrfCache.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"

namespace {

// The natural interval is cut into 64 equal steps, which gives 65 samples because the loop runs up
// to and including this number.
constexpr uint32_t kSamples = 64;
// A step keeps about 0.618 of the bracket, so 80 of them shrink it by a factor near 2e-17. The
// count also ends the search where the width test is never met.
constexpr uint32_t kSearchSteps = 80;

// Holds the surface and curve by reference, so it must not outlive them; it is made anew for each
// edge-use searched.
struct Boundary {
  const GxSurface& surface;
  const GxCurve& uvCurve;
  GxVector3d point;
  // The sign lets one minimum search serve both questions: distances 2 and 5 become -2 and -5 when
  // the farthest is wanted, and -5 wins.
  double sign;  // 1 nearest, -1 farthest

  // The signed distance of S(uv(t)) from the point, and (u, v).
  GxStatus At(double t, double* value, double* u, double* v) const {
    GxVector3d uv, p;
    GxStatus status = uvCurve.EvaluatePoint(t, &uv);
    if (status == kGxSuccess) status = surface.EvaluatePoint(uv.x, uv.y, &p);
    if (status != kGxSuccess) return status;
    *value = sign * (p - point).Length();
    *u = uv.x;
    *v = uv.y;
    // A NaN or infinite distance becomes an error here, so the comparisons of the search only ever
    // see finite numbers.
    return std::isfinite(*value) ? kGxSuccess : kGxBadArgument;
  }
};

}  // namespace

// Success with found false means that there was no face, no surface or no usable curve; u, v and
// distance are then left unwritten. An evaluation error ends the whole search, even if an earlier
// edge-use had already filled the results.
GxStatus GxTrimSrfCache::FindBoundaryExtremum(const GxVector3d& point, bool farthest, bool* found, double* u,
                                              double* v, double* distance) const {
  *found = false;
  GxFace* face = GetFace();
  GxSurface* surface = GetSurface();
  if (face == nullptr || surface == nullptr) return kGxSuccess;
  double best = HUGE_VAL;
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
    GxTA<GxEdgeuse*> edgeuses;
    loopuses[l]->GetEdgeuses(edgeuses);
    for (uint32_t k = 0; k < edgeuses.GetCount(); ++k) {
      GxEdgeuse* edgeuse = edgeuses[k];
      // The edge-use's own parameter curve comes first, and that of its side record stands in when
      // it has none.
      const GxCurve* curve = edgeuse != nullptr ? edgeuse->GetParameterCurve() : nullptr;
      if (curve == nullptr && edgeuse != nullptr && edgeuse->GetSideRecord() != nullptr)
        curve = edgeuse->GetSideRecord()->GetParameterCurve();
      if (curve == nullptr) continue;
      GxExtent1d interval;
      curve->GetNaturalInterval(&interval);
      // Equal steps need finite ends, so an unbounded or empty interval is passed over without an
      // error.
      if (!std::isfinite(interval.m_dMin) || !std::isfinite(interval.m_dMax) || interval.IsEmpty()) continue;
      const Boundary b{*surface, *curve, point, farthest ? -1.0 : 1.0};
      const auto param = [&](uint32_t i) {
        // The last sample is the end itself, not a computed sum that rounding could push past the
        // interval.
        return i == kSamples ? interval.m_dMax : interval.m_dMin + interval.Length() * i / kSamples;
      };
      double value = 0.0, bu = 0.0, bv = 0.0, least = HUGE_VAL;
      uint32_t at = 0;
      GxStatus status;
      for (uint32_t i = 0; i <= kSamples; ++i) {
        if ((status = b.At(param(i), &value, &bu, &bv)) != kGxSuccess) return status;
        if (value < least) least = value, at = i;
      }
      // Golden-section search between the best sample's neighbours.
      double lo = param(at > 0 ? at - 1 : 0), hi = param(at < kSamples ? at + 1 : kSamples);
      // With this ratio one inner point of the old bracket is also an inner point of the new one,
      // so a step costs one evaluation. A bracket [9, 11] starts with x1 near 9.764 and x2 near
      // 10.236.
      const double g = 0.5 * (std::sqrt(5.0) - 1.0);
      double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = 0.0, f2 = 0.0;
      if ((status = b.At(x1, &f1, &bu, &bv)) != kGxSuccess || (status = b.At(x2, &f2, &bu, &bv)) != kGxSuccess)
        return status;
      for (uint32_t step = 0; step < kSearchSteps && hi - lo > 1e-15 * (1.0 + std::fabs(lo)); ++step) {
        if (f1 < f2) {
          // The order matters: hi takes x2 before x2 is overwritten by x1, and the new x1 is
          // measured from the new hi.
          hi = x2, x2 = x1, f2 = f1, x1 = hi - g * (hi - lo);
          if ((status = b.At(x1, &f1, &bu, &bv)) != kGxSuccess) return status;
        } else {
          lo = x1, x1 = x2, f1 = f2, x2 = lo + g * (hi - lo);
          if ((status = b.At(x2, &f2, &bu, &bv)) != kGxSuccess) return status;
        }
      }
      const double t = f1 < f2 ? x1 : x2;
      if ((status = b.At(t, &value, &bu, &bv)) != kGxSuccess) return status;
      // The search can settle in a poorer dip when the bracket holds more than one. The best
      // sample then wins, and is evaluated again because value, bu and bv have been overwritten
      // since.
      if (value > least) {
        if ((status = b.At(param(at), &value, &bu, &bv)) != kGxSuccess) return status;
      }
      // Edge-uses are compared by signed value; the sign is taken off only for the caller's
      // distance.
      if (value < best) {
        best = value;
        *found = true;
        *u = bu;
        *v = bv;
        *distance = std::fabs(value);
      }
    }
  }
  return kGxSuccess;
}
