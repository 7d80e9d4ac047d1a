// The library's seam split of one bridged face for the kernel: the
// cylinder's, sphere's and torus's faces cut half-way round keep their
// area in valid pieces, also for a body of a compressed context (cut at a
// tolerance the face's mesh bounds); a face without a usable surface and a
// split that fails answer a status with the output unchanged.
#include "zrlibwrapper/SplitGxFaceForKernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../geomlib/topology/GxTestBreps.h"
#include "QmSampleBodies.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "geomlib/adapters/GxQmgValueConversion.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxTopology.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/zrlibwrapper/StopRequested.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "zrlibwrapper/QmFaceGxBridge.h"

namespace {

class SplitGxFaceForKernelTest : public prctest::StartedKernelTest {};

QmFace* FaceOnKind(QmBrepData& body, uint32_t kind) {
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    QmFace* face = body.GetFacePointer(i, nullptr, nullptr);
    if (face != nullptr && face->GetSurface() != nullptr && face->GetSurface()->GetType() == kind) return face;
  }
  return nullptr;
}

double TotalArea(const GxBrep& brep, uint32_t* count) {
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  *count = faces.GetCount();
  double sum = 0.0;
  for (uint32_t i = 0; i < faces.GetCount(); ++i) sum += std::fabs(gxtest::ParameterArea(faces[i]));
  return sum;
}

using qmfacebridgetest::StopRequested;

TEST_F(SplitGxFaceForKernelTest, ClosedFacesAreCutWithTheirAreaKept) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t kind;
  };
  const Case cases[] = {
      {"cylinder", &CreateSampleCylinder, kQmgTypeCylinder},
      {"sphere", &CreateSampleSphere, kQmgTypeSphere},
      {"torus", &CreateSampleTorus, kQmgTypeTorus},
  };
  for (const bool compressed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (compressed ? " compressed" : ""));
      QmCstPtr<QmBrepData> body(c.make());
      body->GetTopoContext()->SetCompressed(compressed ? 1 : 0);
      QmFace* face = FaceOnKind(*body, c.kind);
      ASSERT_NE(face, nullptr);
      QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
      ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
      GxBrep& brep = *bridge.GetGxBrep();
      uint32_t before = 0;
      const double area = TotalArea(brep, &before);
      ASSERT_GT(area, 0.0);
      GxTA<GxFace*> made;
      ASSERT_EQ(SplitGxFaceForKernel(GxBridgeContext(), body->GetTolerance(), bridge.GetGxFace(), body.Get(), face,
                                     made, 1),
                kGxSuccess);
      uint32_t after = 0;
      EXPECT_NEAR(TotalArea(brep, &after), area, 2e-5 * area);
      EXPECT_GT(after, before);
      EXPECT_EQ(made.GetCount(), after - before);
      EXPECT_EQ(brep.Validate(), kGxSuccess);
    }
  }
}

TEST_F(SplitGxFaceForKernelTest, FailuresAreStatusesWithTheOutputUnchanged) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* face = FaceOnKind(*body, kQmgTypeCylinder);
  ASSERT_NE(face, nullptr);
  QmFaceGxBridge bridge(body->GetTopoContext(), body.Get());
  ASSERT_EQ(bridge.Build(face, 1, nullptr, nullptr, 0), 0u);
  GxFace* gxFace = bridge.GetGxFace();
  GxTA<GxFace*> made;
  made.Add(gxFace);
  EXPECT_EQ(SplitGxFaceForKernel(GxBridgeContext(), 1e-6, nullptr, body.Get(), face, made, 1), kGxBadArgument);
  // A surface that knows no owner is refused before anything is cut.
  GxSurface* surface = gxFace->GetSurface();
  GxObject* owner = GxGetGeometryOwner(surface);
  GxSetGeometryOwner(surface, nullptr);
  EXPECT_EQ(SplitGxFaceForKernel(GxBridgeContext(), 1e-6, gxFace, body.Get(), face, made, 1), kGxBadArgument);
  GxSetGeometryOwner(surface, owner);
  uint32_t count = 0;
  TotalArea(*bridge.GetGxBrep(), &count);
  EXPECT_EQ(count, 1u);
  // A split that the host stops answers the library's status.
  {
    StopRequested stop;
    const GxStatus status = SplitGxFaceForKernel(GxBridgeContext(), 1e-6, gxFace, body.Get(), face, made, 1);
    EXPECT_NE(status, kGxSuccess);
  }
  EXPECT_EQ(made.GetCount(), 1u);
  EXPECT_EQ(made[0], gxFace);
}

}  // namespace
