#include "tessellation/QmSurfaceClosureTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"

namespace {

struct Surfaces {
  QmgCountedPtr<QmgSurface> cylinder, plane;
  Surfaces() {
    EXPECT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
    EXPECT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
    EXPECT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
    EXPECT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  }
};

// Each surface answers its own closure and size, in and out of a table,
// whether the table holds it or not.
TEST(QmSurfaceClosureTable, AnswersAsTheSurface) {
  Surfaces s;
  const struct {
    bool install, addCylinder, addPlane;
  } cases[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.install << c.addCylinder << c.addPlane);
    std::optional<QmSurfaceClosureTable> table;
    if (c.install) table.emplace();
    if (c.addCylinder) table->Add(s.cylinder.Get());
    if (c.addPlane) table->Add(s.plane.Get());
    if (table) table->Add(nullptr);
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_TRUE(QmSurfaceClosureTable::IsClosed(*s.cylinder, true));
      EXPECT_FALSE(QmSurfaceClosureTable::IsClosed(*s.cylinder, false));
      EXPECT_FALSE(QmSurfaceClosureTable::IsClosed(*s.plane, true));
      EXPECT_FALSE(QmSurfaceClosureTable::IsClosed(*s.plane, false));
      EXPECT_EQ(QmSurfaceClosureTable::CharacteristicSize(*s.cylinder), s.cylinder->GetCharacteristicSize());
      EXPECT_EQ(QmSurfaceClosureTable::CharacteristicSize(*s.plane), s.plane->GetCharacteristicSize());
    }
  }
}

// The table answers each direction's closure as the surface does, whether
// the size was asked before or not: periodic directions over their period
// or short of it, unbounded surfaces, and bounded directions that are not
// periodic, closed (the B-spline form of a whole cylinder) or open.
TEST(QmSurfaceClosureTable, ClosureOfEveryKindOfDirection) {
  QmgCountedPtr<QmgSurface> cylinder, half, endless, plane, endlessPlane;
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &half), 0u);
  ASSERT_EQ(half->SetDomain(QmgDomain(0.0, 0.0, 180.0, 2.0)), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &endless), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &endlessPlane), 0u);
  QmgCountedPtr<QmgBSplineSurface> tube, halfTube;
  ASSERT_EQ(cylinder->ConvertToNurbs(nullptr, nullptr, &tube), 0u);
  ASSERT_EQ(half->ConvertToNurbs(nullptr, nullptr, &halfTube), 0u);
  // The B-spline tube closes in a direction that is not periodic: the
  // table must test it within the surface's size.
  bool tubeClosedUnperiodic = false;
  for (const bool u : {true, false})
    tubeClosedUnperiodic |= !tube->IsPeriodicInDirection(u) && tube->IsClosedInDirection(u);
  ASSERT_TRUE(tubeClosedUnperiodic);
  const struct {
    const char* name;
    const QmgSurface* surface;
  } cases[] = {{"cylinder", cylinder.Get()}, {"half cylinder", half.Get()},   {"endless cylinder", endless.Get()},
               {"plane", plane.Get()},       {"endless plane", endlessPlane.Get()}, {"tube", tube.Get()},
               {"half tube", halfTube.Get()}};
  for (const auto& c : cases) {
    for (const bool sizeFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (sizeFirst ? ", size asked first" : ""));
      QmSurfaceClosureTable table;
      table.Add(c.surface);
      if (sizeFirst) {
        EXPECT_EQ(QmSurfaceClosureTable::CharacteristicSize(*c.surface), c.surface->GetCharacteristicSize());
      }
      for (int twice = 0; twice < 2; ++twice) {
        for (const bool u : {true, false}) {
          EXPECT_EQ(QmSurfaceClosureTable::IsClosed(*c.surface, u), c.surface->IsClosedInDirection(u)) << u;
        }
      }
      EXPECT_EQ(QmSurfaceClosureTable::CharacteristicSize(*c.surface), c.surface->GetCharacteristicSize());
    }
  }
  EXPECT_TRUE(cylinder->IsClosedInDirection(true));
  EXPECT_FALSE(half->IsClosedInDirection(true));
  EXPECT_TRUE(endless->IsClosedInDirection(true));
  EXPECT_FALSE(endless->IsClosedInDirection(false));
  EXPECT_FALSE(endlessPlane->IsClosedInDirection(true) || endlessPlane->IsClosedInDirection(false));
}

