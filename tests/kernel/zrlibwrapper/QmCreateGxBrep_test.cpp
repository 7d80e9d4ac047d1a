// The conversion of kernel bodies into GxBreps and back, entity by entity:
// the identification records and regions a closed and an open body get,
// the outer loop moved first, tolerances and graphics carried both ways,
// the records the way back relies on; bad bodies and bad B-reps answered
// with a status and nothing half converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../geomlib/topology/GxTestBreps.h"
#include "PatchPastItsKnots.h"
#include "QmFaceGxBridgeFixtures.h"
#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxSolutionArray.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "zrlibwrapper/QmCreateFromGxBrep.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

struct BrepDeleter {
  void operator()(GxBrep* brep) const { delete brep; }
};
using BrepPtr = std::unique_ptr<GxBrep, BrepDeleter>;

BrepPtr Convert(QmBrepData& body) {
  GxBrep* brep = nullptr;
  EXPECT_EQ(CreateGxBrepFromBrepData(&body, 0, &brep), 0u);
  return BrepPtr(brep);
}

std::vector<int32_t> Ints(const GxAObject* entity, uint32_t identifier) {
  const GxAttribute* attribute = entity->FindAttribute(identifier);
  if (attribute == nullptr) return {};
  return std::vector<int32_t>(attribute->GetInts(), attribute->GetInts() + attribute->GetIntCount());
}

void Drop(GxAObject* entity, uint32_t identifier) {
  GxAttribute* attribute = entity->FindAttribute(identifier);
  entity->RemoveAttribute(attribute);
  attribute->RemoveOwner(entity);
}

QmFace* FaceAt(QmBrepData& body, uint32_t index) {
  uint8_t orientation = 2;
  return body.GetFacePointer(index, &orientation, nullptr);
}

// A closed body gets a region of its own bounded by its shell; an open one
// lies in the infinite region, with the orientation of its first face.
TEST(QmCreateGxBrep, ClosedAndOpenBodiesGetTheirRegionsAndRecords) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t regions;
    std::vector<int32_t> brepRecord, shellRecord, openOrientation;
  };
  const Case cases[] = {
      {"cube", CreateSampleUnitCube, 2, {1, 1}, {0, 0, 1, 1}, {}},
      {"open box", CreateSampleOpenShell, 1, {1, 0}, {0, 0, 0, 1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    const BrepPtr brep = Convert(*body);
    ASSERT_NE(brep, nullptr);
    EXPECT_EQ(brep->GetChildCount(), c.regions);
    EXPECT_EQ(Ints(brep.get(), kQmGxBrepRecordAttribute), c.brepRecord);
    EXPECT_EQ(Ints(brep.get(), kQmGxOpenBodyOrientationAttribute), c.openOrientation);
    GxTA<GxRegion*> regions;
    brep->GetChildrenAs(regions);
    uint32_t shells = 0;
    for (uint32_t r = 0; r < regions.GetCount(); ++r) {
      GxTA<GxShell*> held;
      regions[r]->GetChildrenAs(held);
      for (uint32_t s = 0; s < held.GetCount(); ++s, ++shells)
        EXPECT_EQ(Ints(held[s], kQmGxBrepRecordAttribute), c.shellRecord);
    }
    // Both sides of a solid's shell, the one shell of a sheet.
    EXPECT_EQ(shells, c.regions);
  }
}

// Each face whose loop meets an edge of more than two faces records the
// side its uses were placed on, for the walks that choose between them.
TEST(QmCreateGxBrep, FacesAtAnEdgeOfThreeFacesRecordTheirSide) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  const BrepPtr brep = Convert(*body);
  ASSERT_NE(brep, nullptr);
  GxTA<GxFace*> faces;
  brep->GetFaceList()->GetChildrenAs(faces);
  ASSERT_EQ(faces.GetCount(), 3u);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) EXPECT_EQ(Ints(faces[i], kQmGxFaceSideAttribute), std::vector<int32_t>{1});
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const BrepPtr solid = Convert(*cube);
  solid->GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) EXPECT_EQ(faces[i]->FindAttribute(kQmGxFaceSideAttribute), nullptr);
}

