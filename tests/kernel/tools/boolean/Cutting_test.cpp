// Cutting tessellated models by an extruded profile: the prism tools made
// from closed profiles and from open polylines, the kept parts (closed, of
// the volume the removed part leaves: the removed part is the model
// intersected with the tool, and both add up to the model), the links of
// each result to its model's index and to the faces the cut created, and
// bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/QmSinglePrecision.h"
#include "core/QmCstPtr.h"
#include "core/QmPointerAttribute.h"
#include "kernel/tools/boolean/TessellatedTestSolids.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "QmSampleBodies.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/boolean/Cutting.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/FaceEdgeIndex.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::Boolean::Cutting;
using QmKernelTools::Boolean::Tessellated::Solid;
using QmKernelTools::Map::FaceEdgeIndex;
using namespace qm::test::boolean;  // NOLINT: the test solids

using Points = std::vector<QmgVector3d>;

// Keeps the order and any repeated closing point, so the tool sees the profile with the winding
// the test wrote.
QmTArray<QmgVector3d> ToArray(const Points& points) {
  QmTArray<QmgVector3d> out;
  for (const QmgVector3d& p : points) out.Append(p);
  return out;
}

// The counter-clockwise rectangle at height z.
Points Rectangle(double x0, double y0, double x1, double y1, double z) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

// The corners lie on the circle and the first one is not repeated at the end. The polygon's area
// is therefore below that of the circle: for r = 0.4 and 32 segments it is about 0.4994, not
// 0.5027, which is why expected volumes come from FloatArea and not from pi.
Points Circle(double cx, double cy, double r, double z, int segments) {
  Points out;
  for (int k = 0; k < segments; ++k) {
    const double a = 2 * M_PI * k / segments;
    out.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
  }
  return out;
}

// The area of the profile in the xy plane from its points as floats, the
// precision the tool's tessellation keeps.
double FloatArea(const Points& profile) {
  double area = 0;
  for (size_t k = 0; k < profile.size(); ++k) {
    const QmgVector3d& a = profile[k];
    // The modulo pairs the last point with the first and closes the profile; a closing point
    // repeated in the input would just add a side of zero area.
    const QmgVector3d& b = profile[(k + 1) % profile.size()];
    const double ax = QmSinglePrecision(a.m_dX), ay = QmSinglePrecision(a.m_dY);
    const double bx = QmSinglePrecision(b.m_dX), by = QmSinglePrecision(b.m_dY);
    area += (ax * by - bx * ay) / 2;
  }
  return area;
}

// Wraps a mesh as a solid item that has a tessellation but no B-rep data. AddItem therefore
// answers 200 for it in these tests and still registers it.
QmCstPtr<QmPolyBrepModel> SolidItem(const Mesh& mesh) {
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  EXPECT_EQ(item->SetTessellation(ToTessellation(mesh).Get()), 0u);
  item->SetLegacyType(QmPolyBrepModel::kFacetedSolid);
  return item;
}

// Gives null for a null item as well as for one whose tessellation is missing or not 3D, so
// callers can pass a result slot that may be empty. The pointer is raw: keep the item alive while
// using it.
const Qm3DTessData* TessellationOf(const QmRepresentationItem* item) {
  return item == nullptr ? nullptr : dynamic_cast<const Qm3DTessData*>(item->GetTessellation());
}

// The part of the model inside the tool, through the boolean's
// intersection: its volume (0 when empty) and its free edges.
double InsideVolume(const Qm3DTessData& model, const QmMatrix* placement, const Qm3DTessData& tool,
                    uint32_t& freeEdges) {
  // Set before the early returns, so an empty intersection reports 0 free edges and not a value
  // left from an earlier call.
  freeEdges = 0;
  QmCstPtr<Solid> a, b;
  EXPECT_EQ(Solid::Create(&model, placement, nullptr, true, a, -1, 1), 0);
  EXPECT_EQ(Solid::Create(&tool, nullptr, nullptr, true, b, -1, 1), 0);
  // A negative volume matches none of the callers' expectations, so a solid that could not be made
  // also fails their volume checks.
  if (!a || !b) return -1;
  bool touching = false;
  // The same tolerance that the box test expects in the cutting's m_dTolerance, so both ways of
  // computing judge contacts alike.
  EXPECT_EQ(a->Intersect(*b, 1e-6, touching), 0);
  QmCstPtr<Qm3DTessData> inside;
  EXPECT_EQ(a->BuildResultTessellation(inside), 0);
  if (!inside) return 0;
  freeEdges = FreeEdgeCount(*inside);
  return Volume(*inside);
}

