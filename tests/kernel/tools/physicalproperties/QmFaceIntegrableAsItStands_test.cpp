// Which faces the physical properties integrate as they stand, without
// cutting them at their seams: those whose loops bound them in their
// parameter planes (the seam edges used from both sides, poles closed
// along a side the surface takes to one point, holes turning against the
// outer loop, the loops shifted by periods or along an unbounded direction),
// not those whose loops close only across a period, leave a bounded side of
// the surface's domain, run the wrong way or lack a parameter curve.
#include "tools/physicalproperties/QmFaceIntegrableAsItStands.h"

#include <gtest/gtest.h>

#include <functional>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "kernel/tessellation/ClosedCylinderSamples.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmBrepModel.h"
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

using QmKernelTools::PhysicalProperties::IsFaceIntegrableAsItStands;

class FaceIntegrableAsItStands : public prctest::StartedKernelTest {};

constexpr double kTolerance = 1e-6;

// Moves every parameter curve of the face by (du, dv).
void ShiftParameterCurves(QmFace& face, double du, double dv) {
  QmgAxis2Placement move;
  move.m_origin = QmgVector3d(du, dv, 0.0);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    for (uint32_t k = 0; k < face.GetLoop(l)->GetCoEdges().GetCount(); ++k) {
      QmCoEdge* coEdge = face.GetLoop(l)->GetCoEdge(k);
      if (coEdge->GetUVCurve() == nullptr) continue;
      QmgCountedPtr<QmgCurve> moved;
      ASSERT_EQ(coEdge->GetUVCurve()->Clone(&moved), 0u);
      ASSERT_EQ(moved->Transform(move), 0u);
      coEdge->SetUVCurve(moved.Get());
    }
}

// Stretches every parameter curve of the face along u by the factor.
void StretchParameterCurvesAlongU(QmFace& face, double factor) {
  const QmgVector3d scale(factor, 1.0, 1.0);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    for (uint32_t k = 0; k < face.GetLoop(l)->GetCoEdges().GetCount(); ++k) {
      QmCoEdge* coEdge = face.GetLoop(l)->GetCoEdge(k);
      if (coEdge->GetUVCurve() == nullptr) continue;
      QmgCountedPtr<QmgCurve> stretched;
      ASSERT_EQ(coEdge->GetUVCurve()->Clone(&stretched), 0u);
      ASSERT_EQ(stretched->Transform(QmgAxis2Placement(), &scale), 0u);
      coEdge->SetUVCurve(stretched.Get());
    }
}

// Moves the face's parameter curves by the part of its surface's domain.
std::function<void(QmFace&)> ShiftByDomain(double uPart, double vPart) {
  return [uPart, vPart](QmFace& f) {
    const QmgDomain d = f.GetSurface()->GetDomain();
    ShiftParameterCurves(f, uPart * (d.m_max.m_dX - d.m_min.m_dX), vPart * (d.m_max.m_dY - d.m_min.m_dY));
  };
}

