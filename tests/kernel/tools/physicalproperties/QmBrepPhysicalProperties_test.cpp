// Exact physical properties of B-rep models against the closed forms:
// area, volume, centroids and inertia about the centroids of the sample
// solids, also with their circles and seams away from the ends of their
// surfaces' periods; an open face's surface values without volume; the
// body scale; the second-moment helpers against sums over a subdivided
// triangle.
#include "tools/physicalproperties/QmBrepPhysicalProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "support/UntessellatedRead.h"
#include "kernel/tessellation/ClosedCylinderSamples.h"
#include "kernel/tessellation/tessellationi/FaceFromText.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgMatrix.h"
#include "qmkgeom/QmgTorus.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCopyAndConvertOptions.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmMakeTransform.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmBrepToolsServices.h"

namespace {

using QmKernelTools::PhysicalProperties::ComputeBrepModelProperties;
constexpr double kPi = std::numbers::pi;

class BrepPhysicalProperties : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    m_savedSplit = BrepToolsServices().splitFaces;
  }
  void TearDown() override {
    BrepToolsServices().splitFaces = m_savedSplit;
    prctest::StartedKernelTest::TearDown();
  }
  static QmCstPtr<QmBrepModel> ModelOf(QmBrepData* body) {
    QmCstPtr<QmBrepModel> model(new QmBrepModel);
    model->SetBrepData(body);
    return model;
  }
  // A model of one face: the flat bilinear patch over [x0, x1] x [y0, y1]
  // at the height z, its parameters over [u0, u1] x [v0, v1] (no body when
  // the patch is refused).
  static QmCstPtr<QmBrepModel> FlatPatch(const double x[2], const double y[2], double z, const double u[2],
                                         const double v[2]) {
    std::vector<QmgVector3d> poles;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) poles.emplace_back(x[i], y[j], z);
    const double uKnots[] = {u[0], u[0], u[1], u[1]}, vKnots[] = {v[0], v[0], v[1], v[1]};
    QmgCountedPtr<QmgBSplineSurface> patch;
    if (QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, uKnots, vKnots, poles.data(), nullptr, &patch) != 0)
      return ModelOf(nullptr);
    QmCstPtr<QmShell> shell(new QmShell(0));
    shell->AddFace(QmCstPtr<QmFace>(new QmFace(patch.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
    return ModelOf(CreateSampleBodyFromShell(*shell));
  }

 private:
  uint32_t (*m_savedSplit)(QmBrepData&) = nullptr;
};

struct Expected {
  const char* name;
  QmBrepData* (*make)();
  double area, volume;
  double centre[3];
  double surfaceMoments[3];  // about the surface centroid's axes
  double volumeMoments[3];   // about the volume centroid's axes
};

void ExpectNearRel(double got, double want, double rel, const char* what) {
  EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
}

TEST_F(BrepPhysicalProperties, SampleSolidsAgreeWithTheClosedForms) {
  const double torusVolume = 2 * kPi * kPi * 3.0;
  const Expected cases[] = {
      {"cube", &CreateSampleUnitCube, 6.0, 1.0, {0.5, 0.5, 0.5}, {5.0 / 3, 5.0 / 3, 5.0 / 3}, {1.0 / 6, 1.0 / 6, 1.0 / 6}},
      {"cylinder", &CreateSampleCylinder, 6 * kPi, 2 * kPi, {0, 0, 1},
       // lateral 4 pi about its centre: r^2/2 + h^2/12 per unit area, plus
       // the caps at distance 1; about z: lateral 4 pi, caps pi / 2 each.
       {4 * kPi * (0.5 + 4.0 / 12) + 2 * (kPi / 4 + kPi), 4 * kPi * (0.5 + 4.0 / 12) + 2 * (kPi / 4 + kPi), 5 * kPi},
       {2 * kPi * 7 / 12, 2 * kPi * 7 / 12, kPi}},
      {"sphere", &CreateSampleSphere, 4 * kPi, 4 * kPi / 3, {0, 0, 0}, {8 * kPi / 3, 8 * kPi / 3, 8 * kPi / 3},
       {8 * kPi / 15, 8 * kPi / 15, 8 * kPi / 15}},
      {"torus", &CreateSampleTorus, 12 * kPi * kPi, torusVolume, {0, 0, 0},
       // surface: 12 pi^2 (R^2/2 + 5 r^2/4) about x, 12 pi^2 (R^2 + 3 r^2/2) about z.
       {12 * kPi * kPi * (4.5 + 1.25), 12 * kPi * kPi * (4.5 + 1.25), 12 * kPi * kPi * (9 + 1.5)},
       {torusVolume * (4.5 + 0.625), torusVolume * (4.5 + 0.625), torusVolume * (9 + 0.75)}},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.name);
    QmCstPtr<QmBrepModel> model = ModelOf(e.make());
    ASSERT_TRUE(model->IsSolid());
    QmPhysicalPropertiesRecord r;
    ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
    ExpectNearRel(r.m_dArea, e.area, 1e-9, "area");
    ExpectNearRel(r.m_dVolume, e.volume, 1e-9, "volume");
    for (int k = 0; k < 3; ++k) {
      ExpectNearRel(r.m_adSurfaceCentre[k], e.centre[k], 1e-9, "surface centroid");
      ExpectNearRel(r.m_adVolumeCentre[k], e.centre[k], 1e-9, "volume centroid");
      ExpectNearRel(r.m_adSurfaceDiagonal[k], e.surfaceMoments[k], 1e-9, "surface moment");
      ExpectNearRel(r.m_adVolumeDiagonal[k], e.volumeMoments[k], 1e-9, "volume moment");
      // Symmetric about the centroid's axes: no products of inertia.
      ExpectNearRel(r.m_adSurfaceProducts[k], 0.0, 1e-9, "surface product");
      ExpectNearRel(r.m_adVolumeProducts[k], 0.0, 1e-9, "volume product");
    }
  }
}

