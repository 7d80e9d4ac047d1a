// Sewing bodies whose faces were detached into separate models and moved
// apart by small gaps: below the tolerance every face pairs again with its
// old neighbour across every edge, closed bodies come back closed and the
// topology checks pass; a face moved farther than the tolerance keeps its
// edges free. Bad input gives a status.
#include "tools/sew/Sew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DetachedFace.h"
#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBox.h"
#include "tools/brepconstructor/face_creator/ElementaryFaceCreators.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "base/TPrintFunctions.h"
#include "base/TProgress.h"
#include "core/QmGraphics.h"
#include "representation/QmBrepModel.h"
#include "tools/sew/Sewer.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeScale.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmTopoContext.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

using namespace QmKernelTools::Sewing;

namespace {

using Maker = QmBrepData* (*)();
using NamePairs = std::multimap<std::u16string, std::u16string>;

using sewtest::Paired;

std::u16string FaceName(QmBrepData& body, const QmCoEdge& c) {
  QmFace* face = nullptr;
  if (c.GetLoop() == nullptr || c.GetLoop()->GetFace(&body, face) != 0 || face == nullptr || face->GetName() == nullptr)
    return u"?";
  return face->GetName();
}

// Every co-edge of the body with the name of its face and that of its
// neighbour's face ("" when it has none).
NamePairs Pairs(QmBrepData& body) {
  NamePairs out;
  QmCountedPtrArray<QmCoEdge> coEdges;
  body.GetCoEdges(coEdges, nullptr);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    QmCoEdge* c = coEdges.GetAt(i);
    out.emplace(FaceName(body, *c), Paired(*c) ? FaceName(body, *c->GetNextNeighbour()) : u"");
  }
  return out;
}

// The sample with its faces named f0, f1, ...
QmCstPtr<QmBrepData> NamedSample(Maker make) {
  QmCstPtr<QmBrepData> body(make());
  for (uint32_t i = 0; i < body->CountFaces(); ++i) {
    const std::string name = "f" + std::to_string(i);
    body->GetFacePointer(i, nullptr, nullptr)->SetNameW(std::u16string(name.begin(), name.end()).c_str());
  }
  return body;
}

QmCstPtr<QmBrepModel> DetachedFace(QmBrepData& source, uint32_t keep, const QmgVector3d& gap) {
  QmCstPtr<QmBrepModel> model;
  EXPECT_EQ(sewtest::DetachFace(source, keep, gap, model), 0u);
  return model;
}

struct SewnResult {
  uint32_t status = 0;
  std::vector<QmCstPtr<QmBrepModel>> models;
};

SewnResult SewModels(const std::vector<QmCstPtr<QmBrepModel>>& inputs, double tolerance) {
  QmTArray<QmBrepModel*> in;
  for (const auto& m : inputs) in.Append(m.Get());
  QmCountedPtrArray<QmBrepModel> out;
  SewnResult result;
  result.status = Sew(in, tolerance, out, false, nullptr);
  for (uint32_t i = 0; i < out.GetCount(); ++i) result.models.emplace_back(out[i]);
  return result;
}

QmgVector3d RandomGap(std::mt19937& random, double size) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  QmgVector3d v(d(random), d(random), d(random));
  const double length = std::sqrt(v.SquaredLength());
  return QmgVector3d(v.m_dX * size / length, v.m_dY * size / length, v.m_dZ * size / length);
}

const struct {
  const char* name;
  Maker make;
} kBodies[] = {{"cube", CreateSampleUnitCube},
               {"cylinder", CreateSampleCylinder},
               {"sphere", CreateSampleSphere},
               {"face with a hole", CreateSampleFaceWithHole},
               {"open box", CreateSampleOpenShell},
               // The hole's wall is used against its cylinder.
               {"tube", [] { return CreateSampleTube(2.0, 1.0, 3.0, false); }},
               {"tube with seams", [] { return CreateSampleTube(2.0, 1.0, 3.0, true); }}};

class Sewing : public prctest::StartedKernelTest {};

