/*
 * Evaluates, bounds, edits and approximates a curve traced on a surface by a curve in its
 * parameter plane. A parameter goes first through the parameter-space curve to (u, v), then
 * through the surface. Derivatives are composed by the chain rule. BuildBSplineData stores an
 * approximation in the base class, and the HasData tests at the head of the evaluation, knot and
 * bounding methods then route to it. Transform edits the surface, while Reverse, Reparametrize and
 * Trim edit the parameter-space curve. Both routes drop the stored data first, since it describes
 * the old shape.
 */
#include "geomlib/curves/GxCrvOnSurf.h"

#include <algorithm>
#include <cmath>

#include "geomlib/base/GxObjectRef.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

constexpr uint32_t kEventAboutToChange = 3;
constexpr uint32_t kEventChanged = 4;

enum UVChange : uint32_t { kChangeReverse, kChangeReparametrize, kChangeTrim };

// Take and Drop must see the same flag for the same object. m_bCounted never changes after
// construction, so each reference taken by a constructor has its release in the destructor, and a
// borrowing curve touches no counts at all.
void Take(GxRootObject* object, bool counted) {
  if (counted && object != nullptr) object->AddReference();
}

void Drop(GxRootObject* object, bool counted) {
  if (counted && object != nullptr) object->ReleaseReference();
}

}  // namespace

// The domain is copied, so the caller's extent need not outlive the call. No later operation
// rewrites it: after a Trim or Transform it is still the one chosen here.
GxCrvOnSurf::GxCrvOnSurf(GxCurve* uvCurve, GxSurface* surface, const GxExtent2d* domain, bool counted)
    : GxBSplineCurve(3), m_pUVCurve(uvCurve), m_pSurface(surface), m_bCounted(counted) {
  Take(m_pUVCurve, m_bCounted);
  Take(m_pSurface, m_bCounted);
  if (domain != nullptr) {
    m_oDomain = *domain;
  } else if (m_pSurface != nullptr) {
    m_oDomain = m_pSurface->GetNaturalUVDomain();
  }
}

// The building flag is not copied but starts false, so a copy taken while its source is being
// approximated can still build its own data.
GxCrvOnSurf::GxCrvOnSurf(const GxCrvOnSurf& source)
    : GxBSplineCurve(source, WithoutData{}),
      m_pUVCurve(source.m_pUVCurve),
      m_pSurface(source.m_pSurface),
      m_oDomain(source.m_oDomain),
      m_bCounted(source.m_bCounted) {
  Take(m_pUVCurve, m_bCounted);
  Take(m_pSurface, m_bCounted);
}

GxCrvOnSurf::GxCrvOnSurf(const GxCrvOnSurf& source, GxCurve* uvCurve, GxSurface* surface)
    : GxBSplineCurve(source, WithoutData{}),
      m_pUVCurve(uvCurve),
      m_pSurface(surface),
      m_oDomain(source.m_oDomain),
      m_bCounted(true) {
  Take(m_pUVCurve, m_bCounted);
  Take(m_pSurface, m_bCounted);
}

GxCrvOnSurf::~GxCrvOnSurf() {
  Drop(m_pSurface, m_bCounted);
  Drop(m_pUVCurve, m_bCounted);
}

bool GxCrvOnSurf::IsBounded() const { return m_pUVCurve == nullptr || m_pUVCurve->IsBounded(); }

GxStatus GxCrvOnSurf::Copy(GxContext* context, GxCurve** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = nullptr;
  if (m_bCounted) {
    *copy = new (context) GxCrvOnSurf(*this);
    return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
  }
  // A borrowing curve's objects belong to its caller, who may delete them
  // before the copy goes.
  GxCurve* uv = nullptr;
  GxSurface* surface = nullptr;
  // The two objects are copied in their own contexts; only the wrapper made further down goes into
  // the context passed in.
  if (m_pUVCurve != nullptr && (m_pUVCurve->Copy(m_pUVCurve->GetContext(), &uv) != kGxSuccess || uv == nullptr)) {
    return kGxOutOfMemory;
  }
  if (m_pSurface != nullptr &&
      (m_pSurface->Copy(m_pSurface->GetContext(), &surface) != kGxSuccess || surface == nullptr)) {
    // At this point the parameter-space copy is the only thing made, and no wrapper holds it yet,
    // so it is deleted directly. Deleting null is harmless if there was no such curve.
    delete uv;
    return kGxOutOfMemory;
  }
  *copy = new (context) GxCrvOnSurf(*this, uv, surface);
  if (*copy != nullptr) return kGxSuccess;
  // With no wrapper constructed, nothing has taken a reference to the copies, so they are deleted
  // here rather than released.
  delete uv;
  delete surface;
  return kGxOutOfMemory;
}