// The faces of the body and whether each of its shells is closed.
struct Topology {
  uint32_t faces = 0;
  std::vector<bool> closed;
  bool operator==(const Topology&) const = default;
};

Topology TopologyOf(QmBrepData& body) {
  Topology t;
  t.faces = body.CountFaces();
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexes();
  for (uint32_t x = 0; x < connexes.m_uiCount; ++x)
    for (uint32_t k = 0; connexes.m_pData[x] && k < connexes.m_pData[x]->GetNumberOfShells(); ++k) {
      QmShell* shell = connexes.m_pData[x]->GetShell(k);
      if (shell == nullptr) continue;
      shell->UpdateClosedFlag();
      t.closed.push_back(shell->IsClosed());
    }
  return t;
}

// Bodies whose faces the measure has to cut (the tube with and without
// seam edges: walls bounded by two circles that close only across the
// period once counted for nothing; a sphere) against their closed forms at
// the accuracy asked, and the caller's body as it was before: the same
// faces, every shell closed as before, the same answer when measured
// again.
TEST_F(BrepPhysicalProperties, BodiesMeasuredAgreeWithTheClosedFormsAndKeepTheirTopology) {
  const auto sample = [](QmBrepData* (*make)()) { return [make] { return ModelOf(make()); }; };
  const auto tube = [](bool seams) { return [seams] { return ModelOf(CreateSampleTube(2.0, 1.0, 3.0, seams)); }; };
  struct Case {
    const char* name;
    std::function<QmCstPtr<QmBrepModel>()> make;
    double area, volume, centreZ;
  } cases[] = {
      {"tube with seam edges", tube(true), 2 * kPi * 3 * 3 + 2 * kPi * 3, kPi * 3 * 3, 1.5},
      {"tube of seamless circles", tube(false), 2 * kPi * 3 * 3 + 2 * kPi * 3, kPi * 3 * 3, 1.5},
      {"sphere", sample(&CreateSampleSphere), 4 * kPi, 4 * kPi / 3, 0.0},
  };
  for (const Case& c : cases)
    for (const double accuracy : {1e-7, 1e-10}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(accuracy));
      QmCstPtr<QmBrepModel> model = c.make();
      ASSERT_TRUE(model && model->GetBrepData() != nullptr);
      const Topology before = TopologyOf(*model->GetBrepData());
      for (int round = 0; round < 2; ++round) {
        QmPhysicalPropertiesRecord r;
        ASSERT_EQ(ComputeBrepModelProperties(*model, r, accuracy), 0u);
        EXPECT_NEAR(r.m_dArea, c.area, accuracy * c.area) << "area";
        EXPECT_NEAR(r.m_dVolume, c.volume, accuracy * c.volume) << "volume";
        EXPECT_NEAR(r.m_adVolumeCentre[2], c.centreZ, accuracy * 10) << "volume centroid z";
        EXPECT_EQ(TopologyOf(*model->GetBrepData()), before) << "the caller's body is left as it was";
      }
    }
}

