// The interior pass of the body driver (flag 0x4) over the sample bodies:
// every interior point lies on its face's surface, and no interior point
// repeats another of the same face.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "QmSampleBodies.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// Each face's interior is walked from wire sets to stripes to points, comparing every stored
// position with the surface evaluated at its stored parameters.
TEST(InteriorOfSampleBodies, InteriorPointsLieOnTheSurfaceOnceEach) {
  // The labels also steer the last check, which compares them with "sphere" and "torus", so
  // renaming one of these changes what is expected of that body.
  const std::pair<const char*, QmBrepData* (*)()> bodies[] = {
      {"block", &CreateSampleUnitCube},  {"cylinder", &CreateSampleCylinder},
      {"sphere", &CreateSampleSphere},   {"torus", &CreateSampleTorus},
      {"face with a hole", &CreateSampleFaceWithHole},
  };
  for (const auto& [name, make] : bodies) {
    QmCstPtr<QmBrepData> body(make());
    body->GetTopoContext()->SetOuterLoopFirst(true);
    QmGraphicParameters request;
    request.m_dChordHeight = 0.02;
    request.m_dAngle = 30.0;
    request.m_uiFlags |= 0x4;
    QmCstPtr<QmArrayOfTessData> result(new QmArrayOfTessData);
    EXPECT_EQ(ComputeBrepTessellation(*body, request, *result), 0u) << name;
    for (uint32_t f = 0; f < result->GetCount(); ++f) {
      // The slot number doubles as the body's face number below, so results and faces must keep
      // the same order.
      auto* face = static_cast<QmSolidFaceTessData*>(result->GetAt(f));
      if (face == nullptr) continue;
      const QmgSurface* surface = body->GetFace(f, nullptr, nullptr)->GetSurface();
      // Fresh for each face, so points that two faces share do not count as repeats.
      std::set<std::tuple<long, long, long>> seen;
      size_t points = 0;
      for (uint32_t k = 0; k < face->m_aInnerWires.m_uiCount; ++k) {
        const QmArrayOfStripes& set = *face->m_aInnerWires.m_pData[k];
        for (uint32_t s = 0; s < set.GetCount(); ++s) {
          const QmStripe& stripe = set.GetStripe(s);
          for (uint32_t i = 0; i < stripe.m_aIndexes.GetCount(); ++i) {
            float x, y, z;
            // Stored indexes advance by three per point, so index 12 reads point 4.
            ASSERT_TRUE(face->GetPoint(static_cast<uint32_t>(stripe.m_aIndexes[i]) / 3, x, y, z)) << name;
            QmgVector3d on;
            // Parameters are interleaved u, v pairs: point 3 takes entries 6 and 7.
            const QmgVector2d uv(stripe.m_aParameters[2 * i], stripe.m_aParameters[2 * i + 1]);
            ASSERT_EQ(surface->Evaluate(uv, &on), 0u) << name;
            EXPECT_NEAR(std::sqrt((on - QmgVector3d(x, y, z)).SquaredLength()), 0.0, 1e-4) << name;
            // Rounding to steps of 1e-4 makes nearly equal points share a key: 0.12341 and 0.12344
            // both give 1234.
            seen.emplace(std::lround(x * 1e4), std::lround(y * 1e4), std::lround(z * 1e4));
            ++points;
          }
        }
      }
      // A face without interior points passes here as 0 == 0, so the check on the grid must
      // follow.
      EXPECT_EQ(seen.size(), points) << name << " face " << f;
      // Planes need no interior point and cylinders only their counters;
      // spheres and tori get their grids.
      const bool grid = std::string(name) == "sphere" || std::string(name) == "torus";
      EXPECT_EQ(points != 0, grid) << name << " face " << f;
    }
  }
}

}  // namespace