// Compares x and y with the bounds, with a slack of 1e-6; the z limits play no part. An empty
// tessellation passes, so callers check the volume as well.
void ExpectBoxWithin(const Qm3DTessData& tess, const QmgBox& bounds) {
  // The cast is needed because this accessor is not const; the coordinates are just read here.
  const QmTArray<float>& xyz = const_cast<Qm3DTessData&>(tess).GetCoordinatesForWrite();
  // Written as i + 2 < count because count - 2 would wrap round for an empty unsigned count.
  for (uint32_t i = 0; i + 2 < xyz.GetCount(); i += 3) {
    EXPECT_GE(xyz[i], bounds.m_min.m_dX - 1e-6);
    EXPECT_LE(xyz[i], bounds.m_max.m_dX + 1e-6);
    EXPECT_GE(xyz[i + 1], bounds.m_min.m_dY - 1e-6);
    EXPECT_LE(xyz[i + 1], bounds.m_max.m_dY + 1e-6);
  }
}

// The tool's face records and the point count of each (its triangles + 2:
// every face is one planar loop).
std::vector<uint32_t> ToolFaceSizes(const Cutting& cutting) {
  std::vector<uint32_t> sizes;
  const Qm3DTessData* tool = TessellationOf(cutting.m_pTool.Get());
  if (tool == nullptr) return sizes;
  for (uint32_t f = 0; f < tool->GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    EXPECT_EQ(tool->CollectFaceTriangles(f, points, normals, nullptr), 0u);
    // A loop of n points falls into n - 2 triangles, and points holds three entries for each. A
    // rectangle gives 6 / 3 + 2 = 4, a cap with five points 9 / 3 + 2 = 5.
    sizes.push_back(points.GetCount() / 3 + 2);
  }
  return sizes;
}

TEST(CuttingTool, PrismOfAProfileHasOneSideFacePerRunAndFacesOut) {
  const Points square = Rectangle(0, 0, 2, 1, 0);
  Points repeated = square;
  repeated.push_back(square[0]);
  // A midpoint on the bottom side, and the same square starting there.
  const Points collinear = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  // The run along the bottom is cut in two by the start point. Sides are not joined across the
  // start, so this profile has five side faces where the collinear one has four.
  const Points midStart = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  // Neither the winding nor the sign of the direction may turn the prism inside out: this case and
  // the downward one must give the same positive volume as the plain square.
  Points clockwise = square;
  std::reverse(clockwise.begin(), clockwise.end());
  struct Case {
    const char* name;
    Points profile;
    QmgVector3d direction;
    std::vector<uint32_t> sizes;  // bottom, top, sides
  };
  // In the collinear case the bottom side is one face with three points below and three above,
  // hence the 6, and both caps keep the midpoint, hence 5. Starting mid-side makes two faces of 4
  // points out of that 6, while the caps still have 5.
  const Case cases[] = {
      {"square", square, {0, 0, 3}, {4, 4, 4, 4, 4, 4}},
      {"first point repeated", repeated, {0, 0, 3}, {4, 4, 4, 4, 4, 4}},
      {"collinear points", collinear, {0, 0, 3}, {5, 5, 6, 4, 4, 4}},
      {"starting mid-side", midStart, {0, 0, 3}, {5, 5, 4, 4, 4, 4, 4}},
      {"clockwise", clockwise, {0, 0, 3}, {4, 4, 4, 4, 4, 4}},
      {"downwards", square, {0, 0, -3}, {4, 4, 4, 4, 4, 4}},
      {"slanted", square, {1, 0.5, 3}, {4, 4, 4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cutting cutting;
    ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(c.profile), c.direction), 0);
    const auto* tool = dynamic_cast<const QmPolyBrepModel*>(cutting.m_pTool.Get());
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->IsSolid());
    EXPECT_EQ(ToolFaceSizes(cutting), c.sizes);
    const Qm3DTessData* tess = TessellationOf(tool);
    ASSERT_NE(tess, nullptr);
    EXPECT_EQ(FreeEdgeCount(*tess), 0u);
    // For the slanted case the height is the z part of the direction: 2 * 3 = 6. Its length, about
    // 3.2, would give 6.4.
    EXPECT_NEAR(Volume(*tess), 2.0 * 3.0, 1e-6);  // the area times the height along z
  }
}

