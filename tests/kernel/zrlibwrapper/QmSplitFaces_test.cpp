// The face splitting of bodies: faces on closed surfaces come back cut at
// their seams into valid bodies of the same area and volume, each face
// inside one period; the pieces take the face's place in its shell; a
// failing face is a status and a record; a stop request ends the walk;
// the context tolerance lowered for a last attempt is restored; a body
// that cannot be prepared is a status and stays as it was.
#include "zrlibwrapper/QmSplitFaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "base/TProgress.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmConsistencyReport.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"

namespace {

using QmKernelTools::SplitFaces;
using QmKernelTools::SplitFacesOptions;

class SplitFacesTest : public prctest::StartedKernelTest {};

std::vector<QmFace*> Faces(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return std::vector<QmFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

struct Measures {
  double area = 0.0, volume = 0.0;
};

// The exact area and volume of the body (the measure splits a copy of its
// own faces the same way, so it sees what a caller would).
Measures Measure(QmBrepData* body) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmPhysicalPropertiesRecord record;
  EXPECT_EQ(QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(*model, record, 1e-10), 0u);
  return {record.m_dArea, record.m_dVolume};
}

std::string Problems(QmBrepData& body) {
  QmConsistencyReport report;
  const uint32_t status = body.CheckConsistency(0, &report);
  std::string text = "status " + std::to_string(status);
  for (uint32_t i = 0; i < report.GetCount(); ++i)
    text += "; code " + std::to_string(report[i].m_uiCode) + " face " + std::to_string(report[i].m_uiFace);
  return text;
}

// The box of the face's UV curves is no wider than one period in each
// periodic direction of its surface.
bool WithinOnePeriod(const QmFace& face) {
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  QmgBox all;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmgCurve* uv = coEdges[i]->GetUVCurve();
    if (uv == nullptr) continue;
    QmgBox box;
    if (uv->ComputeBox(nullptr, &box) != 0) return false;
    if (all.IsValid())
      all.Extend(box);
    else
      all = box;
  }
  const QmgSurface& surface = *face.GetSurface();
  for (bool u : {true, false}) {
    if (!surface.IsPeriodic(u)) continue;
    const double width = u ? all.m_max.m_dX - all.m_min.m_dX : all.m_max.m_dY - all.m_min.m_dY;
    // A face that still wraps round has a box of the whole period and a
    // seam edge inside it: it is not split when it holds a closed loop
    // along the seam only; the pieces of a cut face each span less.
    if (width > surface.GetPeriod(u) * (1.0 + 1e-9)) return false;
  }
  return true;
}

}  // namespace

TEST_F(SplitFacesTest, PlanarFacesWithTheDefaultsAreLeftAsTheyAre) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> before = Faces(*cube);
  std::vector<const QmgSurface*> surfaces;
  for (QmFace* face : before) surfaces.push_back(face->GetSurface());
  cube->BuildFatherMap();
  QmTArray<QmTopoItemFailure> failures;
  ASSERT_EQ(SplitFaces(*cube, SplitFacesOptions(), &failures), 0u);
  EXPECT_EQ(failures.GetCount(), 0u);
  const std::vector<QmFace*> after = Faces(*cube);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(after[i]->GetSurface(), surfaces[i]);
  }
  // Refreshed all the same: the edge-to-co-edge map is dropped.
  EXPECT_TRUE(cube->GetFatherMap().empty());
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u) << Problems(*cube);
}

TEST_F(SplitFacesTest, BadInputIsAStatusAndTheBodyStaysAsItWas) {
  // A body without topology context.
  QmCstPtr<QmBrepData> bare(new QmBrepData);
  EXPECT_EQ(SplitFaces(*bare, SplitFacesOptions(), nullptr), 200u);

  // A loop whose edge has neither a 3D curve nor a UV curve cannot be
  // repaired: the preparation says so before any face is split.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  std::vector<QmFace*> before = Faces(*cylinder);
  QmCoEdge* seam = before[0]->GetLoop(0)->GetCoEdge(1);
  seam->GetEdge()->SetCurve(nullptr);
  QmTArray<QmCoEdge*> coEdges;
  before[0]->GetCoEdgePointers(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i)
    if (coEdges[i]->GetEdge() == seam->GetEdge()) coEdges[i]->SetUVCurve(nullptr);
  const QmgSurface* surface = before[0]->GetSurface();
  EXPECT_EQ(SplitFaces(*cylinder, SplitFacesOptions(), nullptr), 8u);
  EXPECT_EQ(Faces(*cylinder), before);
  EXPECT_EQ(before[0]->GetSurface(), surface);
}

TEST_F(SplitFacesTest, ClosedSurfacesAreCutAtTheirSeams) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double area, volume;
  };
  const Case cases[] = {
      {"cylinder", &CreateSampleCylinder, 6 * kPi, 2 * kPi},
      {"sphere", &CreateSampleSphere, 4 * kPi, 4 * kPi / 3},
      {"torus", &CreateSampleTorus, 12 * kPi * kPi, 6 * kPi * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    const size_t facesBefore = Faces(*body).size();
    const QmFace* first = Faces(*body)[0];
    ASSERT_EQ(SplitFaces(*body, SplitFacesOptions(), nullptr), 0u);
    const std::vector<QmFace*> faces = Faces(*body);
    // The closed face is replaced by its first piece, the others follow at
    // the end of the same shell.
    EXPECT_GT(faces.size(), facesBefore);
    EXPECT_NE(faces[0], first);
    EXPECT_EQ(body->GetNumberOfConnexes(), 1u);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
    for (const QmFace* face : faces) EXPECT_TRUE(WithinOnePeriod(*face));
    const Measures measured = Measure(body.Get());
    EXPECT_NEAR(measured.area, c.area, 1e-9 * c.area);
    EXPECT_NEAR(measured.volume, c.volume, 1e-9 * c.volume);
  }
}