// A body whose coordinates a double cannot tell apart at its size (a unit
// cube moved by 1e300) has no sound measure: a status, not volume 0.
TEST_F(BrepPhysicalProperties, ABodyBeyondTheDigitsOfItsCoordinatesIsAStatus) {
  struct Case {
    const char* name;
    double offset;
    uint32_t status;
  } cases[] = {{"at the origin", 0.0, 0u}, {"moved by 1e6", 1e6, 0u}, {"moved by 1e300", 1e300, 406u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmBrepData* body = CreateSampleUnitCube();
    ASSERT_EQ(TransformBrepData(*body, SampleFrame(QmgVector3d(c.offset, c.offset, c.offset), QmgVector3d(1, 0, 0),
                                                   QmgVector3d(0, 1, 0)),
                                1.0, false),
              0u);
    QmCstPtr<QmBrepModel> model = ModelOf(body);
    QmPhysicalPropertiesRecord r;
    EXPECT_EQ(ComputeBrepModelProperties(*model, r, 1e-9), c.status);
    if (c.status == 0) {
      EXPECT_NEAR(r.m_dVolume, 1.0, 1e-6);
    }
  }
}

// Every B-rep item of the corpus files: a measure that succeeds leaves the
// item's body as it was (its faces, its shells' closure: the closed
// one-face spheres stayed closed), and a body whose shells close has a
// volume, never 0 with status 0 (four closed bodies once had).
TEST_F(BrepPhysicalProperties, CorpusBodiesKeepTheirTopologyAndClosedOnesHaveAVolume) {
  const std::string folder = std::string(QM_TEST_DATA_DIR) + "/prc/";
  uint32_t measured = 0, closedMeasured = 0;
  for (const char* file :
       {"closed_solid_compressed.prc", "colours_transparency.prc", "cylinder_disk.prc", "graph_surface.prc",
        "groups_nested.prc", "labels_text.prc", "large_mesh.prc", "mesh_triangles.prc", "mesh_vertex_colours.prc",
        "patch_bezier_compressed.prc", "patch_bezier_plain.prc", "points_pixels.prc", "sphere_analytic.prc",
        "sphere_nurbs.prc", "tube_thick_lines.prc", "wires_curves.prc", "supp_curves.prc", "supp_surfaces.prc"}) {
    SCOPED_TRACE(file);
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    Utf8ToQmString((folder + file).c_str(), info.m_oFileName);
    QmCstPtr<QmModelFile> model(new QmModelFile());
    ASSERT_EQ(PrcLoad(info, *model), 0);
    QmCountedPtrArray<QmPartDefinition> parts;
    for (uint32_t i = 0; i < model->GetRootOccurrences().GetCount(); ++i)
      model->GetRootOccurrences().GetAt(i)->CollectPartDefinitions(parts);
    for (uint32_t p = 0; p < parts.GetCount(); ++p) {
      QmTArray<QmRepresentationItem*> items;
      parts.GetAt(p)->CollectRepresentationItems(items);
      for (uint32_t i = 0; i < items.GetCount(); ++i) {
        auto* brep = dynamic_cast<QmBrepModel*>(items[i]);
        if (brep == nullptr || brep->GetBrepData() == nullptr) continue;
        SCOPED_TRACE("item " + std::to_string(i) + " of part " + std::to_string(p));
        const Topology before = TopologyOf(*brep->GetBrepData());
        const bool closed = !before.closed.empty() &&
                            std::all_of(before.closed.begin(), before.closed.end(), [](bool c) { return c; });
        QmPhysicalPropertiesRecord r;
        if (ComputeBrepModelProperties(*brep, r, 1e-9) != 0) continue;
        ++measured;
        EXPECT_EQ(TopologyOf(*brep->GetBrepData()), before);
        EXPECT_GT(r.m_dArea, 0.0);
        if (!closed) continue;
        ++closedMeasured;
        EXPECT_GT(r.m_dVolume, 0.0) << "a closed body";
      }
    }
  }
  EXPECT_GT(measured, 20u);
  EXPECT_GE(closedMeasured, 4u);
}

// The sample torus (major radius 3, minor 1) with its two circles and its
// one vertex at the angles (u, v) = (uStart, vStart) in degrees: its one
// loop runs over [uStart, uStart + 360] x [vStart, vStart + 360], off the
// surface's period [0, 360]^2 unless both are 0. A new body, or null.
QmBrepData* MakeTorusWithSeamsAt(double uStart, double vStart) {
  QmgCountedPtr<QmgSurface> torus;
  const QmgVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  if (QmgTorus::Create(SampleFrame(QmgVector3d(0, 0, 0), x, y), 3.0, 1.0, &torus) != 0) return nullptr;
  const QmgDomain d = torus->GetDomain();
  const double pu = d.m_max.m_dX - d.m_min.m_dX, pv = d.m_max.m_dY - d.m_min.m_dY;
  const double u0 = d.m_min.m_dX + uStart / 360.0 * pu, v0 = d.m_min.m_dY + vStart / 360.0 * pv;
  const double a = uStart * kPi / 180.0, b = vStart * kPi / 180.0;
  const QmgVector3d e(std::cos(a), std::sin(a), 0), f(-std::sin(a), std::cos(a), 0);
  // The circle round the axis at the angle vStart of the tube, and the
  // tube's circle at the angle uStart round the axis, both from the vertex.
  QmgCountedPtr<QmgCurve> major, minor;
  const double rho = 3.0 + std::cos(b);
  if (QmKGeomCreateCircleCurve(SampleFrame(QmgVector3d(0, 0, std::sin(b)), e, f), rho, &major, 0.0, 360.0, 3) != 0 ||
      QmKGeomCreateCircleCurve(SampleFrame(e * 3.0, e * std::cos(b) + z * std::sin(b), z * std::cos(b) - e * std::sin(b)),
                               1.0, &minor, 0.0, 360.0, 3) != 0)
    return nullptr;
  QmCstPtr<QmVertex> corner(new QmUniqueVertex(e * rho + z * std::sin(b), 0.0));
  QmCstPtr<QmEdge> majorEdge(new QmEdge(corner.Get(), corner.Get(), major.Get(), QmgInterval(), 0.0));
  QmCstPtr<QmEdge> minorEdge(new QmEdge(corner.Get(), corner.Get(), minor.Get(), QmgInterval(), 0.0));
  auto use = [](QmEdge* edge, uint8_t sense, double ua, double va, double ub, double vb) {
    QmgCountedPtr<QmgCurve> line;
    QmKGeomCreateLineCurve(QmgVector3d(ua, va, 0), QmgVector3d(ub, vb, 0), 2, &line);
    return QmCstPtr<QmCoEdge>(new QmCoEdge(sense, nullptr, line.Get(), 1, edge));
  };
  QmCstPtr<QmCoEdge> coEdges[4] = {use(majorEdge.Get(), 1, u0, v0, u0 + pu, v0),
                                   use(minorEdge.Get(), 1, u0 + pu, v0, u0 + pu, v0 + pv),
                                   use(majorEdge.Get(), 0, u0 + pu, v0 + pv, u0, v0 + pv),
                                   use(minorEdge.Get(), 0, u0, v0 + pv, u0, v0)};
  coEdges[0]->SetNeighbour(coEdges[2].Get());
  coEdges[1]->SetNeighbour(coEdges[3].Get());
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  for (const QmCstPtr<QmCoEdge>& c : coEdges) loop->AddCoEdge(c.Get());
  QmCstPtr<QmFace> face(new QmFace(torus.Get(), 1, -1, QmgDomain(), 0.0));
  face->AddLoop(loop);
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(face, 1);
  return CreateSampleBodyFromShell(*shell);
}

// A body turned about its axis by where its circles start (and its seams
// lie) has the properties of the body that starts at 0: the same area,
// volume and centroids as the closed forms, and every other field the
// same. A face whose loops run across the end of its surface's period is
// cut at the seam and integrated whole (the band of a closed cylinder
// starting at 90 degrees once counted for nothing, an area of 2 pi).
TEST_F(BrepPhysicalProperties, BodiesWhoseLoopsCrossTheEndOfThePeriodAgreeWithTheClosedForms) {
  const double h = 2.0, t = std::tan(kPi / 6), r0 = 1.0, r1 = 1.0 + h * t;
  const double slant = h / std::cos(kPi / 6);
  const double coneSide = kPi * (r0 + r1) * slant;
  const double coneSideHeight = (r0 * h * h / 2 + t * h * h * h / 3) / (r0 * h + t * h * h / 2);
  const double coneArea = coneSide + kPi * (r0 * r0 + r1 * r1);
  const double coneSquares = r0 * r0 + r0 * r1 + r1 * r1;
  struct Shape {
    const char* name;
    QmBrepData* (*make)(double start);
    double area, volume, surfaceZ, volumeZ;
  };
  const Shape shapes[] = {
      {"cylinder", [](double start) { return MakeClosedCylinder({"cylinder", start, false, false}); }, 6 * kPi,
       2 * kPi, 1.0, 1.0},
      {"cone",
       [](double start) {
         ClosedCylinderRow row{"cone", start, false, false};
         row.m_dHalfAngleDegrees = 30.0;
         return MakeClosedCylinder(row);
       },
       coneArea, kPi * h * coneSquares / 3, (coneSide * coneSideHeight + kPi * r1 * r1 * h) / coneArea,
       h * (r0 * r0 + 2 * r0 * r1 + 3 * r1 * r1) / (4 * coneSquares)},
      // The seams at (start, start / 2): both directions off the period.
      {"torus", [](double start) { return MakeTorusWithSeamsAt(start, start / 2); }, 12 * kPi * kPi,
       6 * kPi * kPi, 0.0, 0.0},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    QmPhysicalPropertiesRecord first;
    for (const double start : {0.0, 45.0, 90.0, 180.0, 270.0, 123.4567}) {
      SCOPED_TRACE(start);
      QmCstPtr<QmBrepModel> model = ModelOf(shape.make(start));
      ASSERT_NE(model->GetBrepData(), nullptr);
      ASSERT_TRUE(model->IsSolid());
      QmPhysicalPropertiesRecord r;
      ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
      ExpectNearRel(r.m_dArea, shape.area, 1e-9, "area");
      ExpectNearRel(r.m_dVolume, shape.volume, 1e-9, "volume");
      for (int k = 0; k < 2; ++k) {
        ExpectNearRel(r.m_adSurfaceCentre[k], 0.0, 1e-9, "surface centroid");
        ExpectNearRel(r.m_adVolumeCentre[k], 0.0, 1e-9, "volume centroid");
      }
      ExpectNearRel(r.m_adSurfaceCentre[2], shape.surfaceZ, 1e-9, "surface centroid z");
      ExpectNearRel(r.m_adVolumeCentre[2], shape.volumeZ, 1e-9, "volume centroid z");
      if (start == 0.0) {
        first = r;
        continue;
      }
      // Symmetric about the axis: no products of inertia, to the rounding
      // of moments of their size.
      const double scale = first.m_adSurfaceDiagonal[2] + first.m_adVolumeDiagonal[2];
      for (int k = 0; k < 3; ++k) {
        ExpectNearRel(r.m_adSurfaceDiagonal[k], first.m_adSurfaceDiagonal[k], 1e-9, "surface moment");
        ExpectNearRel(r.m_adVolumeDiagonal[k], first.m_adVolumeDiagonal[k], 1e-9, "volume moment");
        EXPECT_NEAR(r.m_adSurfaceProducts[k], 0.0, 1e-10 * scale) << "surface product";
        EXPECT_NEAR(r.m_adVolumeProducts[k], 0.0, 1e-10 * scale) << "volume product";
      }
    }
  }
}

TEST_F(BrepPhysicalProperties, OpenFacesHaveSurfaceValuesOnly) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleFaceWithHole());
  ASSERT_FALSE(model->IsSolid());
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, 12.0, 1e-10, "area");
  ExpectNearRel(r.m_adSurfaceCentre[0], 2.0, 1e-10, "x");
  ExpectNearRel(r.m_adSurfaceCentre[1], 2.0, 1e-10, "y");
  // Square [0,4]^2 less [1,3]^2 about its centre: (256 - 16) / 12 about z
  // for the x^2 + y^2 sum, half of it about x and y.
  ExpectNearRel(r.m_adSurfaceDiagonal[2], (256.0 - 16.0) / 6.0, 1e-10, "Izz");
  ExpectNearRel(r.m_adSurfaceDiagonal[0], (256.0 - 16.0) / 12.0, 1e-10, "Ixx");
  EXPECT_EQ(r.m_dVolume, 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.m_adVolumeDiagonal[k], 0.0);
}