TEST(CuttingTool, NullExtrusionGivesTheProfileAsASurfaceThatCutsNothing) {
  Cutting cutting;
  // An extrusion of 1e-4 counts as none. The call still succeeds, but leaves the single face of
  // the profile instead of a prism with six.
  ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(Rectangle(0, 0, 1, 1, 0.5)), QmgVector3d(0, 0, 1e-4)), 0);
  const auto* tool = dynamic_cast<const QmPolyBrepModel*>(cutting.m_pTool.Get());
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->IsShell());
  EXPECT_EQ(ToolFaceSizes(cutting), std::vector<uint32_t>{4});
  QmCstPtr<QmRepresentationItem> item(cutting.m_pTool);
  // Making the sheet is accepted; using it as a tool is what gets refused.
  EXPECT_EQ(cutting.PrepareTool(item), 20);
  // The sheet encloses nothing: the cut is refused, not run.
  const auto box = SolidItem(Box(0, 0, 0, 2, 2, 2));
  ASSERT_EQ(cutting.AddItem(box.Get(), nullptr), 200);  // no B-rep data to index
  // Compute passes on the status PrepareTool gave for the sheet, and leaves the results empty
  // although an operand is registered.
  EXPECT_EQ(cutting.Compute(-1), 20);
  EXPECT_EQ(cutting.m_aResults.GetCount(), 0u);
}

struct CutCase {
  const char* name;
  Points profile;
  QmgVector3d direction;
  double kept;  // 0: nothing remains
  // False where no side of the tool runs through the box: beside it the box stays whole, round it
  // nothing is left to carry a new face.
  bool createsFaces;
};