TEST(QmCreateGxBrep, AFaceWhoseOuterLoopIsNotFirstIsReorderedInPlace) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace* face = FaceAt(*body, 0);
  const QmCstPtr<QmLoop> outer(face->GetLoop(0)), hole(face->GetLoop(1));
  face->SetLoop(0, hole);
  face->SetLoop(1, outer);
  face->SetOuterLoopIndex(1);
  const BrepPtr brep = Convert(*body);
  ASSERT_NE(brep, nullptr);
  EXPECT_EQ(face->GetLoop(0), outer.Get());
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), 0);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
}

// Local tolerances above the body's and graphics records come back where
// they were; tolerances equal to the body's come back as 0.
TEST(QmCreateGxBrep, LocalTolerancesAndGraphicsComeBack) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  QmFace* face = FaceAt(*body, 2);
  face->SetTolerance(1e-3);
  face->SetGraphics(new QmGraphics(7, QmString(), 3, 4, 0));
  QmEdge* edge = face->GetLoop(0)->GetCoEdge(0)->GetEdge();
  edge->SetTolerance(2e-4);
  QmVertex* vertex = edge->GetStartVertex();
  vertex->GetStoredTolerance() = 5e-4;
  QmCstPtr<QmBrepData> back;
  ASSERT_EQ(RebuildBrepDataThroughGx(body.Get(), back), 0u);
  ASSERT_TRUE(back);
  QmgVector3d corner;
  vertex->GetPoint(corner);
  uint32_t raised = 0;
  for (uint32_t i = 0; i < back->CountFaces(); ++i) {
    QmFace* f = FaceAt(*back, i);
    if (f->GetTolerance() != 0.0) {
      EXPECT_EQ(f->GetTolerance(), 1e-3);
      ASSERT_NE(f->GetGraphics(), nullptr);
      EXPECT_EQ(f->GetGraphics()->m_usLayer, 3);
      ++raised;
    } else {
      EXPECT_EQ(f->GetGraphics(), nullptr);
    }
  }
  EXPECT_EQ(raised, 1u);
  QmCountedPtrArray<QmEdge> edges;
  back->GetEdges(edges, nullptr);
  uint32_t raisedEdges = 0, raisedVertices = 0;
  QmCountedPtrArray<QmVertex> vertices;
  back->GetVertices(vertices, nullptr);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) raisedEdges += edges.GetAt(i)->GetTolerance() == 2e-4 ? 1 : 0;
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    QmgVector3d p;
    vertices.GetAt(i)->GetPoint(p);
    const bool isCorner = std::hypot(p.m_dX - corner.m_dX, p.m_dY - corner.m_dY, p.m_dZ - corner.m_dZ) < 1e-12;
    // The edge's tolerance reaches its other end too.
    if (isCorner) {
      EXPECT_EQ(vertices.GetAt(i)->GetTolerance(), 5e-4);
    } else {
      EXPECT_LE(vertices.GetAt(i)->GetTolerance(), 2e-4);
    }
    raisedVertices += isCorner ? 1 : 0;
  }
  EXPECT_EQ(raisedEdges, 1u);
  EXPECT_EQ(raisedVertices, 1u);
}

// A library copy of a converted B-rep (its wrapped surfaces copied with a
// hold on their kernel surfaces, its records cloned) converts back like
// the original, the original gone.
TEST(QmCreateFromGxBrep, ALibraryCopyOfAConvertedBrepComesBackLikeTheOriginal) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  const uint32_t faces = body->CountFaces();
  QmCountedPtrArray<QmEdge> originalEdges;
  body->GetEdges(originalEdges, nullptr);
  const uint32_t edgeCount = originalEdges.GetCount();
  originalEdges.Clear();
  QmCstPtr<QmTopoContext> context;
  ASSERT_EQ(QmTopoContext::CreateFrom(body->GetTopoContext(), context), 0u);
  BrepPtr brep = Convert(*body);
  ASSERT_NE(brep, nullptr);
  const BrepPtr copy(new (brep->GetContext()) GxBrep(*brep));
  ASSERT_EQ(copy->GetCopyStatus(), kGxSuccess);
  // Only the copy's adapters hold the kernel surfaces from here on.
  brep.reset();
  body.Reset();
  EXPECT_EQ(copy->Validate(), kGxSuccess);
  QmCstPtr<QmBrepData> back;
  ASSERT_EQ(CreateBrepDataFromGxBrep(copy.get(), context.Get(), back), 0u);
  EXPECT_EQ(back->CountFaces(), faces);
  QmCountedPtrArray<QmEdge> edges;
  back->GetEdges(edges, nullptr);
  EXPECT_EQ(edges.GetCount(), edgeCount);
}

