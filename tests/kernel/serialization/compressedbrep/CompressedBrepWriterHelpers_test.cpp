// The writer's helpers: the legacy acceptance test that decides which
// bodies a version below 3098 may hold compressed, the snapping of
// vertices onto the coder's grid once per vertex, the checked cast of
// coder records and the co-edge to face map of a shell.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompressionTestFixture.h"

#include "QmSampleBodies.h"
#include "base/QmMapPtrToPtr.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSerialization.h"
#include "representation/QmCompressionPreparationServices.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJVertex.h"
#include "serialization/compressedbrep/QmVJWriterHelpers.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"

namespace {

class CompressedBrepWriterHelpers : public cbreptest::CompressionTest {};

// A body of one plane face without loops.
QmCstPtr<QmBrepData> LooseFace() {
  QmgCountedPtr<QmgSurface> plane;
  QmgAxis2Placement frame;
  frame.Update();
  // A failed creation gives an empty pointer, which the caller has to check before using the body.
  if (QmgPlane::Create(frame, &plane) != 0) return {};
  QmBrepData* raw = nullptr;
  if (QmBrepData::Create(nullptr, 0, raw) != 0) return {};
  QmCstPtr<QmBrepData> body(raw);
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0));
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->AddShell(shell);
  body->AddConnex(connex);
  return body;
}

void SetBehaviour(QmBrepData& body, uint8_t behaviour) {
  // A body may come without a context, so one is made on demand; an existing one is reused and
  // only its behaviour is set.
  if (body.GetTopoContext() == nullptr) body.SetTopoContext(QmCstPtr<QmTopoContext>(new QmTopoContext(0)));
  body.GetTopoContext()->SetBehaviour(behaviour);
}

TEST_F(CompressedBrepWriterHelpers, TheLegacyAcceptanceTestFollowsTheContextAndTheSurfaces) {
  constexpr uint8_t kFirst = kQmTopoContextOuterLoopFirst, kNoClamp = kQmTopoContextNoClamp,
                    kNoSplit = kQmTopoContextNoSplit, kBit8 = kQmTopoContextNonNurbs;
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  {
    QmTArray<QmFace*> faces;
    cube->GetFaces(faces, nullptr);
    // More than one face, each with all its parameter-space curves: the cube then meets neither
    // the single-face case nor the missing-curve case, and a refusal in its rows comes from the
    // behaviour flags.
    ASSERT_GT(faces.m_uiCount, 1u);
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) ASSERT_TRUE(faces[i]->HasAllUVCurves(false));
  }
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmCstPtr<QmBrepData> loose = LooseFace();
  ASSERT_TRUE(loose);
  // The cube with one co-edge's parameter-space curve taken away.
  QmCstPtr<QmBrepData> cubeWithoutUV(CreateSampleUnitCube());
  {
    QmTArray<QmFace*> faces;
    cubeWithoutUV->GetFaces(faces, nullptr);
    // One missing curve among all the co-edges is enough for the body to be refused.
    faces[2]->GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr);
  }
  // The accepted cube row, kFirst | kBit8, is the reference. The other cube rows each add or drop
  // one flag, and the last two rows keep the flags but change the geometry. The loose face is
  // accepted even with flags that refuse the cube.
  const struct {
    const char* name;
    QmBrepData* body;
    uint8_t behaviour;
    bool accepted;
  } cases[] = {
      {"one face without loops, any context", loose.Get(), 0, true},
      {"one face without loops, no clamp, no split", loose.Get(), kNoClamp | kNoSplit, true},
      {"planes with their curves", cube.Get(), kFirst | kBit8, true},
      {"outer loop not first", cube.Get(), kBit8, false},
      {"curves left unclamped", cube.Get(), kFirst | kNoClamp | kBit8, false},
      {"faces not split", cube.Get(), kFirst | kNoSplit | kBit8, false},
      {"no bit 8", cube.Get(), kFirst, false},
      {"a co-edge without its curve", cubeWithoutUV.Get(), kFirst | kBit8, false},
      {"a cylinder face", cylinder.Get(), kFirst | kBit8, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.body, nullptr);
    // Several rows share the same cube, so the behaviour has to be set anew before each check.
    SetBehaviour(*c.body, c.behaviour);
    EXPECT_EQ(CanCompressBodyForOldVersion(*c.body), c.accepted);
  }
  // Below version 3098 a refused body is written as the flag false alone,
  // an accepted one compressed.
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    // The table leaves the cube with kFirst alone, from its last row, so the accepted pass must
    // set the flags again.
    SetBehaviour(*cube, accepted ? kFirst | kBit8 : kFirst);
    std::vector<uint8_t> bytes;
    int32_t result = 0;
    {
      QmgMemoryOutputStream memory(bytes);
      QmgSerialization writer(&memory);
      writer.SetVersion(3000);
      result = WriteCompressedBrepDataToStream(writer, 3000, *cube, 0.1);
      writer.Flush();
    }
    // A result of 0 means here that the body was refused, not that the stream is unusable: the
    // flag can still be read below.
    EXPECT_EQ(result, accepted ? 1 : 0);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmgDeserialization reader(&in, 0, false);
    reader.SetVersion(3000);
    // Starts as the opposite of the expected value, so a read that leaves it untouched cannot
    // pass.
    bool compressed = !accepted;
    ASSERT_TRUE(reader.ReadBoolean(&compressed));
    EXPECT_EQ(compressed, accepted);
  }
}

