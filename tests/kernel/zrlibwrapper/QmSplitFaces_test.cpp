// The face splitting of bodies: faces on closed surfaces come back cut at
// their seams into valid bodies of the same area and volume, each face
// inside one period; the pieces take the face's place in its shell; a
// failing face is a status and a record; a stop request ends the walk;
// the context tolerance lowered for a last attempt is restored; a body
// that cannot be prepared is a status and stays as it was.
#include "zrlibwrapper/QmSplitFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "base/TProgress.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "kernel/zrlibwrapper/QmFaceGxBridgeFixtures.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgBSplineSurface.h"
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
#include "topology/tools/QmCheckUVCurves.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/QmEdge.h"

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

namespace {

constexpr double kPi = 3.14159265358979323846;

struct ClosedSample {
  const char* name;
  QmBrepData* (*make)();
  double area, volume;
};

const ClosedSample kClosedSamples[] = {
    {"cylinder", &CreateSampleCylinder, 6 * kPi, 2 * kPi},
    {"sphere", &CreateSampleSphere, 4 * kPi, 4 * kPi / 3},
    {"torus", &CreateSampleTorus, 12 * kPi * kPi, 6 * kPi * kPi},
};

// Every co-edge of the body has a UV curve (point loops left out).
bool HasAllUVCurves(QmBrepData& body) {
  for (const QmFace* face : Faces(body))
    if (!face->HasAllUVCurves(true)) return false;
  return true;
}

// The body is valid, each face within one period, with the sample's area
// and volume.
void ExpectSoundSplit(QmBrepData* body, const ClosedSample& sample) {
  EXPECT_EQ(body->GetNumberOfConnexes(), 1u);
  EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
  for (const QmFace* face : Faces(*body)) EXPECT_TRUE(WithinOnePeriod(*face));
  EXPECT_TRUE(HasAllUVCurves(*body));
  const Measures measured = Measure(body);
  EXPECT_NEAR(measured.area, sample.area, 1e-9 * sample.area);
  EXPECT_NEAR(measured.volume, sample.volume, 1e-9 * sample.volume);
}

// The closed face's surface turned by a quarter period in u: the face's
// seam edge no longer lies on the surface's seam.
void TurnSurface(QmBrepData& body) {
  QmgSurface* surface = body.GetFace(0, nullptr, nullptr)->GetSurface();
  QmgDomain domain = surface->GetDomain();
  domain.m_min.m_dX += 90.0;
  domain.m_max.m_dX += 90.0;
  ASSERT_EQ(surface->SetDomain(domain), 0u);
}

}  // namespace

TEST_F(SplitFacesTest, FacesWithinOnePeriodKeepTheirPlaceAndMeasures) {
  // The samples' closed faces are bounded by their seam edges already.
  for (const ClosedSample& c : kClosedSamples) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    const std::vector<QmFace*> before = Faces(*body);
    ASSERT_EQ(SplitFaces(*body, SplitFacesOptions(), nullptr), 0u);
    EXPECT_EQ(Faces(*body), before);
    ExpectSoundSplit(body.Get(), c);
  }
}

