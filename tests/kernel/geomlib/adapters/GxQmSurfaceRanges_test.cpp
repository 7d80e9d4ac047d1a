// Adapter surfaces over whole ranges: bounding volumes and iso-curves
// under every map and placement and across a periodic seam, the kernel
// box, domain extension, offsets and the unscaled copy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmAnalyticIsoCurve.h"
#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxExtent3d.h"
#include "geomlib/base/GxParallelepiped.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

using namespace gxqmsurf;

// An adapter surface over a kernel surface whose kernel side counts its
// volume requests and may refuse iso-curves or accept scaling and
// extension.
struct KernelDouble : GxQmgSurface {
  explicit KernelDouble(const QmgCountedPtr<QmgSurface>& kernel) : GxQmgSurface(kernel) {}
  KernelDouble(const KernelDouble& source) = default;
  // The copy has to be a KernelDouble, because the unscaled-copy test casts its result down to
  // this type and reads scaledBy. The defaulted copy constructor carries the counter and the
  // scripted answers over as well.
  GxStatus Copy(GxContext* context, GxSurface** copy) const override {
    *copy = new (context) KernelDouble(*this);
    return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
  }
  // Counts first and then delegates, so the volumes stay real while a test can see how many kernel
  // boxes a range was split into.
  GxStatus ComputeKernelBoundingVolume(const GxQmKernelBox& box, GxParallelepiped* volume) const override {
    ++volumes;
    return GxQmgSurface::ComputeKernelBoundingVolume(box, volume);
  }
  GxStatus CreateKernelIsoCurve(GxContext* context, uint32_t direction, double value, double tolerance,
                                GxCurve** curve) const override {
    // Any answer but success is returned before the kernel is asked and leaves the curve pointer
    // untouched. With kGxSuccess the real iso-curve is made.
    if (isoAnswer != kGxSuccess) return isoAnswer;
    return GxQmgSurface::CreateKernelIsoCurve(context, direction, value, tolerance, curve);
  }
  // Records the factor and reports success, but leaves the kernel geometry at its old size. A test
  // can therefore check the bookkeeping of a scaled copy, not its points.
  GxStatus ScaleKernelGeometry(double factor) override {
    scaledBy = factor;
    return kGxSuccess;
  }
  // These fixed flags decide what the unscaled-copy test expects: t is straight and its range is
  // stretched by the scale (fv is 2), while s is not and keeps its range (fu is 1).
  GxStatus HasStraightKernelIsoCurves(bool* s, bool* t) const override {
    *s = false;
    *t = true;
    return kGxSuccess;
  }
  // Accepts any box and only remembers it. The plain GxQmgSurface answers kGxNotAvailable in the
  // extension test, so this override is what lets a domain grow there.
  GxStatus ExtendKernelDomain(const GxQmKernelBox& box) override {
    extendedTo = box;
    return kGxSuccess;
  }
  mutable int volumes = 0;
  GxStatus isoAnswer = kGxSuccess;
  double scaledBy = 0.0;
  GxQmKernelBox extendedTo;
};

// A cylinder (radius 1, degrees) whose library u runs over [-60, 60]
// across the kernel's seam at 0.
KernelDouble* AcrossTheSeam() {
  QmgCountedPtr<QmgSurface> kernel;
  EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &kernel), 0u);
  // The null context goes to the class's placement new; the caller owns the surface and frees it
  // with a plain delete.
  auto* s = new (static_cast<GxContext*>(nullptr)) KernelDouble(Bounded(kernel, QmgDomain(0.0, 0.0, 360.0, 2.0)));
  // With a period of 360, library u = -60 is kernel angle 300. The range thus falls into two
  // kernel pieces, [300, 360] for u below 0 and [0, 60] for u above.
  EXPECT_EQ(s->SetParamMaps(GxQmPeriodicParam1d({-60.0, 60.0}, 0.0, 360.0), GxQmParam1d({0.0, 2.0}, 1.0, 0.0)),
            kGxSuccess);
  return s;
}