// The box [0, 2]^3 cut by profiles extruded along z from below to above it.
TEST(Cutting, BoxCutByASquarePrismKeepsAClosedRestOfTheRightVolume) {
  // The box has volume 8. Through the middle and partly over it the overlap is 1 * 1 * 2 = 2,
  // which keeps 6. Across it the overlap is 2 * 0.75 * 2 = 3, which keeps 5. Into the top the
  // prism runs from z = 1.5 to 2.5 but meets the box over 0.5 alone, which keeps 7.5.
  const CutCase cases[] = {
      {"through the middle", Rectangle(0.5, 0.5, 1.5, 1.5, -1), {0, 0, 4}, 6.0, true},
      {"partly over the box", Rectangle(1, 1, 3, 3, -1), {0, 0, 4}, 6.0, true},
      {"across the box", Rectangle(-1, 0.5, 3, 1.25, -1), {0, 0, 4}, 5.0, true},
      {"into the top", Rectangle(0.5, 0.5, 1.5, 1.5, 1.5), {0, 0, 1}, 7.5, true},
      {"beside the box", Rectangle(3, 3, 4, 4, -1), {0, 0, 4}, 8.0, false},
      {"round the box", Rectangle(-1, -1, 3, 3, -1), {0, 0, 4}, 0.0, false},
  };
  const Mesh boxMesh = Box(0, 0, 0, 2, 2, 2);
  // One item serves all cases and is measured again after each Compute, so a cut that changed its
  // operand would show up in the volumes.
  const auto box = SolidItem(boxMesh);
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cutting cutting;
    ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(c.profile), c.direction), 0);
    EXPECT_EQ(cutting.AddItem(box.Get(), nullptr), 200);
    ASSERT_EQ(cutting.Compute(7), 0);
    ASSERT_EQ(cutting.m_aResults.GetCount(), 1u);
    ASSERT_EQ(cutting.m_aCutFaces.GetCount(), 1u);
    EXPECT_EQ(cutting.m_dTolerance, 1e-6);
    uint32_t free = 0;
    // Uses the tool the cutting made, not one rebuilt from the profile, so the removed part is
    // measured against the prism that did the cut.
    const double removed = InsideVolume(*TessellationOf(box.Get()), nullptr, *TessellationOf(cutting.m_pTool.Get()), free);
    EXPECT_EQ(free, 0u);
    EXPECT_NEAR(removed, 8.0 - c.kept, 1e-6);
    QmPolyBrepModel* result = cutting.m_aResults[0].Get();
    // An operand that vanishes keeps its slot, with null in it, so the results still line up with
    // the operands. The comparison with 0.0 is exact because the value is the literal from the
    // table.
    if (c.kept == 0.0) {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(cutting.m_aCutFaces[0].Get(), nullptr);
      continue;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsSolid());
    const Qm3DTessData* rest = TessellationOf(result);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeEdgeCount(*rest), 0u);
    EXPECT_NEAR(Volume(*rest), c.kept, 1e-6);
    ExpectBoxWithin(*rest, QmgBox(0, 0, 0, 2, 2, 2));
    // The links: the operand's index, and the created faces when any.
    const QmgCountedPtr<QmgAdditionalData> index = result->FindAdditionalData(kQmKindFaceEdgeIndex);
    const auto* pointer = dynamic_cast<const QmPointerAttribute*>(index.Get());
    // The attribute must be there even though AddItem answered 200 for this box. What it points to
    // has to be the operand's own entry in m_aFaceEdgeIndexes.
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetObject(), cutting.m_aFaceEdgeIndexes[0].Get());
    // With no faces created the entry is null and the result carries no kQmKindCutFaces attribute
    // at all, unlike the index attribute, which is expected in both cases.
    EXPECT_EQ(cutting.m_aCutFaces[0].Get() != nullptr, c.createsFaces);
    const QmgCountedPtr<QmgAdditionalData> faces = result->FindAdditionalData(kQmKindCutFaces);
    if (c.createsFaces) {
      const auto* facesPointer = dynamic_cast<const QmPointerAttribute*>(faces.Get());
      ASSERT_NE(facesPointer, nullptr);
      EXPECT_EQ(facesPointer->GetObject(), cutting.m_aCutFaces[0].Get());
    } else {
      EXPECT_EQ(faces.Get(), nullptr);
    }
  }
}

TEST(Cutting, EveryOperandIsCutWithItsPlacementAndComputeStartsAfresh) {
  const auto box = SolidItem(Box(0, 0, 0, 2, 2, 2));
  const auto ball = SolidItem(Sphere(0, 0, 0, 0.5, 12, 16));
  QmMatrix moved;
  moved.SetTranslation(5, 0, 0);
  Cutting cutting;
  // The prism covers x from -1 to 8 and y from -1 to 1, so it reaches both boxes and takes the
  // half below y = 1 from each. What stays is 2 * 1 * 2 = 4.
  ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(Rectangle(-1, -1, 8, 1, -1)), QmgVector3d(0, 0, 4)), 0);
  EXPECT_EQ(cutting.AddItem(box.Get(), nullptr), 200);
  // The same item goes in twice with different placements; each entry is an operand of its own
  // with its own result.
  EXPECT_EQ(cutting.AddItem(box.Get(), &moved), 200);
  EXPECT_EQ(cutting.AddItem(ball.Get(), &moved), 200);
  // The second run must replace the results of the first, giving 3 again and not 6, and must find
  // the tool and the operands still usable.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(cutting.Compute(-1), 0);
    ASSERT_EQ(cutting.m_aResults.GetCount(), 3u);
    for (uint32_t i = 0; i < 2; ++i) {
      const Qm3DTessData* rest = TessellationOf(cutting.m_aResults[i].Get());
      ASSERT_NE(rest, nullptr);
      EXPECT_EQ(FreeEdgeCount(*rest), 0u);
      EXPECT_NEAR(Volume(*rest), 4.0, 1e-6);
      // Results come out in the placed position: for i = 1 the rest spans x from 5 to 7, not the 0
      // to 2 of the item's own coordinates.
      ExpectBoxWithin(*rest, QmgBox(5.0 * i, 1, 0, 5.0 * i + 2, 2, 2));
    }
    EXPECT_EQ(cutting.m_aResults[2].Get(), nullptr);  // the ball lies in the tool
  }
}