TEST_F(SplitFacesTest, AFaceOffItsSurfacesDomainIsCutOnceItsSeamIsMoved) {
  // The turned cylinder's lateral face spans the whole period but starts a
  // quarter before its surface's domain: the first cut is refused, the
  // surface is centred on the face and cut there. The pieces' old UV
  // curves keep their place, a period away from the new seam's: the UV
  // check its callers run moves them by whole periods.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  TurnSurface(*body);
  const std::vector<QmFace*> before = Faces(*body);
  ASSERT_EQ(SplitFaces(*body, SplitFacesOptions(), nullptr), 0u);
  const std::vector<QmFace*> after = Faces(*body);
  ASSERT_GT(after.size(), before.size());
  for (size_t i = 1; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_TRUE(QmToolSucceeded(QmBrepDataTools::CheckUVCurves(body.Get())));
  ExpectSoundSplit(body.Get(), kClosedSamples[0]);
}

TEST_F(SplitFacesTest, FacesAcrossTheSeamAreCut) {
  // Bands bounded by two circles each: nothing bounds them along the seam,
  // so each is cut there (into one face of one loop that runs along both
  // sides of the new seam edge). The cone frustum is bounded by its seam
  // edge already and stays as it is.
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    bool cut;
    double area;  // 0: the face's own, measured before (a band's is not)
  };
  const Case cases[] = {
      {"cylinder band", [] { return qmfacebridgetest::CreateBandBody(false); }, true, 2 * kPi},
      {"torus band", [] { return qmfacebridgetest::CreateBandBody(true); }, true, 6 * kPi * kPi},
      {"cone frustum", &qmfacebridgetest::CreateConeFrustumBody, false, 0.0},
  };
  // A body of a compressed context is cut at a tolerance its faces'
  // meshes bound, to the same pieces.
  for (const bool compressed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (compressed ? " compressed" : ""));
      QmCstPtr<QmBrepData> body(c.make());
      ASSERT_TRUE(body);
      body->GetTopoContext()->SetCompressed(compressed ? 1 : 0);
      const QmCstPtr<QmFace> before(Faces(*body)[0]);
      const uint32_t loopsBefore = before->GetNumberOfLoops();
      const double area = c.area != 0.0 ? c.area : qmfacebridgetest::FaceArea(*before);
      ASSERT_GT(area, 0.0);
      ASSERT_EQ(SplitFaces(*body, SplitFacesOptions(), nullptr), 0u);
      const std::vector<QmFace*> after = Faces(*body);
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after[0] != before.Get() || after[0]->GetNumberOfLoops() != loopsBefore, c.cut);
      EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
      double total = 0.0;
      for (const QmFace* face : after) {
        EXPECT_TRUE(face->HasAllUVCurves(true));
        EXPECT_TRUE(WithinOnePeriod(*face));
        total += qmfacebridgetest::FaceArea(*face);
      }
      EXPECT_NEAR(total, area, 1e-9 * area);
    }
  }
}

namespace {

// A face that no attempt can convert: its outer-loop index names no loop.
void Spoil(QmBrepData& body, uint32_t face) { body.GetFace(face, nullptr, nullptr)->SetOuterLoopIndex(7); }

SplitFacesOptions EveryFace(bool continueOnFailure) {
  SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = true;
  options.m_bContinueOnFailure = continueOnFailure;
  return options;
}

}  // namespace