// The table answers IsClosedWithin as the surface does for any order of
// tolerances, its closure questions among them: an open cone whose sides
// lie farther apart along its length (a tolerance passes the first gaps
// and fails a later one, so a question measures more gaps than the ones
// before it), a periodic direction over its period, a B-spline tube closed
// without a period, and an unbounded plane.
TEST(QmSurfaceClosureTable, ClosedWithinAsTheSurfaceForAnyTolerances) {
  QmgCountedPtr<QmgSurface> cone, cylinder, endlessPlane;
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 30.0, &cone), 0u);
  ASSERT_EQ(cone->SetDomain(QmgDomain(0.0, 0.0, 350.0, 4.0)), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &endlessPlane), 0u);
  QmgCountedPtr<QmgBSplineSurface> tube;
  ASSERT_EQ(cylinder->ConvertToNurbs(nullptr, nullptr, &tube), 0u);
  // The cone's gaps across u, first and last: tolerances below, between
  // and above them.
  double first = 0.0, last = 0.0;
  ASSERT_EQ(cone->ClosureBeforeSamples(true), -1);
  ASSERT_TRUE(cone->ClosureSampleGap(true, 0, &first));
  ASSERT_TRUE(cone->ClosureSampleGap(true, QmgSurface::kClosureSamples, &last));
  ASSERT_GT(last, 2.0 * first);
  const double between = 0.5 * (first + last);
  const std::vector<double> orders[] = {{0.5 * first, between, 2.0 * last, first, last, 0.0},
                                        {2.0 * last, 0.5 * first, between},
                                        {between, between, last, 0.5 * first}};
  const struct {
    const char* name;
    const QmgSurface* surface;
  } cases[] = {{"cone", cone.Get()}, {"cylinder", cylinder.Get()}, {"tube", tube.Get()}, {"endless plane", endlessPlane.Get()}};
  for (const auto& c : cases)
    for (const std::vector<double>& tolerances : orders)
      for (const bool closureFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << tolerances.size() << " tolerances"
                                        << (closureFirst ? ", closure asked first" : ""));
        QmSurfaceClosureTable table;
        table.Add(c.surface);
        for (const bool u : {true, false}) {
          if (closureFirst) {
            EXPECT_EQ(QmSurfaceClosureTable::IsClosed(*c.surface, u), c.surface->IsClosedInDirection(u));
          }
          for (const double tolerance : tolerances)
            EXPECT_EQ(QmSurfaceClosureTable::IsClosedWithin(*c.surface, u, tolerance),
                      c.surface->IsClosedWithin(u, tolerance))
                << u << " " << tolerance;
          EXPECT_EQ(QmSurfaceClosureTable::IsClosed(*c.surface, u), c.surface->IsClosedInDirection(u));
        }
      }
  // The cone's answers do change with the tolerance.
  EXPECT_FALSE(cone->IsClosedWithin(true, between));
  EXPECT_TRUE(cone->IsClosedWithin(true, 2.0 * last));
}

// An inner table answers for its own surfaces only and puts the outer one
// back; once no table is installed, a changed surface answers anew.
TEST(QmSurfaceClosureTable, InnerTableAndLeavingTheScope) {
  Surfaces s;
  {
    QmSurfaceClosureTable outer;
    outer.Add(s.cylinder.Get());
    EXPECT_TRUE(QmSurfaceClosureTable::IsClosed(*s.cylinder, true));
    {
      QmSurfaceClosureTable inner;
      inner.Add(s.plane.Get());
      // Not held by the inner table: the surface itself answers.
      ASSERT_EQ(s.cylinder->SetDomain(QmgDomain(0.0, 0.0, 180.0, 2.0)), 0u);
      EXPECT_FALSE(QmSurfaceClosureTable::IsClosed(*s.cylinder, true));
      ASSERT_EQ(s.cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 2.0)), 0u);
    }
    EXPECT_TRUE(QmSurfaceClosureTable::IsClosed(*s.cylinder, true));
  }
  ASSERT_EQ(s.cylinder->SetDomain(QmgDomain(0.0, 0.0, 180.0, 2.0)), 0u);
  EXPECT_FALSE(QmSurfaceClosureTable::IsClosed(*s.cylinder, true));
  const double before = QmSurfaceClosureTable::CharacteristicSize(*s.plane);
  ASSERT_EQ(s.plane->SetDomain(QmgDomain(0.0, 0.0, 10.0, 10.0)), 0u);
  EXPECT_GT(QmSurfaceClosureTable::CharacteristicSize(*s.plane), 5.0 * before);
}

}  // namespace