TEST(Cutting, CylinderCutByCircularProfiles) {
  const Mesh cylinderMesh = Cylinder(0, 0, 1, 0, 2, 48);
  const auto cylinder = SolidItem(cylinderMesh);
  // Measured on the mesh, since 48 flat sides enclose less than the round cylinder's 2 * pi.
  const double whole = Volume(*TessellationOf(cylinder.Get()));
  struct Case {
    const char* name;
    Points profile;
    double removed;  // < 0: not known in closed form
  };
  const Points inner = Circle(0.2, 0.1, 0.4, -0.5, 32);
  // The prisms run from z = -0.5 to 2.5 and so pass both ends of the cylinder, which makes the
  // bore's volume its area times 2. The wide profile swallows the cylinder: its sides come no
  // nearer to the axis than 1.5 * cos(pi / 40), about 1.495, against a radius of 1.
  const Case cases[] = {
      {"a bore inside", inner, FloatArea(inner) * 2},
      {"a groove across the side", Circle(1, 0, 0.5, -0.5, 40), -1},
      {"coaxial and wider", Circle(0, 0, 1.5, -0.5, 40), whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cutting cutting;
    ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(c.profile), QmgVector3d(0, 0, 3)), 0);
    EXPECT_EQ(cutting.AddItem(cylinder.Get(), nullptr), 200);
    ASSERT_EQ(cutting.Compute(-1), 0);
    uint32_t free = 0;
    const double removed = InsideVolume(*TessellationOf(cylinder.Get()), nullptr,
                                        *TessellationOf(cutting.m_pTool.Get()), free);
    EXPECT_EQ(free, 0u);
    // The groove has no expected value of its own and is checked through the sum of both parts
    // below.
    if (c.removed >= 0) {
      EXPECT_NEAR(removed, c.removed, 1e-5);
    }
    const Qm3DTessData* rest = TessellationOf(cutting.m_aResults[0].Get());
    // An exact comparison works because the coaxial case stores this very variable. There nothing
    // may remain, so the slot is null.
    if (c.removed == whole) {
      EXPECT_EQ(rest, nullptr);
      continue;
    }
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeEdgeCount(*rest), 0u);
    // Guards the sum that follows: if neither computation cut anything, 0 + whole would satisfy
    // it.
    EXPECT_GT(removed, 0.1);
    EXPECT_NEAR(Volume(*rest) + removed, whole, 1e-5);
  }
}

// A fine sphere, one face, bored through by prisms of many sides, each
// side meeting the sphere's face: every side's cut must be found among the
// sphere's candidates (a missed one leaves the rest open or short).
TEST(Cutting, FineMeshBoredByAPrismOfManySides) {
  const auto ball = SolidItem(Sphere(0, 0, 0, 1, 32, 64));
  const double whole = Volume(*TessellationOf(ball.Get()));
  // The coarse and the fine prism are both tried because the number of cuts in the sphere's single
  // face grows with the number of sides.
  for (const int sides : {24, 64}) {
    SCOPED_TRACE(sides);
    Cutting cutting;
    // The profile's farthest point from the axis is at about 0.316 + 0.5 = 0.816, inside the
    // radius of 1. With z from -2 to 2 this is a complete bore that leaves the sphere's outline
    // untouched.
    ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(Circle(0.3, 0.1, 0.5, -2, sides)), QmgVector3d(0, 0, 4)), 0);
    EXPECT_EQ(cutting.AddItem(ball.Get(), nullptr), 200);
    ASSERT_EQ(cutting.Compute(-1), 0);
    uint32_t free = 0;
    const double removed =
        InsideVolume(*TessellationOf(ball.Get()), nullptr, *TessellationOf(cutting.m_pTool.Get()), free);
    EXPECT_EQ(free, 0u);
    const Qm3DTessData* rest = TessellationOf(cutting.m_aResults[0].Get());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeEdgeCount(*rest), 0u);
    // As with the cylinder, this keeps an uncut sphere with an empty intersection from passing the
    // sum.
    EXPECT_GT(removed, 0.5);
    EXPECT_NEAR(Volume(*rest) + removed, whole, 1e-5);
  }
}