TEST_F(SplitFacesTest, FailingFacesAreRecordedInWalkOrder) {
  // Going on: one record per failing face, the first failure's status.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  Spoil(*cube, 1);
  Spoil(*cube, 4);
  QmTArray<QmTopoItemFailure> failures;
  EXPECT_EQ(SplitFaces(*cube, EveryFace(true), &failures), 14u);
  ASSERT_EQ(failures.GetCount(), 2u);
  const uint32_t faces[2] = {1, 4};
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(failures[i].m_uiConnex, 0u);
    EXPECT_EQ(failures[i].m_uiShell, 0u);
    EXPECT_EQ(failures[i].m_uiFace, faces[i]);
    EXPECT_EQ(failures[i].m_uiReserved1, 0u);
    EXPECT_EQ(failures[i].m_uiReserved2, 0u);
    EXPECT_EQ(failures[i].m_uiTypeId, 1000009u);
    EXPECT_EQ(failures[i].m_iStatus, 14);
  }
  // The faces that did not fail were split (here: rebuilt in place).
  EXPECT_EQ(Faces(*cube).size(), 6u);

  // Stopping at the first failure: its record only, later faces untouched.
  QmCstPtr<QmBrepData> stopped(CreateSampleUnitCube());
  Spoil(*stopped, 1);
  const QmgSurface* later = stopped->GetFace(2, nullptr, nullptr)->GetSurface();
  QmTArray<QmTopoItemFailure> one;
  EXPECT_EQ(SplitFaces(*stopped, EveryFace(false), &one), 14u);
  ASSERT_EQ(one.GetCount(), 1u);
  EXPECT_EQ(one[0].m_uiFace, 1u);
  EXPECT_EQ(stopped->GetFace(2, nullptr, nullptr)->GetSurface(), later);

  // The records grow as every kernel array does: 5, then 10.
  QmCstPtr<QmBrepData> all(CreateSampleUnitCube());
  for (uint32_t f = 0; f < 6; ++f) Spoil(*all, f);
  QmTArray<QmTopoItemFailure> many;
  EXPECT_EQ(SplitFaces(*all, EveryFace(true), &many), 14u);
  ASSERT_EQ(many.GetCount(), 6u);
  EXPECT_EQ(many.GetCapacity(), 10u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(many[f].m_uiFace, f);
  // Without an array nothing is recorded and the status is the same.
  QmCstPtr<QmBrepData> unrecorded(CreateSampleUnitCube());
  Spoil(*unrecorded, 0);
  EXPECT_EQ(SplitFaces(*unrecorded, EveryFace(true), nullptr), 14u);
}

TEST_F(SplitFacesTest, AStopRequestEndsTheWalkAfterTheCurrentFace) {
  // The turned cylinder with its lateral face moved last in the shell.
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    QmCstPtr<QmBrepData> body(CreateSampleCylinder());
    TurnSurface(*body);
    QmShell* shell = nullptr;
    QmCstPtr<QmFace> lateral(body->GetFace(0, nullptr, &shell));
    QmCstPtr<QmFace> cap(shell->GetFace(2));
    const uint8_t lateralOrientation = shell->GetFaceOrientation(0), capOrientation = shell->GetFaceOrientation(2);
    ASSERT_EQ(shell->SetFace(0, cap, capOrientation), 0u);
    ASSERT_EQ(shell->SetFace(2, lateral, lateralOrientation), 0u);
    TPrintFunctions table = g_PrintFunctions;
    uint32_t stop = stopped ? 1 : 0;
    table.m_stopFlag = &stop;
    TProgress progress(table, 100, 0);
    SplitFacesOptions options;
    options.m_pProgress = &progress;
    EXPECT_EQ(SplitFaces(*body, options, nullptr), stopped ? 300u : 0u);
    // Stopped after the first face: the lateral face was not reached.
    EXPECT_EQ(Faces(*body).size(), stopped ? 3u : 4u);
    EXPECT_EQ(shell->GetFace(2) == lateral.Get(), stopped);
  }
}

TEST_F(SplitFacesTest, TheLoweredToleranceOfTheLastAttemptIsRestored) {
  // Edges of length 1 against a tolerance of 0.25: the last attempt of a
  // face runs at a tenth of its shortest edge. The face fails all the same,
  // and the context's tolerance is what it was.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTopoContext* context = cube->GetTopoContext();
  const double values[4] = {context->GetGranularity(), 0.25, context->GetSmallestFaceThickness(),
                            context->GetScale()};
  context->SetTolerances(values);
  Spoil(*cube, 0);
  EXPECT_EQ(SplitFaces(*cube, EveryFace(false), nullptr), 14u);
  EXPECT_EQ(context->GetTolerance(), 0.25);
}