// A fault the kernel can repair (an edge that lost a vertex) is repaired
// before the conversion.
TEST(QmCreateGxBrep, ARepairableBodyIsRepairedAndConverted) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  FaceAt(*body, 2)->GetLoop(0)->GetCoEdge(1)->GetEdge()->SetEndVertex(nullptr);
  ASSERT_NE(body->CheckConsistency(0, nullptr), 0u);
  const BrepPtr brep = Convert(*body);
  ASSERT_NE(brep, nullptr);
  EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u);
  EXPECT_EQ(brep->Validate(), kGxSuccess);
  EXPECT_EQ(brep->GetFaceList()->GetChildCount(), 6u);
  EXPECT_EQ(brep->GetVertexList()->GetChildCount(), 8u);
}

// A face, edge or vertex far looser than its body (a real part's edge of
// tolerance 1.57 in a body of 2.4e-5) converts into a B-rep that passes the
// library's check, held at the tolerance the library's band asks, and comes
// back with that entity's tolerance kept.
TEST(QmCreateGxBrep, AnEntityFarLooserThanItsBodyRaisesTheBrepTolerance) {
  constexpr double kBody = 2.4e-5, kLoose = 1.5708;
  struct Case {
    const char* name;
    std::function<void(QmBrepData&)> loosen;
    std::function<double(QmBrepData&)> largest;
  };
  const auto largestEdge = [](QmBrepData& body) {
    QmCountedPtrArray<QmEdge> edges;
    body.GetEdges(edges, nullptr);
    double largest = 0.0;
    for (uint32_t i = 0; i < edges.GetCount(); ++i) largest = std::max(largest, edges.GetAt(i)->GetTolerance());
    return largest;
  };
  const Case cases[] = {
      {"edge", [](QmBrepData& body) { FaceAt(body, 2)->GetLoop(0)->GetCoEdge(0)->GetEdge()->SetTolerance(kLoose); },
       largestEdge},
      {"face", [](QmBrepData& body) { FaceAt(body, 3)->SetTolerance(kLoose); },
       [](QmBrepData& body) {
         double largest = 0.0;
         for (uint32_t i = 0; i < body.CountFaces(); ++i) largest = std::max(largest, FaceAt(body, i)->GetTolerance());
         return largest;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    ASSERT_EQ(body->SetTolerance(kBody), 0u);
    c.loosen(*body);
    GxBrep* made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), 0, &made), 0u);
    const BrepPtr brep(made);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    EXPECT_GE(brep->GetTolerance() * kGxToleranceBand, kLoose);
    EXPECT_LE(brep->GetTolerance(), 2.0 * kLoose / kGxToleranceBand);
    QmCstPtr<QmBrepData> back;
    ASSERT_EQ(RebuildBrepDataThroughGx(body.Get(), back), 0u);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CountFaces(), 6u);
    EXPECT_EQ(c.largest(*back), kLoose);
    EXPECT_EQ(back->CheckConsistency(0, nullptr), 0u);
  }
}