// Checks a 13 by 13 grid that includes the edges of the domain, with a slack of 1e-9 for rounding.
// A failed ASSERT here leaves this helper alone, and the calling test runs on.
void ExpectHolds(const GxSurface& s, const GxExtent2d& d, const GxExtent3d& box, const std::string& what) {
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      GxVector3d p;
      ASSERT_EQ(s.EvaluatePoint(d.UMin() + (d.UMax() - d.UMin()) * i / 12, d.VMin() + (d.VMax() - d.VMin()) * j / 12,
                                &p),
                kGxSuccess);
      EXPECT_TRUE(p.x >= box.m_oMin.x - 1e-9 && p.x <= box.m_oMax.x + 1e-9 && p.y >= box.m_oMin.y - 1e-9 &&
                  p.y <= box.m_oMax.y + 1e-9 && p.z >= box.m_oMin.z - 1e-9 && p.z <= box.m_oMax.z + 1e-9)
          << what;
    }
}

TEST(GxQmSurfaceRanges, TheBoundingVolumeHoldsTheSurfaceUnderEveryMapAndPlacement) {
  for (const Kernel& k : KernelSurfaces()) {
    for (const Edit& e : kEdits) {
      const std::string what = std::string(k.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr);
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      GxExtent3d box;
      GxParallelepiped slab;
      ASSERT_EQ(adapter->ComputeBoundingVolume(d, &box, &slab), kGxSuccess) << what;
      // Only the box is compared with surface points; the slab is requested alongside it so that
      // the call runs with both outputs present.
      ExpectHolds(*adapter, d, box, what);
      delete adapter;
    }
  }
}

TEST(GxQmSurfaceRanges, ARangeAcrossTheSeamIsBoundedAndTracedPieceByPiece) {
  KernelDouble* s = AcrossTheSeam();
  const GxExtent2d d = s->GetNaturalUVDomain();
  GxExtent3d box;
  ASSERT_EQ(s->ComputeBoundingVolume(d, &box, nullptr), kGxSuccess);
  // One request for each side of the seam: a single request over the whole turn would also give a
  // box that holds the points, so the count is what shows the split.
  EXPECT_EQ(s->volumes, 2);
  ExpectHolds(*s, d, box, "across the seam");
  // Both outputs null: the kernel side is still asked.
  ASSERT_EQ(s->ComputeBoundingVolume(d, nullptr, nullptr), kGxSuccess);
  // The counter is never reset, so the two pieces of this call add to the two of the first.
  EXPECT_EQ(s->volumes, 4);
  // The kernel box of the domain spans both pieces.
  const GxQmKernelBox k = s->GetKernelUVBox();
  // One interval has to hold both [300, 360] and [0, 60], and without wrapping the smallest such
  // interval is [0, 360].
  EXPECT_EQ(k.first.m_dMin, 0.0);
  EXPECT_EQ(k.first.m_dMax, 360.0);
  // The v iso-curve runs across the seam with the library parameter, from
  // the kernel's iso-curve or, where the kernel fails, from the iso-line
  // evaluated through the kernel side; the same reversed.
  GxContext context(0, 0, 0, 0);
  for (const GxStatus kernelAnswer : {kGxSuccess, kGxBadArgument}) {
    for (const bool reversed : {false, true}) {
      s->isoAnswer = kernelAnswer;
      if (reversed) {
        // The reversal changes the shared surface, so it is undone at the end of the pass.
        // Otherwise the second kernel answer would start from a reversed surface.
        ASSERT_EQ(s->ReverseDirection(0), kGxSuccess);
      }
      GxBSplineCurve* iso = nullptr;
      ASSERT_EQ(s->CreateIsoCurveApproximation(&context, 1, 0.7, 1e-7, &iso, nullptr), kGxSuccess);
      ASSERT_NE(iso, nullptr);
      GxExtent1d range;
      iso->GetNaturalInterval(&range);
      // The range is symmetric about 0, so the same two ends are expected with u reversed.
      EXPECT_NEAR(range.m_dMin, -60.0, 1e-9);
      EXPECT_NEAR(range.m_dMax, 60.0, 1e-9);
      // The step of 7.5 is exact in binary, so the 17 samples hit both ends and, at the ninth, the
      // seam itself at u = 0.
      for (double u = -60.0; u <= 60.0; u += 7.5) {
        GxVector3d a, b;
        ASSERT_EQ(iso->EvaluatePoint(u, &a), kGxSuccess);
        ASSERT_EQ(s->EvaluatePoint(u, 0.7, &b), kGxSuccess);
        EXPECT_LT((a - b).Length(), 1e-6) << u << " " << kernelAnswer << " " << reversed;
      }
      delete iso;
      if (reversed) {
        ASSERT_EQ(s->ReverseDirection(0), kGxSuccess);
      }
    }
  }
  // Released by the iso-lines it lent itself to, the surface is still
  // there: it was never counted before.
  EXPECT_EQ(s->GetReferenceCount(), 1u);
  delete s;
}