TEST_F(SplitFacesTest, TheContextsBitsFollowTheOptions) {
  struct Case {
    const char* name;
    bool clamp, ignoreClosure, skipWithUVCurves;
    bool noClampAfter, noSplitAfter;
  };
  const Case cases[] = {
      // The UV curves are clamped when the context says they are not.
      {"defaults", true, false, false, false, true},
      {"no clamping asked", false, false, false, true, true},
      // Every face offered: the body counts as split.
      {"every face offered", true, true, false, false, false},
      {"every face offered, those with UV curves skipped", true, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmTopoContext* context = cube->GetTopoContext();
    context->SetNoClamp(true);
    context->SetNoSplit(true);
    SplitFacesOptions options;
    options.m_bClampUVCurves = c.clamp;
    options.m_bIgnoreSurfaceClosure = c.ignoreClosure;
    options.m_bSkipFacesWithUVCurves = c.skipWithUVCurves;
    ASSERT_EQ(SplitFaces(*cube, options, nullptr), 0u);
    EXPECT_EQ(context->IsNoClamp(), c.noClampAfter);
    EXPECT_EQ(context->IsNoSplit(), c.noSplitAfter);
    EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u) << Problems(*cube);
  }
}

TEST_F(SplitFacesTest, ThePreparationRepairsWhatTheSplitNeeds) {
  // Edges that lost their vertices get them back before the split.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmEdge* edge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0)->GetEdge();
  edge->SetStartVertex(nullptr);
  edge->SetEndVertex(nullptr);
  ASSERT_NE(cube->CheckConsistency(0, nullptr), 0u);
  ASSERT_EQ(SplitFaces(*cube, SplitFacesOptions(), nullptr), 0u);
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u) << Problems(*cube);
  EXPECT_NE(edge->GetStartVertex(), nullptr);

  // A small-edge removal that refuses (the context holds a second body)
  // is no failure of the split; it is recorded.
  QmCstPtr<QmBrepData> shared(CreateSampleCylinder());
  QmBrepData* raw = nullptr;
  ASSERT_EQ(QmBrepData::Create(shared->GetTopoContext(), 0, raw), 0u);
  QmCstPtr<QmBrepData> second(raw);
  topotest::CaughtDebugStatistics caught;
  EXPECT_EQ(SplitFaces(*shared, SplitFacesOptions(), nullptr), 0u);
  EXPECT_NE(topotest::g_printed.find("QMKERNEL_REMOVESMALLEDGES_FAILURE"), std::string::npos);
}

TEST_F(SplitFacesTest, WhichFacesWithUVCurvesAreOfferedToTheSeamSplit) {
  // The cylinder band has all its UV curves; the loop split is asked for
  // in every row, so that this is known. A cut band comes back as one new
  // face of one loop.
  struct Case {
    const char* name;
    bool ignoreClosure, force, skipWithUVCurves, checkInDomain, splitMarked, marked;
    bool cut;
  };
  const Case cases[] = {
      {"defaults: only a marked face", false, false, false, false, false, false, false},
      {"marked, marked faces asked for", false, false, false, false, true, true, true},
      {"marked, marked faces not asked for", false, false, false, false, false, true, false},
      {"every face", true, false, false, false, false, false, true},
      {"every face, but those with UV curves", true, false, true, false, false, false, false},
      {"every face, but those with UV curves unless marked", true, false, true, false, true, true, true},
      {"every face whose UV curves lie in the domain", true, false, false, true, false, false, true},
      {"forced, even with UV curves", false, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(qmfacebridgetest::CreateBandBody(false));
    // Held, so that a replaced face's address is not taken again.
    const QmCstPtr<QmFace> band(Faces(*body)[0]);
    ASSERT_TRUE(band->HasAllUVCurves(false));
    if (c.marked) band->AddAdditionalData(new QmgAdditionalData(kQmSplitFaceMarkerKind, 1, 1));
    SplitFacesOptions options;
    options.m_bSplitLoops = true;
    options.m_bIgnoreSurfaceClosure = c.ignoreClosure;
    options.m_bForce = c.force;
    options.m_bSkipFacesWithUVCurves = c.skipWithUVCurves;
    options.m_bCheckUVCurvesInDomain = c.checkInDomain;
    options.m_bSplitMarkedFaces = c.splitMarked;
    ASSERT_EQ(SplitFaces(*body, options, nullptr), 0u);
    const std::vector<QmFace*> after = Faces(*body);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0] != band.Get(), c.cut);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
  }
}