// Bodies the conversion cannot take: a status, the output null.
TEST(QmCreateGxBrep, BadBodiesGiveAStatusAndNoBrep) {
  struct Case {
    std::string name;
    std::function<void(QmBrepData&)> spoil;
  };
  const Case cases[] = {
      {"face without surface", [](QmBrepData& b) { FaceAt(b, 1)->SetSurface(nullptr); }},
      {"loop missing a co-edge",
       [](QmBrepData& b) {
         QmLoop* loop = FaceAt(b, 3)->GetLoop(0);
         loop->RemoveChild(loop->GetCoEdge(1));
       }},
      {"vertex at NaN",
       [](QmBrepData& b) {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         FaceAt(b, 0)->GetLoop(0)->GetCoEdge(0)->GetEdge()->GetStartVertex()->GetStoredPoint() =
             QmgVector3d(nan, 0.0, 0.0);
       }},
      {"loop of unknown orientation", [](QmBrepData& b) { FaceAt(b, 4)->GetLoop(0)->SetOrientation(2); }},
      {"connex with an empty shell place", [](QmBrepData& b) { b.GetConnexes().m_pData[0]->SetNumberOfShells(2); }},
      // A kind the library wraps but cannot evaluate.
      {"face on a blend of two circles",
       [](QmBrepData& b) {
         QmgCountedPtr<QmgCurve> spine, origin;
         QmgCountedPtr<QmgSurface> blend;
         ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 3.0, 0.0, 6.283185307179586, 3, &spine), 0u);
         ASSERT_EQ(QmgCircle::Create(QmgAxis2Placement(), 4.0, 0.0, 6.283185307179586, 3, &origin), 0u);
         ASSERT_EQ(QmgBlendXt::Create(spine.Get(), origin.Get(), nullptr, &blend), 0u);
         FaceAt(b, 2)->SetSurface(blend.Get());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
    c.spoil(*body);
    GxBrep* brep = reinterpret_cast<GxBrep*>(0x1);
    EXPECT_NE(CreateGxBrepFromBrepData(body.Get(), 0, &brep), 0u);
    EXPECT_EQ(brep, nullptr);
  }
  GxBrep* brep = reinterpret_cast<GxBrep*>(0x1);
  EXPECT_EQ(CreateGxBrepFromBrepData(nullptr, 0, &brep), 200u);
  EXPECT_EQ(brep, nullptr);
}

// With the split flag or option the faces on closed surfaces come back cut
// at their seams: the sample bodies' faces carry their seams as edges
// already, so the flag alone leaves the face count, while the option also
// cuts half-way round and adds faces. The B-rep is valid and the faces'
// parameter areas add up to the same total (within what the fitted
// parameter curves of a cut, at the conversion's tolerance, may move it).
// The sphere's surface is an adapter over the sibling library's, whose
// iso-curve from pole to pole once could not be projected back into the
// parameter plane: the new edges' uses had no parameter curves to
// evaluate.
TEST(QmCreateGxBrep, ASplitAskedCutsTheFacesAtTheirSeams) {
  auto total = [](const GxBrep& brep, uint32_t* count) {
    GxTA<GxFace*> faces;
    brep.GetFaceList()->GetChildrenAs(faces);
    *count = faces.GetCount();
    double sum = 0.0;
    for (uint32_t i = 0; i < faces.GetCount(); ++i) sum += std::fabs(gxtest::ParameterArea(faces[i]));
    return sum;
  };
  struct Body {
    const char* name;
    QmBrepData* (*make)();
  };
  for (const Body& b : {Body{"cylinder", &CreateSampleCylinder}, Body{"sphere", &CreateSampleSphere}}) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmBrepData> body(b.make());
    const BrepPtr plain = Convert(*body);
    ASSERT_NE(plain, nullptr);
    uint32_t plainCount = 0;
    const double whole = total(*plain, &plainCount);
    ASSERT_GT(whole, 0.0);
    for (const auto& [flag, option] : {std::pair<uint8_t, uint8_t>{1, 0}, {0, 1}}) {
      SCOPED_TRACE(::testing::Message() << "flag " << int(flag) << " option " << int(option));
      GxBrep* made = nullptr;
      ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), flag, &made, option, 0), 0u);
      const BrepPtr split(made);
      ASSERT_NE(split, nullptr);
      uint32_t count = 0;
      EXPECT_EQ(split->Validate(), kGxSuccess);
      EXPECT_NEAR(total(*split, &count), whole, 2e-5 * whole);
      if (option == 0) {
        EXPECT_EQ(count, plainCount);
      } else {
        EXPECT_GT(count, plainCount);
      }
    }
  }
}

