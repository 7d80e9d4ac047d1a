// The adapter over the sibling library's surfaces met with planes through
// the library's plane section (every analytic and swept kind, under the
// adapter's maps and placements), and the two intersections the section
// may ask for: a kernel curve with a kernel surface, two kernel surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "GxTestKernelSurfaces.h"
#include "geomlib/adapters/GxQmgSurface.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/base/GxInterrupt.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"
#include "geomlib/surfaces/GxPlane.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"

namespace {

using namespace gxqmsurf;

// Checks intersections in both directions. Points sampled along each returned curve are measured
// against the plane and the surface, and crossings found independently by bisection are measured
// against the curves, so a stray curve and a missing branch both fail. Cases supplies surface and
// plane pairs, Cut runs the adapter's section, and Section owns the curves it returns. Later tests
// call the static callbacks directly and compare their records or curves with positions known in
// closed form, then cover interruption, B-spline conversion and line hits. Adapters from
// MakeAdapter are deleted by the test that asked for them.
constexpr double kTolerance = 1e-8;

// Point and normal are given before any placement, and the normal need not have unit length; the
// tests that use them move and normalise them first.
struct Case {
  const char* name;
  QmgCountedPtr<QmgSurface> surface;
  GxVector3d point;   // on the cutting plane
  GxVector3d normal;  // of the cutting plane
  bool exact;         // the section gives exact curves (tolerance 0)
};

// Builds every surface anew on each call. The order matters: the tangent test takes entry 5, the
// revolution, by its index. Creation is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value, so callers that need a surface test the pointer themselves.
std::vector<Case> Cases() {
  std::vector<Case> out;
  QmgCountedPtr<QmgSurface> s;
  EXPECT_EQ(QmgPlane::Create(Upright(), &s), 0u);
  out.push_back({"plane", Bounded(s, QmgDomain(-2.0, -2.0, 2.0, 2.0)), {0.0, 0.0, 0.0}, {0.6, 0.2, 0.5}, true});
  EXPECT_EQ(QmgCylinder::Create(Upright(), 1.0, &s), 0u);
  // The plane tilts little enough to stay clear of both ends. On radius 1 the height runs over 0.5
  // +- sqrt(0.3^2 + 0.1^2), about 0.18 to 0.82, inside -1 to 2, so the section is one whole
  // ellipse.
  out.push_back({"cylinder", Bounded(s, QmgDomain(0.0, -1.0, 360.0, 2.0)), {0.0, 0.0, 0.5}, {0.3, 0.1, 1.0}, true});
  EXPECT_EQ(QmgCone::Create(Upright(), 0.8, 25.0, &s), 0u);
  out.push_back({"cone", Bounded(s, QmgDomain(0.0, -0.5, 360.0, 1.5)), {0.0, 0.0, 0.3}, {0.2, 0.0, 1.0}, true});
  EXPECT_EQ(QmgSphere::Create(Upright(), 1.3, &s), 0u);
  out.push_back({"sphere", s, {0.0, 0.0, 0.4}, {0.1, 0.2, 1.0}, true});
  EXPECT_EQ(QmgTorus::Create(Upright(), 2.0, 0.5, &s), 0u);
  // The plane is square to the axis on purpose: at height 0.2 it meets the torus in two circles,
  // radii 2 +- sqrt(0.25 - 0.04), about 1.54 and 2.46. A tilted plane would in general give a
  // quartic curve, which no exact circle could represent.
  out.push_back({"torus", s, {0.0, 0.0, 0.2}, {0.0, 0.0, 1.0}, true});
  s = KernelRevolution();
  out.push_back({"revolution", s, {0.0, 0.0, 0.1}, {0.05, 0.0, 1.0}, false});
  EXPECT_EQ(QmgSurfOfExtrusion::Create(Circle(Upright(), 0.9).Get(), QmgVector3d(0.0, 0.0, 2.0), &s), 0u);
  // The shape is a cylinder of radius 0.9, but it is held as a swept surface, so its section is
  // not expected to be exact. The tilt moves the height by about 0.2 either side of 1.
  out.push_back({"extrusion", s, {0.0, 0.0, 1.0}, {0.2, 0.1, 1.0}, false});
  EXPECT_EQ(QmgOffsetSurface::Create(KernelSpline().Get(), 0.1, &s), 0u);
  out.push_back({"offset", s, {1.5, 1.0, 0.0}, {1.0, 0.3, 0.0}, false});
  return out;
}

// Smallest distance from the point to any of the curves, each searched over its whole natural
// interval. A curve whose solve fails is passed over. With no curve or no foot the answer stays
// 1e300, which fails every tolerance the callers compare it with.
double PointToCurves(const std::vector<GxCurve*>& curves, const GxVector3d& p) {
  double best = 1e300;
  for (const GxCurve* c : curves) {
    GxExtent1d range;
    c->GetNaturalInterval(&range);
    GxSolutionArray feet;
    if (c->SolvePointDistance(range, kGxProblemNearest, p, 1e-12, nullptr, nullptr, 1, feet) != kGxSuccess) continue;
    for (uint32_t i = 0; i < feet.GetCount(); ++i) best = std::min(best, feet[i].a.value);
  }
  return best;
}

// Distance to the nearest foot over the whole natural domain. A failed solve and an empty answer
// both become 1e300, so that a caller's comparison with a tolerance fails instead of reading a
// foot that is not there.
double PointToSurface(const GxQmgSurface& surface, const GxVector3d& p) {
  GxSolutionArray feet;
  if (surface.SolvePointDistance(surface.GetNaturalUVDomain(), kGxProblemNearest, p, 1e-12, nullptr, false, feet) !=
          kGxSuccess ||
      feet.GetCount() == 0)
    return 1e300;
  return feet[0].a.value;
}

// A bounded plane through the point across the normal, with its B-spline
// data, in a context so that the adapter can copy it.
std::unique_ptr<GxPlane> MakePlane(const GxVector3d& point, GxVector3d normal) {
  // The normal comes by value, so the caller's vector keeps its length.
  normal.Normalize();
  // The helper axis must not be nearly parallel to the normal, or the cross product would shrink
  // towards zero. For normal (0, 0, 1) the helper is the x axis, x becomes (0, -1, 0) and y
  // becomes (1, 0, 0), and x cross y is the normal again.
  const GxVector3d helper = std::fabs(normal.x) < 0.9 ? GxVector3d{1.0, 0.0, 0.0} : GxVector3d{0.0, 1.0, 0.0};
  GxVector3d x = Cross(helper, normal);
  x.Normalize();
  const GxVector3d y = Cross(normal, x);
  // The extent of -100 to 100 both ways is repeated by the callers that intersect with this plane,
  // and has to stay the same there. It is far larger than the surfaces cut, so the plane's own
  // edges do not end a section.
  std::unique_ptr<GxPlane> plane(new (GxBridgeContext())
                                     GxPlane(point, x, y, 1.0, 1.0, GxExtent2d(-100.0, -100.0, 100.0, 100.0)));
  EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
  return plane;
}

// Owns the curves and deletes them when it goes out of scope, also when an ASSERT leaves the test
// early. Pass it by reference only: a copy would hold the same pointers and delete them a second
// time.
struct Section {
  GxStatus status = 0;
  std::vector<GxCurve*> curves;
  std::vector<double> tolerances;
  ~Section() {
    for (GxCurve* c : curves) delete c;
  }
};

// Intersects the whole surface with a bounded plane at kTolerance. The normal may have any length,
// since MakePlane normalises it. Outputs the tests do not use are passed as null.
void Cut(const GxQmgSurface& surface, const GxVector3d& point, const GxVector3d& normal, Section& out) {
  const std::unique_ptr<GxPlane> plane = MakePlane(point, normal);
  GxTA<GxCurve*> curves;
  GxTA<double> tolerances;
  const uint32_t flags[2] = {0, 0};
  const double tolerance = kTolerance;
  out.status = surface.IntersectSurface(GxBridgeContext(), surface.GetNaturalUVDomain(), *plane,
                                        GxExtent2d(-100.0, -100.0, 100.0, 100.0), flags, &tolerance, nullptr,
                                        &curves, nullptr, nullptr, nullptr, &tolerances);
  // The raw pointers change owner here: from now on the section deletes them. They are moved over
  // whatever the status is, so curves returned with a failure are released too.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) out.curves.push_back(curves[i]);
  for (uint32_t i = 0; i < tolerances.GetCount(); ++i) out.tolerances.push_back(tolerances[i]);
}

// Where the grid lines of the surface cross the plane, found by
// bisection in library parameters.
std::vector<GxVector3d> GridCrossings(const GxQmgSurface& surface, const GxVector3d& point, const GxVector3d& n) {
  // Only changes of side are found, so a grid line that merely touches the plane adds nothing, and
  // neither do two crossings within one step. The result is a set of points that must lie on the
  // section, not a full description of it.
  const GxExtent2d d = surface.GetNaturalUVDomain();
  // Signed distance from the plane, scaled by the length of n. Only its sign is used below. The
  // evaluated point is handed back through p as well.
  const auto side = [&](double u, double v, GxVector3d* p) {
    surface.EvaluatePoint(u, v, p);
    return Dot(*p - point, n);
  };
  std::vector<GxVector3d> out;
  // This gives 25 lines in each direction, both borders included, with 97 samples along each. On a
  // closed surface the first and last line coincide and give the same points twice, which does no
  // harm because each point is only measured against the curves.
  constexpr int kLines = 24, kSteps = 96;
  for (int dir = 0; dir < 2; ++dir)
    for (int i = 0; i <= kLines; ++i) {
      const double fixed = dir == 0 ? d.UMin() + (d.UMax() - d.UMin()) * i / kLines
                                    : d.VMin() + (d.VMax() - d.VMin()) * i / kLines;
      const double lo = dir == 0 ? d.VMin() : d.UMin(), hi = dir == 0 ? d.VMax() : d.UMax();
      // Lets one loop walk both directions: for dir 0 the line keeps u fixed and t runs along v,
      // for dir 1 the roles are exchanged.
      const auto at = [&](double t, GxVector3d* p) { return dir == 0 ? side(fixed, t, p) : side(t, fixed, p); };
      GxVector3d p;
      double t0 = lo, f0 = at(lo, &p);
      for (int k = 1; k <= kSteps; ++k) {
        const double t1 = lo + (hi - lo) * k / kSteps;
        const double f1 = at(t1, &p);
        // Zero counts as the positive side, so a root that falls exactly on a sample is taken
        // once. With values -0.1, 0 and 0.1 the first step is a crossing and the second is not.
        if ((f0 < 0.0) != (f1 < 0.0)) {
          double a = t0, b = t1, fa = f0;
          // Eighty halvings are more than a double can resolve, so the bracket ends at
          // neighbouring values and needs no stopping test.
          for (int it = 0; it < 80; ++it) {
            const double m = 0.5 * (a + b);
            const double fm = at(m, &p);
            // The invariant is that a and b lie on different sides. The end that shares its side
            // with the midpoint is the one replaced, so the root stays between them.
            if ((fm < 0.0) == (fa < 0.0)) {
              a = m;
              fa = fm;
            } else {
              b = m;
            }
          }
          // Called for the point alone: p still holds the last midpoint tried, not the middle of
          // the final bracket.
          at(0.5 * (a + b), &p);
          out.push_back(p);
        }
        // The end of this step starts the next one, which saves a second evaluation of the same
        // sample.
        t0 = t1;
        f0 = f1;
      }
    }
  return out;
}

TEST(GxQmgSurfaceIntersection, PlaneSectionsLieOnBothSurfacesAndMissNoCrossingOfTheGrid) {
  for (const Case& c : Cases()) {
    ASSERT_TRUE(c.surface) << c.name;
    for (const Edit& e : {kEdits[0], kEdits[6]}) {
      const std::string what = std::string(c.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(c.surface, e);
      ASSERT_NE(adapter, nullptr) << what;
      // The cutting plane moves with the adapter's placement.
      GxVector3d point = c.point, normal = c.normal;
      // This is the normal used when the adapter has no placement. With a placement it is computed
      // again below. Unit length is needed because the dot product with it is later read as a
      // distance.
      normal.Normalize();
      if (adapter->HasTransformation()) {
        const GxScaledPlacement& placement = adapter->GetTransformation();
        placement.MapPoint(point, &point);
        // The tip starts from the case's own point, because the local one has been mapped already.
        // Mapping both ends and subtracting drops the translation and leaves the turned direction.
        // The cut and the checks use this same normal, so they agree on the plane even if a
        // placement scaled its axes unequally.
        GxVector3d tip = c.point + c.normal;
        placement.MapPoint(tip, &tip);
        normal = tip - point;
        normal.Normalize();
      }
      // A placement enlarges lengths and errors with them, so the accepted distance grows from
      // 1e-7 to 2e-7.
      const double scale = adapter->HasTransformation() ? 2.0 : 1.0;
      Section section;
      Cut(*adapter, point, normal, section);
      ASSERT_EQ(section.status, kGxSuccess) << what;
      ASSERT_FALSE(section.curves.empty()) << what;
      // Curves and tolerances are parallel lists, so the index k below is valid in both.
      ASSERT_EQ(section.tolerances.size(), section.curves.size()) << what;
      for (size_t k = 0; k < section.curves.size(); ++k) {
        // Compared with zero exactly, not nearly: an exact kind reports that no approximation took
        // place.
        if (c.exact) {
          EXPECT_EQ(section.tolerances[k], 0.0) << what;
        }
        GxExtent1d range;
        section.curves[k]->GetNaturalInterval(&range);
        // Both ends are sampled too, 65 points in all, because a badly trimmed curve goes wrong at
        // its ends first.
        for (int i = 0; i <= 64; ++i) {
          GxVector3d p;
          ASSERT_EQ(section.curves[k]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 64, &p),
                    kGxSuccess)
              << what;
          EXPECT_LT(std::fabs(Dot(p - point, normal)), 10 * scale * kTolerance) << what;
          EXPECT_LT(PointToSurface(*adapter, p), 10 * scale * kTolerance) << what;
        }
      }
      // Every crossing of the grid lies on a curve: no branch and no part
      // of one is missing, and none comes twice (counted below).
      for (const GxVector3d& p : GridCrossings(*adapter, point, normal))
        EXPECT_LT(PointToCurves(section.curves, p), 10 * scale * kTolerance) << what;
      delete adapter;
    }
  }
}

// Counts the curves and measures them. The grid test above cannot see a curve delivered twice,
// since a doubled curve still lies on both surfaces and still covers every crossing.
TEST(GxQmgSurfaceIntersection, PlaneSectionsGiveTheAnalyticCurvesOnce) {
  // Sphere of radius 1.3 met at height 0.5: one circle of radius 1.2; the
  // torus (2, 0.5) met at its equator: two circles, radii 1.5 and 2.5; a
  // cylinder met along its axis: two lines.
  QmgCountedPtr<QmgSurface> sphere, torus, cylinder;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &sphere), 0u);
  ASSERT_EQ(QmgTorus::Create(Upright(), 2.0, 0.5, &torus), 0u);
  ASSERT_EQ(QmgCylinder::Create(Upright(), 1.0, &cylinder), 0u);
  // The bounds give the two lines their ends at z = -1 and 2, which the test checks. The first
  // parameter is the angle in degrees.
  cylinder = Bounded(cylinder, QmgDomain(0.0, -1.0, 360.0, 2.0));
  struct Row {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    GxVector3d point, normal;
    std::vector<double> radii;  // distances of the curves' points from the z axis; empty: lines
    // For the circles this equals the number of radii. One radius is collected for each curve, so
    // once the count has been asserted the index into the expected radii stays in range.
    size_t count;
  };
  const Row rows[] = {
      {"sphere", sphere, {0.0, 0.0, 0.5}, {0.0, 0.0, 1.0}, {1.2}, 1},
      {"torus", torus, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, {1.5, 2.5}, 2},
      {"cylinder", cylinder, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {}, 2},
  };
  for (const Row& r : rows) {
    GxQmgSurface* adapter = MakeAdapter(r.surface, kEdits[0]);
    ASSERT_NE(adapter, nullptr) << r.name;
    Section section;
    Cut(*adapter, r.point, r.normal, section);
    ASSERT_EQ(section.status, kGxSuccess) << r.name;
    ASSERT_EQ(section.curves.size(), r.count) << r.name;
    std::vector<double> found;
    for (GxCurve* c : section.curves) {
      GxExtent1d range;
      c->GetNaturalInterval(&range);
      GxVector3d a, b;
      c->EvaluatePoint(range.m_dMin, &a);
      c->EvaluatePoint(0.5 * (range.m_dMin + range.m_dMax), &b);
      // Either direction of the line is accepted: a start at z = -1 gives -1.5 and a start at z =
      // 2 gives 1.5, and both have the absolute value 1.5.
      if (r.radii.empty()) {
        // A generator at x = +-1, running from z = -1 to 2.
        EXPECT_NEAR(std::fabs(a.x), 1.0, 1e-12) << r.name;
        EXPECT_NEAR(std::fabs(b.x), 1.0, 1e-12) << r.name;
        EXPECT_NEAR(std::fabs(a.z - 0.5), 1.5, 1e-12) << r.name;
      } else {
        const double ra = std::hypot(a.x, a.y), rb = std::hypot(b.x, b.y);
        // Start and middle must be equally far from the z axis, which an off-centre circle or a
        // chord would not manage in general.
        EXPECT_NEAR(ra, rb, 1e-12) << r.name;
        found.push_back(ra);
      }
    }
    // The order in which curves arrive is not part of the contract, so the radii are sorted before
    // they are compared. The expected values are sqrt(1.69 - 0.25) = 1.2 for the sphere and 2 -+
    // 0.5 for the torus.
    std::sort(found.begin(), found.end());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], r.radii[i], 1e-12) << r.name;
    delete adapter;
  }
}

