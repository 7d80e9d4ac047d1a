// The faces a subtraction creates in its first operand (the second
// operand's pieces that close the cavity) as a B-rep model of planar faces,
// one shell each, bounded by loops of polyline edges.
#include <gtest/gtest.h>

#include <cmath>

#include "core/QmCstPtr.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/TessellatedSolid.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

using QmKernelTools::Boolean::Tessellated::Solid;
using namespace qm::test::boolean;  // NOLINT: the test solids

// a minus b in triangle mode, the created faces exported.
int32_t SubtractAndExport(const Mesh& a, const Mesh& b, QmCstPtr<QmBrepModel>& out) {
  const QmCstPtr<Qm3DTessData> ta = ToTessellation(a), tb = ToTessellation(b);
  QmCstPtr<Solid> sa, sb;
  if (const int32_t status = Solid::Create(ta.Get(), nullptr, nullptr, true, sa, -1, 1); status != 0) return status;
  if (const int32_t status = Solid::Create(tb.Get(), nullptr, nullptr, true, sb, -1, 1); status != 0) return status;
  bool touching = false;
  if (const int32_t status = sa->SubtractWithDump(sb.Get(), 1e-5, touching, -1); status != 0) return status;
  return sa->ExportCreatedFaces(out, nullptr);
}

TEST(CreatedFaces, TheCavityOfABoxCutFromABoxGivesThreePlanarFaces) {
  QmCstPtr<QmBrepModel> model;
  ASSERT_EQ(SubtractAndExport(Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), model), 0);
  ASSERT_NE(model.Get(), nullptr);
  EXPECT_EQ(model->GetLegacyTypeId(), kQmLegacyShellBasedSurfaceModel);
  QmBrepData* body = model->GetBrepData();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->GetNumberOfConnexes(), 1u);
  const QmConnex* connex = body->GetConnexArray().m_pData[0].Get();
  ASSERT_EQ(connex->GetNumberOfShells(), 3u);
  for (uint32_t s = 0; s < 3; ++s) {
    const QmShell* shell = connex->GetShell(s);
    ASSERT_NE(shell, nullptr);
    ASSERT_EQ(body->GetNumberOfFaces(), 3u);
    QmFace* face = body->GetFace(s, nullptr, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->GetSurface(), nullptr);
    ASSERT_EQ(face->GetNumberOfLoops(), 1u);
    const QmLoop* loop = face->GetLoop(0);
    ASSERT_GE(loop->GetCoEdgeCount(), 1u);
    ASSERT_NE(loop->GetCoEdge(0)->GetEdge(), nullptr);
    EXPECT_NE(loop->GetCoEdge(0)->GetEdge()->GetCurve(), nullptr);
  }
}

TEST(CreatedFaces, CurvedOrNoCreatedFacesGiveNoModel) {
  // The cavity of a sphere is not flat; a disjoint operand creates nothing.
  const struct {
    const char* name;
    Mesh a, b;
  } cases[] = {{"sphere inside a box", Box(0, 0, 0, 2, 2, 2), Sphere(1, 1, 1, 0.5, 12, 16)},
               {"disjoint boxes", Box(0, 0, 0, 1, 1, 1), Box(2, 2, 2, 3, 3, 3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepModel> model;
    ASSERT_EQ(SubtractAndExport(c.a, c.b, model), 0);
    EXPECT_EQ(model.Get(), nullptr);
  }
}

}  // namespace