// The box [0, 2]^3 cut by polylines at mid-height, extruded along z.
TEST(CuttingPolyline, TheSideOfThePolylineTowardsTheSecondDirectionGoes) {
  struct Case {
    const char* name;
    Points polyline;
    QmgVector3d second;
    double kept;
    QmgBox keptWithin;
  };
  // The first segment decides which side goes, not the walking order nor the last segment. The
  // corner loses x < 1, y > 1, that is 1 * 1 * 2 = 2 of 8. In the last two cases the ends run on
  // to x = 0 and the bend encloses 1.5 * 1 * 2 = 3: it is removed when the second direction points
  // into it from the first segment, which keeps 5, and it is all that stays when the direction
  // points out of it.
  const Case cases[] = {
      {"one segment", {{0.5, 1, 1}, {1.5, 1, 1}}, {0, 1, 0}, 4.0, QmgBox(0, 0, 0, 2, 1, 2)},
      {"one segment backwards", {{1.5, 1, 1}, {0.5, 1, 1}}, {0, 1, 0}, 4.0, QmgBox(0, 0, 0, 2, 1, 2)},
      {"towards the other side", {{0.5, 1, 1}, {1.5, 1, 1}}, {0, -1, 0}, 4.0, QmgBox(0, 1, 0, 2, 2, 2)},
      {"a corner", {{-3, 1, 1}, {1, 1, 1}, {1, 3, 1}}, {0, 1, 0}, 6.0, QmgBox(0, 0, 0, 2, 2, 2)},
      {"ends on one side", {{0.5, 0.5, 1}, {1.5, 0.5, 1}, {1.5, 1.5, 1}, {0.5, 1.5, 1}}, {0, 1, 0}, 5.0,
       QmgBox(0, 0, 0, 2, 2, 2)},
      // The end below the start on the same side: the walk passes every
      // corner, and only the inside of the bend stays.
      {"round every corner", {{0.5, 1.5, 1}, {1.5, 1.5, 1}, {1.5, 0.5, 1}, {0.5, 0.5, 1}}, {0, 1, 0}, 3.0,
       QmgBox(0, 0.5, 0, 1.5, 1.5, 2)},
  };
  const auto box = SolidItem(Box(0, 0, 0, 2, 2, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cutting cutting;
    // The operand is in place before the tool is made, the other way round from most profile
    // tests. No test here cuts with an open polyline whose tool was set first.
    EXPECT_EQ(cutting.AddItem(box.Get(), nullptr), 200);
    // For an open polyline the direction's length sets no limit. The lines lie at z = 1 and the
    // direction is 1 long, yet the cut has to go through the box from z = 0 to 2; a prism from 1
    // to 2 would keep 6 in the first case and not 4.
    ASSERT_EQ(cutting.SetToolFromPolyline(ToArray(c.polyline), QmgVector3d(0, 0, 1), c.second), 0);
    ASSERT_EQ(cutting.Compute(-1), 0);
    const Qm3DTessData* rest = TessellationOf(cutting.m_aResults[0].Get());
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(FreeEdgeCount(*rest), 0u);
    EXPECT_NEAR(Volume(*rest), c.kept, 1e-5);
    ExpectBoxWithin(*rest, c.keptWithin);
  }
}

TEST(CuttingPolyline, AClosedPolylineIsAClosedProfile) {
  Points closed = Rectangle(0.5, 0.5, 1.5, 1.5, -1);
  closed.push_back(closed[0]);
  Cutting polyline, profile;
  // The second direction has no effect on a closed polyline, as there is no open side to choose.
  ASSERT_EQ(polyline.SetToolFromPolyline(ToArray(closed), QmgVector3d(0, 0, 2), QmgVector3d(0, 1, 0)), 0);
  ASSERT_EQ(profile.SetToolFromClosedProfile(ToArray(closed), QmgVector3d(0, 0, 2)), 0);
  const Qm3DTessData* a = TessellationOf(polyline.m_pTool.Get());
  const Qm3DTessData* b = TessellationOf(profile.m_pTool.Get());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ToolFaceSizes(polyline), ToolFaceSizes(profile));
  EXPECT_NEAR(Volume(*a), 2.0, 1e-9);  // from 0 to 1 times the direction: its length counts
  // Exact equality on purpose: both calls must arrive at the same prism, not at two that are
  // merely close.
  EXPECT_EQ(Volume(*a), Volume(*b));
}