TEST_F(Sewing, DetachedFacesMovedBelowTheToleranceSewBackWithTheirOldNeighbours) {
  const double tolerance = 1e-3;
  std::mt19937 random(7);
  for (const bool gapped : {true, false})
  for (const auto& b : kBodies) {
    SCOPED_TRACE(b.name);
    SCOPED_TRACE(gapped ? "moved" : "not moved");
    QmCstPtr<QmBrepData> original = NamedSample(b.make);
    const NamePairs expected = Pairs(*original);
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (uint32_t i = 0; i < original->CountFaces(); ++i)
      inputs.push_back(DetachedFace(*original, i, gapped ? RandomGap(random, 0.3 * tolerance) : QmgVector3d()));
    // No face of the input is joined to another.
    for (const auto& input : inputs)
      for (const auto& [face, other] : Pairs(*input->GetBrepData())) EXPECT_TRUE(other.empty() || other == face);
    const SewnResult sewn = SewModels(inputs, tolerance);
    ASSERT_EQ(sewn.status, 0u);
    ASSERT_EQ(sewn.models.size(), 1u);
    QmBrepData& body = *sewn.models[0]->GetBrepData();
    EXPECT_EQ(body.CountFaces(), original->CountFaces());
    EXPECT_EQ(Pairs(body), expected);
    EXPECT_EQ(body.IsClosed(), original->IsClosed());
    EXPECT_EQ(sewn.models[0]->IsSolid(), original->IsClosed());
    EXPECT_EQ(body.CheckConsistency(0, nullptr), 0u);
  }
}

// The corpus's untrimmed patches (faces without loops), each patch of a
// file a model of its own, moved apart by a fifth of the tolerance: the
// sewing bounds each by its surface's domain and sews the patches into
// the object they were cut from.
TEST_F(Sewing, UntrimmedPatchesOfOneObjectSewIntoIt) {
  const struct {
    const char* file;
    bool closed;
    long freeCoEdges;
  } cases[] = {{"closed_solid_compressed.prc", true, 0}, {"sphere_nurbs.prc", true, 0}, {"graph_surface.prc", false, 32}};
  std::mt19937 random(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QmCstPtr<QmModelFile> file(new QmModelFile);
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/" + c.file).c_str());
    ASSERT_EQ(PrcLoad(info, *file), 0u);
    std::vector<QmCstPtr<QmBrepData>> patches;
    QmgBox box;
    tesstest::ForEachPart(*file, [&](QmPartDefinition& part) {
      for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
        QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
        if (item == nullptr || !item->IsKindOf(qm::ident::QmBrepModel::id)) continue;
        auto* model = static_cast<QmBrepModel*>(item);
        if (model->GetBrepData() == nullptr) continue;
        for (uint32_t f = 0; f < model->GetBrepData()->CountFaces(); ++f) {
          EXPECT_EQ(model->GetBrepData()->GetFacePointer(f, nullptr, nullptr)->GetNumberOfLoops(), 0u);
        }
        QmgBox own;
        if (model->ComputeBoundingBox(own, 0) == 0 && own.IsValid()) box.Extend(own);
        patches.emplace_back(model->GetBrepData());
      }
    });
    ASSERT_GT(patches.size(), 1u);
    ASSERT_TRUE(box.IsValid());
    const double tolerance = 1e-3 * std::sqrt((box.m_max - box.m_min).SquaredLength());
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (const QmCstPtr<QmBrepData>& patch : patches)
      for (uint32_t f = 0; f < patch->CountFaces(); ++f) {
        inputs.push_back(DetachedFace(*patch, f, RandomGap(random, 0.2 * tolerance)));
        // The files' bodies carry no tolerance: the check's balls would be
        // empty at the corners that stay alone.
        if (!(inputs.back()->GetBrepData()->GetTolerance() >= 1e-12)) {
          ASSERT_EQ(inputs.back()->GetBrepData()->SetTolerance(1e-6), 0u);
        }
      }
    const SewnResult sewn = SewModels(inputs, tolerance);
    ASSERT_EQ(sewn.status, 0u);
    ASSERT_EQ(sewn.models.size(), 1u);
    EXPECT_EQ(sewn.models[0]->GetBrepData()->CountFaces(), inputs.size());
    EXPECT_EQ(sewn.models[0]->GetBrepData()->IsClosed(), c.closed);
    EXPECT_EQ(sewn.models[0]->IsSolid(), c.closed);
    EXPECT_EQ(sewtest::FreeCoEdges(*sewn.models[0]), c.freeCoEdges);
    EXPECT_EQ(sewn.models[0]->GetBrepData()->CheckConsistency(0, nullptr), 0u);
  }
}

// A spline of degree one through the points (in the plane of their x and
// y with dimension 2).
QmCstPtr<QmgCurve> Polyline(const std::vector<QmgVector3d>& points, uint32_t dimension = 3) {
  const uint32_t n = static_cast<uint32_t>(points.size());
  std::vector<double> knots(n);
  std::vector<uint32_t> multiplicities(n, 1);
  for (uint32_t i = 0; i < n; ++i) knots[i] = i;
  multiplicities.front() = multiplicities.back() = 2;
  QmgCountedPtr<QmgBSplineCurve> out;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), n, nullptr, knots.data(), multiplicities.data(), n, 1, dimension, 0, &out),
            0u);
  return QmCstPtr<QmgCurve>(out.Get());
}