// A face off its surface's domain (the surface turned or trimmed after the
// face was made) is converted on a copy of the surface whose domain holds
// it, the kernel face left as it was: the B-rep is valid, and so is every
// split of it asked. It once came out with the face's box off the
// surface's domain, and its split answered as done.
TEST(QmCreateGxBrep, AFaceOffItsSurfacesDomainConvertsOnASurfaceHoldingIt) {
  auto moveDomain = [](QmFace* face, double du0, double dv0, double du1, double dv1) {
    QmgSurface* surface = face->GetSurface();
    QmgDomain d = surface->GetDomain();
    d = QmgDomain(d.m_min.m_dX + du0, d.m_min.m_dY + dv0, d.m_max.m_dX + du1, d.m_max.m_dY + dv1);
    ASSERT_EQ(surface->SetDomain(d), 0u);
  };
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    uint32_t face;
    std::function<void(QmFace*)> spoil;
  };
  const Case cases[] = {
      // The lateral face's box spans the whole turn: the domain moves back.
      {"cylinder turned a quarter round", &CreateSampleCylinder, 0,
       [&](QmFace* f) { moveDomain(f, 90.0, 0.0, 90.0, 0.0); }},
      // Along the axis the domain widens to the face.
      {"cylinder's axis range above the face", &CreateSampleCylinder, 0,
       [&](QmFace* f) {
         QmgSurface* surface = f->GetSurface();
         const QmgDomain d = surface->GetDomain();
         ASSERT_EQ(surface->SetDomain(QmgDomain(d.m_min.m_dX, 5.0, d.m_max.m_dX, 6.0)), 0u);
       }},
      {"cap plane bounded away from the face", &CreateSampleCylinder, 1,
       [](QmFace* f) { ASSERT_EQ(f->GetSurface()->SetDomain(QmgDomain(10.0, 10.0, 11.0, 11.0)), 0u); }},
      // A box past the patch's knots whose loop keeps within them is
      // narrowed to the knots.
      {"patch box past its knots", &CreateSampleTrimmedPatch, 0,
       [](QmFace* f) { f->SetUVDomain(QmgDomain(0.0, 0.0, 1.5, 1.0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    QmFace* face = FaceAt(*body, c.face);
    c.spoil(face);
    const QmgSurface* surface = face->GetSurface();
    const QmgDomain domain = surface->GetDomain();
    for (const auto& [flag, option] : {std::pair<uint8_t, uint8_t>{0, 0}, {1, 0}, {0, 1}}) {
      SCOPED_TRACE(::testing::Message() << "flag " << int(flag) << " option " << int(option));
      GxBrep* made = nullptr;
      ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), flag, &made, option, 0), 0u);
      const BrepPtr brep(made);
      ASSERT_NE(brep, nullptr);
      EXPECT_EQ(brep->Validate(), kGxSuccess);
      EXPECT_GE(brep->GetFaceList()->GetChildCount(), body->CountFaces());
      EXPECT_EQ(face->GetSurface(), surface);
      const QmgDomain after = face->GetSurface()->GetDomain();
      EXPECT_EQ(after.m_min.m_dX, domain.m_min.m_dX);
      EXPECT_EQ(after.m_max.m_dY, domain.m_max.m_dY);
    }
  }
}

// A face box longer than the turn of a periodic direction, whose loops
// keep within one turn (a box stored loosely, 706 degrees on a real
// part's cylinder): the face converts on its loops' range, valid.
TEST(QmCreateGxBrep, AFaceBoxLongerThanATurnIsNarrowedToItsLoops) {
  for (const double width : {400.0, 706.16}) {
    SCOPED_TRACE(width);
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    QmgDomain before;
    FaceAt(*body, 0)->GetUVDomain(before);
    FaceAt(*body, 0)->SetUVDomain(QmgDomain(before.m_min.m_dX, before.m_min.m_dY, before.m_min.m_dX + width,
                                            before.m_max.m_dY));
    for (const uint8_t flag : {0, 1}) {
      GxBrep* made = nullptr;
      ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), flag, &made), 0u);
      const BrepPtr brep(made);
      EXPECT_EQ(brep->Validate(), kGxSuccess);
      GxTA<GxFace*> faces;
      brep->GetFaceList()->GetChildrenAs(faces);
      for (uint32_t i = 0; i < faces.GetCount(); ++i) {
        const GxExtent2d box = faces[i]->GetParameterBox();
        EXPECT_LE(box.UMax() - box.UMin(), 360.0 + 1e-6) << "face " << i;
      }
    }
  }
}

