// The closed-form sides of a planar face's boundary: for faces of planes
// bounded by lines (a sheet with a square hole, the faces of a block) and
// by whole circles (a cylinder's disks, run either way), two points are
// told on the same side of the boundary exactly when the ray
// classification puts them in the same state, and a point is told in the
// face exactly when the rays put it there; points on or near the boundary,
// and faces of curved surfaces, are left open.
#include "geomlib/topology/GxPlanarFaceBoundary.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../section/GxSectionTestBodies.h"
#include "GxTestBreps.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"

namespace {

// Inside by the rays alone (the surface's owner parked: no trimmed cache).
bool InsideByRays(GxFace* face, double u, double v) {
  GxGeometryOwnerGuard guard(face->GetSurface());
  GxSetGeometryOwner(face->GetSurface(), nullptr);
  GxClassRecord record;
  EXPECT_EQ(face->ClassifyParameterPoint(u, v, 0, 1, &record, nullptr, nullptr), kGxSuccess);
  return record.m_uiKind == kGxClassInside;
}

std::vector<GxFace*> FacesOf(GxBrep* brep) {
  GxTA<GxFace*> faces;
  brep->GetFaceList()->GetChildrenAs(faces);
  return std::vector<GxFace*>(faces.GetData(), faces.GetData() + faces.GetCount());
}

TEST(GxPlanarFaceBoundary, PointsOnOneSideAreTheOnesTheRaysPutInOneState) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  const std::unique_ptr<GxBrep> sheetBrep(sheet.brep);
  const std::unique_ptr<GxBrep> cylinder(gxsection::BuildCylinder(context.get()));
  const std::unique_ptr<GxBrep> block(gxsection::BuildNumberedBlock(context.get(), 1, 2, 3));
  const struct {
    const char* name;
    GxBrep* brep;
    uint32_t planarFaces;
    bool pointsOutside;  // whether the domain holds points off the faces
  } cases[] = {
      {"a sheet with a square hole", sheetBrep.get(), 1, true},
      {"a cylinder: two disks, the lateral face left open", cylinder.get(), 2, true},
      {"a block: faces that fill their planes' domains", block.get(), 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t planar = 0;
    for (GxFace* face : FacesOf(c.brep)) {
      GxPlanarFaceBoundary boundary;
      if (!boundary.Build(*face)) {
        EXPECT_EQ(boundary.CrossingParity(0.1, 0.1, 0.2, 0.2), -1);
        continue;
      }
      ++planar;
      // A grid over the plane's domain, each point against the first.
      const GxExtent2d box = face->GetSurface()->GetNaturalUVDomain();
      const double w = box.UMax() - box.UMin(), h = box.VMax() - box.VMin();
      constexpr int kSteps = 13;
      std::vector<std::pair<double, double>> points;
      for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j)
          points.emplace_back(box.UMin() + w * (i + 0.31) / kSteps, box.VMin() + h * (j + 0.43) / kSteps);
      const auto [u0, v0] = points.front();
      const bool first = InsideByRays(face, u0, v0);
      size_t settled = 0, inside = 0, sided = 0;
      for (const auto& [u, v] : points) {
        const bool in = InsideByRays(face, u, v);
        inside += in ? 1 : 0;
        // Every face here is bounded: the side is told from beyond it too.
        const int side = boundary.SideOf(u, v);
        if (side >= 0) {
          ++sided;
          EXPECT_EQ(side == 1, in) << "(" << u << ", " << v << ")";
        }
        const int parity = boundary.CrossingParity(u0, v0, u, v);
        if (parity < 0) continue;
        ++settled;
        EXPECT_EQ(parity == 1, in != first) << "(" << u << ", " << v << ")";
      }
      // Nearly every point is clear of the boundary, and both sides are met
      // where there are two.
      EXPECT_GE(settled, points.size() * 9 / 10);
      EXPECT_GE(sided, points.size() * 9 / 10);
      EXPECT_GT(inside, 0u);
      EXPECT_EQ(inside < points.size(), c.pointsOutside);
    }
    EXPECT_EQ(planar, c.planarFaces);
  }
}

// On a circle or a line of the boundary, or within its reach, the answer
// is left to the rays; so is a side whose path from beyond the boundary
// passes a corner.
TEST(GxPlanarFaceBoundary, PointsOnOrNearTheBoundaryAreLeftOpen) {
  gxtest::ContextPtr context = gxtest::MakeContext();
  gxtest::BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  const std::unique_ptr<GxBrep> sheetBrep(sheet.brep);
  const std::unique_ptr<GxBrep> cylinder(gxsection::BuildCylinder(context.get()));
  GxFace* sheetFace = gxtest::OnlyFace(sheet);
  ASSERT_NE(sheetFace, nullptr);
  GxFace* disk = nullptr;
  for (GxFace* face : FacesOf(cylinder.get()))
    if (GxPlanarFaceBoundary().Build(*face)) disk = face;
  ASSERT_NE(disk, nullptr);
  const struct {
    const char* name;
    GxFace* face;
    double u0, v0, u1, v1;
    int parity;
  } cases[] = {
      {"sheet: both inside, clear of the hole", sheetFace, 0.5, 0.5, 3.5, 0.5, 0},
      {"sheet: into the hole", sheetFace, 0.5, 2.0, 2.0, 2.0, 1},
      {"sheet: across the hole", sheetFace, 0.5, 2.0, 3.5, 2.0, 0},
      {"sheet: on the hole's side", sheetFace, 0.5, 2.0, 1.0, 2.0, -1},
      {"sheet: a millionth off the hole's side", sheetFace, 0.5, 2.0, 1.0 + 1e-6, 2.0, -1},
      {"sheet: passing by a corner of the hole", sheetFace, 0.5, 0.5, 1.5, 0.5 + 1.0, -1},
      {"disk: centre to outside", disk, 0.0, 0.0, 0.99, 0.99, 1},
      {"disk: across, both inside", disk, -0.5, 0.0, 0.5, 0.0, 0},
      {"disk: on the circle", disk, 0.0, 0.0, 1.0, 0.0, -1},
      {"disk: a millionth inside the circle", disk, 0.0, 0.0, 1.0 - 1e-6, 0.0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GxPlanarFaceBoundary boundary;
    ASSERT_TRUE(boundary.Build(*c.face));
    EXPECT_EQ(boundary.CrossingParity(c.u0, c.v0, c.u1, c.v1), c.parity);
  }
  // The side from beyond the boundary, along x: open where that path
  // passes a corner or the point lies on the boundary.
  const struct {
    const char* name;
    GxFace* face;
    double u, v;
    int side;
  } sides[] = {
      {"sheet: in the face", sheetFace, 0.5, 2.0, 1},
      {"sheet: in the hole", sheetFace, 2.0, 2.0, 0},
      {"sheet: level with the hole's corners", sheetFace, 0.5, 1.0, -1},
      {"sheet: on the hole's side", sheetFace, 3.0, 2.0, -1},
      {"disk: at the centre", disk, 0.0, 0.0, 1},
      {"disk: in a corner of the domain", disk, 0.95, 0.95, 0},
      {"disk: on the circle", disk, 0.0, 1.0, -1},
  };
  for (const auto& c : sides) {
    SCOPED_TRACE(c.name);
    GxPlanarFaceBoundary boundary;
    ASSERT_TRUE(boundary.Build(*c.face));
    EXPECT_EQ(boundary.SideOf(c.u, c.v), c.side);
  }
}

}  // namespace
