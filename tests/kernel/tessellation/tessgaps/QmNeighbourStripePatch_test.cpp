// Neighbour stripe patching: a seam point inserted by one face along a
// shared edge goes into the other face's stripe between the right pair of
// points, once.
#include <gtest/gtest.h>

#include "ClosedSurfaceTestSupport.h"
#include "tessellation/tessgaps/QmNeighbourStripePatch.h"

namespace {
using closedtest::Indexes;
using closedtest::MakeStripe;

// Pool points on the cylinder: A at u 350, B at u 10 (both v 5), the new
// point N at the seam, C near A (within the tolerance), D elsewhere.
struct PatchFixture {
  QmgCountedPtr<QmgSurface> surface = closedtest::Cylinder();
  QmCstPtr<QmPoolOfPoints> pool{new QmPoolOfPoints};
  uint32_t a, b, n, c, d;
  PatchFixture() {
    a = Add({350, 5});
    b = Add({10, 5});
    n = Add({0, 5});
    QmgVector3d pa;
    surface->Evaluate(QmgVector2d(350, 5), &pa);
    c = pool->AddPoint(QmgVector3d(pa.m_dX + 1e-5, pa.m_dY, pa.m_dZ));
    d = Add({180, 5});
  }
  uint32_t Add(const QmgVector2d& uv) {
    QmgVector3d p;
    surface->Evaluate(uv, &p);
    return pool->AddPoint(p);
  }
};

TEST(QmNeighbourStripePatch, TheNewPointGoesBetweenItsNeighboursOnce) {
  PatchFixture f;
  const QmgVector2d uvA(350, 5), uvB(370, 5), uvD(200, 5);
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, QmgVector2d>> entries;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"A then B", {{f.d, uvD}, {f.a, uvA}, {f.b, uvB}}, {f.d, f.a, f.n, f.b}},
      {"B then A", {{f.b, uvB}, {f.a, uvA}, {f.d, uvD}}, {f.b, f.n, f.a, f.d}},
      {"end near A", {{f.c, uvA}, {f.b, uvB}, {f.d, uvD}}, {f.c, f.n, f.b, f.d}},
      {"no neighbours", {{f.d, uvD}, {f.a, uvA}}, {f.d, f.a}},
      {"one entry", {{f.a, uvA}}, {f.a}},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmStripe> s = MakeStripe(c.entries);
    InsertPointIntoStripe(f.n, f.a, f.b, *s, *f.pool, 1e-8, *f.surface);
    EXPECT_EQ(Indexes(*s), c.expected) << c.name;
    // A second call finds the pair no longer adjacent.
    InsertPointIntoStripe(f.n, f.a, f.b, *s, *f.pool, 1e-8, *f.surface);
    EXPECT_EQ(Indexes(*s), c.expected) << c.name;
  }
}

TEST(QmNeighbourStripePatch, TheInsertedUVStaysOnTheSheetOfItsNeighbours) {
  // The neighbours carry u 350 and 370 (one sheet past the seam): the new
  // point gets u 360, not 0.
  PatchFixture f;
  QmCstPtr<QmStripe> s = MakeStripe({{f.a, {350, 5}}, {f.b, {370, 5}}});
  InsertPointIntoStripe(f.n, f.a, f.b, *s, *f.pool, 1e-8, *f.surface);
  ASSERT_EQ(StripeEntryCount(*s), 3u);
  EXPECT_NEAR(StripeUVAt(*s, 1).m_dX, 360.0, 1e-6);
  EXPECT_NEAR(StripeUVAt(*s, 1).m_dY, 5.0, 1e-6);
}
}  // namespace