TEST(GxQmSurfaceRanges, IsoCurvesLieOnTheSurfaceUnderEveryMapAndPlacement) {
  GxContext context(0, 0, 0, 0);
  for (const Kernel& k : KernelSurfaces()) {
    for (const Edit& e : kEdits) {
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr);
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      for (const uint32_t direction : {0u, 1u}) {
        const std::string what = std::string(k.name) + ", " + e.name + ", direction " + std::to_string(direction);
        // The fixed parameter sits 0.37 of the way along its range, which is inside the limits
        // below in either direction.
        const double value = direction == 0 ? d.UMin() + 0.37 * (d.UMax() - d.UMin())
                                             : d.VMin() + 0.37 * (d.VMax() - d.VMin());
        // Over part of the running range.
        const GxExtent2d limits(d.UMin() + 0.1 * (d.UMax() - d.UMin()), d.VMin() + 0.2 * (d.VMax() - d.VMin()),
                                d.UMax(), d.VMax() - 0.1 * (d.VMax() - d.VMin()));
        GxBSplineCurve* iso = nullptr;
        ASSERT_EQ(adapter->CreateIsoCurveApproximation(&context, direction, value, 1e-7, &iso, &limits), kGxSuccess)
            << what;
        ASSERT_NE(iso, nullptr) << what;
        GxExtent1d range;
        iso->GetNaturalInterval(&range);
        // Direction 0 fixes u and runs along v, so the curve's range comes from the other
        // parameter's limits. For a v range of [0, 2] that is [0.4, 1.8].
        const double lo = direction == 0 ? limits.VMin() : limits.UMin();
        const double hi = direction == 0 ? limits.VMax() : limits.UMax();
        EXPECT_NEAR(range.m_dMin, lo, 1e-9 * (1.0 + std::fabs(lo))) << what;
        EXPECT_NEAR(range.m_dMax, hi, 1e-9 * (1.0 + std::fabs(hi))) << what;
        for (int i = 0; i <= 10; ++i) {
          const double t = lo + (hi - lo) * i / 10;
          GxVector3d a, b;
          ASSERT_EQ(iso->EvaluatePoint(t, &a), kGxSuccess);
          // Both sides are evaluated at the same t, so the curve must keep the surface's parameter
          // as well as its shape.
          ASSERT_EQ(direction == 0 ? adapter->EvaluatePoint(value, t, &b) : adapter->EvaluatePoint(t, value, &b),
                    kGxSuccess);
          EXPECT_LT((a - b).Length(), 1e-6) << what << " at " << t;
        }
        delete iso;
      }
      // An inverted running range.
      GxBSplineCurve* iso = nullptr;
      // A default-built extent has no valid range to run over. The call must fail and leave iso
      // null, since nothing deletes it afterwards.
      const GxExtent2d empty;
      EXPECT_EQ(adapter->CreateIsoCurveApproximation(&context, 0, d.UMin(), 1e-7, &iso, &empty), kGxDegenerate);
      EXPECT_EQ(iso, nullptr);
      delete adapter;
    }
  }
}