TEST_F(BrepPhysicalProperties, TheBodyScaleScalesEachQuantityByItsDimension) {
  QmCstPtr<QmBrepModel> model = ModelOf(CreateSampleUnitCube());
  ASSERT_EQ(model->GetBrepData()->SetScale(2.0), 0u);
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, 24.0, 1e-9, "area");
  ExpectNearRel(r.m_dVolume, 8.0, 1e-9, "volume");
  ExpectNearRel(r.m_adVolumeCentre[0], 1.0, 1e-9, "centroid");
  ExpectNearRel(r.m_adSurfaceDiagonal[0], 16 * 5.0 / 3, 1e-9, "surface inertia");
  ExpectNearRel(r.m_adVolumeDiagonal[0], 32.0 / 6, 1e-9, "volume inertia");
}

// Two small flat walls of a body much larger than they are, standing at a
// slant in plan, one near each end of the body's diagonal: their normals
// are horizontal to within the rounding of the surface's derivatives, and
// they lie far from the body's centre, about which the volume integrals
// are taken. Each wall is a bicubic patch over [0, 1]^2 with the linear map
// (2u + 0.3v) e + 2v z, of area 4.
QmBrepData* CreateWallsFarFromTheCentre() {
  const double ex = 0.28264918, ey = std::sqrt(1.0 - ex * ex);
  QmCstPtr<QmShell> shell(new QmShell(0));
  for (const double corner : {-200.0, 200.0}) {
    std::vector<QmgVector3d> poles;
    for (uint32_t i = 0; i < 4; ++i)
      for (uint32_t j = 0; j < 4; ++j) {
        const double a = 2.0 * i / 3.0 + 0.3 * j / 3.0;
        poles.emplace_back(corner + a * ex, corner / 3.0 + a * ey, corner + 200.0 + 2.0 * j / 3.0);
      }
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    QmgCountedPtr<QmgBSplineSurface> wall;
    if (QmgBSplineSurface::CreateWithFullKnots(3, 3, 4, 4, knots, knots, poles.data(), nullptr, &wall) != 0)
      return nullptr;
    // Without loops: the computation bounds the face by its domain.
    shell->AddFace(QmCstPtr<QmFace>(new QmFace(wall.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  }
  return CreateSampleBodyFromShell(*shell);
}

// A face far from the reference point whose volume integrands are only
// rounding is integrated to the body's accuracy, not to one its
// evaluations cannot give (it used to exhaust the step limit: 406).
TEST_F(BrepPhysicalProperties, SlantedWallsFarFromTheCentreAreIntegrated) {
  QmBrepData* body = CreateWallsFarFromTheCentre();
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = ModelOf(body);
  // Two separate open walls: a sheet body, not a solid.
  ASSERT_FALSE(model->IsSolid());
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, 8.0, 1e-9, "area");
  ExpectNearRel(r.m_adSurfaceCentre[2], 201.0, 1e-9, "surface centroid z");
  EXPECT_EQ(r.m_dVolume, 0.0);
}

TEST_F(BrepPhysicalProperties, NoGeometryLeavesTheRecordAndASplitFailureIsAStatus) {
  QmCstPtr<QmBrepModel> empty(new QmBrepModel);
  QmPhysicalPropertiesRecord r;
  r.m_dArea = 7.0;
  EXPECT_EQ(ComputeBrepModelProperties(*empty, r, 1e-7), 0u);
  EXPECT_EQ(r.m_dArea, 7.0);
  // A seam edge with neither a 3D curve nor UV curves: the face splitting
  // cannot prepare the body, and its status comes back.
  QmCstPtr<QmBrepModel> broken = ModelOf(CreateSampleCylinder());
  QmFace* lateral = broken->GetBrepData()->GetFace(0, nullptr, nullptr);
  QmEdge* seam = lateral->GetLoop(0)->GetCoEdge(1)->GetEdge();
  seam->SetCurve(nullptr);
  for (uint32_t k = 0; k < lateral->GetLoop(0)->GetCoEdgeCount(); ++k)
    if (lateral->GetLoop(0)->GetCoEdge(k)->GetEdge() == seam) lateral->GetLoop(0)->GetCoEdge(k)->SetUVCurve(nullptr);
  QmPhysicalPropertiesRecord none;
  EXPECT_EQ(ComputeBrepModelProperties(*broken, none, 1e-7), 8u);
  // Without a face splitter the measure cannot be made.
  QmCstPtr<QmBrepModel> cube = ModelOf(CreateSampleUnitCube());
  BrepToolsServices().splitFaces = nullptr;
  EXPECT_EQ(ComputeBrepModelProperties(*cube, none, 1e-7), 0xFFFFFFFFu);
}

// A degree-1 B-spline sheet over [0, 2]^2 folded along u = 1 and v = 1 (its
// middle knots): z = h(x) + k(y) with h rising by 1 and k by 0.5 to the
// fold and falling back, four flat panels of area 1.5 each whose normals
// jump across the folds. Without loops: the computation bounds it by its
// domain.
QmBrepData* CreateFoldedSheet() {
  const double h[3] = {0.0, 1.0, 0.0}, k[3] = {0.0, 0.5, 0.0};
  std::vector<QmgVector3d> poles;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) poles.emplace_back(i, j, h[i] + k[j]);
  const double knots[] = {0.0, 0.0, 0.5, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> sheet;
  if (QmgBSplineSurface::CreateWithFullKnots(1, 1, 3, 3, knots, knots, poles.data(), nullptr, &sheet) != 0)
    return nullptr;
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(QmCstPtr<QmFace>(new QmFace(sheet.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  return CreateSampleBodyFromShell(*shell);
}

// The integrands jump across the folds: the sheet is integrated piece by
// piece between them, to the closed forms (centroid (1, 1, 0.75), moment
// about the vertical axis through it 1.5 x 8/3).
TEST_F(BrepPhysicalProperties, FoldedSheetIsIntegratedBetweenItsFolds) {
  QmBrepData* body = CreateFoldedSheet();
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = ModelOf(body);
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, 6.0, 1e-10, "area");
  ExpectNearRel(r.m_adSurfaceCentre[0], 1.0, 1e-10, "x");
  ExpectNearRel(r.m_adSurfaceCentre[1], 1.0, 1e-10, "y");
  ExpectNearRel(r.m_adSurfaceCentre[2], 0.75, 1e-10, "z");
  ExpectNearRel(r.m_adSurfaceDiagonal[2], 4.0, 1e-10, "Izz");
}

// A flat patch of a high degree along u, x running unevenly over [1, 4]
// through an interior knot and z = x / 2, y over [0, 2] along v: a
// rectangle of sides 3 sqrt(5) / 2 and 2 whichever parameter runs along
// x. Without loops: the computation bounds it by its domain.
QmBrepData* CreateHighDegreeStrip(uint32_t degree, bool swapped) {
  const uint32_t count = degree + 2;  // two spans along u
  std::vector<QmgVector3d> poles;
  for (uint32_t i = 0; i < count; ++i) {
    // Increasing, unevenly spaced abscissae: x(u) is monotone.
    const double x = 1.0 + 3.0 * std::pow(static_cast<double>(i) / (count - 1), 1.7);
    for (int j = 0; j < 2; ++j) poles.emplace_back(x, 2.0 * j, 0.5 * x);
  }
  std::vector<double> u(degree + 1, 0.0);
  u.push_back(0.4);
  u.insert(u.end(), degree + 1, 1.0);
  const double v[] = {0.0, 0.0, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> strip;
  if (QmgBSplineSurface::CreateWithFullKnots(degree, 1, count, 2, u.data(), v, poles.data(), nullptr, &strip) != 0)
    return nullptr;
  if (swapped) strip->SwapParameters();
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(QmCstPtr<QmFace>(new QmFace(strip.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  return CreateSampleBodyFromShell(*shell);
}

// Degrees with and without the loops of fixed length of the surface's
// evaluation, either parameter along x: the closed forms (centroid (2.5,
// 1, 1.25)).
TEST_F(BrepPhysicalProperties, HighDegreeStripsAgreeWithTheClosedForms) {
  for (const uint32_t degree : {3u, 6u, 11u, 12u})
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE("degree " + std::to_string(degree) + (swapped ? ", swapped" : ""));
      QmBrepData* body = CreateHighDegreeStrip(degree, swapped);
      ASSERT_NE(body, nullptr);
      QmCstPtr<QmBrepModel> model = ModelOf(body);
      QmPhysicalPropertiesRecord r;
      ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
      ExpectNearRel(r.m_dArea, 3.0 * std::sqrt(5.0), 1e-10, "area");
      ExpectNearRel(r.m_adSurfaceCentre[0], 2.5, 1e-10, "x");
      ExpectNearRel(r.m_adSurfaceCentre[1], 1.0, 1e-10, "y");
      ExpectNearRel(r.m_adSurfaceCentre[2], 1.25, 1e-10, "z");
    }
}

// A flat square grid of n x n bilinear cells of side 1 (a terrain's net,
// without its relief). Without loops: the computation bounds it by its
// domain.
QmBrepData* CreateGridSheet(int n) {
  std::vector<QmgVector3d> poles;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) poles.emplace_back(i, j, 0.0);
  std::vector<double> knots{0.0};
  for (int i = 0; i <= n; ++i) knots.push_back(static_cast<double>(i) / n);
  knots.push_back(1.0);
  QmgCountedPtr<QmgBSplineSurface> sheet;
  if (QmgBSplineSurface::CreateWithFullKnots(1, 1, n + 1, n + 1, knots.data(), knots.data(), poles.data(), nullptr,
                                             &sheet) != 0)
    return nullptr;
  QmCstPtr<QmShell> shell(new QmShell(0));
  shell->AddFace(QmCstPtr<QmFace>(new QmFace(sheet.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  return CreateSampleBodyFromShell(*shell);
}

// Each inner integral crosses a row of cells, each outer one as many: a
// face's work grows with its cells, and a grid of 800 x 800 (some 5 10^7
// evaluations, as a terrain of 10^5 bicubic cells takes) is integrated
// rather than failed at a bound that a face of few cells is held to.
TEST_F(BrepPhysicalProperties, AFaceOfManyCellsIsIntegratedWithinItsWork) {
  constexpr int kCells = 800;
  QmBrepData* body = CreateGridSheet(kCells);
  ASSERT_NE(body, nullptr);
  QmCstPtr<QmBrepModel> model = ModelOf(body);
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, static_cast<double>(kCells) * kCells, 1e-10, "area");
  ExpectNearRel(r.m_adSurfaceCentre[0], 0.5 * kCells, 1e-10, "x");
  ExpectNearRel(r.m_adSurfaceCentre[1], 0.5 * kCells, 1e-10, "y");
}

// A horizontal B-spline plane at its own box's height (a planar face
// converted to NURBS): its volume entries are the rounding of its
// evaluated heights, which no halving reduces; the face settles to its
// exact area and centre instead of running out of work.
TEST_F(BrepPhysicalProperties, AFlatBSplineFaceAtTheReferenceHeightSettles) {
  const double u[2] = {-191.56468534, -2.88243019}, v[2] = {2.93484012, 201.81776503};
  QmCstPtr<QmBrepModel> model = FlatPatch(u, v, 56.0, u, v);
  ASSERT_NE(model->GetBrepData(), nullptr);
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, (u[1] - u[0]) * (v[1] - v[0]), 1e-10, "area");
  ExpectNearRel(r.m_adSurfaceCentre[0], 0.5 * (u[0] + u[1]), 1e-10, "x");
  ExpectNearRel(r.m_adSurfaceCentre[1], 0.5 * (v[0] + v[1]), 1e-10, "y");
  ExpectNearRel(r.m_adSurfaceCentre[2], 56.0, 1e-10, "z");
}

// Flat faces of a real part, each alone in a body: the box centre the
// volume is measured from lies at the face's height, as in the case above,
// and each face settles (they answered 406) to the area the part's reader
// gave (a coarser figure) and keeps its height as its centre's, the
// answer at the finer accuracy within the coarser one's.
TEST_F(BrepPhysicalProperties, LoneFlatFacesOfARealPartSettle) {
  for (const char* file :
       {"flat-bspline-face-of-a-hammer-with-a-hole.face", "flat-bspline-face-of-a-hammer-with-a-hole-of-two-edges.face",
        "flat-bspline-face-of-a-hammer-bounded-by-two-edges.face"}) {
    SCOPED_TRACE(file);
    facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
    ASSERT_TRUE(faces.model);
    QmTArray<QmFace*> list;
    ASSERT_EQ(faces.model->GetBrepData()->GetFaces(list, nullptr), 0u);
    ASSERT_EQ(list.GetCount(), 1u);
    QmgVector3d corner;
    ASSERT_EQ(list[0]->GetSurface()->Evaluate(QmgVector2d(0.0, 0.0), &corner), 0u);
    QmPhysicalPropertiesRecord fine, coarse;
    ASSERT_EQ(ComputeBrepModelProperties(*faces.model, fine, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*faces.model, coarse, 1e-7), 0u);
    ExpectNearRel(fine.m_dArea, faces.areas[0], 1e-6, "area");
    ExpectNearRel(fine.m_dArea, coarse.m_dArea, 1e-7, "area at both accuracies");
    ExpectNearRel(fine.m_adSurfaceCentre[2], corner.m_dZ, 1e-12, "height");
  }
}

// A patch so large that its moments overflow: the face fails (406) rather
// than answering values that are not finite.
TEST_F(BrepPhysicalProperties, IntegralsThatOverflowFailTheFace) {
  const double corners[2] = {0.0, 1e100}, range[2] = {0.0, 1.0};
  QmCstPtr<QmBrepModel> model = FlatPatch(corners, corners, 0.0, range, range);
  ASSERT_NE(model->GetBrepData(), nullptr);
  QmPhysicalPropertiesRecord r;
  EXPECT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 406u);
}

// A body measured again gives the same record, the preparation of the
// first measure kept; one changed since (a face without loops added,
// which only the preparation bounds) is prepared again and measured whole.
TEST_F(BrepPhysicalProperties, ABodyChangedSinceItsLastMeasureIsPreparedAgain) {
  for (QmBrepData* (*make)() : {&CreateSampleSphere, &CreateSampleTorus}) {
    QmCstPtr<QmBrepModel> model = ModelOf(make());
    QmPhysicalPropertiesRecord first, second;
    ASSERT_EQ(ComputeBrepModelProperties(*model, first, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*model, second, 1e-10), 0u);
    // The same to the rounding of the reference point (the body's box,
    // stored by the first measure).
    ExpectNearRel(second.m_dArea, first.m_dArea, 1e-13, "area");
    ExpectNearRel(second.m_dVolume, first.m_dVolume, 1e-13, "volume");
    for (int k = 0; k < 3; ++k) {
      ExpectNearRel(second.m_adSurfaceDiagonal[k], first.m_adSurfaceDiagonal[k], 1e-13, "surface moment");
      ExpectNearRel(second.m_adVolumeDiagonal[k], first.m_adVolumeDiagonal[k], 1e-13, "volume moment");
    }
  }
  QmCstPtr<QmBrepModel> model = ModelOf(CreateFoldedSheet());
  ASSERT_NE(model->GetBrepData(), nullptr);
  QmPhysicalPropertiesRecord r;
  ASSERT_EQ(ComputeBrepModelProperties(*model, r, 1e-10), 0u);
  ExpectNearRel(r.m_dArea, 6.0, 1e-10, "area before");
  QmShell* shell = model->GetBrepData()->GetConnexes().m_pData[0]->GetShell(0);
  ASSERT_NE(shell, nullptr);
  const QmgBSplineSurface& sheet = static_cast<const QmgBSplineSurface&>(*shell->GetFace(0)->GetSurface());
  QmgCountedPtr<QmgSurface> copy;
  ASSERT_EQ(sheet.Clone(&copy), 0u);
  shell->AddFace(QmCstPtr<QmFace>(new QmFace(copy.Get(), 1, 0, QmgDomain(), 1e-6)), 1);
  QmPhysicalPropertiesRecord again;
  ASSERT_EQ(ComputeBrepModelProperties(*model, again, 1e-10), 0u);
  ExpectNearRel(again.m_dArea, 12.0, 1e-10, "area after");
}

// The integral of x x^T over a triangle and over the tetrahedron it spans
// with the origin, against midpoint sums over a fine subdivision.
TEST_F(BrepPhysicalProperties, TriangleSecondMomentsMatchSubdividedSums) {
  const double p0[3] = {1.0, 0.5, -0.25}, p1[3] = {2.0, 1.5, 0.5}, p2[3] = {0.5, 2.5, 1.0};
  double e1[3], e2[3], n[3];
  for (int i = 0; i < 3; ++i) e1[i] = p1[i] - p0[i], e2[i] = p2[i] - p0[i];
  n[0] = e1[1] * e2[2] - e1[2] * e2[1];
  n[1] = e1[2] * e2[0] - e1[0] * e2[2];
  n[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const double area = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  QmgMatrix surface, volume;
  QmKernelTools::PhysicalProperties::ComputeTriangleSecondMoments(p0, p1, p2, &area, p0, true, surface);
  QmKernelTools::PhysicalProperties::ComputeTriangleSecondMoments(p0, p1, p2, nullptr, p0, false, volume);
  // Surface: sum over the n^2 small triangles of the exact small-triangle
  // second moment taken at its centroid plus its own spread is costly;
  // instead integrate with the degree-2 exact rule on each small triangle
  // (edge midpoints, weight 1/3).
  const int m = 8;
  double s[3][3] = {};
  auto at = [&](double a, double b, double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = p0[i] + a * e1[i] + b * e2[i];
  };
  auto addTriangle = [&](const double a[2], const double b[2], const double c[2]) {
    const double small = area / (m * m);
    const double mids[3][2] = {{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2},
                               {(b[0] + c[0]) / 2, (b[1] + c[1]) / 2},
                               {(c[0] + a[0]) / 2, (c[1] + a[1]) / 2}};
    for (const auto& mid : mids) {
      double x[3];
      at(mid[0], mid[1], x);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s[i][j] += small / 3.0 * x[i] * x[j];
    }
  };
  for (int i = 0; i < m; ++i)
    for (int j = 0; i + j < m; ++j) {
      const double a[2] = {double(i) / m, double(j) / m}, b[2] = {double(i + 1) / m, double(j) / m},
                   c[2] = {double(i) / m, double(j + 1) / m};
      addTriangle(a, b, c);
      if (i + j + 1 < m) {
        const double d[2] = {double(i + 1) / m, double(j + 1) / m};
        addTriangle(b, d, c);
      }
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(surface.m_ad[i][j], s[i][j], 1e-12) << i << j;
  // Volume: the tetrahedron (0, p0, p1, p2) is the cone of the triangle
  // from the origin: its second moment is det / 6 * 3/5 ... exactly
  // (det/20)(sum p_i p_j^T symmetrised + ...); compare with the closed
  // form (V/20)(P P^T + sum p_k p_k^T), P = p0 + p1 + p2.
  const double det = p0[0] * (p1[1] * p2[2] - p1[2] * p2[1]) - p0[1] * (p1[0] * p2[2] - p1[2] * p2[0]) +
                     p0[2] * (p1[0] * p2[1] - p1[1] * p2[0]);
  const double v = det / 6.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double sum = p0[i] + p1[i] + p2[i];
      const double sumj = p0[j] + p1[j] + p2[j];
      const double squares = p0[i] * p0[j] + p1[i] * p1[j] + p2[i] * p2[j];
      EXPECT_NEAR(volume.m_ad[i][j], v / 20.0 * (sum * sumj + squares), 1e-12) << i << j;
    }
}

}  // namespace

// A measured face whose parametrisation runs unevenly within each knot span
// (a strip of linkage rods whose speed along v swings fivefold within every
// span): the integrals close in on the pieces where they vary and settle
// within the face's work, the answer at the finer accuracy within the
// coarser one's.
TEST_F(BrepPhysicalProperties, AFaceStretchedUnevenlyWithinItsSpansSettlesWithinItsWork) {
  for (const char* file : {"bspline-strip-whose-speed-swings-within-its-spans.face"}) {
    SCOPED_TRACE(file);
    facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
    ASSERT_TRUE(faces.model);
    QmPhysicalPropertiesRecord fine, coarse;
    ASSERT_EQ(ComputeBrepModelProperties(*faces.model, fine, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*faces.model, coarse, 1e-7), 0u);
    EXPECT_NEAR(fine.m_dArea, coarse.m_dArea, 1e-7 * coarse.m_dArea);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fine.m_adSurfaceCentre[k], coarse.m_adSurfaceCentre[k], 1e-7) << k;
  }
}

// A cone of a real part so nearly flat that its height spans 3.6e-8 across
// the face, 5 wide, alone in a body: as it stands and converted to NURBS
// as the mesher converts it. Converted, the parameter curves wobble across
// that height along the direction its shape chooses and the integrals do
// not settle there within the face's work (406); along the other they
// settle. Both give the exact area of the face bounded by its parameter
// curves, at the finer accuracy within the coarser one's.
TEST_F(BrepPhysicalProperties, ANearlyFlatConeSettlesAsItStandsAndConvertedToNurbs) {
  facetext::TextFaces faces =
      facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/cone-nearly-flat-across-its-height.face");
  ASSERT_TRUE(faces.model);
  const QmgTypeList noKinds;
  const QmCopyAndConvertOptions options = NurbsMeshingConversionOptions(noKinds);
  QmBrepModel* made = nullptr;
  ASSERT_EQ(faces.model->CopyAndConvert(reinterpret_cast<const uint8_t*>(&options), made, nullptr), 0u);
  const QmCstPtr<QmBrepModel> converted(made);
  ASSERT_TRUE(converted);
  const struct {
    const char* form;
    QmBrepModel* model;
    double accuracy;  // of the area against the exact one
  } cases[] = {{"as it stands", faces.model.Get(), 1e-12}, {"converted to NURBS", converted.Get(), 1e-9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    QmPhysicalPropertiesRecord fine, coarse;
    ASSERT_EQ(ComputeBrepModelProperties(*c.model, fine, 1e-10), 0u);
    ASSERT_EQ(ComputeBrepModelProperties(*c.model, coarse, 1e-7), 0u);
    ExpectNearRel(fine.m_dArea, faces.areas[0], c.accuracy, "area");
    ExpectNearRel(fine.m_dArea, coarse.m_dArea, 1e-7, "area at both accuracies");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(fine.m_adSurfaceCentre[k], coarse.m_adSurfaceCentre[k], 1e-6) << k;
  }
}
