// A B-rep model whose body has a scale gets the points of its face
// tessellations back in model units, and spheres that match them.
#include <gtest/gtest.h>

#include <cmath>

#include "QmBrepModelTestSupport.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"

namespace {

class BrepModelPointScale : public breptest::BrepModelTest {};

TEST_F(BrepModelPointScale, PointsAndSpheresAreInModelUnits) {
  // The face tessellator stands in for the standard tessellator: one face
  // of one triangle in body units.
  BrepTessellators().tessellateFaces = [](QmBrepData&, QmGraphicParameters&, QmArrayOfTessData& faces) {
    QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
    pool->AddPoint(0.0f, 0.0f, 0.0f);
    pool->AddPoint(1.0f, 0.0f, 0.0f);
    pool->AddPoint(0.0f, 1.0f, 0.0f);
    faces.SetPoolOfPoints(pool.Get());
    // The face's loop runs through the three points (a face's box is that
    // of its loops).
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
    QmCstPtr<QmStripe> stripe(new QmStripe);
    for (int index : {0, 3, 6}) stripe->m_aIndexes.Append(index);
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    loop->Add(stripe.Get());
    face->AddLoop(loop.Get());
    faces.Add(face.Get());
    return 0u;
  };
  QmCstPtr<QmTopoContext> context(new QmTopoContext);
  context->m_dGranularity = 0.01;
  context->m_ucTolerancesSet = 1;
  QmBrepModel* out = nullptr;
  ASSERT_EQ(QmBrepModel::Create(breptest::NewBody(context.Get(), 1), 0, out), 0u);
  QmCstPtr<QmBrepModel> model(out);
  UseScale(*model->GetBrepData(), 4.0);
  QmGraphicParameters p;
  p.m_dChordHeight = 0.5;
  ASSERT_EQ(model->ComputeTessellation(p), 0u);
  QmArrayOfTessData& faces = *p.GetFaceTessellations();
  const float* points = faces.GetPoolOfPoints()->GetCoordinates()->GetData();
  EXPECT_EQ(points[3], 4.0f);
  EXPECT_EQ(points[7], 4.0f);
  // The spheres were computed from the scaled points.
  EXPECT_FLOAT_EQ(faces.m_oBoundingSphere.m_afCenter[0], 2.0f);
  EXPECT_FLOAT_EQ(faces.m_oBoundingSphere.m_fRadius, static_cast<float>(std::sqrt(8.0)));
}

}  // namespace