// The interval comes from the parameter-space curve even when B-spline data is present. Without
// that curve the caller's extent is returned untouched, so it should hold a meaningful value
// beforehand.
GxExtent1d* GxCrvOnSurf::GetNaturalInterval(GxExtent1d* interval) const {
  return m_pUVCurve != nullptr ? m_pUVCurve->GetNaturalInterval(interval) : interval;
}

GxStatus GxCrvOnSurf::GetKnots(GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  if (HasData()) return GxBSplineCurve::GetKnots(knots, multiplicities);
  if (m_pUVCurve == nullptr) return kGxOutOfMemory;
  return m_pUVCurve->GetKnots(knots, multiplicities);
}

int32_t GxCrvOnSurf::GetKnotCount() const {
  if (HasData()) return GxBSplineCurve::GetKnotCount();
  return m_pUVCurve != nullptr ? m_pUVCurve->GetKnotCount() : 2;
}

// Example: over a u range of [0, 4], u = 1 gives flag 1 and u = 3 gives flag 0. The middle itself,
// u = 2, gives 1. At either end of the range the derivative is thus taken from within.
void GxCrvOnSurf::SideFlags(double u, double v, uint32_t* sideU, uint32_t* sideV) const {
  // Derivatives toward the inside of the domain.
  *sideU = u <= 0.5 * (m_oDomain.UMin() + m_oDomain.UMax()) ? 1u : 0u;
  *sideV = v <= 0.5 * (m_oDomain.VMin() + m_oDomain.VMax()) ? 1u : 0u;
}