// A B-rep model gets its index from its body; its result, cut again,
// brings the index along through its kind-204 attribute.
TEST(Cutting, BrepModelIsIndexedAndItsResultCutAgainKeepsTheIndex) {
  QmCstPtr<QmBrepModel> cube(new QmBrepModel);
  cube->SetBrepData(CreateSampleUnitCube());
  QmTessellationRequest request;
  // The body is tessellated first because AddItem registers nothing for an item without a 3D
  // tessellation.
  ASSERT_EQ(cube->TessellateBody(request, nullptr), 0u);
  ASSERT_TRUE(cube->IsSolid());
  Cutting first;
  // Status 0, in contrast to the 200 of the mesh solids, says that an index was found for the
  // operand.
  ASSERT_EQ(first.AddItem(cube.Get(), nullptr), 0);
  ASSERT_EQ(first.m_aFaceEdgeIndexes[0]->m_oFaces.GetCount(), 6u);
  // The index is keyed by the body's own face numbers: id 2 must give face 2 of the B-rep data.
  EXPECT_EQ(first.m_aFaceEdgeIndexes[0]->m_oFaces.GetObjectOfId(2), cube->GetBrepData()->GetFace(2, nullptr, nullptr));
  // Takes x > 0.5 off the unit cube, which leaves 0.5; the prism overlaps the cube on the other
  // sides so that no further faces coincide.
  ASSERT_EQ(first.SetToolFromClosedProfile(ToArray(Rectangle(0.5, -1, 2, 2, -1)), QmgVector3d(0, 0, 3)), 0);
  ASSERT_EQ(first.Compute(-1), 0);
  QmCstPtr<QmPolyBrepModel> half = first.m_aResults[0];
  ASSERT_NE(half.Get(), nullptr);
  EXPECT_NEAR(Volume(*TessellationOf(half.Get())), 0.5, 1e-6);

  Cutting second;
  // The half is a polygon model without a body, so the 0 here can come just from the index
  // attached to it by the first cut.
  ASSERT_EQ(second.AddItem(half.Get(), nullptr), 0);
  // Six faces again: the index is that of the cube, whatever faces the half still has.
  EXPECT_EQ(second.m_aFaceEdgeIndexes[0]->m_oFaces.GetCount(), first.m_aFaceEdgeIndexes[0]->m_oFaces.GetCount());
  EXPECT_EQ(second.m_aFaceEdgeIndexes[0]->m_oFaces.GetObjectOfId(2),
            first.m_aFaceEdgeIndexes[0]->m_oFaces.GetObjectOfId(2));
  // Takes y > 0.5 off the half and leaves 0.5 * 0.5 * 1 = 0.25.
  ASSERT_EQ(second.SetToolFromClosedProfile(ToArray(Rectangle(-1, 0.5, 2, 2, -1)), QmgVector3d(0, 0, 3)), 0);
  ASSERT_EQ(second.Compute(-1), 0);
  const Qm3DTessData* quarter = TessellationOf(second.m_aResults[0].Get());
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(FreeEdgeCount(*quarter), 0u);
  EXPECT_NEAR(Volume(*quarter), 0.25, 1e-6);
}