TEST(GxQmSurfaceRanges, TheAnalyticIsoCurveEvaluatesThroughTheKernelSide) {
  KernelDouble s(KernelSpline());
  const QmgSurface& kernel = *s.GetKernelSurface();
  for (const uint32_t direction : {0u, 1u}) {
    const GxQmAnalyticIsoCurve iso(&s, direction, direction == 0 ? 0.3 : 1.2, 1e-9);
    GxExtent1d range;
    iso.GetNaturalInterval(&range);
    EXPECT_EQ(range.m_dMin, 0.0);
    // The spline's domain is [0, 1] in u and [0, 2] in v, so fixing u leaves a range up to 2 and
    // fixing v one up to 1.
    EXPECT_EQ(range.m_dMax, direction == 0 ? 2.0 : 1.0);
    // Order 2: the point, then the first and second derivatives along the
    // running parameter.
    const double t = direction == 0 ? 0.8 : 0.55;
    GxVector3d d[3];
    ASSERT_EQ(iso.Evaluate(t, 2, false, d), kGxSuccess);
    QmgVector3d k[9];
    ASSERT_EQ(kernel.EvaluateDerivativesAt(direction == 0 ? QmgVector2d(0.3, t) : QmgVector2d(t, 1.2), 2, nullptr, 0,
                                           k),
              0u);
    // The kernel fills a 3 by 3 table for order 2, where the entry with i derivatives in u and j
    // in v is at 3i + j. Along v the first and second derivatives are entries 1 and 2, along u
    // entries 3 and 6.
    const int first = direction == 0 ? 1 : 3, second = direction == 0 ? 2 : 6;
    EXPECT_LT((d[0] - GxVector3d{k[0].m_dX, k[0].m_dY, k[0].m_dZ}).Length(), 1e-12);
    EXPECT_LT((d[1] - GxVector3d{k[first].m_dX, k[first].m_dY, k[first].m_dZ}).Length(), 1e-12);
    EXPECT_LT((d[2] - GxVector3d{k[second].m_dX, k[second].m_dY, k[second].m_dZ}).Length(), 1e-12);
    // A copy evaluates alike; a tolerance of 0 evaluates nothing.
    GxContext context(0, 0, 0, 0);
    GxCurve* copy = nullptr;
    ASSERT_EQ(iso.Copy(&context, &copy), kGxSuccess);
    GxVector3d a, b;
    ASSERT_EQ(iso.EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(copy->EvaluatePoint(t, &b), kGxSuccess);
    EXPECT_EQ((a - b).Length(), 0.0);
    delete copy;
    const GxQmAnalyticIsoCurve exact(&s, direction, 0.3, 0.0);
    EXPECT_EQ(exact.EvaluatePoint(t, &a), kGxBadArgument);
    EXPECT_EQ(exact.Evaluate(t, 1, false, d), kGxBadArgument);
    GxBSplineCurve* spline = nullptr;
    // The two conversions differ only in the fourth argument: with false the curve is refused,
    // with true it is approximated to the tolerance.
    EXPECT_EQ(iso.ConvertToBSpline(&context, nullptr, 1e-6, false, nullptr, &spline), kGxBadArgument);
    ASSERT_EQ(iso.ConvertToBSpline(&context, nullptr, 1e-6, true, nullptr, &spline), kGxSuccess);
    ASSERT_EQ(spline->EvaluatePoint(t, &b), kGxSuccess);
    // Here a still holds the point from iso, which relies on the failed evaluation of exact
    // leaving its output alone.
    EXPECT_LT((a - b).Length(), 1e-6);
    delete spline;
  }
  // The surface lives on the stack while curves and copies refer to it, so their releases must
  // balance and must not end in freeing it.
  EXPECT_EQ(s.GetReferenceCount(), 1u);
}

TEST(GxQmSurfaceRanges, WithoutTheKernelsIsoCurveTheLibrarysApproximationAnswers) {
  KernelDouble s(KernelSpline());
  // The seam test refuses with kGxBadArgument and still gets a curve through the kernel side; this
  // status is expected to lead to the library's general approximation instead.
  s.isoAnswer = kGxNotAvailable;
  GxContext context(0, 0, 0, 0);
  GxBSplineCurve* mine = nullptr;
  GxBSplineCurve* library = nullptr;
  ASSERT_EQ(s.CreateIsoCurveApproximation(&context, 0, 0.3, 1e-6, &mine, nullptr), kGxSuccess);
  // The qualified name bypasses the adapter's override and runs the base method on the same
  // object. Equal inputs should then give identical points, hence the exact comparison below.
  ASSERT_EQ(s.GxSurface::CreateIsoCurveApproximation(&context, 0, 0.3, 1e-6, &library, nullptr), kGxSuccess);
  ASSERT_TRUE(mine != nullptr && library != nullptr);
  for (double t = 0.0; t <= 2.0; t += 0.25) {
    GxVector3d a, b;
    ASSERT_EQ(mine->EvaluatePoint(t, &a), kGxSuccess);
    ASSERT_EQ(library->EvaluatePoint(t, &b), kGxSuccess);
    EXPECT_EQ((a - b).Length(), 0.0);
  }
  delete mine;
  delete library;
}

TEST(GxQmSurfaceRanges, ExtendsTheDomainOnlyWhereTheKernelSurfaceCanFollow) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  cylinder = Bounded(cylinder, QmgDomain(0.0, 0.0, 90.0, 1.0));
  // The sibling library's surface is never changed from here.
  GxQmgSurface fixed(cylinder);
  // An excess of 1e-13 counts as already covered, so the call succeeds though this kernel surface
  // cannot be extended.
  EXPECT_EQ(fixed.ExtendUVDomain(GxExtent2d(0.0, 0.0, 90.0, 1.0 + 1e-13), nullptr), kGxSuccess);
  EXPECT_EQ(fixed.ExtendUVDomain(GxExtent2d(0.0, -1.0, 90.0, 1.0), nullptr), kGxNotAvailable);
  EXPECT_EQ(fixed.GetNaturalUVDomain().VMin(), 0.0);
  KernelDouble s(cylinder);
  // The request is joined with the present domain, not put in its place: [-30, 60] with [0, 90]
  // gives [-30, 90] in u, and [-1, 0.5] with [0, 1] gives [-1, 1] in v.
  ASSERT_EQ(s.ExtendUVDomain(GxExtent2d(-30.0, -1.0, 60.0, 0.5), nullptr), kGxSuccess);
  const GxExtent2d d = s.GetNaturalUVDomain();
  EXPECT_EQ(d.UMin(), -30.0);
  EXPECT_EQ(d.UMax(), 90.0);
  EXPECT_EQ(d.VMin(), -1.0);
  EXPECT_EQ(d.VMax(), 1.0);
  EXPECT_EQ(s.extendedTo.second.m_dMin, -1.0);
  // Wider than a period in the periodic direction.
  EXPECT_EQ(s.ExtendUVDomain(GxExtent2d(-200.0, 0.0, 200.0, 1.0), nullptr), kGxBadArgument);
  EXPECT_EQ(s.GetNaturalUVDomain().UMin(), -30.0);
}

