// The parameter-space images of curves on a plane in closed form, checked
// by mapping them back through the plane and against the general march
// where both apply.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "GxTestSurfaceShapes.h"

using namespace gxsurf;

namespace {

// z = 0 over x in [0, 2], y in [0, 1]: u = x / 2, v = y.
GxPlane* MakeFlat(GxContext* context) {
  // The u scale of 2 stretches the unit domain over x up to 2, so a point at x = 0.5 has u = 0.25.
  auto* plane = new (context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2.0, 1.0, GxExtent2d(0, 0, 1, 1));
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

// The curve lies at constant height z, and reach is the x of its fourth control point: 1.5 keeps
// all control points over the plane, 2.6 puts one beyond its edge at x = 2.
GxCurve* MakeCubic(GxContext* context, double z, double reach) {
  GxBSplineCurve* c = nullptr;
  // Nine knots (4 + 1 + 4) fit five control points of degree 3, and the fourfold end knots make
  // the curve start and end at its outer control points.
  GxBSplineCurve::CreateWithMultiplicities(
      context, 3, 3, Points({{0.2, 0.1, z}, {0.6, 0.9, z}, {1.2, 0.2, z}, {reach, 0.7, z}, {1.9, 0.3, z}}), 0,
      Array<unsigned long>({4, 1, 4}), Array<double>({0, 0.5, 1}), 0, nullptr, nullptr, c);
  return c;
}

GxCurve* MakeSegment(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  GxLine::CreateFromPoints(context, 3, a, b, line);
  return line;
}

// The circle has its centre at (1, 0.5) and radius 0.4, so whichever part is taken stays within x
// from 0.6 to 1.4 and y from 0.1 to 0.9, inside the plane's bounds.
GxCurve* MakeArc(GxContext* context) {
  const double frame[9] = {1.0, 0.5, 0.0, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* c = nullptr;
  GxBSplineCurve::CreateCircularArc(context, 3, frame, 0.4, 20.0, 250.0, 0, c);
  return c;
}

// The largest distance between the plane's point of uv(t) and C(t), and
// the largest distance between the plane's points of two sets of images.
double Deviation(const GxSurface& s, const GxCurve& c, const GxTA<GxCurve*>& uv, const GxExtent1d& interval,
                 const GxTA<GxCurve*>* other) {
  double worst = 0.0;
  for (int i = 0; i <= 60; ++i) {
    const double t = interval.m_dMin + (interval.m_dMax - interval.m_dMin) * i / 60;
    // Finds the first image whose range holds t and maps its uv point through the surface. The
    // slack of 1e-12 keeps a t at the end of a range from being lost to rounding; a t that no
    // image covers returns false and fails the test.
    auto imageAt = [&](const GxTA<GxCurve*>& images, GxVector3d* p) {
      for (uint32_t k = 0; k < images.GetCount(); ++k) {
        GxExtent1d range;
        images[k]->GetNaturalInterval(&range);
        if (t < range.m_dMin - 1e-12 || t > range.m_dMax + 1e-12) continue;
        GxVector3d uv;
        EXPECT_EQ(images[k]->EvaluatePoint(t, &uv), kGxSuccess);
        EXPECT_EQ(s.EvaluatePoint(uv.x, uv.y, p), kGxSuccess);
        return true;
      }
      return false;
    };
    GxVector3d p, q;
    EXPECT_TRUE(imageAt(uv, &p)) << t;
    if (other != nullptr) {
      EXPECT_TRUE(imageAt(*other, &q)) << t;
    } else {
      // Both points are taken at the same t, so an image that follows the right path at a
      // different speed also shows up as a deviation.
      EXPECT_EQ(c.EvaluatePoint(t, &q), kGxSuccess);
    }
    worst = std::max(worst, (p - q).Length());
  }
  return worst;
}

}  // namespace

TEST(GxPlaneUVCurves, ImagesAreExactAndAgreeWithTheGeneralMarch) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  struct Row {
    const char* name;
    // A factory rather than a curve, so each row gets a fresh one when it runs and deletes it at
    // its end.
    std::function<GxCurve*()> make;
    GxExtent1d interval;
    uint32_t kind;      // the image's class
    double offPlane;    // the curve's distance from the plane
    bool compare;       // the general march follows it too
  };
  const Row rows[] = {
      {"a cubic in the plane", [&] { return MakeCubic(&context, 0.0, 1.5); }, {0, 1}, kGxClassBSplineCurve, 0.0, true},
      {"part of it", [&] { return MakeCubic(&context, 0.0, 1.5); }, {0.2, 0.7}, kGxClassBSplineCurve, 0.0, true},
      {"the cubic 0.3 above", [&] { return MakeCubic(&context, 0.3, 1.5); }, {0, 1}, kGxClassBSplineCurve, 0.3, true},
      {"a rational arc in the plane", [&] { return MakeArc(&context); }, {}, kGxClassBSplineCurve, 0.0, true},
      {"a line in the plane", [&] { return MakeSegment(&context, {0.1, 0.2, 0}, {1.9, 0.8, 0}); }, {0.1, 0.9},
       kGxClassLine, 0.0, true},
      {"a line rising off the plane", [&] { return MakeSegment(&context, {0.1, 0.2, 0}, {1.9, 0.8, 0.4}); }, {0, 1},
       kGxClassLine, 0.4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxCurve* c = row.make();
    ASSERT_NE(c, nullptr);
    GxExtent1d interval = row.interval;
    // The arc's row leaves its interval empty, which stands for the whole curve.
    if (interval.IsEmpty()) c->GetNaturalInterval(&interval);
    GxTA<GxCurve*> uv;
    double deviation = -1.0, value = -1.0;
    // The deviations start at -1, a value no distance can take, so an output left unwritten fails
    // the comparisons below.
    ASSERT_EQ(plane->CreateUVCurvesFromCurve(&context, plane->GetUVDomain(), *c, interval, 1e-6, &deviation, &value, uv),
              kGxSuccess);
    ASSERT_EQ(uv.GetCount(), 1u);
    EXPECT_EQ(uv[0]->GetTypeId(), row.kind);
    GxExtent1d range;
    uv[0]->GetNaturalInterval(&range);
    // The image keeps the curve's own parameters: a line asked for over [0.1, 0.9] gives an image
    // over [0.1, 0.9], not one rescaled to [0, 1].
    EXPECT_NEAR(range.m_dMin, interval.m_dMin, 1e-12);
    EXPECT_NEAR(range.m_dMax, interval.m_dMax, 1e-12);
    // The cubic at height 0.3 is 0.3 away everywhere, while the rising line is farthest at its
    // end, where z = 0.4. Inside the bounds both outputs give the same distance.
    EXPECT_NEAR(deviation, row.offPlane, 1e-12);
    EXPECT_NEAR(value, row.offPlane, 1e-12);
    // The plane's points of the image are the feet of the curve's points.
    EXPECT_NEAR(Deviation(*plane, *c, uv, interval, nullptr), row.offPlane, 1e-9);
    if (row.compare) {
      GxTA<GxCurve*> marched;
      double marchedDeviation = -1.0, marchedValue = 0.0;
      // The qualified name bypasses the plane's override and runs the base class's general march
      // on the same input.
      ASSERT_EQ(plane->GxSurface::CreateUVCurvesFromCurve(&context, plane->GetUVDomain(), *c, interval, 1e-6,
                                                          &marchedDeviation, &marchedValue, marched),
                kGxSuccess);
      // The march works to the tolerance of 1e-6 it is given, so it is compared more loosely than
      // the closed form.
      EXPECT_NEAR(marchedDeviation, deviation, 1e-5);
      EXPECT_NEAR(marchedValue, value, 1e-5);
      EXPECT_LT(Deviation(*plane, *c, uv, interval, &marched), 1e-5);
      DeleteAll(marched);
    }
    DeleteAll(uv);
    delete c;
  }
  delete plane;
}

// Two curves leave the domain with different outcomes: the cubic is reported as off the domain,
// with whatever the march gives, while the line succeeds with clamped ends. The refused arguments
// come last and must leave no image behind.
TEST(GxPlaneUVCurves, CurvesAcrossTheBoundsOfThePlane) {
  GxContext context(0, 0, 0, 0);
  GxPlane* plane = MakeFlat(&context);
  const GxExtent2d domain = plane->GetUVDomain();
  // A cubic with a control point beyond x = 2: its image would leave the
  // domain, so the general march answers, as it answers itself.
  GxCurve* cubic = MakeCubic(&context, 0.0, 2.6);
  ASSERT_NE(cubic, nullptr);
  GxExtent1d interval;
  cubic->GetNaturalInterval(&interval);
  GxTA<GxCurve*> uv, marched;
  // The two pairs start at different values, so the equalities below cannot hold merely because
  // neither call wrote its outputs.
  double deviation = -1.0, value = -1.0, marchedDeviation = -2.0, marchedValue = -2.0;
  const GxStatus status =
      plane->CreateUVCurvesFromCurve(&context, domain, *cubic, interval, 1e-6, &deviation, &value, uv);
  const GxStatus marchedStatus = plane->GxSurface::CreateUVCurvesFromCurve(
      &context, domain, *cubic, interval, 1e-6, &marchedDeviation, &marchedValue, marched);
  EXPECT_EQ(status, kGxUVOffDomain);
  EXPECT_EQ(status, marchedStatus);
  ASSERT_EQ(uv.GetCount(), marched.GetCount());
  // Exact equality is meant here: the plane must hand back the march's own numbers, not values
  // close to them.
  EXPECT_EQ(deviation, marchedDeviation);
  EXPECT_EQ(value, marchedValue);
  for (uint32_t k = 0; k < uv.GetCount(); ++k) {
    EXPECT_EQ(uv[k]->GetTypeId(), marched[k]->GetTypeId());
    GxVector3d a, b, c, d;
    uv[k]->GetEndPoints(&a, &b, nullptr, nullptr);
    marched[k]->GetEndPoints(&c, &d, nullptr, nullptr);
    EXPECT_LT((a - c).Length() + (b - d).Length(), 1e-12);
  }
  DeleteAll(uv);
  DeleteAll(marched);
  delete cubic;
  // A line running out of the domain: its image runs between the clamped
  // images of its ends, and the deviation is the larger end's distance.
  GxCurve* line = MakeSegment(&context, {0.5, 0.5, 0}, {3.0, 0.5, 0.2});
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(plane->CreateUVCurvesFromCurve(&context, domain, *line, {0, 1}, 1e-6, &deviation, &value, uv), kGxSuccess);
  ASSERT_EQ(uv.GetCount(), 1u);
  GxVector3d start, end;
  uv[0]->GetEndPoints(&start, &end, nullptr, nullptr);
  // The start has u = 0.5 / 2 = 0.25. The end at x = 3 has u = 1.5, which is clamped to 1.
  EXPECT_LT((start - GxVector3d{0.25, 0.5, 0}).Length() + (end - GxVector3d{1.0, 0.5, 0}).Length(), 1e-12);
  // The clamped end maps to (2, 0.5, 0), 1 away along x and 0.2 along z from the line's end. The
  // second output leaves out the overrun and measures only the height of 0.2 above the plane.
  EXPECT_NEAR(deviation, std::hypot(1.0, 0.2), 1e-12);
  EXPECT_NEAR(value, 0.2, 1e-12);
  DeleteAll(uv);
  delete line;
  // Bad arguments.
  GxCurve* inPlane = MakeCubic(&context, 0.0, 1.5);
  // This cubic lies within the bounds, so a refusal can come only from the one bad argument in
  // each call: a reversed interval, a zero tolerance, a null context.
  EXPECT_EQ(plane->CreateUVCurvesFromCurve(&context, domain, *inPlane, {1, 0}, 1e-6, &deviation, &value, uv),
            kGxBadArgument);
  EXPECT_EQ(plane->CreateUVCurvesFromCurve(&context, domain, *inPlane, {0, 1}, 0.0, &deviation, &value, uv),
            kGxBadArgument);
  EXPECT_EQ(plane->CreateUVCurvesFromCurve(nullptr, domain, *inPlane, {0, 1}, 1e-6, &deviation, &value, uv),
            kGxBadArgument);
  EXPECT_EQ(uv.GetCount(), 0u);
  delete inPlane;
  delete plane;
}