// A planar face bounded by one loop of two edges between the same two
// vertices that lie far closer together than the tolerance (a sliver, as
// real parts hold between fillets) is no seam: the sewing keeps it whole,
// its two sides free.
TEST_F(Sewing, ASliverBoundedByTwoCloseEdgesOfOneLoopIsKept) {
  QmCstPtr<QmVertex> a(new QmUniqueVertex(QmgVector3d(0, 0, 0), 0.0));
  QmCstPtr<QmVertex> b(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmCstPtr<QmgCurve> straight = Polyline({QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0)});
  QmCstPtr<QmgCurve> bent = Polyline({QmgVector3d(1, 0, 0), QmgVector3d(0.5, 1e-5, 0), QmgVector3d(0, 0, 0)});
  QmCstPtr<QmEdge> first(new QmEdge(a.Get(), b.Get(), straight.Get(), straight->GetInterval(), 0.0));
  QmCstPtr<QmEdge> second(new QmEdge(b.Get(), a.Get(), bent.Get(), bent->GetInterval(), 0.0));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (QmEdge* edge : {first.Get(), second.Get()}) {
    QmCstPtr<QmCoEdge> c(new QmCoEdge());
    c->SetOrientation(1);
    ASSERT_EQ(c->SetEdge(edge), 0u);
    ASSERT_EQ(loop->AddCoEdge(c.Get()), 0u);
  }
  QmCstPtr<QmFace> face;
  ASSERT_EQ(kernel::tools::face_creator::CreatePlanarFace(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), face), 0u);
  ASSERT_EQ(face->AddLoop(loop), 0u);
  QmCstPtr<QmShell> shell(new QmShell());
  ASSERT_EQ(shell->AddFace(face, 1), 0u);
  QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
  ASSERT_TRUE(body);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(QmBrepModel::Create(body.Get(), 1000028, made), 0u);
  const SewnResult sewn = SewModels({QmCstPtr<QmBrepModel>(made)}, 1e-3);
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 1u);
  EXPECT_EQ(sewn.models[0]->GetBrepData()->CountFaces(), 1u);
  EXPECT_EQ(sewtest::FreeCoEdges(*sewn.models[0]), 2);
}

// A planar face whose side is one curve with a corner (a break the
// preparation cuts free edges at, so that the side may pair with two edges
// of a neighbour), sewn alone: nothing pairs, and the side comes back one
// edge over its whole curve, with or without parameter curves, as the
// source had it.
TEST_F(Sewing, AFreeSideCutAtTheBreakOfItsCurveComesBackWhole) {
  for (const bool uvCurves : {false, true}) {
    SCOPED_TRACE(uvCurves ? "with parameter curves" : "without parameter curves");
    const std::vector<QmgVector3d> corners = {QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(2, 2, 0),
                                              QmgVector3d(0, 2, 0)};
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgVector3d& p : corners) vertices.emplace_back(new QmUniqueVertex(p, 0.0));
    // The last side bends at (-0.5, 1).
    const std::vector<std::vector<QmgVector3d>> sides = {{corners[0], corners[1]},
                                                         {corners[1], corners[2]},
                                                         {corners[2], corners[3]},
                                                         {corners[3], QmgVector3d(-0.5, 1, 0), corners[0]}};
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    std::vector<QmCstPtr<QmEdge>> edges;
    for (size_t i = 0; i < sides.size(); ++i) {
      QmCstPtr<QmgCurve> curve = Polyline(sides[i]);
      edges.emplace_back(
          new QmEdge(vertices[i].Get(), vertices[(i + 1) % 4].Get(), curve.Get(), curve->GetInterval(), 0.0));
      QmCstPtr<QmCoEdge> c(new QmCoEdge());
      c->SetOrientation(1);
      ASSERT_EQ(c->SetEdge(edges.back().Get()), 0u);
      if (uvCurves) {
        // The plane's parameters are its x and y.
        QmCstPtr<QmgCurve> uv = Polyline(sides[i], 2);
        c->SetUVOrientation(1);
        c->SetUVCurve(uv.Get());
      }
      ASSERT_EQ(loop->AddCoEdge(c.Get()), 0u);
    }
    QmCstPtr<QmFace> face;
    ASSERT_EQ(kernel::tools::face_creator::CreatePlanarFace(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1), face), 0u);
    ASSERT_EQ(face->AddLoop(loop), 0u);
    QmCstPtr<QmShell> shell(new QmShell());
    ASSERT_EQ(shell->AddFace(face, 1), 0u);
    QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->CheckConsistency(0, nullptr), 0u);
    QmBrepModel* made = nullptr;
    ASSERT_EQ(QmBrepModel::Create(body.Get(), 1000028, made), 0u);
    const SewnResult sewn = SewModels({QmCstPtr<QmBrepModel>(made)}, 1e-3);
    ASSERT_EQ(sewn.status, 0u);
    ASSERT_EQ(sewn.models.size(), 1u);
    QmBrepData& result = *sewn.models[0]->GetBrepData();
    EXPECT_EQ(sewtest::FreeCoEdges(*sewn.models[0]), 4);
    QmCountedPtrArray<QmCoEdge> coEdges;
    result.GetCoEdges(coEdges, nullptr);
    ASSERT_EQ(coEdges.GetCount(), 4u);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmEdge* edge = coEdges.GetAt(i)->GetEdge();
      ASSERT_NE(edge, nullptr);
      EXPECT_EQ(edge->GetInterval().m_dMin, edge->GetCurve()->GetInterval().m_dMin) << i;
      EXPECT_EQ(edge->GetInterval().m_dMax, edge->GetCurve()->GetInterval().m_dMax) << i;
      if (uvCurves) {
        EXPECT_NE(coEdges.GetAt(i)->GetUVCurve(), nullptr) << i;
      }
    }
    EXPECT_EQ(result.CheckConsistency(0, nullptr), 0u);
  }
}