TEST(GxQmgSurfaceIntersection, TangentAndMissingPlanesGiveNoCurveButSuccess) {
  QmgCountedPtr<QmgSurface> sphere, revolution;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &sphere), 0u);
  // Entry 5 is the revolution. Copying the case keeps a counted reference to its surface after the
  // temporary list is destroyed.
  const Case swept = Cases()[5];
  struct Row {
    const char* name;
    QmgCountedPtr<QmgSurface> surface;
    GxVector3d point, normal;
  };
  const Row rows[] = {
      {"plane above the sphere", sphere, {0.0, 0.0, 5.0}, {0.0, 0.0, 1.0}},
      {"plane touching the sphere", sphere, {0.0, 0.0, 1.3}, {0.0, 0.0, 1.0}},
      {"plane beside the revolution", swept.surface, {0.0, 0.0, 3.0}, {0.0, 0.0, 1.0}},
      {"plane touching the revolution", swept.surface, {0.0, 0.0, 0.4}, {0.0, 0.0, 1.0}},
  };
  for (const Row& r : rows) {
    GxQmgSurface* adapter = MakeAdapter(r.surface, kEdits[0]);
    ASSERT_NE(adapter, nullptr) << r.name;
    Section section;
    Cut(*adapter, r.point, r.normal, section);
    EXPECT_EQ(section.status, kGxSuccess) << r.name;
    // A touching plane may leave a curve of no extent at the contact; a
    // curve of any length would be wrong.
    for (GxCurve* c : section.curves) {
      GxExtent1d range;
      c->GetNaturalInterval(&range);
      // For a plane that misses, any curve at all fails here: a point at z = 5 is at least 3.7
      // from the sphere. For the touching plane, being within 1e-6 of both keeps the samples
      // within a few thousandths of the pole.
      for (double f : {0.0, 0.5, 1.0}) {
        GxVector3d p;
        c->EvaluatePoint(range.m_dMin + f * (range.m_dMax - range.m_dMin), &p);
        EXPECT_LT(std::fabs(p.z - r.point.z), 1e-6) << r.name;
        EXPECT_LT(PointToSurface(*adapter, p), 1e-6) << r.name;
      }
    }
    delete adapter;
  }
}

