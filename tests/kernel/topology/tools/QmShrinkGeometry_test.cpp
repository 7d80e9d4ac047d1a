// Surfaces of a topology context trimmed to what their faces use: private
// copies trimmed to the union of their faces' domains, the sources left as
// they were, bad arguments refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmShell.h"
#include "topology/tools/QmShrinkGeometry.h"

using tooltest::ExpectNearDomain;
using tooltest::Faces;

namespace {

// A bilinear patch over [0, 1]^2 of 3 x 3 poles at 0, 1e-3 and 1e3 in x and
// in y: its first knot span is tiny against the whole.
QmgCountedPtr<QmgSurface> HugePatch() {
  const double at[] = {0.0, 1e-3, 1e3};
  QmgArray<QmgVector3d> poles;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) poles.Append(QmgVector3d(at[i], at[j], 0.0));
  const double knots[] = {0.0, 0.0, 0.5, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> patch;
  EXPECT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 3, 3, knots, knots, poles.Data(), nullptr, &patch), 0u);
  return QmgCountedPtr<QmgSurface>(patch.Get());
}

// The surfaces of the body's faces, held, so that the test can see them
// after the faces have let them go.
std::vector<QmCstPtr<QmgSurface>> HoldSurfaces(QmBrepData& body) {
  std::vector<QmCstPtr<QmgSurface>> held;
  for (QmFace* face : Faces(body)) held.emplace_back(face->GetSurface());
  return held;
}

}  // namespace

TEST(QmShrinkGeometry, SampleBodiesGetTrimmedPrivateCopies) {
  for (const auto& sample : {std::make_pair("cube", &CreateSampleUnitCube),
                             std::make_pair("cylinder", &CreateSampleCylinder),
                             std::make_pair("face with hole", &CreateSampleFaceWithHole)}) {
    SCOPED_TRACE(sample.first);
    QmCstPtr<QmBrepData> body(sample.second());
    ASSERT_TRUE(body);
    const std::vector<QmCstPtr<QmgSurface>> before = HoldSurfaces(*body);
    std::vector<QmgDomain> sourceDomains;
    for (const auto& s : before) sourceDomains.push_back(s->GetDomain());
    ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*body->GetTopoContext(), body.Get(), false, false), 0u);
    const std::vector<QmFace*> faces = Faces(*body);
    for (size_t i = 0; i < faces.size(); ++i) {
      // A copy of its own, trimmed to the face's domain; the source as it was.
      EXPECT_NE(faces[i]->GetSurface(), before[i].Get()) << i;
      EXPECT_EQ(before[i]->GetDomain(), sourceDomains[i]) << i;
      QmgDomain d;
      faces[i]->GetUVDomain(d);
      ExpectNearDomain(faces[i]->GetSurface()->GetDomain(), d, 1e-9);
      ExpectNearDomain(d, tooltest::UVCurvesBox(*faces[i]), 1e-6);
    }
    tooltest::ExpectValid(*body);
  }
}

TEST(QmShrinkGeometry, SharedSurfaceIsTrimmedOnceToTheUnionOfItsFaces) {
  // The cube's top face put on the bottom face's plane with its UV curves
  // moved to [2, 3] x [0, 1] in that plane.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> faces = Faces(*cube);
  QmFace* bottom = faces[0];
  QmFace* top = faces[5];
  top->SetSurface(bottom->GetSurface());
  tooltest::MoveUVCurves(*top, 2.0, 0.0);
  ASSERT_EQ(top->SetUVDomain(QmgDomain(2.0, 0.0, 3.0, 1.0)), 0u);
  top->AttachLoops();
  ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*cube->GetTopoContext(), cube.Get(), false, false), 0u);
  EXPECT_EQ(top->GetSurface(), bottom->GetSurface());
  ExpectNearDomain(bottom->GetSurface()->GetDomain(), QmgDomain(0.0, 0.0, 3.0, 1.0), 1e-9);
}