TEST_F(SplitFacesTest, AFaceWithoutSurfaceIsAFailingFaceNotACrash) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  cylinder->GetFace(0, nullptr, nullptr)->SetSurface(nullptr);
  QmTArray<QmTopoItemFailure> failures;
  SplitFacesOptions options;
  options.m_bContinueOnFailure = true;
  EXPECT_EQ(SplitFaces(*cylinder, options, &failures), 14u);
  ASSERT_EQ(failures.GetCount(), 1u);
  EXPECT_EQ(failures[0].m_uiFace, 0u);
}

TEST_F(SplitFacesTest, AnEdgeFarWiderThanTheBodyIsSplitAndKeepsItsWidth) {
  // Files give edges tolerances far above their body's (one edge of a
  // sample part carries a quarter turn in radians): the library holds a
  // B-rep's tolerances within a band of its own, so the face's B-rep is
  // made wider. Every face is offered, as the exact properties ask: the
  // cube's planes are left, the bands are cut across the wide circle,
  // whose width the library's tolerance does not spread over the others;
  // the cut's new edges end within the tolerances of their vertices.
  struct Case {
    const char* name;
    QmBrepData* (*make)();
    double area;  // of the faces after the split
  };
  const Case cases[] = {
      {"unit cube", &CreateSampleUnitCube, 6.0},
      {"cylinder", &CreateSampleCylinder, 6 * kPi},
      {"cylinder band", [] { return qmfacebridgetest::CreateBandBody(false); }, 2 * kPi},
      {"torus band", [] { return qmfacebridgetest::CreateBandBody(true); }, 6 * kPi * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> body(c.make());
    ASSERT_TRUE(body);
    const double wide = 5000.0 * body->GetTopoContext()->GetTolerance();
    ASSERT_GT(wide, 0.0);
    QmTArray<QmCoEdge*> coEdges;
    Faces(*body)[0]->GetCoEdgePointers(coEdges);
    ASSERT_GT(coEdges.GetCount(), 0u);
    const QmCstPtr<QmEdge> widened(coEdges[0]->GetEdge());
    widened->SetTolerance(wide);
    SplitFacesOptions options;
    options.m_bIgnoreSurfaceClosure = true;
    options.m_bSplitLoops = true;
    ASSERT_EQ(SplitFaces(*body, options, nullptr), 0u);
    EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
    double total = 0.0;
    for (QmFace* face : Faces(*body)) {
      EXPECT_TRUE(WithinOnePeriod(*face));
      total += qmfacebridgetest::FaceArea(*face);
      QmTArray<QmCoEdge*> uses;
      face->GetCoEdgePointers(uses);
      for (uint32_t i = 0; i < uses.GetCount(); ++i) {
        if (uses[i]->GetEdge() != widened.Get()) {
          EXPECT_LT(uses[i]->GetEdge()->GetTolerance(), wide / 100.0);
        }
      }
    }
    // Raised at most by the cut's rounding to single precision.
    EXPECT_NEAR(widened->GetTolerance(), wide, 1e-6 * wide);
    // The cut meets the wide circle within the wider B-rep's tolerance.
    EXPECT_NEAR(total, c.area, 1e-6 * c.area);
  }
}

// A face without loops is bounded by its surface's domain. On a surface
// closed in neither direction there is no seam to cut it at: the split, with
// the options the registered splitting uses (every face offered, loops
// split), leaves it as it is, without a loop made for it.
TEST_F(SplitFacesTest, AFaceWithoutLoopsOnAnOpenSurfaceStaysAsItIs) {
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) poles.emplace_back(i / 3.0, j / 3.0, 0.1 * ((i + j) % 2));
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, poles.data(), nullptr, &patch), 0u);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(QmCstPtr<QmFace>(new QmFace(patch.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
  ASSERT_TRUE(body);
  const std::vector<QmFace*> before = Faces(*body);
  ASSERT_EQ(before.size(), 1u);
  SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = true;
  options.m_bSplitLoops = true;
  ASSERT_EQ(SplitFaces(*body, options, nullptr), 0u);
  const std::vector<QmFace*> after = Faces(*body);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[0]->GetSurface(), patch.Get());
  EXPECT_EQ(after[0]->GetNumberOfLoops(), 0u);
}

namespace {

// A square of side 10 in the plane z = 0 with square holes (x0, y0, x1,
// y1 each): the outer loop counterclockwise, the holes clockwise.
QmBrepData* CreatePlate(const std::vector<std::array<double, 4>>& holes) {
  using namespace qmfacebridgetest;
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(FrameAt(0), &plane) != 0) return nullptr;
  std::vector<std::array<double, 4>> squares = {{0, 0, 10, 10}};
  squares.insert(squares.end(), holes.begin(), holes.end());
  std::vector<std::vector<CoEdgeSpec>> loops;
  // Held until the body holds them.
  std::vector<QmCstPtr<QmEdge>> edges;
  for (size_t l = 0; l < squares.size(); ++l) {
    const auto [x0, y0, x1, y1] = squares[l];
    std::vector<QmgVector3d> corners = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    if (l > 0) std::reverse(corners.begin(), corners.end());
    std::vector<QmCstPtr<QmVertex>> vertices;
    for (const QmgVector3d& p : corners) vertices.emplace_back(new QmUniqueVertex(p, 0.0));
    std::vector<CoEdgeSpec> loop;
    for (int k = 0; k < 4; ++k) {
      const QmgVector3d& a = corners[k];
      const QmgVector3d& b = corners[(k + 1) % 4];
      edges.emplace_back(
          new QmEdge(vertices[k].Get(), vertices[(k + 1) % 4].Get(), Line(a, b, 3).Get(), QmgInterval(), 0.0));
      loop.push_back({edges.back().Get(), 1, LineUV(a.m_dX, a.m_dY, b.m_dX, b.m_dY)});
    }
    loops.push_back(loop);
  }
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(plane.Get()), QmgDomain(), loops);
}