// The same lists go through two failing calls and then a good one. The single curve counted at the
// end therefore also shows that the failures added nothing.
TEST(GxQmgSurfaceIntersection, KernelPlaneSectionReportsBadInputAndLeavesTheListsAlone) {
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &sphere), 0u);
  GxQmgSurface adapter(sphere);
  GxTA<GxCurve*> curves;
  GxTA<GxVector3d> seeds;
  GxTA<uint8_t> flags;
  GxTA<double> tolerances;
  // Starts at a value the call would not give, so that the zero expected below proves it was
  // written even on failure.
  uint32_t notHandled = 7;
  // Built from a point and a normal alone. The direct kernel route is called here, without the
  // bounded plane and B-spline data that MakePlane prepares for the general intersection.
  const GxPlane plane({0.0, 0.0, 0.2}, {0.0, 0.0, 1.0});
  const GxQmKernelBox box = adapter.GetKernelUVBox();
  // A tolerance that is not finite is refused by the kernel section.
  const double nan = std::nan("");
  EXPECT_EQ(adapter.IntersectKernelWithPlane(box, plane, &nan, 0, &notHandled, curves, seeds, flags, nullptr,
                                             &tolerances),
            kGxBadArgument);
  EXPECT_EQ(notHandled, 0u);
  EXPECT_EQ(curves.GetCount(), 0u);
  EXPECT_EQ(tolerances.GetCount(), 0u);
  // No kernel surface.
  GxQmgSurface empty{QmgCountedPtr<QmgSurface>()};
  EXPECT_EQ(empty.IntersectKernelWithPlane(box, plane, nullptr, 0, &notHandled, curves, seeds, flags, nullptr,
                                           nullptr),
            kGxOutOfMemory);
  // A good plane: one exact circle, no seed, its tolerance 0.
  const double tolerance = 1e-9;
  ASSERT_EQ(adapter.IntersectKernelWithPlane(box, plane, &tolerance, 0, &notHandled, curves, seeds, flags, nullptr,
                                             &tolerances),
            kGxSuccess);
  ASSERT_EQ(curves.GetCount(), 1u);
  EXPECT_NE(curves[0], nullptr);
  EXPECT_EQ(seeds.GetCount(), 0u);
  ASSERT_EQ(tolerances.GetCount(), 1u);
  EXPECT_EQ(tolerances[0], 0.0);
  // The caller owns the curves it receives.
  delete curves[0];
}