// A face whose loops wind more than once round a periodic direction (a
// thread's face over two turns) converts on its surface taken as open
// over the loops' range: the B-rep is valid and the way back keeps the
// face, its loop, edges and vertices, and the face's range.
TEST(QmCreateGxBrep, AFaceWindingTwiceRoundItsSurfaceConvertsAndComesBack) {
  QmCstPtr<QmBrepData> body(qmfacebridgetest::CreateTwoTurnThreadBody());
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->CheckConsistency(0, nullptr), 0u);
  QmCstPtr<QmTopoContext> context;
  ASSERT_EQ(QmTopoContext::CreateFrom(body->GetTopoContext(), context), 0u);
  for (const uint8_t flag : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "flag " << int(flag));
    GxBrep* made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), flag, &made), 0u);
    const BrepPtr brep(made);
    ASSERT_NE(brep, nullptr);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    if (flag != 0) continue;
    GxTA<GxFace*> faces;
    brep->GetFaceList()->GetChildrenAs(faces);
    ASSERT_EQ(faces.GetCount(), 1u);
    const GxExtent2d box = faces[0]->GetParameterBox();
    EXPECT_NEAR(box.UMax() - box.UMin(), 720.0, 1e-6);
    QmCstPtr<QmBrepData> back;
    ASSERT_EQ(CreateBrepDataFromGxBrep(brep.get(), context.Get(), back), 0u);
    ASSERT_EQ(back->CountFaces(), 1u);
    const QmFace* face = FaceAt(*back, 0);
    ASSERT_EQ(face->GetNumberOfLoops(), 1u);
    EXPECT_EQ(face->GetLoop(0)->GetCoEdgeCount(), 4u);
    QmCountedPtrArray<QmEdge> edges;
    back->GetEdges(edges, nullptr);
    EXPECT_EQ(edges.GetCount(), 4u);
    QmCountedPtrArray<QmVertex> vertices;
    back->GetVertices(vertices, nullptr);
    EXPECT_EQ(vertices.GetCount(), 4u);
    QmgDomain range;
    FaceAt(*back, 0)->GetUVDomain(range);
    EXPECT_NEAR(range.m_max.m_dX - range.m_min.m_dX, 720.0, 1e-6);
    EXPECT_EQ(back->CheckConsistency(0, nullptr), 0u);
  }
}