TEST_F(FaceIntegrableAsItStands, LoopsThatBoundTheFaceInItsParameterPlane) {
  struct Row {
    const char* name;
    QmBrepData* (*make)();
    uint32_t face;
    std::function<void(QmFace&)> change;
    bool expected;
  };
  const auto none = [](QmFace&) {};
  const Row rows[] = {
      {"sphere: seams and poles", &CreateSampleSphere, 0, none, true},
      {"torus: the whole period both ways", &CreateSampleTorus, 0, none, true},
      {"cylinder: lateral face", &CreateSampleCylinder, 0, none, true},
      {"cylinder: a disc", &CreateSampleCylinder, 1, none, true},
      {"square with a hole", &CreateSampleFaceWithHole, 0, none, true},
      {"band bounded by its two circles", [] { return MakeClosedCylinder({"band", 0.0, false, false, true}); }, 0,
       none, false},
      {"circles off the seam", [] { return MakeClosedCylinder({"off", 90.0, false, false}); }, 0, none, false},
      {"sphere bounded by a pole", &MakeSphereWithAPoleVertex, 0, none, false},
      // Beyond the domain along an angle or along a cylinder's axis the
      // surface is the same formula; a B-spline patch ends at its sides.
      {"torus loop shifted by half a period", &CreateSampleTorus, 0, ShiftByDomain(0.5, 0.0), true},
      {"sphere seam shifted by a quarter period", &CreateSampleSphere, 0, ShiftByDomain(0.25, 0.0), true},
      {"cylinder lateral face moved along its axis", &CreateSampleCylinder, 0, ShiftByDomain(0.0, 3.0), true},
      {"trimmed patch", &CreateSampleTrimmedPatch, 0, none, true},
      {"trimmed patch, loop past its side", &CreateSampleTrimmedPatch, 0, ShiftByDomain(0.3, 0.0), false},
      {"sphere seam past the pole", &CreateSampleSphere, 0, ShiftByDomain(0.0, 0.2), false},
      // Loops over two periods bound a region that covers the surface twice.
      {"torus loop over two periods", &CreateSampleTorus, 0,
       [](QmFace& f) { StretchParameterCurvesAlongU(f, 2.0); }, false},
      {"hole turning with the outer loop", &CreateSampleFaceWithHole, 0,
       [](QmFace& f) { f.GetLoop(1)->SetOrientation(f.GetLoop(1)->GetOrientation() == 0 ? 1 : 0); }, false},
      {"outer loop turned", &CreateSampleCylinder, 1, [](QmFace& f) { f.GetLoop(0)->SetOrientation(0); }, false},
      {"a seam without parameter curve", &CreateSampleCylinder, 0,
       [](QmFace& f) { f.GetLoop(0)->GetCoEdge(1)->SetUVCurve(nullptr); }, false},
      {"a sense unknown", &CreateSampleCylinder, 0, [](QmFace& f) { f.GetLoop(0)->GetCoEdge(1)->SetUVOrientation(2); },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmBrepData> body(row.make());
    ASSERT_TRUE(body);
    QmFace* face = body->GetFace(row.face, nullptr, nullptr);
    ASSERT_NE(face, nullptr);
    row.change(*face);
    EXPECT_EQ(IsFaceIntegrableAsItStands(*face, kTolerance), row.expected);
  }
}

// The sample body with the parameter curves of its first face moved by
// parts of its surface's domain.
template <int kUQuarters, int kVQuarters>
QmBrepData* Shifted(QmBrepData* (*make)()) {
  QmBrepData* body = make();
  if (body != nullptr) ShiftByDomain(kUQuarters / 4.0, kVQuarters / 4.0)(*body->GetFace(0, nullptr, nullptr));
  return body;
}

// The sample sphere and torus are measured whole, their one face kept as it
// is, and so are a torus and a cylinder whose loops lie a part of a period
// on (the cylinder's wall across the end of its surface's period, as a
// half-round face written from 270 to 450 degrees is); the band bounded by
// its two circles alone is cut at its seam first (a copy of it: the
// caller's body keeps its faces), into a face whose loops
// then bound it. Each is measured right: the closed forms' area and volume.
TEST_F(FaceIntegrableAsItStands, OnlyBodiesWithFacesThatNeedItAreCut) {
  struct Row {
    const char* name;
    QmBrepData* (*make)();
    uint32_t faces;
    bool cut;
    double area, volume;
  };
  const double pi = 3.14159265358979323846;
  const Row rows[] = {
      {"sphere", &CreateSampleSphere, 1, false, 4 * pi, 4 * pi / 3},
      {"torus", &CreateSampleTorus, 1, false, 12 * pi * pi, 6 * pi * pi},
      {"torus shifted by half a period", [] { return Shifted<2, 0>(&CreateSampleTorus); }, 1, false, 12 * pi * pi,
       6 * pi * pi},
      {"cylinder wall shifted by three quarters of a period", [] { return Shifted<3, 0>(&CreateSampleCylinder); }, 3,
       false, 6 * pi, 2 * pi},
      {"band", [] { return MakeClosedCylinder({"band", 0.0, false, false, true}); }, 3, true, 6 * pi, 2 * pi},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(row.make());
    ASSERT_NE(model->GetBrepData(), nullptr);
    ASSERT_EQ(model->GetBrepData()->CountFaces(), row.faces);
    const QmFace* before = model->GetBrepData()->GetFace(0, nullptr, nullptr);
    QmPhysicalPropertiesRecord r;
    ASSERT_EQ(QmKernelTools::PhysicalProperties::ComputeBrepModelProperties(*model, r, 1e-10), 0u);
    EXPECT_NEAR(r.m_dArea, row.area, 1e-9 * row.area);
    EXPECT_NEAR(r.m_dVolume, row.volume, 1e-9 * row.volume);
    // The measure cuts a copy of the body: the caller's faces stay as
    // they were, and a face that needs the cut still needs it.
    EXPECT_EQ(model->GetBrepData()->CountFaces(), row.faces);
    EXPECT_EQ(model->GetBrepData()->GetFace(0, nullptr, nullptr), before);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(IsFaceIntegrableAsItStands(*before, kTolerance), !row.cut);
  }
}

}  // namespace