TEST(GxQmgSurfaceIntersection, SectionOfAPieceOfTheSurfaceKeepsToThatPiece) {
  // The sphere's upper half only (v from 0 to 90 degrees): a plane across
  // the poles meets it in one half circle, not the whole great circle.
  QmgCountedPtr<QmgSurface> sphere;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &sphere), 0u);
  GxQmgSurface* adapter = MakeAdapter(sphere, kEdits[0]);
  ASSERT_NE(adapter, nullptr);
  const GxExtent2d whole = adapter->GetNaturalUVDomain();
  // The middle of the v range is the equator, (-90 + 90) / 2 = 0, so this box covers v from 0 to
  // 90 degrees for every u.
  const GxExtent2d upper(whole.UMin(), 0.5 * (whole.VMin() + whole.VMax()), whole.UMax(), whole.VMax());
  const std::unique_ptr<GxPlane> plane = MakePlane({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  GxTA<GxCurve*> curves;
  const uint32_t flags[2] = {0, 0};
  const double tolerance = kTolerance;
  // Called directly because Cut passes the whole natural domain. The list of curve tolerances is
  // left out as well.
  ASSERT_EQ(adapter->IntersectSurface(GxBridgeContext(), upper, *plane, GxExtent2d(-100.0, -100.0, 100.0, 100.0), flags,
                                      &tolerance, nullptr, &curves, nullptr, nullptr, nullptr, nullptr),
            kGxSuccess);
  // The half circle may come in several pieces, so only an empty answer is refused here.
  ASSERT_FALSE(curves.GetCount() == 0);
  for (uint32_t k = 0; k < curves.GetCount(); ++k) {
    GxExtent1d range;
    curves[k]->GetNaturalInterval(&range);
    for (int i = 0; i <= 16; ++i) {
      GxVector3d p;
      curves[k]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / 16, &p);
      // The small allowance lets the ends sit on the equator. The full circle would go down to z =
      // -1.3 and fail clearly.
      EXPECT_GT(p.z, -kTolerance);
    }
    delete curves[k];
  }
  delete adapter;
}