// A face that no domain of its surface holds gives a status and no B-rep:
// a box off a bounded one.
TEST(QmCreateGxBrep, AFaceNoDomainOfItsSurfaceHoldsGivesAStatus) {
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    QmgDomain box;
  };
  const Case cases[] = {
      {"patch box off its knots", &CreateSampleTrimmedPatch, QmgDomain(2.0, 0.0, 3.0, 1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    FaceAt(*body, 0)->SetUVDomain(c.box);
    for (const uint8_t flag : {0, 1}) {
      GxBrep* brep = reinterpret_cast<GxBrep*>(0x1);
      EXPECT_NE(CreateGxBrepFromBrepData(body.Get(), flag, &brep), 0u);
      EXPECT_EQ(brep, nullptr);
    }
  }
}

// A face whose loop runs a thousandth past its B-spline surface's knots,
// or farther within its edges' tolerance in space, converts on the surface
// continued under it: the B-rep is valid, its face's surface holds the
// loop, and the way back keeps the face, its loop, edges and vertices. A
// loop farther past gives a status.
TEST(QmCreateGxBrep, AFaceWhoseLoopRunsALittlePastItsSurfacesKnotsConvertsOnTheSurfaceContinued) {
  for (const qmpatchpasttest::PatchCase& c : qmpatchpasttest::kPatchCases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(qmpatchpasttest::CreatePatchFaceBody(c.rectangle, c.edgeTolerance, false));
    ASSERT_NE(body, nullptr);
    const QmgSurface* surface = FaceAt(*body, 0)->GetSurface();
    GxBrep* made = nullptr;
    const uint32_t status = CreateGxBrepFromBrepData(body.Get(), 0, &made);
    const BrepPtr brep(made);
    EXPECT_EQ(FaceAt(*body, 0)->GetSurface(), surface);
    if (!c.continued) {
      EXPECT_NE(status, 0u);
      EXPECT_EQ(brep, nullptr);
      continue;
    }
    ASSERT_EQ(status, 0u);
    ASSERT_NE(brep, nullptr);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    GxTA<GxFace*> faces;
    brep->GetFaceList()->GetChildrenAs(faces);
    ASSERT_EQ(faces.GetCount(), 1u);
    const GxExtent2d natural = faces[0]->GetSurface()->GetNaturalUVDomain();
    EXPECT_LE(natural.UMin(), c.rectangle.m_min.m_dX);
    EXPECT_GE(natural.UMax(), c.rectangle.m_max.m_dX);
    EXPECT_LE(natural.VMin(), c.rectangle.m_min.m_dY);
    EXPECT_GE(natural.VMax(), c.rectangle.m_max.m_dY);
    QmCstPtr<QmTopoContext> context;
    ASSERT_EQ(QmTopoContext::CreateFrom(body->GetTopoContext(), context), 0u);
    QmCstPtr<QmBrepData> back;
    ASSERT_EQ(CreateBrepDataFromGxBrep(brep.get(), context.Get(), back), 0u);
    ASSERT_EQ(back->CountFaces(), 1u);
    ASSERT_EQ(FaceAt(*back, 0)->GetNumberOfLoops(), 1u);
    EXPECT_EQ(FaceAt(*back, 0)->GetLoop(0)->GetCoEdgeCount(), 4u);
    QmCountedPtrArray<QmEdge> edges;
    back->GetEdges(edges, nullptr);
    EXPECT_EQ(edges.GetCount(), 4u);
    QmCountedPtrArray<QmVertex> vertices;
    back->GetVertices(vertices, nullptr);
    EXPECT_EQ(vertices.GetCount(), 4u);
    EXPECT_EQ(back->CheckConsistency(0, nullptr), 0u);
  }
}

// The way back reads the records: without the B-rep's nothing is made; a
// shell whose record names no planned connex is passed over; planned
// places no shell fills are not kept.
TEST(QmCreateFromGxBrep, RecordsDecideWhatComesBack) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const BrepPtr brep = Convert(*cube);
  ASSERT_NE(brep, nullptr);
  auto fill = [&](uint8_t check, uint32_t* connexes) {
    QmBrepData* created = nullptr;
    EXPECT_EQ(QmBrepData::Create(cube->GetTopoContext(), 0, created), 0u);
    const QmCstPtr<QmBrepData> body(created);
    const uint32_t status = FillBrepDataFromGxBrep(body.Get(), brep.get(), check);
    *connexes = body->GetNumberOfConnexes();
    return status;
  };
  uint32_t connexes = 0;
  EXPECT_EQ(fill(1, &connexes), 0u);
  EXPECT_EQ(connexes, 1u);
  // More shells planned than the B-rep has: the connex holds the one met,
  // no empty places.
  auto setRecord = [&](GxAObject* entity, std::initializer_list<int32_t> values) {
    Drop(entity, kQmGxBrepRecordAttribute);
    GxTA<int32_t> ints;
    for (int32_t v : values) ints.Add(v);
    entity->AddAttribute(new (brep->GetContext()) GxGenericAttribute(kQmGxBrepRecordAttribute, kGxAttributeClone, 0,
                                                                     &ints, nullptr, nullptr));
  };
  setRecord(brep.get(), {1000000, 1});
  EXPECT_EQ(fill(1, &connexes), 0u);
  EXPECT_EQ(connexes, 1u);
  // Shells recorded for a connex past the planned ones.
  GxTA<GxRegion*> regions;
  brep->GetChildrenAs(regions);
  for (uint32_t r = 0; r < regions.GetCount(); ++r) {
    GxTA<GxShell*> shells;
    regions[r]->GetChildrenAs(shells);
    for (uint32_t s = 0; s < shells.GetCount(); ++s) {
      setRecord(shells[s], {1, 0, 1, 1});
    }
  }
  EXPECT_EQ(fill(0, &connexes), 0u);
  EXPECT_EQ(connexes, 0u);
  Drop(brep.get(), kQmGxBrepRecordAttribute);
  EXPECT_EQ(fill(0, &connexes), 200u);
  EXPECT_EQ(connexes, 0u);
}

TEST(QmCreateGxBrepExp, Loops) {
  for (auto make : {&CreateSampleSphere, &CreateSampleTorus}) {
    QmCstPtr<QmBrepData> body(make());
    QmFace* face = FaceAt(*body, 0);
    QmgSurface* s = face->GetSurface();
    QmgDomain d = s->GetDomain();
    d.m_min.m_dX += 90; d.m_max.m_dX += 90;
    ASSERT_EQ(s->SetDomain(d), 0u);
    for (uint8_t option : {0, 1}) {
      GxBrep* made = nullptr;
      uint32_t st = CreateGxBrepFromBrepData(body.Get(), 1, &made, option, 0);
      printf("status %u valid %d\n", st, made ? (int)made->Validate() : -5);
      delete made;
    }
  }
}
}  // namespace

