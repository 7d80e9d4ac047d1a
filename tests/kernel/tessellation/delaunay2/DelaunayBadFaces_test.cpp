// Faces with bad boundaries on open and closed surfaces, each run through
// the face entry between runs of a good face: every bad face gets a status,
// none breaks the host or the faces after it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "DelaunayFaceOnSurface.h"

namespace {

using delaunaytest::Face;
using delaunaytest::Polygon;

// The surface is borrowed: the counted pointers in the test must outlive the list of cases.
struct BadCase {
  std::string name;
  const QmgSurface* surface;
  std::vector<Polygon> loops;
};

// A good square is meshed once for reference, then again after each bad face. Every Face has its
// own pool and record, so a changed result would come from something kept between runs.
TEST(DelaunayBadFaces, EveryBadFaceGetsAStatusAndTheNextFaceStillMeshes) {
  QmgCountedPtr<QmgSurface> plane, cylinder, sphere;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(QmgCylinder::Create(QmgAxis2Placement(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  const QmgDomain cd = cylinder->GetDomain();
  // With v cut to [0, 2], the loop reaching from -1 to 3 leaves the domain at both ends, while
  // loops at v = 0 and v = 2 lie exactly on its edges.
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(cd.m_min.m_dX, 0.0, cd.m_max.m_dX, 2.0)), 0u);
  const double u0 = cd.m_min.m_dX, u1 = cd.m_max.m_dX, du = u1 - u0;
  const QmgDomain sd = sphere->GetDomain();
  const double s0 = sd.m_min.m_dX, s1 = sd.m_max.m_dX, sv0 = sd.m_min.m_dY, sv1 = sd.m_max.m_dY;
  // One such corner spoils both sides that meet there: 0 times NaN is NaN too, so even the sample
  // at k = 0 has no finite u. Face then skips the evaluation and puts (u, v, 0) in the pool.
  const double nan = std::nan("");
  const std::vector<BadCase> cases = {
      {"no loop", plane.Get(), {}},
      {"one point", plane.Get(), {{{1, 1}, {1, 1}, {1, 1}}}},
      {"crossing loops", plane.Get(), {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{1, -1}, {2, -1}, {2, 4}, {1, 4}}}},
      {"touching loops", plane.Get(), {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{2, 0}, {4, 0}, {4, 2}, {2, 2}}}},
      {"self-crossing", plane.Get(), {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
      {"not a number", plane.Get(), {{{0, 0}, {1, 0}, {nan, 1}}}},
      {"leaves the domain in u", cylinder.Get(), {{{u1 - du / 8, 0.5}, {u1 + du / 8, 0.5}, {u1 + du / 8, 1.5},
                                                   {u1 - du / 8, 1.5}}}},
      {"leaves the domain in v", cylinder.Get(), {{{u0 + du / 4, -1}, {u0 + du / 2, -1}, {u0 + du / 2, 3},
                                                   {u0 + du / 4, 3}}}},
      {"runs along both seams", cylinder.Get(), {{{u0, 0}, {u1, 0}, {u1, 2}, {u0, 2}}}},
      {"around the seam", cylinder.Get(), {{{u0 - du / 8, 0.5}, {u0 + du / 8, 0.5}, {u0 + du / 8, 1.5},
                                            {u0 - du / 8, 1.5}}}},
      {"two circles without seam", cylinder.Get(), {{{u0, 0}, {u1, 0}}, {{u1, 2}, {u0, 2}}}},
      {"pole on the domain's edge", sphere.Get(), {{{s0, sv1}, {s0, 0}, {s1, 0}, {s1, sv1}}}},
      {"both poles and the seam", sphere.Get(), {{{s0, sv0}, {s1, sv0}, {s1, sv1}, {s0, sv1}}}},
      {"a loop on the pole row", sphere.Get(), {{{s0, sv1}, {(s0 + s1) / 2, sv1}, {s1, sv1}}}},
  };
  const Polygon square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  Face reference(*plane, {square});
  ASSERT_EQ(reference.Mesh(*plane), 0);
  ASSERT_NEAR(reference.Area(), 16.0, 1e-4);
  // Taken from the run before any bad face, so the test needs no fixed count.
  const uint32_t triangles = reference.record->m_aTriangles.GetCount();
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Face bad(*c.surface, c.loops);
    const int status = bad.Mesh(*c.surface);
    // Either answer will do, meshed or refused; what matters is that the call returns one of the
    // two.
    EXPECT_TRUE(status == 0 || status == -1) << status;
    // Area gives -1 for a corner outside the pool, and a NaN area fails the comparison as well. A
    // refused face without triangles passes with 0.
    EXPECT_GE(bad.Area(), 0.0);
    // The run after it starts clean: the good face meshes as before.
    Face good(*plane, {square});
    ASSERT_EQ(good.Mesh(*plane), 0);
    // The area alone would not show a different split of the same square, since any full cover of
    // it sums to 16.
    EXPECT_EQ(good.record->m_aTriangles.GetCount(), triangles);
    EXPECT_NEAR(good.Area(), 16.0, 1e-4);
  }
}

}  // namespace