// --- the callbacks ---------------------------------------------------------

// The library traces and solves globally on evaluation caches: those of
// the process-wide context that the kernel's start makes, made here for
// the test when there is none.
struct LibraryContext {
  // Initialised before the constructor body runs, so it records whether a context existed
  // beforehand. Only a context created by this object is deleted again, which leaves one that
  // others set up in place.
  const bool made = GxGetLibraryContext() == nullptr;
  LibraryContext() { GxCreateLibraryContext(); }
  ~LibraryContext() {
    if (made) GxDeleteLibraryContext();
  }
};

TEST(GxQmgSurfaceIntersection, CurveSurfaceCallbackFindsTheAnalyticPointsAndStretches) {
  QmgCountedPtr<QmgSurface> sphere, plane;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &sphere), 0u);
  ASSERT_EQ(QmgPlane::Create(Upright(), &plane), 0u);
  plane = Bounded(plane, QmgDomain(-2.0, -2.0, 2.0, 2.0));
  QmgCountedPtr<QmgCurve> through, inPlane;
  const QmgInterval span(-3.0, 3.0);
  // Along x through the centre: the sphere at x = -1.3 and 1.3.
  ASSERT_EQ(QmgLine::Create(QmgVector3d(0.0, 0.0, 0.0), QmgVector3d(1.0, 0.0, 0.0), &through, &span), 0u);
  // A segment in the plane at y = 0.5 from x = -3 to 3, in the parameter x.
  const QmgVector3d ends[2] = {QmgVector3d(-3.0, 0.5, 0.0), QmgVector3d(3.0, 0.5, 0.0)};
  const double knots[2] = {-3.0, 3.0};
  const uint32_t multiplicities[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> segment;
  ASSERT_EQ(QmgBSplineCurve::Create(ends, 2, nullptr, knots, multiplicities, 2, 1, 3, 0, &segment), 0u);
  inPlane = QmgCountedPtr<QmgCurve>(segment.Get());
  const double tolerance = 1e-9;

  GxQmIntersectionRecords records;
  ASSERT_EQ(GxQmgSurface::IntersectKernelCurveWithSurface(sphere.Get(), through.Get(), &span, &tolerance, &records),
            0);
  ASSERT_EQ(records.Count(), 2u);
  // Hits may come in either order, so their parameters are collected and sorted before the
  // comparison.
  std::vector<double> at;
  for (uint32_t i = 0; i < records.Count(); ++i) {
    EXPECT_EQ(records[i].m_uiPointCount, 1u);
    EXPECT_LT(records[i].m_dValue, 1e-9);
    at.push_back(records[i].m_first.m_dCurveParameter);
    QmgVector3d p;
    // Ties the two halves of a record together: the sphere's point at the recorded u and v must be
    // the line's point at the recorded parameter. That line starts at the origin with unit
    // direction x, so the parameter is x itself.
    ASSERT_EQ(sphere->Evaluate(QmgVector2d(records[i].m_first.m_dU, records[i].m_first.m_dV), &p), 0u);
    EXPECT_NEAR(p.m_dX, records[i].m_first.m_dCurveParameter, 1e-9);
    EXPECT_NEAR(p.m_dY, 0.0, 1e-9);
    EXPECT_NEAR(p.m_dZ, 0.0, 1e-9);
  }
  std::sort(at.begin(), at.end());
  EXPECT_NEAR(at[0], -1.3, 1e-9);
  EXPECT_NEAR(at[1], 1.3, 1e-9);

  // The line lies in the plane from x = -2 to 2: one stretch by its ends.
  ASSERT_EQ(GxQmgSurface::IntersectKernelCurveWithSurface(plane.Get(), inPlane.Get(), &span, &tolerance, &records),
            0);
  ASSERT_EQ(records.Count(), 1u);
  const GxQmIntersectionRecord& r = records[0];
  EXPECT_EQ(r.m_uiPointCount, 2u);
  // The two ends of the stretch may be recorded in either order.
  const double lo = std::min(r.m_first.m_dCurveParameter, r.m_second.m_dCurveParameter);
  const double hi = std::max(r.m_first.m_dCurveParameter, r.m_second.m_dCurveParameter);
  EXPECT_NEAR(lo, -2.0, 1e-9);
  EXPECT_NEAR(hi, 2.0, 1e-9);
  for (const GxQmIntersectionPoint* e : {&r.m_first, &r.m_second}) {
    // The plane's u and v are x and y here, so along the segment u must follow the curve parameter
    // while v stays at 0.5.
    EXPECT_NEAR(e->m_dU, e->m_dCurveParameter, 1e-9);
    EXPECT_NEAR(e->m_dV, 0.5, 1e-9);
    EXPECT_EQ(e->m_uiFirstFlag, 0u);
    EXPECT_EQ(e->m_aFirstVectors[8].m_dZ, 0.0);
  }

  // A missing argument is a traced status and leaves the records empty.
  EXPECT_EQ(GxQmgSurface::IntersectKernelCurveWithSurface(nullptr, through.Get(), &span, &tolerance, &records),
            static_cast<int32_t>(kGxConvMissingArgument));
  EXPECT_EQ(records.Count(), 0u);
  // Without a place for the records only a non-zero answer is required, not a particular status.
  EXPECT_NE(GxQmgSurface::IntersectKernelCurveWithSurface(sphere.Get(), through.Get(), &span, &tolerance, nullptr),
            0);
}