TEST(QmShrinkGeometry, ExtendKeepsTheWholePeriodOfANearlyClosedFace) {
  struct Case {
    bool extend;
    double expectedWidth;
  };
  for (const Case c : {Case{false, 0.95}, Case{true, 1.0}}) {
    SCOPED_TRACE(c.extend);
    QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
    QmFace* lateral = Faces(*cylinder)[0];
    const QmgDomain s = lateral->GetSurface()->GetDomain();
    const double period = s.m_max.m_dX - s.m_min.m_dX;
    // The lateral face's UV curves squeezed to 95 % of the period.
    tooltest::MoveUVCurves(*lateral, 0.025 * period - 0.95 * s.m_min.m_dX + s.m_min.m_dX, 0.0, 0.95, 1.0);
    ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*cylinder->GetTopoContext(), nullptr, false, c.extend), 0u);
    const QmgDomain d = lateral->GetSurface()->GetDomain();
    EXPECT_NEAR(d.m_max.m_dX - d.m_min.m_dX, c.expectedWidth * period, 1e-6 * period);
  }
}

TEST(QmShrinkGeometry, BadArgumentsChangeNothing) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> other(CreateSampleCylinder());
  const std::vector<QmCstPtr<QmgSurface>> before = HoldSurfaces(*cube);
  QmTopoContext& context = *cube->GetTopoContext();
  // A body of another context.
  EXPECT_EQ(QmTopoContextTools::ShrinkGeometry(context, other.Get(), false, false), 20u);
  // A context without bodies.
  QmCstPtr<QmTopoContext> empty(new QmTopoContext());
  EXPECT_EQ(QmTopoContextTools::ShrinkGeometry(*empty, nullptr, false, false), 20u);
  // A body without faces in the context.
  QmBrepData* bare = nullptr;
  ASSERT_EQ(QmBrepData::Create(&context, cube->GetContextBehaviour(), bare), 0u);
  QmCstPtr<QmBrepData> held(bare);
  EXPECT_EQ(QmTopoContextTools::ShrinkGeometry(context, bare, false, false), 0u);
  const std::vector<QmFace*> faces = Faces(*cube);
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i]->GetSurface(), before[i].Get()) << i;
}

TEST(QmShrinkGeometry, RefusedDomainGivesMinusOneWhileOthersAreTrimmed) {
  // A torus face whose UV curves span one and a half turns: the copy
  // cannot take a domain longer than its period.
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  QmFace* face = Faces(*torus)[0];
  const QmgDomain s = face->GetSurface()->GetDomain();
  tooltest::MoveUVCurves(*face, -0.5 * s.m_min.m_dX, 0.0, 1.5, 1.0);
  const double turn = s.m_max.m_dX - s.m_min.m_dX;
  ASSERT_EQ(face->SetUVDomain(QmgDomain(s.m_min.m_dX, s.m_min.m_dY, s.m_min.m_dX + 1.5 * turn, s.m_max.m_dY)), 0u);
  ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*torus->GetTopoContext(), nullptr, false, false), 0xFFFFFFFFu);
  // The copy is in place, with a domain no longer than its period.
  const QmgDomain d = face->GetSurface()->GetDomain();
  EXPECT_LE(d.m_max.m_dX - d.m_min.m_dX, turn * (1.0 + 1e-12));
}

TEST(QmShrinkGeometry, HugeNurbsAreTrimmedAndSmallRatiosLeftAlone) {
  struct Case {
    const char* name;
    double circleScale;  // of the trimming circle in the patch's parameters
    double centre;       // where the circle's centre goes
    bool offset;
    bool trimmed;
  };
  const Case cases[] = {{"huge", 1e-4, 0.25, false, true},
                        {"ratio below 1000", 1.0, 0.5, false, false},
                        {"offset on a huge basis", 1e-4, 0.25, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
    QmFace* face = Faces(*patch)[0];
    // The trimming circle (centre (0.5, 0.5)) scaled and moved, on the
    // patch above.
    tooltest::MoveUVCurves(*face, c.centre - 0.5 * c.circleScale, c.centre - 0.5 * c.circleScale, c.circleScale,
                           c.circleScale);
    QmgCountedPtr<QmgSurface> surface = HugePatch();
    if (c.offset) {
      QmgCountedPtr<QmgSurface> offset;
      ASSERT_EQ(QmgOffsetSurface::Create(surface.Get(), 0.1, &offset), 0u);
      surface = offset;
    }
    face->SetSurface(surface.Get());
    face->AttachLoops();
    QmCstPtr<QmgSurface> source(face->GetSurface());
    const QmgDomain sourceDomain = source->GetDomain();
    ASSERT_EQ(QmTopoContextTools::TrimHugeNurbs(*patch->GetTopoContext()), 0u);
    EXPECT_EQ(face->GetSurface() != source.Get(), c.trimmed);
    EXPECT_EQ(source->GetDomain(), sourceDomain);
    if (!c.trimmed) continue;
    QmgDomain d;
    face->GetUVDomain(d);
    ExpectNearDomain(face->GetSurface()->GetDomain(), d, 1e-9);
    if (c.offset) {
      const QmgSurface* basis = static_cast<const QmgOffsetSurface*>(face->GetSurface())->GetBasisSurface();
      ExpectNearDomain(basis->GetDomain(), d, 1e-9);
    }
  }
}

TEST(QmShrinkGeometry, DegenerateFaceDomainIsWidenedWhereItsCurvesLeaveIt) {
  // The cube's bottom face squashed to a sliver: UV curves up to v = 1e-11
  // and a stored domain of zero height. Without the widening the sliver's
  // plane would not be trimmed at all.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmFace* bottom = Faces(*cube)[0];
  tooltest::MoveUVCurves(*bottom, 0.0, 0.0, 1.0, 1e-11);
  ASSERT_EQ(bottom->SetUVDomain(QmgDomain(0.0, 0.0, 1.0, 0.0)), 0u);
  const QmgSurface* before = bottom->GetSurface();
  ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*cube->GetTopoContext(), cube.Get(), false, false), 0u);
  EXPECT_NE(bottom->GetSurface(), before);
  ExpectNearDomain(bottom->GetSurface()->GetDomain(), QmgDomain(0.0, -1e-10, 1.0, 1e-10), 1e-15);
}