// Every edge of a bridged body split at the middle of its interval: the
// parameter curves still run along their edges over their whole length,
// each piece on its own edge's part (within the edge's tolerance of the
// edge's curve over the edge's interval, its ends at the edge's ends),
// and the B-rep stays valid. A rational circle's parameter does not follow
// the angle between its knots, so the pieces are measured by distance,
// not at equal fractions of their intervals.
TEST(QmCreateGxBrep, EdgeSplitsOfBridgedBodiesKeepTheParameterCurvesOnTheirEdges) {
  struct Body {
    const char* name;
    QmBrepData* (*make)();
  };
  const Body bodies[] = {{"cube", &CreateSampleUnitCube},       {"cylinder", &CreateSampleCylinder},
                         {"sphere", &CreateSampleSphere},       {"torus", &CreateSampleTorus},
                         {"trimmed patch", &CreateSampleTrimmedPatch}};
  for (const Body& b : bodies) {
    for (const uint8_t split : {0, 1}) {
      SCOPED_TRACE(std::string(b.name) + (split != 0 ? ", cut at seams" : ""));
      QmCstPtr<QmBrepData> body(b.make());
      GxBrep* made = nullptr;
      ASSERT_EQ(CreateGxBrepFromBrepData(body.Get(), split, &made), 0u);
      const BrepPtr brep(made);
      brep->SetDropSingleCEntity(1);
      GxTA<GxEdge*> edges;
      brep->GetEdgeList()->GetChildrenAs(edges);
      for (uint32_t i = 0; i < edges.GetCount(); ++i) {
        const GxExtent1d interval = edges[i]->GetInterval();
        // Degenerate edges (at poles) have no middle to split at.
        if (edges[i]->GetCurve() == nullptr || !(interval.m_dMax > interval.m_dMin) ||
            !(edges[i]->GetCurve()->ApproximateLength(interval, 2) > 10.0 * edges[i]->GetTolerance()))
          continue;
        EXPECT_EQ(brep->SplitEdge(edges[i], 0.5 * (interval.m_dMin + interval.m_dMax), nullptr, nullptr, nullptr, 0),
                  kGxSuccess)
            << "edge " << i;
      }
      EXPECT_EQ(brep->Validate(), kGxSuccess);
      brep->GetEdgeList()->GetChildrenAs(edges);
      EXPECT_GT(edges.GetCount(), 0u);
      double worst = 0.0;
      for (uint32_t i = 0; i < edges.GetCount(); ++i) {
        GxTA<GxEdgeuse*> uses;
        ASSERT_EQ(edges[i]->GetEdgeuses(uses), kGxSuccess);
        for (uint32_t k = 0; k < uses.GetCount(); ++k) {
          const GxFace* face = uses[k]->GetFace();
          if (face == nullptr || uses[k]->GetPairCurve() == nullptr) continue;
          for (int j = 0; j <= 8; ++j) {
            GxVector3d uv, onSurface, onEdge;
            ASSERT_EQ(uses[k]->Evaluate(j / 8.0, true, &uv, nullptr), kGxSuccess);
            ASSERT_EQ(face->GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
            ASSERT_EQ(uses[k]->Evaluate(j / 8.0, false, &onEdge, nullptr), kGxSuccess);
            double off = (onSurface - onEdge).Length();
            if (j != 0 && j != 8) {
              GxSolutionArray nearest;
              ASSERT_EQ(edges[i]->GetCurve()->SolvePointDistance(edges[i]->GetInterval(), kGxProblemNearest, onSurface,
                                                                 1e-12, nullptr, nullptr, 1, nearest),
                        kGxSuccess);
              ASSERT_GT(nearest.GetCount(), 0u);
              off = nearest[0].a.value;
            }
            worst = std::max(worst, off / edges[i]->GetTolerance());
          }
        }
      }
      EXPECT_LT(worst, 10.0) << "edge tolerances between a parameter curve and its edge";
    }
  }
}