TEST(Cutting, BadInputIsAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct ProfileCase {
    const char* name;
    Points profile;
    QmgVector3d direction;
    int32_t status;
  };
  // In the second case the last two points are 5e-4 apart and count as one, so two distinct points
  // remain and the profile encloses nothing.
  const ProfileCase profiles[] = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 1}, 20},
      {"three points, two as one", {{0, 0, 0}, {1, 0, 0}, {1, 0, 5e-4}}, {0, 0, 1}, 20},
      {"a point not finite", {{0, 0, 0}, {1, 0, 0}, {1, nan, 0}}, {0, 0, 1}, 20},
      {"a direction not finite", Rectangle(0, 0, 1, 1, 0), {0, 0, nan}, 20},
  };
  for (const ProfileCase& c : profiles) {
    SCOPED_TRACE(c.name);
    Cutting cutting;
    // A valid tool is set first so that the failing call has something to clear.
    ASSERT_EQ(cutting.SetToolFromClosedProfile(ToArray(Rectangle(0, 0, 1, 1, 0)), QmgVector3d(0, 0, 1)), 0);
    EXPECT_EQ(cutting.SetToolFromClosedProfile(ToArray(c.profile), c.direction), c.status);
    EXPECT_EQ(cutting.m_pTool.Get(), nullptr);  // the earlier tool is gone too
  }
  Cutting cutting;
  // A single point is answered with -1, while the other unusable input here gives 20; callers that
  // tell statuses apart depend on this.
  EXPECT_EQ(cutting.SetToolFromPolyline(ToArray({{0, 0, 0}}), QmgVector3d(0, 0, 1), QmgVector3d(0, 1, 0)), -1);
  // The second direction along the polyline: no plane to close it in.
  EXPECT_EQ(cutting.SetToolFromPolyline(ToArray({{0, 0, 0}, {1, 0, 0}}), QmgVector3d(0, 0, 1), QmgVector3d(1, 0, 0)),
            20);
  EXPECT_EQ(cutting.m_pTool.Get(), nullptr);

  // Compute without tool: nothing computed.
  EXPECT_EQ(cutting.Compute(-1), 0);
  EXPECT_EQ(cutting.m_aResults.GetCount(), 0u);
  EXPECT_EQ(cutting.m_aCutFaces.GetCount(), 0u);

  QmCstPtr<QmRepresentationItem> none;
  // Three different answers: 200 for no item, 20 for an item that is not a solid, 0 for a solid.
  EXPECT_EQ(cutting.PrepareTool(none), 200);
  QmCstPtr<QmRepresentationItem> surface(new QmPolyBrepModel);
  EXPECT_EQ(cutting.PrepareTool(surface), 20);
  QmCstPtr<QmRepresentationItem> solid(SolidItem(Box(0, 0, 0, 1, 1, 1)).Get());
  EXPECT_EQ(cutting.PrepareTool(solid), 0);

  // Operands: nothing registered for items without a 3D tessellation.
  const QmCstPtr<QmPointSet> points(new QmPointSet);
  EXPECT_EQ(cutting.AddItem(nullptr, nullptr), 20);
  // Cleared so that the entry read below can come from the point set call alone and not from the
  // null item before it.
  QmKGeomClearTrace();
  EXPECT_EQ(cutting.AddItem(points.Get(), nullptr), 20);
  QmKGeomTraceEntry traced;
  ASSERT_TRUE(QmKGeomLastTrace(&traced));
  // The trace holds 200 although the call itself returned 20, so the two must not be taken for the
  // same value.
  EXPECT_EQ(traced.status, 200u);
  EXPECT_EQ(std::u16string(traced.source), u"tools/boolean/boolean_cutting");
  const QmCstPtr<QmPolyBrepModel> empty(new QmPolyBrepModel);
  // The status is the same 200 as for a registered mesh solid. Only the item count tells a refused
  // operand from one taken without an index.
  EXPECT_EQ(cutting.AddItem(empty.Get(), nullptr), 200);
  EXPECT_EQ(cutting.m_aItems.GetCount(), 0u);
  const auto box = SolidItem(Box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(cutting.AddItem(box.Get(), nullptr), 200);  // registered, without index
  // The four arrays run in parallel, one entry for each operand. The refused items must have added
  // to none of them, and the box adds an entry to the indexes too although it has no index.
  for (uint32_t count : {cutting.m_aItems.GetCount(), cutting.m_aPlacements.GetCount(),
                         cutting.m_aTessellations.GetCount(), cutting.m_aFaceEdgeIndexes.GetCount()})
    EXPECT_EQ(count, 1u);
}

}  // namespace