// A face smaller than the tolerance between larger ones (the cut corner of
// a cube, a triangle of side 0.07 at a tolerance of 0.1, as real parts hold
// corner blends between fillets): with every face moved by a gap below the
// tolerance, the triangle's vertices lie as close to each other as to
// their copies on the other faces. The sewing keeps the triangle and sews
// it to its three neighbours; with a neighbour moved beyond the tolerance,
// the triangle is still kept.
TEST_F(Sewing, AFaceSmallerThanTheToleranceIsKeptAndSewnWhenTheFacesMove) {
  const double tolerance = 0.1;
  const struct {
    const char* name;
    int beyond;  // the face moved beyond the tolerance, or -1
  } cases[] = {{"gaps below", -1}, {"a neighbour of the corner beyond", 5}, {"a far face beyond", 0}};
  QmCstPtr<QmBrepData> cube(CreateSampleCubeWithCutCorner(0.05));
  ASSERT_TRUE(cube);
  ASSERT_EQ(cube->CountFaces(), 7u);
  for (const auto& c : cases)
    for (const uint32_t seed : {3u, 5u, 8u, 13u}) {
      SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
      std::mt19937 random(seed);
      std::vector<QmCstPtr<QmBrepModel>> inputs;
      for (uint32_t i = 0; i < cube->CountFaces(); ++i)
        inputs.push_back(DetachedFace(*cube, i, static_cast<int>(i) == c.beyond
                                                    ? QmgVector3d(0.0, 0.0, 5.0 * tolerance)
                                                    : RandomGap(random, 0.3 * tolerance)));
      const SewnResult sewn = SewModels(inputs, tolerance);
      ASSERT_EQ(sewn.status, 0u);
      uint32_t faces = 0;
      long freeCoEdges = 0;
      for (const auto& model : sewn.models) {
        faces += model->GetBrepData()->CountFaces();
        freeCoEdges += sewtest::FreeCoEdges(*model);
        EXPECT_EQ(model->GetBrepData()->CheckConsistency(0, nullptr), 0u);
      }
      EXPECT_EQ(faces, 7u);
      if (c.beyond < 0) {
        ASSERT_EQ(sewn.models.size(), 1u);
        EXPECT_TRUE(sewn.models[0]->GetBrepData()->IsClosed());
        EXPECT_EQ(freeCoEdges, 0);
      } else {
        // The moved face's sides and those of its neighbours, at most.
        const long sides = static_cast<long>(cube->GetFace(c.beyond, nullptr, nullptr)->GetLoop(0)->GetCoEdgeCount());
        EXPECT_LE(freeCoEdges, 2 * sides);
      }
    }
}

