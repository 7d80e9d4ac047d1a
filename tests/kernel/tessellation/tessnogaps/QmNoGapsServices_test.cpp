// The topology tables' loop tessellation entries: a face's loop alone for
// the size of its UV polygon, whatever the loop's orientation, without a
// topology context of the caller's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QmSampleBodies.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

struct Case {
  const char* name;
  QmBrepData* (*make)();
  double minimum;  // smallest |area sum| of any face's first loop
};

TEST(QmNoGapsServices, AFaceLoopAloneGivesTheSizeOfItsPolygonInEitherOrientation) {
  const auto tessellateLoop = BrepDataServices().tessellateLoop;
  ASSERT_NE(tessellateLoop, nullptr);
  // Unit squares (twice the area: 2) and a cylinder whose lateral face
  // spans 360 x 10 and whose caps are discs.
  const Case cases[] = {{"cube", &CreateSampleUnitCube, 2.0}, {"cylinder", &CreateSampleCylinder, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    for (uint32_t f = 0; f < body->CountFaces(); ++f) {
      SCOPED_TRACE(f);
      QmFace& face = *body->GetFace(f, nullptr, nullptr);
      QmLoop& loop = *face.GetLoop(0);
      const uint8_t own = loop.GetOrientation();
      QmCstPtr<QmSolidFaceTessData> record(new QmSolidFaceTessData);
      QmGraphicParameters request;
      request.m_dChordHeight = 0.01;
      double sizes[3] = {-1.0, -1.0, -1.0};
      const uint8_t orientations[3] = {2, 0, 1};
      for (int k = 0; k < 3; ++k) {
        loop.SetOrientation(orientations[k]);
        ASSERT_EQ(tessellateLoop(loop, face, *record, request, sizes[k]), 0u);
      }
      loop.SetOrientation(own);
      EXPECT_GE(sizes[0], c.minimum * (1.0 - 1e-3));
      if (std::string(c.name) == "cube") {
        EXPECT_NEAR(sizes[0], 2.0, 1e-6);
      }
      EXPECT_DOUBLE_EQ(sizes[1], sizes[0]);
      EXPECT_DOUBLE_EQ(sizes[2], sizes[0]);
      // The record is left as it was.
      EXPECT_EQ(record->m_aLoops.m_uiCount, 0u);
    }
  }
  // A face without surface has no parameter space to tessellate in.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmFace> bare(new QmFace);
  QmCstPtr<QmSolidFaceTessData> record(new QmSolidFaceTessData);
  QmGraphicParameters request;
  double out = 5.0;
  EXPECT_EQ(tessellateLoop(*cube->GetFace(0, nullptr, nullptr)->GetLoop(0), *bare, *record, request, out), 200u);
  EXPECT_EQ(out, 0.0);
}

}  // namespace
