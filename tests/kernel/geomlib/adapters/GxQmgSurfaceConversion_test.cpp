// Surfaces between the sibling library and this library: kernel planes
// and B-spline surfaces copied exactly (with their parameter maps, u/v
// exchange and placement scales), other surfaces wrapped, and back; every
// conversion sampled against the kernel surface over its domain; bad
// input answered with a status and no output.
#include "geomlib/adapters/GxQmgSurfaceConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/surfaces/GxQmSurface.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"

namespace {

// Same role as the curve deleter, for surfaces returned through an output argument.
struct SurfaceDeleter {
  void operator()(GxSurface* surface) const { delete surface; }
};
using SurfacePtr = std::unique_ptr<GxSurface, SurfaceDeleter>;

// x and y should be perpendicular unit vectors: z is their cross product and is not normalised
// here. Update comes last, when the origin and all three axes are in place.
QmgAxis2Placement Frame(const QmgVector3d& origin, const QmgVector3d& x, const QmgVector3d& y) {
  QmgAxis2Placement frame;
  frame.m_origin = origin;
  frame.m_xAxis = x;
  frame.m_yAxis = y;
  frame.m_zAxis = x.Cross(y);
  frame.Update();
  return frame;
}

// Builds a tilted plane over u in [-1, 2] and v in [0.5, 4], with a scale and an offset for each
// parameter. Neither range is symmetric and they differ, so mixed-up or reversed parameters show
// in the sampling.
QmgCountedPtr<QmgSurface> KernelPlane(double su, double ou, double sv, double ov, bool swapped) {
  QmgCountedPtr<QmgSurface> plane;
  const double r = std::sqrt(0.5);
  EXPECT_EQ(QmgPlane::Create(Frame(QmgVector3d(1, 2, 3), QmgVector3d(r, r, 0), QmgVector3d(0, 0, 1)), &plane), 0u);
  EXPECT_EQ(plane->SetDomain(QmgDomain(-1, 0.5, 2, 4)), 0u);
  // Identity maps are not set at all, so the plain case tests a plane whose maps were never
  // touched.
  if (su != 1.0 || ou != 0.0 || sv != 1.0 || ov != 0.0) {
    EXPECT_EQ(plane->SetParameterMaps(su, ou, sv, ov), 0u);
  }
  // The exchange comes last, so the domain and the maps above are given in the order before it.
  if (swapped) plane->SwapParameters();
  return plane;
}

// Builds a biquadratic patch of 4 by 3 points, listed with v running fastest. In u the
// multiplicities add up to 3 + 1 + 3 = 7 = 4 + 2 + 1, in v to 3 + 3 = 6 = 3 + 2 + 1; a changed
// point count needs both to follow.
QmgCountedPtr<QmgSurface> KernelPatch(bool rational, bool tinyFirstSpan = false) {
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      points.Append(QmgVector3d(i, j, 0.3 * std::sin(i + 2.0 * j)));
      // Cycles through 1, 1.25 and 1.5, so neighbouring weights differ in both directions. The
      // list is always filled but passed on only for a rational patch.
      weights.Append(1.0 + 0.25 * ((i + j) % 3));
    }
  }
  QmgArray<double> uKnots, vKnots;
  QmgArray<uint32_t> uMults, vMults;
  // Moves the inner u knot from 0.4 to 1e-14, which leaves a first span of that length and keeps
  // the counts and multiplicities as they are.
  if (tinyFirstSpan) {
    for (double k : {0.0, 1e-14, 1.0}) uKnots.Append(k);
  } else {
    for (double k : {0.0, 0.4, 1.0}) uKnots.Append(k);
  }
  for (uint32_t m : {3u, 1u, 3u}) uMults.Append(m);
  for (double k : {-1.0, 2.0}) vKnots.Append(k);
  for (uint32_t m : {3u, 3u}) vMults.Append(m);
  QmgCountedPtr<QmgBSplineSurface> patch;
  EXPECT_EQ(QmgBSplineSurface::Create(points, rational ? &weights : nullptr, uKnots, vKnots, uMults, vMults, 2, 2, 0,
                                      0, &patch),
            0u);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

// The largest distance between the kernel surface and the library surface
// over a grid of the kernel's domain.
double MaxDeviation(const QmgSurface& kernel, const GxSurface& library) {
  const QmgDomain domain = kernel.GetDomain();
  double worst = 0.0;
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j) {
      const double u = domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / 6.0;
      const double v = domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / 6.0;
      QmgVector3d p;
      GxVector3d q;
      // A failed evaluation on either side gives a distance far above any tolerance, so callers
      // need only one comparison.
      if (kernel.Evaluate(QmgVector2d(u, v), &p) != 0 || library.EvaluatePoint(u, v, &q) != kGxSuccess) return 1e300;
      worst = std::fmax(worst, std::hypot(p.m_dX - q.x, p.m_dY - q.y, p.m_dZ - q.z));
    }
  }
  return worst;
}

