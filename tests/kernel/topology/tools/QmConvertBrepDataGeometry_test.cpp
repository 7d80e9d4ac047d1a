// Conversion of edge curves, face surfaces and plane faces to splines in
// place: the kinds after, the geometry sampled before and after, the
// kernel's checks, shared surfaces converted once, and the refusals.
#include <gtest/gtest.h>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/topology/QmHolePlate.h"
#include "topology/tools/QmConvertBrepDataGeometry.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using repairtest::CheckBody;
using repairtest::FacesOf;

struct BodyCase {
  const char* name;
  QmBrepData* (*create)();
};
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

const BodyCase kBodies[] = {{"Cylinder", &CreateSampleCylinder},
                            {"Sphere", &CreateSampleSphere},
                            {"Torus", &CreateSampleTorus},
                            {"UnitCube", &CreateSampleUnitCube}};

// Planes and cylinders are unbounded: the conversion of a whole surface
// wants a bounded one, so each is bounded by its face's domain first.
void BoundSurfaces(QmBrepData& body) {
  for (QmFace* face : FacesOf(body)) {
    if (!face->GetSurface()->IsUnbounded()) continue;
    QmgDomain domain;
    ASSERT_EQ(0u, face->ComputeUVDomain(*body.GetTopoContext(), true, domain, false));
    ASSERT_EQ(0u, face->GetSurface()->SetDomain(domain));
  }
}

class ConvertSample : public testing::TestWithParam<BodyCase> {};

TEST_P(ConvertSample, EdgeCurvesBecomeSplinesOnTheSamePlaces) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  const repairtest::EdgeShapes before(*body);
  ASSERT_EQ(0u, QmBrepDataTools::ConvertEdgeCurves(*body));
  QmCountedPtrArray<QmEdge> edges;
  body->GetTopoContext()->CollectEdges(edges, body.Get(), nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    if (edges.GetAt(i)->GetCurve() != nullptr) {
      EXPECT_EQ(kQmgTypeBSplineCurve, edges.GetAt(i)->GetCurve()->GetType());
    }
  }
  before.ExpectSameAs(*body, 1e-7);
  EXPECT_EQ(0u, CheckBody(*body));
  // Spline curves are left as they are.
  const repairtest::EdgeShapes converted(*body);
  ASSERT_EQ(0u, QmBrepDataTools::ConvertEdgeCurves(*body));
  converted.ExpectSameAs(*body, 1e-12);
}

TEST_P(ConvertSample, FaceSurfacesBecomeSplinesUnderTheSameParameterCurves) {
  QmCstPtr<QmBrepData> body(GetParam().create());
  ASSERT_TRUE(body);
  BoundSurfaces(*body);
  const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*body);
  ASSERT_EQ(0u, QmBrepDataTools::ConvertFaceSurfaces(*body, 0));
  for (QmFace* face : FacesOf(*body)) EXPECT_EQ(kQmgTypeBSplineSurface, face->GetSurface()->GetType());
  repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*body), 1e-6, GetParam().name);
  EXPECT_EQ(0u, CheckBody(*body));
}

INSTANTIATE_TEST_SUITE_P(Samples, ConvertSample, testing::ValuesIn(kBodies),
                         [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

// The two halves of the hole share one cylinder: it is converted once and
// both faces take the same spline.
TEST(ConvertBrepDataGeometry, SharedSurfaceIsConvertedOnce) {
  holeplate::Plate plate(holeplate::Variant::Halves);
  ASSERT_EQ(plate.holeFace->GetSurface(), plate.secondHoleFace->GetSurface());
  BoundSurfaces(*plate.body);
  ASSERT_EQ(0u, QmBrepDataTools::ConvertFaceSurfaces(*plate.body, 0));
  EXPECT_EQ(kQmgTypeBSplineSurface, plate.holeFace->GetSurface()->GetType());
  EXPECT_EQ(plate.holeFace->GetSurface(), plate.secondHoleFace->GetSurface());
}

TEST(ConvertBrepDataGeometry, PlaneFacesConvertOverTheirDomain) {
  struct Case {
    const char* name;
    QmBrepData* (*create)();
    uint32_t status;
  };
  const Case cases[] = {{"UnitCube", &CreateSampleUnitCube, kQmToolChanged},
                        {"Cylinder", &CreateSampleCylinder, kQmToolChanged},
                        {"Torus", &CreateSampleTorus, 0}};
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(c.create());
    ASSERT_TRUE(body);
    const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*body);
    std::vector<uint32_t> kinds;
    for (QmFace* face : FacesOf(*body)) kinds.push_back(face->GetSurface()->GetType());
    EXPECT_EQ(c.status, QmBrepDataTools::ConvertPlaneFaces(*body)) << c.name;
    const std::vector<QmFace*> faces = FacesOf(*body);
    for (size_t i = 0; i < faces.size(); ++i) {
      const uint32_t now = faces[i]->GetSurface()->GetType();
      EXPECT_EQ(kinds[i] == kQmgTypePlane ? kQmgTypeBSplineSurface : kinds[i], now) << c.name << " face " << i;
    }
    repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*body), 1e-9, c.name);
    EXPECT_EQ(0u, CheckBody(*body)) << c.name;
  }
}

// An unbounded surface cannot be converted whole: its failure is returned.
TEST(ConvertBrepDataGeometry, UnboundedSurfaceFails) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  EXPECT_EQ(kQmToolMissing, QmBrepDataTools::ConvertFaceSurfaces(*body, 0));
  EXPECT_EQ(0u, CheckBody(*body));
}

// A context that other bodies use too is left alone by all three.
TEST(ConvertBrepDataGeometry, SharedContextChangesNothing) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  ASSERT_TRUE(body);
  QmTArray<QmFace*> faces;
  ASSERT_EQ(0u, body->GetFaces(faces, nullptr));
  QmBrepData* other = nullptr;
  QmCstPtr<QmFace> face(new QmFace(faces[0]->GetSurface(), 1, -1, QmgDomain(), 0.0));
  ASSERT_EQ(0u, CreateBrepDataFromFace(face.Get(), 1, body->GetTopoContext(), 0, other));
  QmCstPtr<QmBrepData> second(other);
  ASSERT_GT(body->GetTopoContext()->GetNumberOfBodies(), 1);
  const uint32_t kind = faces[0]->GetSurface()->GetType();
  EXPECT_EQ(kQmToolRefused, QmBrepDataTools::ConvertEdgeCurves(*body));
  EXPECT_EQ(kQmToolRefused, QmBrepDataTools::ConvertFaceSurfaces(*body, 0));
  EXPECT_EQ(kQmToolRefused, QmBrepDataTools::ConvertPlaneFaces(*body));
  EXPECT_EQ(kind, faces[0]->GetSurface()->GetType());
}

}  // namespace
