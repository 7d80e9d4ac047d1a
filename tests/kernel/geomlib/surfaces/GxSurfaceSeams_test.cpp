// Seams over the natural domain: a cylinder and a cone are closed around
// their axis only, a torus both ways, open patches and a sphere's poles
// (boundary lines collapsed to one point) not at all.
#include <gtest/gtest.h>

#include "GxTestSurfaceShapes.h"
#include "../solvers/GxTestTracerShapes.h"

TEST(GxSurfaceSeams, ASeamIsWhereBothBoundaryLinesAreOneLineOfTheSurface) {
  GxContext context(0, 0, 0, 0);
  struct Case {
    const char* name;
    GxSurface* surface;
    uint32_t seamU, seamV;
  };
  const Case cases[] = {
      {"cylinder", gxsurf::MakeCylinder(&context, 1.0, 2.0), 1, 0},
      {"cone", gxsurf::MakeCone(&context, 1.0, 2.0), 1, 0},
      {"torus of revolution", gxtrace::MakeTorus(&context, 2.0, 0.5), 1, 1},
      {"sphere, its poles collapsed", gxtrace::MakeSphere(&context, {0, 0, 0}, 1.0), 1, 0},
      {"rectangle", gxsurf::MakeRectangle(&context), 0, 0},
      {"bicubic wave", gxsurf::MakeWave(&context), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.surface, nullptr);
    const GxExtent2d domain = c.surface->GetNaturalUVDomain();
    EXPECT_EQ(c.surface->HasSeamInDirection(domain, 0, nullptr), c.seamU);
    EXPECT_EQ(c.surface->HasSeamInDirection(domain, 1, nullptr), c.seamV);
    EXPECT_EQ(c.surface->HasSeamInDirection(domain, 2, nullptr), 0u);
    // Half way round there is no seam.
    const GxExtent2d half(domain.UMin(), domain.VMin(), 0.5 * (domain.UMin() + domain.UMax()),
                          0.5 * (domain.VMin() + domain.VMax()));
    EXPECT_EQ(c.surface->HasSeamInDirection(half, 0, nullptr), 0u);
    EXPECT_EQ(c.surface->HasSeamInDirection(half, 1, nullptr), 0u);
  }
  for (const Case& c : cases) delete c.surface;
}
