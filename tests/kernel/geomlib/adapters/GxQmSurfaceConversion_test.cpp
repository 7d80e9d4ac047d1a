// The B-spline form of adapter surfaces: the kernel side's conversion of
// one kernel box given the library's orientation, order, parameters and
// placement, tolerances and errors between library and kernel units, and
// the boxes of no width dropped at a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

namespace {

using namespace gxqmsurf;

// A kernel plane (z = 0, identity frame) whose kernel side converts a box
// into the exact bilinear patch over it, reporting a fixed error.
struct ConvertingPlane : GxQmgSurface {
  explicit ConvertingPlane(const QmgCountedPtr<QmgSurface>& kernel) : GxQmgSurface(kernel) {}
  // Stands in for the kernel's own conversion. The patch has degree 1 both ways and its corners
  // are the box corners, so at (s, t) it gives exactly (s, t, 0), the kernel plane's own point.
  // Any difference the tests see therefore comes from the adapter's maps and placement.
  GxStatus ConvertKernelToBSpline(GxContext* context, const GxQmKernelBox& box, const GxQmApproximationParams& o,
                                  GxBSplineSurface** surface, double* error) const override {
    ++calls;
    askedTolerance = o.m_dTolerance;
    GxTA<GxVector3d> points;
    // The second direction runs fastest: (s0, t0), (s0, t1), (s1, t0), (s1, t1). With the loops
    // exchanged, the patch would be transposed against its knots.
    for (const double s : {box.first.m_dMin, box.first.m_dMax})
      for (const double t : {box.second.m_dMin, box.second.m_dMax}) points.Add(GxVector3d{s, t, 0.0});
    GxTA<unsigned long> mult;
    // Multiplicity 2 at both ends makes four knots; less degree + 1 that leaves two points a
    // direction, matching the four corners. Both directions share the array.
    mult.Add(2);
    mult.Add(2);
    GxTA<double> knotsS, knotsT;
    // The box limits themselves are the knots, so the patch keeps the kernel's parameters.
    knotsS.Add(box.first.m_dMin);
    knotsS.Add(box.first.m_dMax);
    knotsT.Add(box.second.m_dMin);
    knotsT.Add(box.second.m_dMax);
    GxBSplineSurface* made = nullptr;
    const GxStatus status =
        GxBSplineSurface::CreateWithMultiplicities(context, 1, 1, points, mult, mult, knotsS, knotsT, nullptr, made);
    *surface = made;
    *error = 0.25;
    return status;
  }
  // Counts requests that got as far as the kernel side; mutable because the override is const.
  mutable int calls = 0;
  // The tolerance as it arrived, already in kernel units.
  mutable double askedTolerance = 0.0;
};

// The domain reads u from 1 to 3 and v from -1 to 0.5. The sides differ in length and neither is
// centred on 0, so a mixed-up direction or sign moves the points.
QmgCountedPtr<QmgSurface> KernelPlane() {
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &s), 0u);
  return Bounded(s, QmgDomain(1.0, -1.0, 3.0, 0.5));
}

TEST(GxQmSurfaceConversion, TheBSplineFormAgreesWithTheAdapterUnderEveryMapAndPlacement) {
  GxContext context(0, 0, 0, 0);
  // Each row starts from a fresh surface, and its edits are applied in a fixed order, so they
  // build on one another.
  for (const Edit& e : kEdits) {
    ConvertingPlane s(KernelPlane());
    if (e.reparametrize) {
      // Sides of 2 and 1.5 become 0.5 and 4, so the derivatives change by a different factor in
      // each direction.
      ASSERT_EQ(s.Reparametrize(GxExtent2d(2.0, -1.0, 2.5, 3.0)), kGxSuccess);
    }
    if (e.reverse0) {
      ASSERT_EQ(s.ReverseDirection(0), kGxSuccess);
    }
    if (e.swap) {
      ASSERT_EQ(s.SwapUV(), kGxSuccess);
    }
    if (e.place) {
      const GxScaledPlacement p = Placement(2.0, 2.0, 2.0);
      ASSERT_EQ(s.Transform(p.m_oFrame, p.m_adScales), kGxSuccess);
    }
    // Read after the edits, since they change the library's domain.
    const GxExtent2d d = s.GetNaturalUVDomain();
    // The first half of u and the last three quarters of v. With no edits that is u in [1, 2] and
    // v in [-0.625, 0.5], an off-centre part that a missed reversal or swap would replace by
    // another.
    const GxExtent2d part(d.UMin(), d.VMin() + 0.25 * (d.VMax() - d.VMin()), d.UMin() + 0.5 * (d.UMax() - d.UMin()),
                          d.VMax());
    GxQmApproximationParams options;
    options.m_dTolerance = 1e-3;
    GxBSplineSurface* spline = nullptr;
    double error = 0.0;
    ASSERT_EQ(s.ConvertToBSpline(&context, &part, options, &spline, &error), kGxSuccess) << e.name;
    ASSERT_NE(spline, nullptr);
    // The result must run over library parameters, although the kernel side built it over kernel
    // ones.
    const GxExtent2d sd = spline->GetNaturalUVDomain();
    EXPECT_NEAR(sd.UMin(), part.UMin(), 1e-12) << e.name;
    EXPECT_NEAR(sd.VMax(), part.VMax(), 1e-12) << e.name;
    // Library tolerances go to the kernel times sqrt(3) / |s| and errors
    // come back divided by it (scales (2, 2, 2): a half).
    EXPECT_NEAR(s.askedTolerance, e.place ? 0.5e-3 : 1e-3, 1e-15) << e.name;
    EXPECT_NEAR(error, e.place ? 0.5 : 0.25, 1e-12) << e.name;
    for (const double fu : {0.1, 0.7})
      for (const double fv : {0.3, 0.9}) {
        const double u = part.UMin() + fu * (part.UMax() - part.UMin());
        const double v = part.VMin() + fv * (part.VMax() - part.VMin());
        // Orders of 1 and 1 fill four entries. Comparing derivatives as well as the point shows a
        // wrong parameter scale or sign.
        GxVector3d a[4], b[4];
        ASSERT_EQ(spline->Evaluate(u, v, 1, 1, 0, 0, 0, a), kGxSuccess);
        ASSERT_EQ(s.Evaluate(u, v, 1, 1, 0, 0, 0, b), kGxSuccess);
        for (int k = 0; k < 4; ++k) EXPECT_LT((a[k] - b[k]).Length(), 1e-9) << e.name << " entry " << k;
      }
    delete spline;
  }
}