TEST(GxQmgSurfaceIntersection, SolutionsBecomeRecordsGrowingAsTheKernelsArrays) {
  GxSolutionArray solutions;
  for (int i = 0; i < 56; ++i) {
    // Each field gets its own multiple of i, so exchanged fields would show. For i = 5 the value
    // is 2.5, the curve parameter 5, u 10 and v 15.
    GxSolution s = GxCurveSurfacePoint(0.5 * i, i, 2.0 * i, 3.0 * i);
    // One solution becomes a range. Its second end, 10, 20 and 30, must arrive as the curve
    // parameter, u and v of the record's second point, while its neighbours stay single points.
    if (i == 3) {
      s.kind = kGxSolutionRange;
      s.b.t1 = 10.0;
      s.b.t2 = 20.0;
      s.b.extra[0] = 30.0;
    }
    solutions.Add(s);
  }
  GxQmIntersectionRecords records;
  GxQmgSurface::ConvertSolutions(solutions, records);
  ASSERT_EQ(records.Count(), 56u);
  EXPECT_EQ(records[5].m_dValue, 2.5);
  EXPECT_EQ(records[5].m_uiPointCount, 1u);
  EXPECT_EQ(records[5].m_first.m_dCurveParameter, 5.0);
  EXPECT_EQ(records[5].m_first.m_dU, 10.0);
  EXPECT_EQ(records[5].m_first.m_dV, 15.0);
  EXPECT_EQ(records[3].m_uiPointCount, 2u);
  EXPECT_EQ(records[3].m_second.m_dCurveParameter, 10.0);
  EXPECT_EQ(records[3].m_second.m_dU, 20.0);
  EXPECT_EQ(records[3].m_second.m_dV, 30.0);

  // Appended one by one, records grow the capacity by the kernel's rule.
  GxQmIntersectionRecords grown;
  std::vector<uint32_t> capacities;
  for (int i = 0; i < 61; ++i) {
    grown.Append(GxQmIntersectionRecord{});
    // Notes each new capacity once. The expected list grows by 5 up to 60 and then by 6, which
    // fits a step of one tenth with a minimum of 5. The 61st record is the one that forces the
    // step to 66.
    if (capacities.empty() || capacities.back() != grown.m_uiCapacity) capacities.push_back(grown.m_uiCapacity);
  }
  const std::vector<uint32_t> expected = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 66};
  EXPECT_EQ(capacities, expected);
}

TEST(GxQmgSurfaceIntersection, SurfaceSurfaceCallbackHandsBackKernelCurvesOnBoth) {
  // A cylinder of radius 1 (z from -1 to 2) and a sphere of radius 1.3
  // about the origin meet in the circles of radius 1 at z = +-sqrt(0.69).
  const LibraryContext library;
  // Both in their exact B-spline forms, which the library copies.
  QmgCountedPtr<QmgSurface> analytic;
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  ASSERT_EQ(QmgCylinder::Create(Upright(), 1.0, &analytic), 0u);
  analytic = Bounded(analytic, QmgDomain(0.0, -1.0, 360.0, 2.0));
  ASSERT_EQ(analytic->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  // Takes its own reference, so the B-spline cylinder survives when the same variable receives the
  // sphere below.
  const QmgCountedPtr<QmgSurface> cylinder(nurbs.Get());
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &analytic), 0u);
  ASSERT_EQ(analytic->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  const QmgCountedPtr<QmgSurface> sphere(nurbs.Get());
  const QmgDomain da = cylinder->GetDomain(), db = sphere->GetDomain();
  const uint8_t options[2] = {1, 1};
  const double tolerance = 1e-7;
  for (const bool withTolerances : {false, true}) {
    QmgArray<QmgCurve*> curves;
    QmgArray<double> tolerances;
    ASSERT_EQ(GxQmgSurface::IntersectKernelSurfaces(cylinder.Get(), &da, sphere.Get(), &db, options, &tolerance, 0,
                                                    &curves, withTolerances ? &tolerances : nullptr),
              0);
    // More than two curves are allowed, because a circle may arrive in pieces. The flags above and
    // below then make sure that both circles are present, which the count alone would not show.
    ASSERT_GE(curves.Count(), 2u);
    EXPECT_EQ(tolerances.Count(), withTolerances ? curves.Count() : 0u);
    bool above = false, below = false;
    for (uint32_t i = 0; i < curves.Count(); ++i) {
      ASSERT_NE(curves[i], nullptr);
      const QmgInterval range = curves[i]->GetInterval();
      for (int k = 0; k <= 20; ++k) {
        QmgVector3d p;
        ASSERT_EQ(curves[i]->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * k / 20, &p), 0u);
        EXPECT_NEAR(std::hypot(p.m_dX, p.m_dY), 1.0, 1e-6);
        // Follows from x^2 + y^2 = 1 on the cylinder: z^2 = 1.69 - 1 = 0.69, so z is about
        // +-0.831.
        EXPECT_NEAR(std::fabs(p.m_dZ), std::sqrt(0.69), 1e-6);
        (p.m_dZ > 0.0 ? above : below) = true;
      }
      // The array holds plain pointers, each with a reference handed to the caller, so every curve
      // has to be released by hand.
      QmgCountedObject::Release(curves[i]);
    }
    EXPECT_TRUE(above && below);
  }
  QmgArray<QmgCurve*> curves;
  EXPECT_EQ(GxQmgSurface::IntersectKernelSurfaces(nullptr, &da, sphere.Get(), &db, options, &tolerance, 0, &curves,
                                                  nullptr),
            static_cast<int32_t>(kGxConvMissingArgument));
  EXPECT_EQ(curves.Count(), 0u);
}

