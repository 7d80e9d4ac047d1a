/*
 * Carries curves across between the kernel geometry library and this one, in both directions. The
 * two general entry points pick a step by the curve's kind: B-spline data is copied array by
 * array, while other kernel curves are wrapped in an adapter or taken out of it. The conversion to
 * a library B-spline trims or approximates first and then uses the same copying step. Kernel
 * objects that need trimming, moving or reparametrising are cloned beforehand, so the caller's
 * curve stays as it was. A failure in a nested step is traced there and once more by the function
 * that called it.
 */
#include "geomlib/adapters/GxQmgCurveConversion.h"

#include <algorithm>
#include <cmath>

#include "geomlib/adapters/GxQmgCurve.h"
#include "geomlib/base/GxErrorReport.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/surfaces/GxScaledPlacement.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgApproximation.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgTypeIds.h"

namespace {

constexpr const char16_t* kSource = u"geomlib/adapters/GxQmgCurveConversion";
// The library keeps both the form and the knot type of the curves it
// builds from kernel data, so that GetDefinition answers them.
constexpr uint32_t kKernelCurveForm = 5;
constexpr uint32_t kKernelKnotType = 1;

// Hands the status back so that a failing branch can trace and return in one statement. The line
// is passed in because __LINE__ has to be taken where the failure is noticed.
uint32_t stTrace(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

// A failure inside this library: reported, and answered as interrupted
// or as a library failure.
uint32_t stLibraryFailure(GxStatus status, int32_t line) {
  GxReportError(status, L"geomlib/adapters/GxQmgCurveConversion", line, L"curve conversion");
  return stTrace(status == kGxInterrupted ? kGxConvInterrupted : kGxConvLibraryFailure, line);
}

// The tolerance grows with the first value: at a = 999 it is 1e-9, so a span of 5e-10 there is
// tiny, while at a = 0 the limit is 1e-12.
bool stTinySpan(double a, double b) { return std::fabs(a - b) < (std::fabs(a) + 1.0) * 1e-12; }

// Whether the ends of the two intervals lie within (|lo| + |hi| + 1)·1e-12
// of each other, measured on each.
bool stSameInterval(const GxExtent1d& a, const GxExtent1d& b) {
  const double ta = (std::fabs(a.m_dMin) + std::fabs(a.m_dMax) + 1.0) * 1e-12;
  const double tb = (std::fabs(b.m_dMin) + std::fabs(b.m_dMax) + 1.0) * 1e-12;
  // Taking the smaller tolerance gives the same answer whichever interval comes first.
  const double tol = std::min(ta, tb);
  return std::fabs(a.m_dMin - b.m_dMin) <= tol && std::fabs(a.m_dMax - b.m_dMax) <= tol;
}

}  // namespace

// Reads the kernel definition, cuts off tiny end spans, copies the arrays, builds the library
// curve and finally moves it to the kernel curve's outward parameter. A failing kernel call
// returns its own code; failures of this library go through stLibraryFailure.
uint32_t ConvertKernelBSplineCurve(const QmgBSplineCurve* curve, GxBSplineCurve** out, GxContext* context) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (curve == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights, knots;
  QmgArray<uint32_t> multiplicities;
  uint32_t degree = 0, dimension = 0;
  bool rational = false;
  uint32_t status = curve->GetDefinition(&points, &weights, &knots, &multiplicities, &degree, &dimension, &rational);
  if (status != 0) return stTrace(status, __LINE__);
  QmgCountedPtr<QmgCurve> trimmed;
  const uint32_t n = knots.Count();
  // With two knots there is a single span, and cutting it off would leave no curve.
  if (n >= 3) {
    const bool tinyFirst = stTinySpan(knots[0], knots[1]);
    const bool tinyLast = stTinySpan(knots[n - 2], knots[n - 1]);
    if (tinyFirst || tinyLast) {
      // Trim changes the object it is called on and curve is const, so the work is done on a
      // clone.
      status = static_cast<const QmgCurve*>(curve)->Clone(&trimmed);
      if (status != 0 || !trimmed) return stTrace(status != 0 ? status : kGxConvMissingArgument, __LINE__);
      // For knots 0, 1e-13, 1, 2 the first span is below 1e-12, so the range becomes [1e-13, 2];
      // an end whose span is long enough keeps its knot.
      const QmgInterval range(tinyFirst ? knots[1] : knots[0], tinyLast ? knots[n - 2] : knots[n - 1]);
      status = trimmed->Trim(range);
      if (status != 0) return stTrace(status, __LINE__);
      // The kind is checked before the downcast. The definition is then read again, because the
      // arrays read above describe the untrimmed curve.
      if (!trimmed->IsKindOf(kQmgTypeBSplineCurve)) return stTrace(kGxConvUnsupportedKind, __LINE__);
      status = static_cast<const QmgBSplineCurve&>(*trimmed).GetDefinition(&points, &weights, &knots,
                                                                           &multiplicities, &degree, &dimension,
                                                                           &rational);
      if (status != 0) return stTrace(status, __LINE__);
    }
  }
  GxTA<GxVector3d> gxPoints;
  GxTA<unsigned long> gxMultiplicities;
  GxTA<double> gxKnots, gxWeights;
  for (uint32_t i = 0; i < points.Count(); ++i) gxPoints.Add(GxVector3d{points[i].m_dX, points[i].m_dY, points[i].m_dZ});
  for (uint32_t i = 0; i < knots.Count(); ++i) gxKnots.Add(knots[i]);
  for (uint32_t i = 0; i < multiplicities.Count(); ++i) gxMultiplicities.Add(multiplicities[i]);
  for (uint32_t i = 0; rational && i < weights.Count(); ++i) gxWeights.Add(weights[i]);
  // The results of Add are not looked at in the loops, so an element that could not be stored
  // shows up here as a shorter array.
  if (gxPoints.GetCount() != points.Count() || gxKnots.GetCount() != knots.Count() ||
      gxMultiplicities.GetCount() != multiplicities.Count() || (rational && gxWeights.GetCount() != weights.Count()))
    return stLibraryFailure(kGxOutOfMemory, __LINE__);
  GxBSplineCurve* made = nullptr;
  const GxStatus madeStatus = GxBSplineCurve::CreateWithMultiplicities(
      context != nullptr ? context : GxBridgeContext(), dimension, degree, gxPoints, kKernelCurveForm, gxMultiplicities, gxKnots, kKernelKnotType,
      rational ? &gxWeights : nullptr, nullptr, made);
  if (madeStatus != kGxSuccess || made == nullptr) {
    // The factory may have set made even though it failed; deleting a null pointer does nothing.
    delete made;
    return stLibraryFailure(madeStatus != kGxSuccess ? madeStatus : kGxOutOfMemory, __LINE__);
  }
  // The knots are the kernel curve's own parameters; its parameter t maps
  // onto them by s = scale t + offset, so the library curve takes t.
  const QmgCurve& source = trimmed ? *trimmed : static_cast<const QmgCurve&>(*curve);
  // A trimmed curve has to supply its own parametrization, since the knots now come from it. With
  // scale 2 and offset 0, knots from 0 to 10 give t from 0 to 5, and the library curve is moved
  // onto [0, 5].
  if (const QmgParam1d* map = source.GetParameterization(); map != nullptr) {
    const double s0 = gxKnots[0], s1 = gxKnots[gxKnots.GetCount() - 1];
    const double t0 = map->FromOwn(s0), t1 = map->FromOwn(s1);
    // Equal or infinite ends would leave no interval to reparametrise to.
    if (!std::isfinite(t0) || !std::isfinite(t1) || t0 == t1) {
      delete made;
      return stTrace(kGxConvMissingArgument, __LINE__);
    }
    GxStatus mapStatus = kGxSuccess;
    if (t0 != s0 || t1 != s1) {
      GxExtent1d reversed;
      // A negative scale makes t fall while the knots rise. With scale -1 and offset 0, knots 0 to
      // 10 give t from 0 to -10, so the curve is reversed first and then laid over the increasing
      // interval [-10, 0]. Without the reversal it would run the wrong way.
      if (t1 < t0) mapStatus = made->Reverse({s0, s1}, &reversed);
      if (mapStatus == kGxSuccess) mapStatus = made->Reparametrize({std::fmin(t0, t1), std::fmax(t0, t1)});
    }
    if (mapStatus != kGxSuccess) {
      delete made;
      return stLibraryFailure(mapStatus, __LINE__);
    }
  }
  *out = made;
  return kGxConvOk;
}

// The adapter is made in the bridge's context and holds the given kernel curve itself by count,
// not a clone of it.
uint32_t WrapKernelCurve(const QmgCountedPtr<QmgCurve>& curve, GxCurve** out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (!curve) return stTrace(kGxConvMissingArgument, __LINE__);
  GxQmgCurve* adapter = nullptr;
  const GxStatus status = GxQmgCurve::Create(GxBridgeContext(), curve, &adapter);
  if (status != kGxSuccess || adapter == nullptr) {
    delete adapter;
    // A success status with no adapter is turned into kGxOutOfMemory, so that the report never
    // carries a success code.
    return stLibraryFailure(status != kGxSuccess ? status : kGxOutOfMemory, __LINE__);
  }
  *out = adapter;
  return kGxConvOk;
}

// Reads the library definition and rebuilds it as a kernel curve. The form and knot type are
// fetched because GetDefinition returns them, but the kernel curve is created without them.
uint32_t ConvertGxBSplineCurve(const GxBSplineCurve* curve, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (curve == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  uint32_t dimension = 0, degree = 0, form = 0, knotType = 0;
  GxTA<GxVector3d> points;
  GxTA<unsigned long> multiplicities;
  GxTA<double> knots, weights;
  const GxStatus status =
      curve->GetDefinition(&dimension, &degree, points, &form, multiplicities, knots, &knotType, weights);
  if (status != kGxSuccess) return stLibraryFailure(status, __LINE__);
  QmgArray<QmgVector3d> kernelPoints;
  QmgArray<uint32_t> kernelMultiplicities;
  for (uint32_t i = 0; i < points.GetCount(); ++i) kernelPoints.Append(QmgVector3d(points[i].x, points[i].y, points[i].z));
  for (uint32_t i = 0; i < multiplicities.GetCount(); ++i)
    kernelMultiplicities.Append(static_cast<uint32_t>(multiplicities[i]));
  // Compares the counts because Append's outcome is not looked at above; a short array would
  // otherwise be read past its end by Create.
  if (kernelPoints.Count() != points.GetCount() || kernelMultiplicities.Count() != multiplicities.GetCount())
    return stTrace(kGxConvMissingArgument, __LINE__);
  // An empty weight array marks a non-rational curve, which the kernel is told by a null weight
  // pointer.
  const bool rational = weights.GetCount() != 0;
  QmgCountedPtr<QmgBSplineCurve> made;
  const uint32_t created = QmgBSplineCurve::Create(
      kernelPoints.Data(), kernelPoints.Count(), rational ? weights.GetData() : nullptr, knots.GetData(),
      kernelMultiplicities.Data(), knots.GetCount(), degree, dimension, 0, &made);
  if (created != 0 || !made) return stTrace(created != 0 ? created : kGxConvMissingArgument, __LINE__);
  *out = QmgCountedPtr<QmgCurve>(made.Get());
  return kGxConvOk;
}

// The transformation is applied before the parameter changes, both on a clone, because the
// adapter's kernel curve may have other holders.
uint32_t UnwrapGxQmgCurve(const GxQmgCurve* curve, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (curve == nullptr || curve->GetKernelCurve() == nullptr || curve->GetParamMap() == nullptr)
    return stTrace(kGxConvMissingArgument, __LINE__);
  const bool reparametrize = curve->NeedsReparametrization();
  // The cast is needed because the counted pointer holds a non-const curve. The caller receives
  // the very object the adapter uses, so changing it would change the adapter as well.
  if (!curve->HasTransformation() && !reparametrize) {
    *out = QmgCountedPtr<QmgCurve>(const_cast<QmgCurve*>(curve->GetKernelCurve()));
    return kGxConvOk;
  }
  QmgCountedPtr<QmgCurve> clone;
  uint32_t status = curve->GetKernelCurve()->Clone(&clone);
  if (status != 0 || !clone) return stTrace(status != 0 ? status : kGxConvMissingArgument, __LINE__);
  if (curve->HasTransformation()) {
    // The adapter maps the kernel's points through its frame after scaling
    // them per axis; the clone's own placement (if any) is composed with it.
    const GxScaledPlacement& transformation = curve->GetTransformation();
    QmgAxis2Placement placement = ConvertGxPlacement(transformation.m_oFrame);
    const QmgVector3d scale(transformation.m_adScales[0], transformation.m_adScales[1],
                            transformation.m_adScales[2]);
    status = clone->Transform(placement, &scale);
    if (status != 0) return stTrace(status, __LINE__);
  }
  if (reparametrize) {
    const GxQmParam1d& map = *curve->GetParamMap();
    const double s = map.GetScale(), o = map.GetOffset();
    // This test has a tolerance where NeedsReparametrization compares exactly. A scale of 1 +
    // 1e-13 therefore gets here but leaves the parameter alone, and only the interval below is
    // checked.
    const bool identity = std::fabs(s - 1.0) < (std::max(std::fabs(s), 1.0) + 1.0) * 1e-12 && std::fabs(o) < 1e-12;
    if (!identity) {
      const QmgInterval kernel = clone->GetInterval();
      // Inverts kernel = s · library + o at both ends. For a kernel interval [0, 10] with s = 2
      // and o = 4 the library interval is [-2, 3].
      double a = (kernel.m_dMin - o) / s, b = (kernel.m_dMax - o) / s;
      // With s = -2 and o = 4 the ends come out as 2 and -3. The clone is reversed so that it
      // starts at the old kernel end, and the swap gives the increasing interval [-3, 2].
      if (s < 0.0) {
        status = clone->Reverse();
        if (status != 0) return stTrace(status, __LINE__);
        std::swap(a, b);
      }
      status = clone->Reparametrize(QmgInterval(a, b));
      if (status != 0) return stTrace(status, __LINE__);
    }
    // The adapter may cover another range than the whole mapped kernel interval, for instance [0,
    // 1] of [0, 5], so the clone is set to the adapter's range last, once its parameter is the
    // library's.
    GxExtent1d natural;
    curve->GetNaturalInterval(&natural);
    if (!stSameInterval(ConvertKernelInterval(clone->GetInterval()), natural)) {
      status = clone->SetInterval(ConvertGxInterval(natural));
      if (status != 0) return stTrace(status, __LINE__);
    }
  }
  *out = clone;
  return kGxConvOk;
}

uint32_t ConvertKernelCurveToGx(const QmgCountedPtr<QmgCurve>& curve, bool copyBSpline, GxCurve** out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (!curve) return stTrace(kGxConvMissingArgument, __LINE__);
  uint32_t status = kGxConvOk;
  if (copyBSpline && curve->IsKindOf(kQmgTypeBSplineCurve)) {
    // Stays null when the conversion fails, so *out is null then too.
    GxBSplineCurve* converted = nullptr;
    status = ConvertKernelBSplineCurve(static_cast<const QmgBSplineCurve*>(curve.Get()), &converted);
    *out = converted;
  } else {
    status = WrapKernelCurve(curve, out);
  }
  return status == kGxConvOk ? status : stTrace(status, __LINE__);
}

uint32_t ConvertGxCurveToKernel(const GxCurve* curve, QmgCountedPtr<QmgCurve>* out) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  out->Reset();
  if (curve == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  uint32_t status = kGxConvOk;
  // The class is asked for before each static_cast; a curve of neither class is refused rather
  // than guessed at.
  if (curve->IsKindOf(kGxClassQmgCurve)) {
    status = UnwrapGxQmgCurve(static_cast<const GxQmgCurve*>(curve), out);
  } else if (curve->IsKindOf(kGxClassBSplineCurve)) {
    status = ConvertGxBSplineCurve(static_cast<const GxBSplineCurve*>(curve), out);
  } else {
    return stTrace(kGxConvUnsupportedKind, __LINE__);
  }
  return status == kGxConvOk ? status : stTrace(status, __LINE__);
}

uint32_t ConvertKernelCurveToGxBSpline(const QmgCountedPtr<QmgCurve>& curve, const QmgInterval* interval,
                                       const QmgApproximation& settings, double* error, GxBSplineCurve** out,
                                       GxContext* context) {
  if (out == nullptr) return stTrace(kGxConvMissingArgument, __LINE__);
  *out = nullptr;
  if (!curve) return stTrace(kGxConvMissingArgument, __LINE__);
  // Starts as a share of the caller's curve, so a B-spline curve that already covers the interval
  // is converted without a clone.
  QmgCountedPtr<QmgCurve> source = curve;
  double reached = 0.0;
  uint32_t status = 0;
  if (curve->IsKindOf(kQmgTypeBSplineCurve)) {
    // Exact: only trimmed to the interval asked for.
    if (interval != nullptr && !(curve->GetInterval() == *interval)) {
      // Clone puts a new object into source, so the Trim that follows leaves the caller's curve
      // untouched.
      status = curve->Clone(&source);
      if (status == 0 && source) status = source->Trim(*interval);
      if (status != 0 || !source) return stTrace(status != 0 ? status : kGxConvMissingArgument, __LINE__);
    }
  } else {
    QmgCountedPtr<QmgCurve> approximated;
    status = curve->Approximate(interval, &settings, settings.m_dTolerance, &approximated, &reached);
    if (status != 0) return stTrace(status, __LINE__);
    // The conversion below casts source to a B-spline curve, so the kernel's result must be of
    // that kind.
    if (!approximated || !approximated->IsKindOf(kQmgTypeBSplineCurve))
      return stTrace(kGxConvUnsupportedKind, __LINE__);
    source = approximated;
  }
  status = ConvertKernelBSplineCurve(static_cast<const QmgBSplineCurve*>(source.Get()), out, context);
  if (status != kGxConvOk) return stTrace(status, __LINE__);
  // Written only after the conversion has succeeded; it is 0 on the B-spline path, where nothing
  // is approximated.
  if (error != nullptr) *error = reached;
  return kGxConvOk;
}