// A tolerance at which one pass folds every vertex of a face into one
// (the faces far smaller than the tolerance), or a body so far out that
// its size is below the rounding of its coordinates: the vertex merges
// collapse whole faces. The sewing gives a status, or bodies that pass the
// topology checks.
TEST_F(Sewing, AToleranceBeyondTheFacesGivesAStatusOrSoundBodies) {
  const struct {
    const char* name;
    double tolerance;
    double offset;
  } cases[] = {{"tolerance 1e4", 1e4, 0.0},
               {"tolerance 1e5", 1e5, 0.0},
               {"tolerance 1e300", 1e300, 0.0},
               {"faces moved by 1e300", 1e-3, 1e300}};
  QmCstPtr<QmBrepData> cube = NamedSample(CreateSampleUnitCube);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (uint32_t i = 0; i < cube->CountFaces(); ++i)
      inputs.push_back(DetachedFace(*cube, i, QmgVector3d(c.offset, c.offset, c.offset)));
    const SewnResult sewn = SewModels(inputs, c.tolerance);
    if (sewn.status != 0) {
      EXPECT_TRUE(sewn.models.empty());
      continue;
    }
    for (const auto& model : sewn.models) EXPECT_EQ(model->GetBrepData()->CheckConsistency(0, nullptr), 0u);
  }
}

TEST_F(Sewing, AFaceMovedBeyondTheToleranceKeepsItsEdgesFree) {
  const double tolerance = 1e-3;
  std::mt19937 random(11);
  const struct {
    const char* name;
    Maker make;
  } bodies[] = {{"cube", CreateSampleUnitCube}, {"cylinder", CreateSampleCylinder}, {"open box", CreateSampleOpenShell}};
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmBrepData> original = NamedSample(b.make);
    // Pairs across f0 become free on both sides; the rest stay as they were.
    NamePairs expected;
    for (const auto& [face, other] : Pairs(*original)) {
      const bool acrossF0 = (face == u"f0") != (other == u"f0") && !other.empty();
      expected.emplace(face, acrossF0 ? u"" : other);
    }
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (uint32_t i = 0; i < original->CountFaces(); ++i)
      inputs.push_back(DetachedFace(*original, i, i == 0 ? QmgVector3d(0.0, 0.0, 5.0 * tolerance)
                                                        : RandomGap(random, 0.3 * tolerance)));
    const SewnResult sewn = SewModels(inputs, tolerance);
    ASSERT_EQ(sewn.status, 0u);
    NamePairs found;
    for (const auto& model : sewn.models) {
      const NamePairs pairs = Pairs(*model->GetBrepData());
      found.insert(pairs.begin(), pairs.end());
      EXPECT_FALSE(model->IsSolid());
    }
    EXPECT_EQ(found, expected);
  }
}

// A copy of the face of the body that holds a seam, with the seam cut: its
// two sides get edges of their own.
QmCstPtr<QmBrepModel> SeamFaceWithTheSeamCut(QmBrepData& body, const QmgVector3d& gap) {
  uint32_t seamFace = 0;
  for (uint32_t i = 0; i < body.CountFaces(); ++i) {
    const QmLoop* loop = body.GetFacePointer(i, nullptr, nullptr)->GetLoop(0);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k)
      if (Paired(*loop->GetCoEdge(k)) && loop->GetCoEdge(k)->GetNextNeighbour()->GetLoop() == loop) seamFace = i;
  }
  QmCstPtr<QmBrepModel> model = DetachedFace(body, seamFace, gap);
  QmBrepData& copy = *model->GetBrepData();
  QmLoop* loop = copy.GetFacePointer(0, nullptr, nullptr)->GetLoop(0);
  for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
    QmCoEdge* c = loop->GetCoEdge(k);
    if (Paired(*c)) {
      EXPECT_EQ(sewtest::GiveOwnEdge(*c), 0u);
    }
  }
  copy.ClearEdgeCoEdgeMap();
  return model;
}

TEST_F(Sewing, TheSidesOfASeamSewInTheirOwnLoopWhateverOtherCandidatesTheyHave) {
  // Two copies of the cylinder's side face on top of each other, seams cut:
  // each seam side matches its other side and both sides of the other copy.
  QmCstPtr<QmBrepData> cylinder = NamedSample(CreateSampleCylinder);
  const SewnResult sewn = SewModels({SeamFaceWithTheSeamCut(*cylinder, QmgVector3d(0, 0, 0)),
                                     SeamFaceWithTheSeamCut(*cylinder, QmgVector3d(0, 0, 0))},
                                    1e-3);
  ASSERT_EQ(sewn.status, 0u);
  uint32_t seamSides = 0;
  for (const auto& model : sewn.models) {
    QmCountedPtrArray<QmCoEdge> coEdges;
    model->GetBrepData()->GetCoEdges(coEdges, nullptr);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
      const QmCoEdge* c = coEdges.GetAt(i);
      if (Paired(*c) && c->GetNextNeighbour()->GetLoop() == c->GetLoop()) {
        ++seamSides;
        EXPECT_EQ(c->GetNextNeighbour()->GetNextNeighbour(), c);
      }
    }
  }
  EXPECT_EQ(seamSides, 4u);
}