// The grid spans the domain of a alone, so b must answer over that whole domain, at the same
// parameters.
double MaxDeviation(const QmgSurface& a, const QmgSurface& b) {
  const QmgDomain domain = a.GetDomain();
  double worst = 0.0;
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j) {
      const QmgVector2d uv(domain.m_min.m_dX + (domain.m_max.m_dX - domain.m_min.m_dX) * i / 6.0,
                           domain.m_min.m_dY + (domain.m_max.m_dY - domain.m_min.m_dY) * j / 6.0);
      QmgVector3d p, q;
      if (a.Evaluate(uv, &p) != 0 || b.Evaluate(uv, &q) != 0) return 1e300;
      worst = std::fmax(worst, std::hypot(p.m_dX - q.m_dX, p.m_dY - q.m_dY, p.m_dZ - q.m_dZ));
    }
  }
  return worst;
}

// make is a function and not a finished surface, so each surface is built inside the loop, under
// its case's trace. A failed check while building then reports the case name.
struct SurfaceCase {
  std::string name;
  std::function<QmgCountedPtr<QmgSurface>()> make;
  uint32_t libraryClass;  // what the copying conversion makes
  uint32_t kernelKind;    // what comes back
};

// Every kind the conversion copies or wraps, with the maps and exchanges
// that change which library parameters answer which kernel ones.
TEST(GxQmgSurfaceConversion, KernelSurfacesConvertAndComeBackAnsweringAtTheKernelParameters) {
  const SurfaceCase cases[] = {
      {"plane", [] { return KernelPlane(1, 0, 1, 0, false); }, kGxClassPlane, kQmgTypePlane},
      {"scaled plane", [] { return KernelPlane(2, 0, 3, 0, false); }, kGxClassPlane, kQmgTypePlane},
      {"exchanged plane", [] { return KernelPlane(2, 0, 0.5, 0, true); }, kGxClassPlane, kQmgTypePlane},
      {"plane with axis scales",
       [] {
         // The placement is read, given its scales and set again, so the origin and axes stay
         // those of KernelPlane. The u and v scales, 2 and 0.5, differ so that exchanging them
         // would show.
         QmgCountedPtr<QmgSurface> plane = KernelPlane(1, 0, 1, 0, false);
         QmgAxis2Placement placement = plane->GetPlacement();
         placement.m_scale = QmgVector3d(2.0, 0.5, 1.0);
         EXPECT_EQ(plane->SetPlacement(placement), 0u);
         return plane;
       },
       kGxClassPlane, kQmgTypePlane},
      {"plane with offsets", [] { return KernelPlane(1, 4, 1, 5, false); }, kGxClassQmgSurface, kQmgTypePlane},
      {"patch", [] { return KernelPatch(false); }, kGxClassBSplineSurface, kQmgTypeBSplineSurface},
      {"rational patch", [] { return KernelPatch(true); }, kGxClassBSplineSurface, kQmgTypeBSplineSurface},
      // A span the kernel cannot cut off would make the library's copy
      // wrong: the patch is wrapped instead.
      {"patch with a tiny first span", [] { return KernelPatch(false, true); }, kGxClassQmgSurface,
       kQmgTypeBSplineSurface},
      {"reparametrised exchanged patch",
       [] {
         // The negative u scale reverses that direction, and the exchange then swaps u and v. The
         // copy has to carry reversal, scaling, offsets and exchange together, with the weights
         // still at the right points.
         QmgCountedPtr<QmgSurface> patch = KernelPatch(true);
         EXPECT_EQ(patch->SetParameterMaps(-2.0, 1.0, 0.5, 0.25), 0u);
         patch->SwapParameters();
         return patch;
       },
       kGxClassBSplineSurface, kQmgTypeBSplineSurface},
      {"cylinder",
       [] {
         QmgCountedPtr<QmgSurface> cylinder;
         EXPECT_EQ(QmgCylinder::Create(Frame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)), 2.0,
                                       &cylinder),
                   0u);
         // Three quarters of a turn and a height of 3, so the domain is a cut one rather than the
         // full cylinder.
         EXPECT_EQ(cylinder->SetDomain(QmgDomain(0, 0, 270, 3)), 0u);
         return cylinder;
       },
       kGxClassQmgSurface, kQmgTypeCylinder},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QmgCountedPtr<QmgSurface> kernel = c.make();
    GxSurface* raw = nullptr;
    ASSERT_EQ(ConvertKernelSurfaceToGx(kernel, true, true, &raw), kGxConvOk);
    const SurfacePtr library(raw);
    ASSERT_NE(library, nullptr);
    // Tells a copy from an adapter. The sampling alone cannot, since both answer with the same
    // points.
    EXPECT_EQ(library->GetTypeId(), c.libraryClass);
    EXPECT_LT(MaxDeviation(*kernel, *library), 1e-9);
    QmgCountedPtr<QmgSurface> back;
    ASSERT_EQ(ConvertGxSurfaceToKernel(library.get(), &back), kGxConvOk);
    ASSERT_TRUE(back);
    // The kind must survive even where the library side is only an adapter: a cylinder comes back
    // as a cylinder and not as a B-spline surface.
    EXPECT_EQ(back->GetType(), c.kernelKind);
    EXPECT_LT(MaxDeviation(*kernel, *back), 1e-9);
    // Without the copy and plane flags everything is wrapped, and the
    // adapter gives back the very kernel surface.
    raw = nullptr;
    ASSERT_EQ(ConvertKernelSurfaceToGx(kernel, false, false, &raw), kGxConvOk);
    const SurfacePtr wrapped(raw);
    EXPECT_EQ(wrapped->GetTypeId(), kGxClassQmgSurface);
    EXPECT_LT(MaxDeviation(*kernel, *wrapped), 1e-9);
    // back still holds the surface from the first round trip and is replaced here. Comparing
    // pointers, not points, shows that the adapter makes no clone when nothing was changed.
    ASSERT_EQ(ConvertGxSurfaceToKernel(wrapped.get(), &back), kGxConvOk);
    EXPECT_EQ(back.Get(), kernel.Get());
  }
}