GxStatus GxCrvOnSurf::EvaluatePoint(double t, GxVector3d* point) const {
  if (HasData()) return GxBSplineCurve::EvaluatePoint(t, point);
  if (m_pUVCurve == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  GxVector3d uv;
  const GxStatus status = m_pUVCurve->EvaluatePoint(t, &uv);
  if (status != kGxSuccess) return status;
  return m_pSurface->EvaluatePoint(uv.x, uv.y, point);
}

// The output must have room for n + 1 vectors, the point first and then each order in turn. On a
// failure part of it may already be written.
GxStatus GxCrvOnSurf::Evaluate(double t, uint32_t n, bool side, GxVector3d* out) const {
  if (HasData()) return GxBSplineCurve::Evaluate(t, n, side, out);
  if (m_pUVCurve == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  if (n == 0) return EvaluatePoint(t, out);
  GxVector3d uv[3];
  // Asks for two derivatives at most, because uv holds three vectors and the higher orders below
  // are built from second derivatives alone.
  GxStatus status = m_pUVCurve->Evaluate(t, n >= 2 ? 2 : 1, side, uv);
  if (status != kGxSuccess) return status;
  uint32_t sideU = 0, sideV = 0;
  SideFlags(uv[0].x, uv[0].y, &sideU, &sideV);
  GxVector3d su, sv;
  const double d1[2] = {uv[1].x, uv[1].y};
  if (n == 1) {
    if ((status = m_pSurface->EvaluatePointAndTangents(uv[0].x, uv[0].y, sideU, sideV, &out[0], &su, &sv)) !=
        kGxSuccess)
      return status;
    out[1] = d1[0] * su + d1[1] * sv;
    return kGxSuccess;
  }
  GxVector3d suv, suu, svv;
  if ((status = m_pSurface->EvaluateSecondDerivatives(uv[0].x, uv[0].y, sideU, sideV, &out[0], &su, &sv, &suv, &suu,
                                                      &svv)) != kGxSuccess)
    return status;
  out[1] = d1[0] * su + d1[1] * sv;
  // The second derivative also contains the surface tangents times u'' and v'', so a straight
  // surface patch still gives a curved result when the parameter-space curve bends.
  const double d2[2] = {uv[2].x, uv[2].y};
  GxComposeSecondDerivative(&out[2], d1, d2, su, sv, suv, suu, svv);
  if (n == 2) return kGxSuccess;

  // Orders 3 and up: differences of the exact second derivative, taken
  // backwards when the samples would leave the interval. (Differences of
  // points at a step fine enough for the tangent lose every digit from the
  // third order on.)
  GxExtent1d natural;
  m_pUVCurve->GetNaturalInterval(&natural);
  double h = 1e-3 * natural.Length();
  // Written as a negated test so that a zero or negative length, and also a NaN, falls back to the
  // fixed step.
  if (!(h > 0.0)) h = 1e-3;
  const uint32_t steps = n - 2;
  // Example: on [0, 2] the step is 0.002. For n = 4 at t = 1.999, two steps forward would reach
  // 2.003, so h becomes -0.002 and the samples lie at 1.999, 1.997 and 1.995. The quotients divide
  // by the signed h, so their sign stays right.
  if (t + steps * h > natural.m_dMax) h = -h;
  GxTA<GxVector3d> samples;
  samples.SetSize(steps + 1);
  // SetSize reports nothing here, so a failed allocation is recognised by the count.
  if (samples.GetCount() != steps + 1) return kGxOutOfMemory;
  samples[0] = out[2];
  for (uint32_t i = 1; i <= steps; ++i) {
    GxVector3d d[3];
    // Asking for order 2 returns before the difference code is reached, so this recursion goes one
    // level deep.
    if ((status = Evaluate(t + i * h, 2, side, d)) != kGxSuccess) return status;
    samples[i] = d[2];
  }
  // After pass k, samples[j] holds the k-th difference quotient from j.
  for (uint32_t k = 1; k <= steps; ++k) {
    // The samples are overwritten in place with j rising, so samples[j + 1] is still the value of
    // the previous pass when it is read. For n = 4, pass 1 fills entries 0 and 1 and gives out[3];
    // pass 2 fills entry 0 and gives out[4].
    for (uint32_t j = 0; j + k <= steps; ++j) samples[j] = (1.0 / h) * (samples[j + 1] - samples[j]);
    out[k + 2] = samples[0];
  }
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::EvaluateExtended(double t, uint32_t n, bool side, double tolerance, bool allowOutside,
                                       GxVector3d* out, bool polynomialExtension) const {
  if (m_pUVCurve == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  if (n > 2 || out == nullptr) return kGxBadArgument;
  GxVector3d uv[3];
  GxStatus status = m_pUVCurve->EvaluateExtended(t, n, side, tolerance, allowOutside, uv, polynomialExtension);
  if (status != kGxSuccess) return status;
  const double u = uv[0].x, v = uv[0].y;
  uint32_t sideU = 0, sideV = 0;
  SideFlags(u, v, &sideU, &sideV);
  // Partials to order n in each direction, indexed i (n + 1) + j for
  // d^(i + j) S / du^i dv^j.
  GxVector3d d[9];
  const GxExtent2d natural = m_pSurface->GetNaturalUVDomain();
  // The slack grows with the size of the parameter, for example 4e-12 at u = 3. A point that
  // misses the edge only by rounding is then evaluated normally instead of through the extension.
  const double eu = 1e-12 * (1.0 + std::fabs(u)), ev = 1e-12 * (1.0 + std::fabs(v));
  const bool inside = u >= natural.UMin() - eu && u <= natural.UMax() + eu && v >= natural.VMin() - ev &&
                      v <= natural.VMax() + ev;
  // When leaving the domain is not allowed, an outside point still goes to the ordinary
  // evaluation, and the surface's own status decides the outcome.
  if (inside || !allowOutside)
    status = m_pSurface->Evaluate(u, v, n, n, sideU, sideV, 1, d);
  else
    status = m_pSurface->EvaluateWithExtension(u, v, n, n, sideU, sideV, 1, true, d);
  if (status != kGxSuccess) return status;
  out[0] = d[0];
  if (n == 0) return kGxSuccess;
  // The row length is n + 1, so the u tangent moves with the order: d[2] for n = 1, d[3] for n =
  // 2. The v tangent is d[1] in both cases.
  const GxVector3d& su = d[n + 1];
  const GxVector3d& sv = d[1];
  const double d1[2] = {uv[1].x, uv[1].y};
  out[1] = d1[0] * su + d1[1] * sv;
  if (n == 1) return kGxSuccess;
  const double d2[2] = {uv[2].x, uv[2].y};
  // For n = 2 the rows are three long: d[4] is the mixed partial (i = 1, j = 1), d[6] the second
  // in u (i = 2, j = 0) and d[2] the second in v (i = 0, j = 2).
  GxComposeSecondDerivative(&out[2], d1, d2, su, sv, d[4], d[6], d[2]);
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::EvaluatePointExtended(double t, double tolerance, bool allowOutside, GxVector3d* out,
                                            bool polynomialExtension) const {
  return EvaluateExtended(t, 0, true, tolerance, allowOutside, out, polynomialExtension);
}

GxStatus GxCrvOnSurf::ComputeBoundingVolume(const GxExtent1d& interval, GxExtent3d* box,
                                            GxParallelepiped* volume) const {
  if (HasData()) return GxBSplineCurve::ComputeBoundingVolume(interval, box, volume);
  if (m_pUVCurve == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  // The parameter-space curve's box gives the part of the surface to
  // bound; a curve that gives none leaves the empty part.
  GxExtent3d uvBox;
  (void)m_pUVCurve->ComputeBoundingVolume(interval, &uvBox, nullptr);
  GxExtent2d part;
  // Only x and y are tested, since they carry u and v. The status of the call above is ignored
  // because this test decides whether a usable box came back.
  if (uvBox.m_oMin.x <= uvBox.m_oMax.x && uvBox.m_oMin.y <= uvBox.m_oMax.y) {
    part = GxExtent2d(uvBox.m_oMin.x, uvBox.m_oMin.y, uvBox.m_oMax.x, uvBox.m_oMax.y);
  }
  const GxStatus status = m_pSurface->ComputeBoundingVolume(part, box, volume, nullptr);
  // A surface that cannot bound itself (a plane without its net): the
  // volumes of the curve's own points.
  if (status == kGxBadArgument) return GxCurve::ComputeBoundingVolume(interval, box, volume);
  return status;
}

GxStatus GxCrvOnSurf::BuildBSplineData() {
  if (HasData()) return kGxSuccess;
  // The approximation evaluates this curve exactly; nothing it asks may
  // start another build.
  if (m_bBuilding) return kGxBadArgument;
  if (m_pUVCurve == nullptr || m_pSurface == nullptr) return kGxOutOfMemory;
  // The parameter-space curve stays alive for the whole build.
  GxCurve* held = m_pUVCurve;
  Take(held, m_bCounted);
  m_bBuilding = true;
  GxBSplineCurve* made = nullptr;
  GxStatus status = CreateApproximation(GetContext(), nullptr, &made);
  // Cleared before the status is looked at, so a failed build does not block a later attempt.
  m_bBuilding = false;
  if (status == kGxSuccess) {
    // The curve receives a duplicate made in its own context, because the temporary approximation
    // is deleted below together with what it holds.
    GwCurve* data = GwDuplicateCurve(made->GetCurveData(), GetContext());
    if (data != nullptr) {
      AdoptData(data);
    } else {
      status = kGxOutOfMemory;
    }
  }
  // CreateApproximation nulls its output before doing anything else, so this is also valid after a
  // failure.
  delete made;
  Drop(held, m_bCounted);
  return status;
}

GxStatus GxCrvOnSurf::CollectBreaks(const GxExtent1d& range, GxTA<double>& breaks) const {
  breaks.SetSize(0);
  if (range.IsEmpty()) return kGxBadArgument;
  if (m_pUVCurve == nullptr) return kGxOutOfMemory;
  GxTA<double> knots;
  // Asks the parameter-space curve directly. This object's own GetKnots would return the
  // approximation's knots once data is present.
  const GxStatus status = m_pUVCurve->GetKnots(knots, nullptr);
  if (status != kGxSuccess) return status;
  breaks.Add(range.m_dMin);
  for (uint32_t i = 0; i < knots.GetCount(); ++i) {
    // Strict comparisons keep the ends from appearing twice. With knots 0, 1, 2, 3 and the range
    // [0.5, 2] the breaks are 0.5, 1, 2.
    if (knots[i] > range.m_dMin && knots[i] < range.m_dMax) breaks.Add(knots[i]);
  }
  breaks.Add(range.m_dMax);
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::CreateApproximation(GxContext* context, double* deviation, GxBSplineCurve** curve) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  GxExtent1d natural;
  GetNaturalInterval(&natural);
  double tolerance = m_dTolerance;
  // Example: a chord length of 20 gives a tolerance of 2e-5. The stored tolerance starts at 0, so
  // this is the case until one is set.
  if (tolerance < 1e-12) tolerance = 1e-6 * ApproximateLength(natural, 5);
  GxTA<double> breaks;
  GxStatus status = CollectBreaks(natural, breaks);
  if (status != kGxSuccess) return status;
  double reached = 0.0;
  if ((status = ApproximateByBSpline(context, nullptr, breaks, tolerance, &reached, curve)) != kGxSuccess)
    return status;
  if (*curve == nullptr) return kGxOutOfMemory;
  if (deviation != nullptr) *deviation = reached;
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::CreateSubCurve(GxContext* context, const GxExtent1d* interval, bool approximate,
                                     double tolerance, double* deviation, GxCurve** curve) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!approximate) return kGxBadArgument;
  GxExtent1d range;
  if (interval != nullptr) {
    range = *interval;
  } else {
    GetNaturalInterval(&range);
  }
  GxTA<double> breaks;
  GxStatus status = CollectBreaks(range, breaks);
  if (status != kGxSuccess) return status;
  GxBSplineCurve* made = nullptr;
  double reached = 0.0;
  // The caller's tolerance is passed on as given; the stored one and its length-based default play
  // no part here.
  if ((status = ApproximateByBSpline(context, nullptr, breaks, tolerance, &reached, &made)) != kGxSuccess)
    return status;
  if (made == nullptr) return kGxOutOfMemory;
  if (deviation != nullptr) *deviation = reached;
  *curve = made;
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::CreateSubCurve(GxContext*, const GxExtent1d*, uint32_t, GxCurve** curve) const {
  if (curve != nullptr) *curve = nullptr;
  return kGxBadArgument;
}

// Only the surface moves. The (u, v) path stays valid because the curve is the surface evaluated
// along it. A borrowed surface is changed in place, so its owner sees the change too.
GxStatus GxCrvOnSurf::Transform(const GxAxis2Placement& frame, const double* scale) {
  Notify(kEventAboutToChange, nullptr, nullptr);
  DropData();
  // A shared surface that cannot be copied is left as it is.
  GxSurface* surface = m_bCounted ? GxMakeUnique(m_pSurface) : m_pSurface;
  if (surface == nullptr) return kGxOutOfMemory;
  const GxStatus status = surface->Transform(frame, scale);
  if (status != kGxSuccess) return status;
  Notify(kEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

// For a borrowing curve this is the caller's own object, which the change then alters directly.
GxCurve* GxCrvOnSurf::WritableUVCurve() { return m_bCounted ? GxMakeUnique(m_pUVCurve) : m_pUVCurve; }

GxStatus GxCrvOnSurf::ChangeUVCurve(uint32_t operation, const GxExtent1d& interval, GxExtent1d* reversed) {
  Notify(kEventAboutToChange, nullptr, nullptr);
  DropData();
  // Reversal is left out of the shortcut because it changes the curve even over an unchanged
  // interval.
  if (operation != kChangeReverse) {
    GxExtent1d natural;
    GetNaturalInterval(&natural);
    // An exact match means there is nothing to do. Returning here avoids a private copy of a
    // shared curve, yet the changed event is still sent to pair with the one above.
    if (natural.m_dMin == interval.m_dMin && natural.m_dMax == interval.m_dMax) {
      Notify(kEventChanged, nullptr, nullptr);
      return kGxSuccess;
    }
  }
  // A shared curve that cannot be copied is left as it is.
  GxCurve* uv = WritableUVCurve();
  if (uv == nullptr) return kGxOutOfMemory;
  GxStatus status = kGxSuccess;
  switch (operation) {
    case kChangeReverse:
      status = uv->Reverse(interval, reversed);
      break;
    case kChangeReparametrize:
      status = uv->Reparametrize(interval);
      break;
    default:
      status = uv->Trim(interval);
      break;
  }
  if (status != kGxSuccess) return status;
  Notify(kEventChanged, nullptr, nullptr);
  return kGxSuccess;
}

GxStatus GxCrvOnSurf::Reverse(const GxExtent1d& interval, GxExtent1d* reversed) {
  return ChangeUVCurve(kChangeReverse, interval, reversed);
}

GxStatus GxCrvOnSurf::Reparametrize(const GxExtent1d& interval) {
  return ChangeUVCurve(kChangeReparametrize, interval, nullptr);
}

GxStatus GxCrvOnSurf::Trim(const GxExtent1d& interval) { return ChangeUVCurve(kChangeTrim, interval, nullptr); }