TEST_F(Sewing, BodiesOfDifferentScalesAreSewnAtTheirSizeInModelUnits) {
  // Face 0 is stored in thousandths at the scale 0.001: the same size.
  QmCstPtr<QmBrepData> original = NamedSample(CreateSampleUnitCube);
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  for (uint32_t i = 0; i < original->CountFaces(); ++i)
    inputs.push_back(DetachedFace(*original, i, QmgVector3d(0, 0, 0)));
  QmBrepData& small = *inputs[0]->GetBrepData();
  ASSERT_EQ(ScaleBrepData(small, 1000.0), 0u);
  small.GetTopoContext()->m_dScale = 0.001;
  const SewnResult sewn = SewModels(inputs, 1e-3);
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 1u);
  EXPECT_EQ(Pairs(*sewn.models[0]->GetBrepData()), Pairs(*original));
  EXPECT_TRUE(sewn.models[0]->IsSolid());
}

std::u16string g_printed;
int CapturePrint(const char16_t* format, ...) {
  g_printed += format;
  return 0;
}

TEST_F(Sewing, AModelSewnFromSeveralModelsTakesTheirDataButNoNameAndPrintsTheirNamesAsTheyStand) {
  QmCstPtr<QmBrepData> cube = NamedSample(CreateSampleUnitCube);
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  const char16_t* names[] = {u"left %s%n", u"right", u"", u"top", u"bottom", u"back"};
  for (uint32_t i = 0; i < cube->CountFaces(); ++i) {
    inputs.push_back(DetachedFace(*cube, i, QmgVector3d(0, 0, 0)));
    inputs.back()->SetNameW(names[i]);
    inputs.back()->AddAdditionalData(new QmgAdditionalData(90000 + i));
  }
  const auto saved = g_PrintFunctions.m_message;
  g_printed.clear();
  g_PrintFunctions.m_message = CapturePrint;
  const SewnResult sewn = SewModels(inputs, 1e-3);
  g_PrintFunctions.m_message = saved;
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 1u);
  EXPECT_EQ(sewn.models[0]->GetName(), nullptr);
  // The source models' additional data go to the new model.
  for (uint32_t i = 0; i < inputs.size(); ++i) EXPECT_TRUE(sewn.models[0]->FindAdditionalData(90000 + i)) << i;
  // The print function takes a format: the per cent signs come doubled.
  EXPECT_EQ(g_printed, u"New model sewed from: back, bottom, left %%s%%n, right, top\n");
}

TEST_F(Sewing, AnOpenModelIsSewnIntoACopyThatKeepsItsName) {
  QmCstPtr<QmBrepData> box = NamedSample(CreateSampleOpenShell);
  QmCstPtr<QmBrepModel> input;
  {
    QmBrepModel* model = nullptr;
    ASSERT_EQ(QmBrepModel::Create(box.Get(), 1000028, model), 0u);
    input = model;
  }
  input->SetNameW(u"box");
  const NamePairs before = Pairs(*box);
  const SewnResult sewn = SewModels({input}, 1e-3);
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 1u);
  EXPECT_NE(sewn.models[0].Get(), input.Get());
  EXPECT_EQ(std::u16string(sewn.models[0]->GetName()), u"box");
  EXPECT_EQ(Pairs(*sewn.models[0]->GetBrepData()), before);
  // The input is left as it was.
  EXPECT_EQ(input->GetBrepData(), box.Get());
  EXPECT_EQ(Pairs(*box), before);
}

// Each face of the sewn bodies by its name, with its graphics block (null
// without one).
std::map<std::u16string, const QmGraphics*> FaceGraphics(const std::vector<QmCstPtr<QmBrepModel>>& models) {
  std::map<std::u16string, const QmGraphics*> out;
  for (const auto& model : models) {
    QmBrepData& body = *model->GetBrepData();
    for (uint32_t i = 0; i < body.CountFaces(); ++i) {
      const QmFace* face = body.GetFacePointer(i, nullptr, nullptr);
      out[face->GetName() != nullptr ? face->GetName() : u"?"] = face->GetGraphics();
    }
  }
  return out;
}