TEST(GxQmgSurfaceIntersection, InterruptedCallbacksAnswer300AndLeaveNoRecords) {
  const LibraryContext library;
  QmgCountedPtr<QmgSurface> analytic;
  QmgCountedPtr<QmgBSplineSurface> nurbs;
  ASSERT_EQ(QmgSphere::Create(Upright(), 1.3, &analytic), 0u);
  ASSERT_EQ(analytic->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  const QmgCountedPtr<QmgSurface> sphere(nurbs.Get());
  ASSERT_EQ(QmgCylinder::Create(Upright(), 1.0, &analytic), 0u);
  analytic = Bounded(analytic, QmgDomain(0.0, -1.0, 360.0, 2.0));
  ASSERT_EQ(analytic->ConvertToNurbs(nullptr, nullptr, &nurbs), 0u);
  const QmgCountedPtr<QmgSurface> cylinder(nurbs.Get());
  // The segment runs beside the centre at y = 0.1 and z = 0.2. It meets the sphere at x =
  // +-sqrt(1.69 - 0.05), about +-1.28, which are the two records expected once the stop is lifted.
  const QmgVector3d ends[2] = {QmgVector3d(-3.0, 0.1, 0.2), QmgVector3d(3.0, 0.1, 0.2)};
  const double knots[2] = {-3.0, 3.0};
  const uint32_t multiplicities[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> segment;
  ASSERT_EQ(QmgBSplineCurve::Create(ends, 2, nullptr, knots, multiplicities, 2, 1, 3, 0, &segment), 0u);
  const QmgInterval span(-3.0, 3.0);
  const double tolerance = 1e-9;
  const QmgDomain da = cylinder->GetDomain(), db = sphere->GetDomain();
  const uint8_t options[2] = {1, 1};

  // The library is given the address of this local, so the flag must be taken back before the test
  // returns.
  uint32_t stop = 1;
  GxSetInterruptFlag(&stop);
  GxQmIntersectionRecords records;
  // One record is put in beforehand, so that a count of zero afterwards shows the interrupted call
  // emptied the list.
  records.Append(GxQmIntersectionRecord{});
  const int32_t curveAnswer =
      GxQmgSurface::IntersectKernelCurveWithSurface(sphere.Get(), segment.Get(), &span, &tolerance, &records);
  QmgArray<QmgCurve*> curves;
  const int32_t surfaceAnswer = GxQmgSurface::IntersectKernelSurfaces(cylinder.Get(), &da, sphere.Get(), &db, options,
                                                                      &tolerance, 0, &curves, nullptr);
  // Cleared before anything is checked, and nothing between setting and clearing can leave the
  // test early. Otherwise later tests would run with a pointer to a variable that no longer
  // exists.
  GxSetInterruptFlag(nullptr);
  EXPECT_EQ(curveAnswer, 300);
  EXPECT_EQ(records.Count(), 0u);
  EXPECT_EQ(surfaceAnswer, 300);
  EXPECT_EQ(curves.Count(), 0u);
  // Without the stop both run.
  EXPECT_EQ(GxQmgSurface::IntersectKernelCurveWithSurface(sphere.Get(), segment.Get(), &span, &tolerance, &records),
            0);
  EXPECT_EQ(records.Count(), 2u);
}

// --- B-spline conversion ---------------------------------------------------

TEST(GxQmgSurfaceIntersection, ConversionToBSplineFollowsTheAdapterWithinTheTolerance) {
  for (const Case& c : Cases()) {
    for (const Edit& e : {kEdits[0], kEdits[6]}) {
      const std::string what = std::string(c.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(c.surface, e);
      ASSERT_NE(adapter, nullptr) << what;
      GxQmApproximationParams options;
      options.m_dTolerance = 1e-4;
      GxBSplineSurface* bspline = nullptr;
      // A negative start value shows that the call writes the error, since a real error is at
      // least zero.
      double error = -1.0;
      ASSERT_EQ(adapter->ConvertToBSpline(GxBridgeContext(), nullptr, options, &bspline, &error), kGxSuccess)
          << what;
      ASSERT_NE(bspline, nullptr) << what;
      EXPECT_GE(error, 0.0) << what;
      EXPECT_LE(error, 1e-4) << what;
      // The surfaces' B-spline form asks the adapter for the same conversion;
      // without its parameters it has nothing to ask.
      const GxSurface& asSurface = *adapter;
      GxBSplineSurface* form = nullptr;
      // Starts as some non-null pointer, so that the null expected below proves it was written. It
      // is not used as an adapter.
      void* auxiliary = adapter;
      ASSERT_EQ(asSurface.ApproximateByBSpline(GxBridgeContext(), nullptr, &options, &form, &auxiliary), kGxSuccess)
          << what;
      ASSERT_NE(form, nullptr) << what;
      EXPECT_EQ(auxiliary, nullptr) << what;
      // Only a second name for the same surface. The refused call must set it to null without
      // deleting what it pointed at, as bspline is still evaluated below.
      GxBSplineSurface* none = bspline;
      EXPECT_EQ(asSurface.ApproximateByBSpline(GxBridgeContext(), nullptr, nullptr, &none), kGxBadArgument) << what;
      EXPECT_EQ(none, nullptr) << what;
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      for (const double fu : {0.1, 0.45, 0.9})
        for (const double fv : {0.2, 0.7}) {
          const double u = d.UMin() + fu * (d.UMax() - d.UMin()), v = d.VMin() + fv * (d.VMax() - d.VMin());
          GxVector3d p, q, r;
          ASSERT_EQ(adapter->EvaluatePoint(u, v, &p), kGxSuccess) << what;
          ASSERT_EQ(bspline->EvaluatePoint(u, v, &q), kGxSuccess) << what;
          ASSERT_EQ(form->EvaluatePoint(u, v, &r), kGxSuccess) << what;
          // Both ways must run the identical conversion, so the points are required to agree
          // exactly and not just within a tolerance.
          EXPECT_EQ((q - r).Length(), 0.0) << what;
          // The shape within the tolerance and the parameters close to the
          // adapter's (the fit runs with the kernel parameters).
          EXPECT_LT(PointToSurface(*adapter, q), 2e-4) << what;
          // Much looser than the check of shape: a point may slide along the surface at equal
          // parameters even where the surface itself is met closely.
          EXPECT_LT((p - q).Length(), 1e-2) << what;
        }
      delete form;
      delete bspline;
      delete adapter;
    }
  }
}

// Lines through points of each kind under every map and placement edit:
// the adapter's line hits (the closed form on cylinders and spheres) are
// points of both the line and the surface inside the extent, one of them
// the point the line was drawn through, the same hits the general solve
// finds, and the first hit the nearest of them.
TEST(GxQmgSurfaceIntersection, LineHitsAgreeWithTheGeneralSolveUnderEveryMapAndPlacement) {
  const double fractions[][2] = {{0.3, 0.4}, {0.8, 0.65}, {0.55, 0.2}};
  // Added to the unit normal so that the lines do not run squarely into the surface, which would
  // be the easiest case.
  const GxVector3d slants[] = {{0.3, -0.2, 0.1}, {-0.5, 0.4, 0.7}};
  for (const Kernel& k : KernelSurfaces()) {
    for (const Edit& e : kEdits) {
      const std::string what = std::string(k.name) + ", " + e.name;
      GxQmgSurface* adapter = MakeAdapter(k.surface, e);
      ASSERT_NE(adapter, nullptr) << what;
      const GxExtent2d d = adapter->GetNaturalUVDomain();
      for (const auto& f : fractions) {
        for (const GxVector3d& slant : slants) {
          const double u = d.UMin() + f[0] * (d.UMax() - d.UMin()), v = d.VMin() + f[1] * (d.VMax() - d.VMin());
          GxVector3d on, derivatives[4];
          ASSERT_EQ(adapter->EvaluatePoint(u, v, &on), kGxSuccess) << what;
          ASSERT_EQ(adapter->EvaluateDerivatives(u, v, 1, 1, 1, 1, 0, derivatives), kGxSuccess) << what;
          // Index 2 holds the u partial and index 1 the v partial. Normalising must succeed, so
          // the chosen points have to be regular ones.
          GxVector3d normal = Cross(derivatives[2], derivatives[1]);
          ASSERT_EQ(normal.Normalize(), kGxSuccess) << what;
          const GxVector3d direction = normal + slant;
          // Three directions back from the surface point, so the line reaches it at parameter 3
          // whatever the length of the direction. The check for that hit relies on this.
          const GxVector3d start = on - 3.0 * direction;
          GxSolutionArray hits, general, first;
          ASSERT_EQ(adapter->IntersectLine(start, direction, nullptr, false, d, 1e-9, hits), kGxSuccess) << what;
          // The qualified name skips the adapter's override and runs the general solve of the base
          // class, which gives an independent answer for the same line.
          ASSERT_EQ(adapter->GxQmSurface::IntersectLine(start, direction, nullptr, false, d, 1e-9, general),
                    kGxSuccess)
              << what;
          ASSERT_EQ(adapter->IntersectLine(start, direction, nullptr, true, d, 1e-9, first), kGxSuccess) << what;
          bool through = false;
          double nearest = 1e300;
          for (uint32_t i = 0; i < hits.GetCount(); ++i) {
            const GxSolution& h = hits[i];
            ASSERT_EQ(h.kind, kGxSolutionPoint) << what;
            GxVector3d at;
            // In a hit, t1 is the line parameter and t2 and extra[0] are the surface's u and v.
            ASSERT_EQ(adapter->EvaluatePoint(h.a.t2, h.a.extra[0], &at), kGxSuccess) << what;
            EXPECT_NEAR((at - (start + h.a.t1 * direction)).Length(), 0.0, 1e-7) << what;
            EXPECT_GE(h.a.t2, d.UMin() - 1e-9) << what;
            EXPECT_LE(h.a.t2, d.UMax() + 1e-9) << what;
            through = through || std::fabs(h.a.t1 - 3.0) < 1e-7;
            nearest = std::min(nearest, h.a.t1);
            bool matched = false;
            for (uint32_t j = 0; j < general.GetCount(); ++j)
              matched = matched || std::fabs(general[j].a.t1 - h.a.t1) < 1e-6;
            EXPECT_TRUE(matched) << what << ": t " << h.a.t1;
          }
          EXPECT_TRUE(through) << what;
          // Each hit has a partner in the general answer, and equal counts rule out that the
          // general solve found another one.
          EXPECT_EQ(hits.GetCount(), general.GetCount()) << what;
          ASSERT_EQ(first.GetCount(), 1u) << what;
          EXPECT_NEAR(first[0].a.t1, nearest, 1e-9) << what;
        }
      }
      delete adapter;
    }
  }
}

}  // namespace