TEST(GxQmSurfaceConversion, AnExtentOfTwoKernelBoxesOrAKernelWithoutConversionAnswersAStatus) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  // The kernel is a cylinder here, but the override still makes a flat patch; this test looks at
  // statuses, not at shape.
  ConvertingPlane s(Bounded(cylinder, QmgDomain(0.0, 0.0, 360.0, 2.0)));
  // The library u from -60 to 60 crosses the kernel's seam at 0: it covers kernel angles 300 to
  // 360 and 0 to 60, which are two boxes.
  ASSERT_EQ(s.SetParamMaps(GxQmPeriodicParam1d({-60.0, 60.0}, 0.0, 360.0), GxQmParam1d({0.0, 2.0}, 1.0, 0.0)),
            kGxSuccess);
  GxContext context(0, 0, 0, 0);
  // A non-null start value, never dereferenced, so that the null check below proves the call
  // cleared it.
  GxBSplineSurface* spline = reinterpret_cast<GxBSplineSurface*>(&s);
  EXPECT_EQ(s.ConvertToBSpline(&context, nullptr, GxQmApproximationParams{}, &spline, nullptr), kGxBadArgument);
  EXPECT_EQ(spline, nullptr);
  // The extent was turned down before the kernel side was asked.
  EXPECT_EQ(s.calls, 0);
  // One side of the seam alone is one box.
  const GxExtent2d side(0.0, 0.0, 60.0, 2.0);
  ASSERT_EQ(s.ConvertToBSpline(&context, &side, GxQmApproximationParams{}, &spline, nullptr), kGxSuccess);
  delete spline;
  // The sibling library's surfaces convert through the kernel; a request
  // the kernel refuses (a tolerance that is not a number) leaves nothing.
  GxQmgSurface plain(KernelPlane());
  ASSERT_EQ(plain.ConvertToBSpline(&context, nullptr, GxQmApproximationParams{}, &spline, nullptr), kGxSuccess);
  EXPECT_NE(spline, nullptr);
  delete spline;
  GxQmgSurface sphere(KernelSurfaces()[2].surface);
  GxQmApproximationParams refused;
  refused.m_dTolerance = std::nan("");
  // The pointer still holds the address deleted above, so finding null afterwards shows that a
  // refused request resets it too.
  EXPECT_EQ(sphere.ConvertToBSpline(&context, nullptr, refused, &spline, nullptr), kGxOutOfMemory);
  EXPECT_EQ(spline, nullptr);
}

TEST(GxQmSurfaceConversion, DropsTheBoxOfNoWidthBesideASeam) {
  // The flat box has no width in the first direction only.
  const GxQmKernelBox wide{{0.0, 1.0}, {0.0, 1.0}}, flat{{1.0, 1.0}, {0.0, 1.0}};
  // The rows fix the rule. Of two boxes the flat one goes, unless both are flat, so a box is
  // always left. Of four, a pair with a flat box goes whole, unless the other pair has one too.
  // Three boxes stay as they are. Each drop also takes one split entry.
  struct Row {
    const char* name;
    std::vector<GxQmKernelBox> boxes;
    std::vector<uint32_t> split;
    uint32_t boxesLeft;
    uint32_t splitLeft;
  } rows[] = {
      {"one flat of two", {wide, flat}, {0}, 1, 0},
      {"both wide", {wide, wide}, {0}, 2, 1},
      {"both flat", {flat, flat}, {0}, 2, 1},
      {"first pair flat", {flat, flat, wide, wide}, {1, 0}, 2, 1},
      {"second pair flat", {wide, wide, flat, wide}, {1, 0}, 2, 1},
      {"a flat box in each pair", {flat, wide, wide, flat}, {1, 0}, 4, 2},
      {"three", {wide, flat, wide}, {}, 3, 0},
  };
  for (const Row& r : rows) {
    GxTA<GxQmKernelBox> boxes;
    for (const GxQmKernelBox& b : r.boxes) boxes.Add(b);
    GxTA<uint32_t> split;
    for (const uint32_t d : r.split) split.Add(d);
    GxQmSurface::DropDegenerateBoxes(boxes, split);
    EXPECT_EQ(boxes.GetCount(), r.boxesLeft) << r.name;
    EXPECT_EQ(split.GetCount(), r.splitLeft) << r.name;
    // Widths are checked only where something was dropped, because rows that keep everything may
    // still hold flat boxes.
    for (uint32_t i = 0; i < boxes.GetCount() && r.boxesLeft < r.boxes.size(); ++i)
      EXPECT_GT(boxes[i].first.m_dMax - boxes[i].first.m_dMin, 0.5) << r.name;
  }
}

}  // namespace