// The side of the cylinder of radius 1 between z = 0 and z = 1, bounded by
// its two circles and a seam edge like the sample cylinder's, with a hole
// between z = 0.3 and z = 0.7 and a fifth and two fifths of the period
// round (two arcs and two lines). Its area is 2 pi less the hole's.
QmBrepData* CreateCylinderWithHole(double* area) {
  using namespace qmfacebridgetest;
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(FrameAt(0), 1.0, &cylinder) != 0) return nullptr;
  const QmgDomain d = cylinder->GetDomain();
  const double u0 = d.m_min.m_dX, u1 = d.m_max.m_dX;
  const double ua = u0 + 0.2 * (u1 - u0), ub = u0 + 0.4 * (u1 - u0);
  *area = 2 * kPi - 0.4 * (0.2 * 2 * kPi);
  const QmCstPtr<QmVertex> low(NewVertex(*cylinder, u0, 0.0)), high(NewVertex(*cylinder, u0, 1.0));
  QmgVector3d a, b;
  low->GetPoint(a);
  high->GetPoint(b);
  const QmCstPtr<QmEdge> bottom(new QmEdge(low.Get(), low.Get(), CircleAt(0.0, 1.0).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> top(new QmEdge(high.Get(), high.Get(), CircleAt(1.0, 1.0).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> seam(new QmEdge(low.Get(), high.Get(), Line(a, b, 3).Get(), QmgInterval(), 0.0));
  // The hole's corners, and the arcs between them in degrees round the axis.
  const QmCstPtr<QmVertex> c00(NewVertex(*cylinder, ua, 0.3)), c01(NewVertex(*cylinder, ua, 0.7));
  const QmCstPtr<QmVertex> c11(NewVertex(*cylinder, ub, 0.7)), c10(NewVertex(*cylinder, ub, 0.3));
  QmgVector3d p00, p01, p11, p10;
  c00->GetPoint(p00);
  c01->GetPoint(p01);
  c11->GetPoint(p11);
  c10->GetPoint(p10);
  const double degrees = 180.0 / kPi;
  const double from = std::atan2(p00.m_dY, p00.m_dX) * degrees, to = std::atan2(p10.m_dY, p10.m_dX) * degrees;
  auto arc = [&](double z) {
    QmgCountedPtr<QmgCurve> curve;
    QmKGeomCreateCircleCurve(FrameAt(z), 1.0, &curve, from, to, 3);
    return QmCstPtr<QmgCurve>(curve.Get());
  };
  const QmCstPtr<QmEdge> left(new QmEdge(c00.Get(), c01.Get(), Line(p00, p01, 3).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> upper(new QmEdge(c01.Get(), c11.Get(), arc(0.7).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> right(new QmEdge(c11.Get(), c10.Get(), Line(p11, p10, 3).Get(), QmgInterval(), 0.0));
  const QmCstPtr<QmEdge> lower(new QmEdge(c00.Get(), c10.Get(), arc(0.3).Get(), QmgInterval(), 0.0));
  return MakeOneFaceBody(QmCstPtr<QmgSurface>(cylinder.Get()), QmgDomain(u0, 0.0, u1, 1.0),
                         {{{bottom.Get(), 1, LineUV(u0, 0, u1, 0)},
                           {seam.Get(), 1, LineUV(u1, 0, u1, 1)},
                           {top.Get(), 0, LineUV(u1, 1, u0, 1)},
                           {seam.Get(), 0, LineUV(u0, 1, u0, 0)}},
                          {{left.Get(), 1, LineUV(ua, 0.3, ua, 0.7)},
                           {upper.Get(), 1, LineUV(ua, 0.7, ub, 0.7)},
                           {right.Get(), 1, LineUV(ub, 0.7, ub, 0.3)},
                           {lower.Get(), 0, LineUV(ub, 0.3, ua, 0.3)}}});
}

void DropUVCurves(QmBrepData& body) {
  for (QmFace* face : Faces(body)) {
    QmTArray<QmCoEdge*> coEdges;
    face->GetCoEdgePointers(coEdges);
    for (uint32_t i = 0; i < coEdges.GetCount(); ++i) coEdges[i]->SetUVCurve(nullptr);
  }
}

}  // namespace

// Cut along their loops, faces with holes come back as faces of one loop
// each, valid, within one period, with UV curves and the area they had: a
// cut through a hole joins it to the boundary and splits the face where it
// leaves the hole again, and one cut crosses every hole in its way. The
// options are those of the registered splitting (every face offered) and
// of the sampling (loops only: a face without UV curves is cut all the
// same); the band's two circles are cut open at its seam.
TEST_F(SplitFacesTest, FacesWithHolesAreCutThroughThemIntoFacesOfOneLoop) {
  double cylinderArea = 0.0;
  struct Case {
    const char* name;
    std::function<QmBrepData*()> make;
    double area;
    size_t faces;
  };
  const Case cases[] = {
      {"sample face with a hole", &CreateSampleFaceWithHole, 12.0, 2},
      {"three holes in a row, a cut each", [] { return qmfacebridgetest::CreatePlaneWithHoles(3); }, 97.0, 4},
      {"two holes one above the other, one cut",
       [] { return CreatePlate({{2, 2, 4, 4}, {2.5, 6, 3.5, 8}}); }, 94.0, 2},
      {"cylinder side with a hole", [&] { return CreateCylinderWithHole(&cylinderArea); }, -1.0, 2},
      {"cylinder band of two circles", [] { return qmfacebridgetest::CreateBandBody(false); }, 2 * kPi, 1},
  };
  for (const bool everyFace : {true, false}) {
    SCOPED_TRACE(everyFace ? "every face offered" : "loops only, without UV curves");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      QmCstPtr<QmBrepData> body(c.make());
      ASSERT_TRUE(body);
      const double area = c.area > 0.0 ? c.area : cylinderArea;
      SplitFacesOptions options;
      options.m_bSplitLoops = true;
      options.m_bIgnoreSurfaceClosure = everyFace;
      if (!everyFace) DropUVCurves(*body);
      ASSERT_EQ(SplitFaces(*body, options, nullptr), 0u);
      EXPECT_EQ(body->CheckConsistency(0, nullptr), 0u) << Problems(*body);
      const std::vector<QmFace*> after = Faces(*body);
      EXPECT_EQ(after.size(), c.faces);
      double total = 0.0;
      for (QmFace* face : after) {
        EXPECT_EQ(face->GetNumberOfLoops(), 1u);
        EXPECT_TRUE(face->HasAllUVCurves(true));
        EXPECT_TRUE(WithinOnePeriod(*face));
        total += qmfacebridgetest::FaceArea(*face);
      }
      EXPECT_NEAR(total, area, 1e-6 * area);
    }
  }
}

// A face on an open patch whose loop runs along the patch's boundary,
// with a UV domain reaching a rounding past it (as a box taken from the
// loop's parameter curves does): there is nothing beyond the patch, so the
// split with the registered options takes the patch's own range there and
// succeeds, and the exact area (which splits a copy the same way) is the
// patch's.
TEST_F(SplitFacesTest, ADomainARoundingPastAnOpenPatchIsSplitWithinIt) {
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) poles.emplace_back(i / 3.0, j / 3.0, 0.0);
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  QmgCountedPtr<QmgBSplineSurface> patch;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, poles.data(), nullptr, &patch), 0u);
  const QmCstPtr<QmgSurface> surface(patch.Get());
  const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  QmCstPtr<QmVertex> vertices[4];
  for (int k = 0; k < 4; ++k) vertices[k] = qmfacebridgetest::NewVertex(*surface, corners[k][0], corners[k][1]);
  std::vector<QmCstPtr<QmEdge>> edges;
  std::vector<qmfacebridgetest::CoEdgeSpec> loop;
  for (int k = 0; k < 4; ++k) {
    const double* a = corners[k];
    const double* b = corners[(k + 1) % 4];
    edges.emplace_back(new QmEdge(vertices[k].Get(), vertices[(k + 1) % 4].Get(),
                                  qmfacebridgetest::Line(QmgVector3d(a[0], a[1], 0), QmgVector3d(b[0], b[1], 0), 3).Get(), QmgInterval(),
                                  1e-6));
    loop.push_back({edges.back().Get(), 1, qmfacebridgetest::LineUV(a[0], a[1], b[0], b[1])});
  }
  for (const double overshoot : {0.0, 4e-11, 1e-7}) {
    SCOPED_TRACE(overshoot);
    QmCstPtr<QmBrepData> body(
        qmfacebridgetest::MakeOneFaceBody(surface, QmgDomain(-overshoot, 0.0, 1.0 + overshoot, 1.0), {loop}));
    ASSERT_TRUE(body);
    SplitFacesOptions options;
    options.m_bIgnoreSurfaceClosure = true;
    options.m_bSplitLoops = true;
    QmCstPtr<QmBrepData> copy(qmfacebridgetest::MakeOneFaceBody(surface, QmgDomain(-overshoot, 0.0, 1.0 + overshoot, 1.0), {loop}));
    EXPECT_EQ(SplitFaces(*body, options, nullptr), 0u);
    EXPECT_NEAR(Measure(copy.Get()).area, 1.0, 1e-9);
  }
}