TEST_F(CompressedBrepWriterHelpers, AVertexIsSnappedOnceOntoTheGrid) {
  SetVJCoderTolerances(0.1);
  // Read after the tolerances are set. The snapping call takes no step as an argument, so the test
  // fetches the one it expects to be used.
  const double step = GetVJSharedHundredthTolerance();
  QmMapPtrToPtr processed;
  QmUniqueVertex unique(QmgVector3d(0, 0, 0), 0.0);
  const QmgVector3d first(0.12345, -2.00049, 7.77777);
  // The map remembers which vertices are done; it must be the same one for all calls that are to
  // snap a vertex only once.
  SnapVJVertexPoint(unique, first, processed);
  QmgVector3d at;
  unique.GetPoint(at);
  const QmgVector3d snapped = SnapVJVectorToGrid(first, step);
  // Exact equality is intended, as both values should come from the same snapping of the same
  // point.
  EXPECT_EQ(at.m_dX, snapped.m_dX);
  EXPECT_EQ(at.m_dY, snapped.m_dY);
  EXPECT_EQ(at.m_dZ, snapped.m_dZ);
  // std::remainder gives the signed distance to the nearest multiple of the step, so a value just
  // below a grid line also comes out near zero, where fmod would give almost a full step.
  EXPECT_NEAR(std::remainder(at.m_dX, step), 0.0, 1e-12);
  // A second call (another edge at the same vertex) leaves it alone.
  SnapVJVertexPoint(unique, QmgVector3d(5, 5, 5), processed);
  unique.GetPoint(at);
  // Had the point (5, 5, 5) been used, x would have moved from about 0.12 to about 5.
  EXPECT_EQ(at.m_dX, snapped.m_dX);
  // A vertex of several points keeps only the snapped one.
  QmMultipleVertex multiple;
  multiple.GetPoints().Append(QmgVector3d(1, 1, 1));
  multiple.GetPoints().Append(QmgVector3d(1.01, 1, 1));
  SnapVJVertexPoint(multiple, QmgVector3d(1.004, 1.0, 1.0), processed);
  ASSERT_EQ(multiple.GetPoints().GetCount(), 1u);
  // 1.004 lies between the two stored x values, 1 and 1.01, so the result comes from the point
  // passed in and not from picking one of the old ones.
  EXPECT_EQ(multiple.GetPoints().GetAt(0).m_dX, SnapVJVectorToGrid(QmgVector3d(1.004, 1, 1), step).m_dX);
  // Three calls on two vertices: the repeated call added no entry.
  EXPECT_EQ(processed.GetCount(), 2u);
}

TEST_F(CompressedBrepWriterHelpers, RecordsCastOnlyToTheirOwnKind) {
  QmCstPtr<QmVJEdge> edge(new QmVJEdge());
  QmCstPtr<QmVJVertex> vertex(new QmVJVertex());
  // The number names the kind asked for: a match gives back the same pointer, a mismatch gives
  // null instead of a wrongly typed pointer, and a null record stays null.
  EXPECT_EQ(CastVJObject(edge.Get(), 1001146), edge.Get());
  EXPECT_EQ(CastVJObject(edge.Get(), 1001151), nullptr);
  EXPECT_EQ(CastVJObject(vertex.Get(), 1001151), vertex.Get());
  EXPECT_EQ(CastVJObject(vertex.Get(), 1001146), nullptr);
  EXPECT_EQ(CastVJObject(nullptr, 1001146), nullptr);
}

TEST_F(CompressedBrepWriterHelpers, EveryCoEdgeOfAShellMapsToItsFace) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmShell* shell = cube->GetConnexArray().m_pData[0]->GetShell(0);
  QmMapPtrToPtr map;
  MapVJShellCoEdgesToFaces(*shell, map);
  uint64_t coEdges = 0;
  // Walks faces, loops and co-edges independently of the map and looks each co-edge up by its
  // address.
  for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) {
    QmFace* face = shell->GetFace(i);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      for (uint32_t k = 0; k < face->GetLoop(l)->GetCoEdgeCount(); ++k) {
        ++coEdges;
        EXPECT_EQ(map.GetValueAt(face->GetLoop(l)->GetCoEdge(k)), face);
      }
    }
  }
  // With every lookup right, equal counts also rule out entries for co-edges outside this shell.
  EXPECT_EQ(map.GetCount(), coEdges);
  // Six faces with four co-edges each make 24: each of the cube's 12 edges is counted twice, once
  // for either face it borders.
  EXPECT_EQ(coEdges, 24u);
}

}  // namespace