TEST(GxQmSurfaceRanges, TheUnscaledCopyCarriesAUniformScaleIntoTheKernelAndTheDomain) {
  KernelDouble s(KernelSpline());
  GxSurface* copy = nullptr;
  bool folded = true;
  double fu = 0.0, fv = 0.0;
  // No placement, or unit scales: no copy.
  EXPECT_EQ(s.CreateUnscaledCopy(&copy, &folded, &fu, &fv), kGxSuccess);
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(folded);
  ASSERT_EQ(s.SetTransformation(Placement(1.0, 1.0, 1.0)), kGxSuccess);
  EXPECT_EQ(s.CreateUnscaledCopy(&copy, &folded, &fu, &fv), kGxSuccess);
  EXPECT_EQ(copy, nullptr);
  ASSERT_EQ(s.SetTransformation(Placement(2.0, 2.0, 3.0)), kGxSuccess);
  // Scales of 2, 2 and 3 cannot be expressed as the single factor that ScaleKernelGeometry takes,
  // so the call is refused.
  EXPECT_EQ(s.CreateUnscaledCopy(&copy, &folded, &fu, &fv), kGxBadArgument);
  ASSERT_EQ(s.SetTransformation(Placement(2.0, 2.0, 2.0)), kGxSuccess);
  ASSERT_EQ(s.CreateUnscaledCopy(&copy, &folded, &fu, &fv), kGxSuccess);
  ASSERT_NE(copy, nullptr);
  auto* unscaled = static_cast<KernelDouble*>(copy);
  EXPECT_TRUE(folded);
  EXPECT_EQ(fu, 1.0);
  EXPECT_EQ(fv, 2.0);
  EXPECT_EQ(unscaled->scaledBy, 2.0);
  // The scale has moved into the kernel, so the placement's own must drop to 1 or it would apply
  // twice. The v range [0, 2] becomes [0, 4] by fv, while u stays at [0, 1].
  EXPECT_EQ(unscaled->GetTransformation().m_adScales[0], 1.0);
  EXPECT_EQ(unscaled->GetNaturalUVDomain().VMax(), 4.0);
  EXPECT_EQ(unscaled->GetNaturalUVDomain().UMax(), 1.0);
  delete copy;
  // Offsets: the library's own where the kernel side makes none.
  GxTA<GxSurface*> offsets;
  GxContext context(0, 0, 0, 0);
  ASSERT_EQ(s.CreateOffsetSurfaces(&context, 0.1, 1e-6, offsets), kGxSuccess);
  ASSERT_EQ(offsets.GetCount(), 1u);
  // The array holds plain pointers, so the caller deletes the offset surface.
  delete offsets[0];
}

}  // namespace