TEST_F(Sewing, EveryFaceCarriesTheGraphicsItsModelHandsDown) {
  QmCstPtr<QmBrepData> cube = NamedSample(CreateSampleUnitCube);
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  for (uint32_t i = 0; i < cube->CountFaces(); ++i) {
    inputs.push_back(DetachedFace(*cube, i, QmgVector3d(0, 0, 0)));
    inputs.back()->GetOrCreateGraphics()->m_usLayer = static_cast<uint16_t>(10 + i);
  }
  // Face 1 has no graphics of its own, face 2 a layer of its own, face 3 no
  // name: it takes its model's.
  QmBrepData& second = *inputs[1]->GetBrepData();
  second.GetFacePointer(0, nullptr, nullptr)->SetGraphics(nullptr);
  inputs[1]->SetNameW(u"f1");
  inputs[2]->GetBrepData()->GetFacePointer(0, nullptr, nullptr)->GetOrCreateGraphics()->m_usLayer = 3;
  inputs[3]->GetBrepData()->GetFacePointer(0, nullptr, nullptr)->SetNameW(nullptr);
  inputs[3]->SetNameW(u"lid");
  const SewnResult sewn = SewModels(inputs, 1e-3);
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 1u);
  const auto graphics = FaceGraphics(sewn.models);
  const struct {
    const char16_t* face;
    uint16_t layer;
  } expected[] = {{u"f0", 10}, {u"f1", 11}, {u"f2", 3}, {u"lid", 13}, {u"f4", 14}, {u"f5", 15}};
  ASSERT_EQ(graphics.size(), std::size(expected));
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.face, e.face + std::char_traits<char16_t>::length(e.face)));
    const auto it = graphics.find(e.face);
    ASSERT_NE(it, graphics.end());
    ASSERT_NE(it->second, nullptr);
    EXPECT_EQ(it->second->m_usLayer, e.layer);
  }
  // The inputs keep their own graphics.
  EXPECT_EQ(second.GetFacePointer(0, nullptr, nullptr)->GetGraphics(), nullptr);
}

TEST_F(Sewing, AModelSewnFromOneUnnamedFaceTakesTheFacesName) {
  QmCstPtr<QmBrepData> sheet = NamedSample(CreateSampleFaceWithHole);
  QmCstPtr<QmBrepModel> input = DetachedFace(*sheet, 0, QmgVector3d(0, 0, 0));
  for (const char16_t* modelName : {static_cast<const char16_t*>(nullptr), u""}) {
    input->SetNameW(modelName);
    const SewnResult sewn = SewModels({input}, 1e-3);
    ASSERT_EQ(sewn.status, 0u);
    ASSERT_EQ(sewn.models.size(), 1u);
    ASSERT_NE(sewn.models[0]->GetName(), nullptr);
    EXPECT_EQ(std::u16string(sewn.models[0]->GetName()), u"f0");
  }
  input->SetNameW(u"sheet");
  const SewnResult named = SewModels({input}, 1e-3);
  ASSERT_EQ(named.models.size(), 1u);
  EXPECT_EQ(std::u16string(named.models[0]->GetName()), u"sheet");
}

TEST_F(Sewing, ModelsThatNeedNoSewingComeBackThemselves) {
  QmCstPtr<QmBrepModel> solid;
  {
    QmBrepModel* model = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleUnitCube(), 1000026, model), 0u);
    solid = model;
  }
  // A closed body in an open model is declared solid.
  QmCstPtr<QmBrepModel> closedOpen;
  {
    QmBrepModel* model = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleCylinder(), 1000028, model), 0u);
    closedOpen = model;
  }
  QmCstPtr<QmBrepData> empty(new QmBrepData());
  QmCstPtr<QmBrepModel> emptyModel;
  {
    QmBrepModel* model = nullptr;
    ASSERT_EQ(QmBrepModel::Create(empty.Get(), 1000028, model), 0u);
    emptyModel = model;
  }
  // The sphere's seam is paired within its face; its poles, point loops
  // without partners, bound nothing: a closed body too.
  QmCstPtr<QmBrepModel> sphere;
  {
    QmBrepModel* model = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleSphere(), 1000028, model), 0u);
    sphere = model;
  }
  const SewnResult sewn = SewModels({solid, closedOpen, emptyModel, sphere}, 1e-3);
  ASSERT_EQ(sewn.status, 0u);
  ASSERT_EQ(sewn.models.size(), 4u);
  EXPECT_EQ(sewn.models[0].Get(), solid.Get());
  EXPECT_EQ(sewn.models[1].Get(), closedOpen.Get());
  EXPECT_EQ(sewn.models[2].Get(), emptyModel.Get());
  EXPECT_EQ(sewn.models[3].Get(), sphere.Get());
  EXPECT_EQ(closedOpen->GetLegacyTypeId(), 1000026u);
  EXPECT_EQ(sphere->GetLegacyTypeId(), 1000026u);
}

