// Orientation recomputation on a model: a cube whose shell holds a face
// stored inside out ends with every face pointing outwards; a missing
// model gives a status.
#include "topology/tools/QmRecomputeOrientations.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "representation/QmBrepModel.h"
#include "topology/QmBrepData.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmShell.h"
#include "topology/tools/QmToolStatus.h"

namespace {

class RecomputeOrientations : public prctest::StartedKernelTest {};

// Needs a body with at least one connex that has a shell, since neither index is checked.
QmShell* FirstShell(QmBrepData& body) { return body.GetConnexArray().m_pData[0]->GetShell(0); }

TEST_F(RecomputeOrientations, FlippedCubeFaceTurnsBackOutwards) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmShell& shell = *FirstShell(*cube);
  std::vector<uint8_t> before;
  for (uint32_t i = 0; i < shell.GetNumberOfFaces(); ++i) before.push_back(shell.GetFaceOrientation(i));
  // The orientation is a 0 or 1 flag, so 1 minus it turns face 0 round whichever way it was
  // stored: 1 becomes 0 and 0 becomes 1.
  shell.SetFace(0, QmCstPtr<QmFace>(shell.GetFace(0)), static_cast<uint8_t>(1 - before[0]));
  QmBrepModel* raw = nullptr;
  ASSERT_EQ(QmBrepModel::Create(cube.Get(), 0, raw), 0u);
  QmCstPtr<QmBrepModel> model(raw);
  ASSERT_EQ(QmBrepDataTools::RecomputeOrientations(model.Get()), 0u);
  // Checked through the cube, not the model, so the result has to reach the body the model was
  // made from.
  ASSERT_EQ(cube->GetConnexArray().m_pData[0]->GetNumberOfShells(), 1u);
  // The shell is fetched again, so the checks do not depend on the earlier shell object still
  // being the one in use.
  QmShell& after = *FirstShell(*cube);
  ASSERT_EQ(after.GetNumberOfFaces(), before.size());
  // Compared index by index, so the faces must also keep their order in the shell.
  for (uint32_t i = 0; i < after.GetNumberOfFaces(); ++i) EXPECT_EQ(after.GetFaceOrientation(i), before[i]) << i;
}

TEST_F(RecomputeOrientations, MissingModelIsAStatus) {
  EXPECT_EQ(QmBrepDataTools::RecomputeOrientations(nullptr), kQmToolMissing);
}

}  // namespace
