// The retry of a converted face whose seam split failed: its seam moved
// by a share of the period and the face cut again, the B-rep's tolerance
// kept; the conversion hands the body over only when asked to.
#include "zrlibwrapper/QmSplitFaceAtMovedSeam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../geomlib/topology/GxTestBreps.h"
#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/zrlibwrapper/QmFaceGxBridgeFixtures.h"
#include "kernel/zrlibwrapper/StopRequested.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

class SplitFaceAtMovedSeamTest : public prctest::StartedKernelTest {};

using BrepPtr = std::unique_ptr<GxBrep>;

using qmfacebridgetest::StopRequested;

double Total(const GxBrep& brep, uint32_t* count) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  *count = faces.GetCount();
  double sum = 0.0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) sum += std::fabs(gxtest::ParameterArea(faces[i]));
  return sum;
}

GxFace* FaceWithSurfaceKind(const GxBrep& brep, QmBrepData& body, uint32_t kind, QmFace** kernelFace) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount() && i < body.CountFaces(); ++i) {
    QmFace* face = body.GetFacePointer(i, nullptr, nullptr);
    if (face->GetSurface()->GetType() != kind) continue;
    *kernelFace = face;
    return faces[i];
  }
  return nullptr;
}

// The retry itself on a face of a body of a compressed context: the
// cylinder's and the cone's seams turn about the axis by 5/36 of the
// period and the face is cut again at the moved seam with its area kept in
// valid pieces; the sphere and the torus keep their seams and are cut at
// them; the B-rep's tolerance comes back as it was. A plane has no seam:
// it is left as it is, and the retry still succeeds.
TEST_F(SplitFaceAtMovedSeamTest, TheSeamMovesAndTheFaceIsCutAgain) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t kind;
    bool turnU, turnV;
    bool cut;
  };
  const Case cases[] = {
      {"cylinder", &CreateSampleCylinder, kQmgTypeCylinder, true, false, true},
      {"cone frustum", &qmfacebridgetest::CreateConeFrustumBody, kQmgTypeCone, true, false, true},
      {"sphere", &CreateSampleSphere, kQmgTypeSphere, false, false, true},
      {"torus", &CreateSampleTorus, kQmgTypeTorus, false, false, true},
      {"plane", &CreateSampleCylinder, kQmgTypePlane, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    body->GetTopoContext()->SetCompressed(1);
    GxBrep* made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), 0, &made), 0u);
    const BrepPtr brep(made);
    QmFace* kernelFace = nullptr;
    GxFace* face = FaceWithSurfaceKind(*brep, *body, c.kind, &kernelFace);
    ASSERT_NE(face, nullptr);
    const GxExtent2d domain = face->GetSurface()->GetNaturalUVDomain();
    const double tolerance = brep->GetTolerance();
    uint32_t before = 0;
    const double area = Total(*brep, &before);
    GxTA<GxFace*> pieces;
    ASSERT_EQ(SplitFaceAtMovedSeam(brep->GetContext(), tolerance, face, *kernelFace, pieces, 1), kGxSuccess);
    EXPECT_EQ(brep->GetTolerance(), tolerance);
    const GxExtent2d moved = face->GetSurface()->GetNaturalUVDomain();
    const double du = c.turnU ? (domain.UMax() - domain.UMin()) * 5.0 / 36.0 : 0.0;
    const double dv = c.turnV ? (domain.VMax() - domain.VMin()) * 5.0 / 36.0 : 0.0;
    EXPECT_NEAR(moved.UMin(), domain.UMin() + du, 1e-9 * (1.0 + std::fabs(domain.UMin())));
    EXPECT_NEAR(moved.VMin(), domain.VMin() + dv, 1e-9 * (1.0 + std::fabs(domain.VMin())));
    uint32_t after = 0;
    EXPECT_NEAR(Total(*brep, &after), area, 2e-5 * area);
    EXPECT_EQ(after - before, pieces.GetCount());
    EXPECT_EQ(pieces.GetCount() != 0, c.cut);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
  }
}

// The conversion asked to split: with the body handed over (a non-zero
// argument), a face whose split fails goes to the retry, and a retry that
// fails too (the host stops every step here) fails the conversion; without
// it the face stays as it was and the conversion succeeds. Outside a stop
// the argument changes nothing for faces the split cuts at once.
TEST_F(SplitFaceAtMovedSeamTest, TheConversionRetriesOnlyWithTheBodyHandedOver) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  body->GetTopoContext()->SetCompressed(1);
  for (const int64_t argument : {int64_t{0}, int64_t{1}}) {
    SCOPED_TRACE(argument);
    GxBrep* made = nullptr;
    uint32_t status = 0;
    {
      StopRequested stop;
      status = CreateGxBrepFromBrepData(body.Get(), 1, &made, 1, argument);
    }
    BrepPtr stopped(made);
    EXPECT_EQ(status, argument != 0 ? 14u : 0u);
    EXPECT_EQ(stopped == nullptr, argument != 0);
    made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), 1, &made, 1, argument), 0u);
    const BrepPtr split(made);
    uint32_t count = 0;
    Total(*split, &count);
    EXPECT_GT(count, body->CountFaces());
    EXPECT_EQ(split->Validate(), kGxSuccess);
  }
}

// A kernel face without surface, or no face, is refused.
TEST_F(SplitFaceAtMovedSeamTest, AFaceWithoutSurfaceIsRefused) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  GxBrep* made = nullptr;
  ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), 0, &made), 0u);
  const BrepPtr brep(made);
  QmFace* kernelFace = nullptr;
  GxFace* face = FaceWithSurfaceKind(*brep, *body, kQmgTypeCylinder, &kernelFace);
  ASSERT_NE(face, nullptr);
  QmCstPtr<QmFace> bare(new QmFace());
  GxTA<GxFace*> pieces;
  EXPECT_EQ(SplitFaceAtMovedSeam(brep->GetContext(), 1e-6, face, *bare, pieces, 1), kGxBadArgument);
  EXPECT_EQ(SplitFaceAtMovedSeam(brep->GetContext(), 1e-6, nullptr, *kernelFace, pieces, 1), kGxBadArgument);
  EXPECT_EQ(pieces.GetCount(), 0u);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
}

}  // namespace