std::vector<int32_t> g_positions;
void RecordPosition(int32_t position) { g_positions.push_back(position); }

TEST_F(Sewing, TheHostsProgressAdvancesThroughThePasses) {
  QmCstPtr<QmBrepData> cube = NamedSample(CreateSampleUnitCube);
  std::vector<QmCstPtr<QmBrepModel>> inputs;
  for (uint32_t i = 0; i < cube->CountFaces(); ++i) inputs.push_back(DetachedFace(*cube, i, QmgVector3d(0, 0, 0)));
  QmTArray<QmBrepModel*> in;
  for (const auto& m : inputs) in.Append(m.Get());
  g_positions.clear();
  TPrintFunctions table;
  table.m_progressPosition = RecordPosition;
  QmCountedPtrArray<QmBrepModel> out;
  uint32_t status = 0;
  {
    TProgress host(table, 100, 0);
    status = Sew(in, 1e-3, out, false, &host);
  }
  std::vector<QmCstPtr<QmBrepModel>> held;
  for (uint32_t i = 0; i < out.GetCount(); ++i) held.emplace_back(out[i]);
  ASSERT_EQ(status, 0u);
  ASSERT_FALSE(g_positions.empty());
  EXPECT_TRUE(std::is_sorted(g_positions.begin(), g_positions.end()));
  // Preparation, five passes and the imprint each move it on.
  EXPECT_GE(std::set<int32_t>(g_positions.begin(), g_positions.end()).size(), 7u);
  EXPECT_GE(g_positions.back(), 95);
  EXPECT_LE(g_positions.back(), 100);
}

TEST_F(Sewing, BadInputGivesAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmCstPtr<QmBrepData> cube = NamedSample(CreateSampleUnitCube);
  QmCstPtr<QmBrepModel> face = DetachedFace(*cube, 0, QmgVector3d(0, 0, 0));
  QmTArray<QmBrepModel*> in;
  in.Append(face.Get());
  for (const double tolerance : {0.0, -1e-3, nan, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(tolerance);
    QmCountedPtrArray<QmBrepModel> out;
    out.Append(face.Get());
    EXPECT_EQ(Sew(in, tolerance, out, false, nullptr), 20u);
    EXPECT_EQ(out.GetCount(), 1u);
  }
  {
    QmTArray<QmBrepModel*> withNull;
    withNull.Append(face.Get());
    withNull.Append(nullptr);
    QmCountedPtrArray<QmBrepModel> out;
    out.Append(face.Get());
    EXPECT_EQ(Sew(withNull, 1e-3, out, false, nullptr), 200u);
    EXPECT_EQ(out.GetCount(), 0u);
  }
  {
    // The host asks to stop: nothing is returned.
    uint32_t stop = 1;
    TPrintFunctions table;
    table.m_stopFlag = &stop;
    TProgress host(table, 100, 1);
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (uint32_t i = 0; i < cube->CountFaces(); ++i) inputs.push_back(DetachedFace(*cube, i, QmgVector3d(0, 0, 0)));
    QmTArray<QmBrepModel*> in6;
    for (const auto& m : inputs) in6.Append(m.Get());
    QmCountedPtrArray<QmBrepModel> out;
    out.Append(face.Get());
    EXPECT_EQ(Sew(in6, 1e-3, out, false, &host), 300u);
    EXPECT_EQ(out.GetCount(), 0u);
  }
  {
    QmTArray<QmBrepModel*> none;
    QmCountedPtrArray<QmBrepModel> out;
    EXPECT_EQ(Sew(none, 1e-3, out, false, nullptr), 0u);
    EXPECT_EQ(out.GetCount(), 0u);
  }
  {
    // A vertex at no point: the sewing answers, whatever the answer.
    std::vector<QmCstPtr<QmBrepModel>> inputs;
    for (uint32_t i = 0; i < cube->CountFaces(); ++i) inputs.push_back(DetachedFace(*cube, i, QmgVector3d(0, 0, 0)));
    QmCoEdge* c = inputs[1]->GetBrepData()->GetFacePointer(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
    QmCstPtr<QmVertex> lost(new QmUniqueVertex(QmgVector3d(nan, nan, nan), 0.0));
    c->GetEdge()->SetStartVertex(lost.Get());
    const SewnResult sewn = SewModels(inputs, 1e-3);
    if (sewn.status != 0) {
      EXPECT_TRUE(sewn.models.empty());
    }
  }
}

}  // namespace