TEST(GxQmgSurfaceConversion, AWrappedSurfaceAndItsCopiesKeepTheKernelSurfaceAlive) {
  GxSurface* raw = nullptr;
  {
    // The block ends the test's own reference to the patch, so from then on only the adapter can
    // keep it alive.
    QmgCountedPtr<QmgSurface> kernel = KernelPatch(false);
    ASSERT_EQ(WrapKernelSurface(kernel, &raw), kGxConvOk);
  }
  SurfacePtr wrapped(raw);
  GxSurface* copy = nullptr;
  ASSERT_EQ(wrapped->Copy(wrapped->GetContext(), &copy), kGxSuccess);
  const SurfacePtr copied(copy);
  // Destroys the first adapter before the copy is used. The copy must therefore hold a reference
  // of its own.
  wrapped.reset();
  GxVector3d p;
  // (0.5, 0.5) lies inside the patch's domain of [0, 1] by [-1, 2].
  ASSERT_EQ(copied->EvaluatePoint(0.5, 0.5, &p), kGxSuccess);
  EXPECT_TRUE(std::isfinite(p.x));
}

// A library plane whose parameters are scaled comes back as a kernel plane
// over the library's domain, not as a B-spline surface.
TEST(GxQmgSurfaceConversion, AScaledLibraryPlaneBecomesAKernelPlaneOverTheSameDomain) {
  // The order is u min, v min, u max, v max, so u runs to 1 and v to 2, as checked on the kernel
  // plane below.
  const GxExtent2d domain(0, 0, 1, 2);
  GxPlane* plane = new (GxBridgeContext()) GxPlane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2.0, 3.0, domain);
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  const SurfacePtr owned(plane);
  QmgCountedPtr<QmgSurface> back;
  ASSERT_EQ(ConvertGxSurfaceToKernel(plane, &back), kGxConvOk);
  EXPECT_EQ(back->GetType(), kQmgTypePlane);
  const QmgDomain kernelDomain = back->GetDomain();
  EXPECT_NEAR(kernelDomain.m_min.m_dX, 0.0, 1e-12);
  EXPECT_NEAR(kernelDomain.m_max.m_dX, 1.0, 1e-12);
  EXPECT_NEAR(kernelDomain.m_max.m_dY, 2.0, 1e-12);
  // The kernel plane comes first because its domain sets the grid. The domain checks above ensure
  // that this is the library plane's domain too.
  EXPECT_LT(MaxDeviation(*back, *plane), 1e-9);
}

TEST(GxQmgSurfaceConversion, MissingAndUnsupportedInputGiveAStatusAndNoOutput) {
  // A made-up address that is only compared, never followed. It shows that the failing call
  // cleared the output itself.
  GxSurface* out = reinterpret_cast<GxSurface*>(0x1);
  EXPECT_EQ(ConvertKernelSurfaceToGx(QmgCountedPtr<QmgSurface>(), true, true, &out), kGxConvMissingArgument);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ConvertKernelSurfaceToGx(KernelPatch(false), true, true, nullptr), kGxConvMissingArgument);
  QmgCountedPtr<QmgSurface> back = KernelPatch(false);
  EXPECT_EQ(ConvertGxSurfaceToKernel(nullptr, &back), kGxConvMissingArgument);
  EXPECT_FALSE(back);
  // An offset surface is neither a B-spline surface nor an adapter.
  back = KernelPatch(false);
  // The null base surface is enough here, since the conversion is expected to turn the surface
  // down by its kind.
  GxOffsetSurface offset(nullptr, 1.0, false);
  EXPECT_EQ(ConvertGxSurfaceToKernel(&offset, &back), kGxConvUnsupportedKind);
  EXPECT_FALSE(back);
  GxPlane* plane = reinterpret_cast<GxPlane*>(0x1);
  // The temporary patch lives until the end of the full expression, so the raw pointer stays valid
  // during the call.
  EXPECT_EQ(ConvertKernelPlane(KernelPatch(false).Get(), &plane), kGxConvUnsupportedKind);
  EXPECT_EQ(plane, nullptr);
}

}  // namespace