TEST(QmShrinkGeometry, FaceDomainsRecomputedAndFailingFacesPassedOver) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> faces = Faces(*cube);
  ASSERT_EQ(faces[0]->SetUVDomain(QmgDomain(-1.0, -1.0, 2.0, 2.0)), 0u);
  // A domain its loops do not meet: that face's update fails.
  ASSERT_EQ(faces[1]->SetUVDomain(QmgDomain(100.0, 100.0, 101.0, 101.0)), 0u);
  EXPECT_EQ(QmTopoContextTools::UpdateFaceDomains(*cube->GetTopoContext(), false), 0u);
  QmgDomain d;
  ExpectNearDomain(faces[0]->GetUVDomain(d), QmgDomain(0.0, 0.0, 1.0, 1.0), 1e-9);
  ExpectNearDomain(faces[1]->GetUVDomain(d), QmgDomain(100.0, 100.0, 101.0, 101.0), 0.0);
}

TEST(QmShrinkGeometry, AStoredDomainShortOfTheLoopsDoesNotCutThem) {
  // The trimmed patch stores as its domain the box of six points along its
  // circle (every 60 degrees from its start): 13 % short of the circle in
  // one direction. The trimmed surface still holds the whole circle, and
  // so does the face's domain.
  QmCstPtr<QmBrepData> patch(CreateSampleTrimmedPatch());
  ASSERT_TRUE(patch);
  QmFace* face = Faces(*patch)[0];
  const QmgCurve* uv = face->GetLoop(0)->GetCoEdge(0)->GetUVCurve();
  ASSERT_NE(uv, nullptr);
  const QmgInterval range = uv->GetInterval();
  QmgDomain points;
  for (int k = 0; k < 6; ++k) {
    QmgVector3d p;
    ASSERT_EQ(uv->EvaluatePoint(range.m_dMin + range.Length() * k / 6.0, &p), 0u);
    if (k == 0) points = QmgDomain(p.m_dX, p.m_dY, p.m_dX, p.m_dY);
    points.m_min.m_dX = std::min(points.m_min.m_dX, p.m_dX);
    points.m_min.m_dY = std::min(points.m_min.m_dY, p.m_dY);
    points.m_max.m_dX = std::max(points.m_max.m_dX, p.m_dX);
    points.m_max.m_dY = std::max(points.m_max.m_dY, p.m_dY);
  }
  ASSERT_EQ(face->SetUVDomain(points), 0u);
  ASSERT_EQ(QmTopoContextTools::ShrinkGeometry(*patch->GetTopoContext(), patch.Get(), false, false), 0u);
  QmgDomain stored;
  face->GetUVDomain(stored);
  for (const QmgDomain& d : {face->GetSurface()->GetDomain(), stored}) {
    EXPECT_LE(d.m_min.m_dX, 0.1 + 1e-9);
    EXPECT_LE(d.m_min.m_dY, 0.1 + 1e-9);
    EXPECT_GE(d.m_max.m_dX, 0.9 - 1e-9);
    EXPECT_GE(d.m_max.m_dY, 0.9 - 1e-9);
  }
}
