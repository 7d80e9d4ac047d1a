// Finishing flat meshes for writer modules: unique vertices on hand-made
// and corpus meshes, face and item styles, copies placed in world space.
#include "util/QmMeshUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "base/TPrintFunctions.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmMesh.h"
#include "tessellation/QmTessMeshDescription.h"
#include "topology/QmFace.h"
#include "transformation/QmCartesianTransformation3d.h"

#include "kernel/tessellation/tessellationi/TessellatorTestSupport.h"

namespace {

// What one corner of a triangle shows: its point, its normal and its face.
struct Corner {
  // Coordinates are copied rather than indexes, since the index numbers change with the
  // re-indexing while the values they lead to must not.
  double point[3];
  double normal[3];
  uint32_t face;
  bool operator==(const Corner& o) const {
    // The comparison is exact, without tolerance, because re-indexing has only to move values and
    // never to compute them.
    return point[0] == o.point[0] && point[1] == o.point[1] && point[2] == o.point[2] && normal[0] == o.normal[0] &&
           normal[1] == o.normal[1] && normal[2] == o.normal[2] && face == o.face;
  }
};

// The corners of the mesh in order, read through position indexes (before
// re-indexing) or vertex numbers (after).
std::vector<Corner> Corners(const QmMesh& mesh, bool vertexNumbers) {
  std::vector<Corner> out;
  // Runs on across the faces: the index lists hold the corners of all faces one after the other,
  // and m_aFaces gives only the number of triangles of each.
  uint32_t k = 0;
  for (uint32_t face = 0; face < mesh.m_aFaces.size(); ++face) {
    for (uint32_t t = 0; t < mesh.m_aFaces[face] * 3; ++t, ++k) {
      // Before re-indexing an entry is the offset of an x value, so the third point is stored as
      // 6. Afterwards it is a vertex number, and 2 has to be multiplied by 3 to reach the same
      // offset.
      const uint32_t p = vertexNumbers ? 3 * mesh.m_aTriangles[k] : mesh.m_aTriangles[k];
      // After re-indexing one number serves both arrays, so m_aTriangleNormals is no longer read.
      const uint32_t n = vertexNumbers ? 3 * mesh.m_aTriangles[k] : mesh.m_aTriangleNormals[k];
      Corner c{};
      for (int i = 0; i < 3; ++i) {
        // at() throws for an offset past the end, so a bad index fails the test instead of reading
        // outside the array.
        c.point[i] = mesh.m_aPoints.at(p + i);
        c.normal[i] = mesh.m_aNormals.at(n + i);
      }
      c.face = face;
      out.push_back(c);
    }
  }
  return out;
}

// Moves the lists into the mesh without checking them, so that inconsistent meshes can be built as
// well. The styles keep their values.
QmMesh& Build(QmMesh& mesh, std::vector<double> points, std::vector<double> normals, std::vector<uint32_t> faces,
              std::vector<uint32_t> pointIndexes, std::vector<uint32_t> normalIndexes) {
  mesh.m_aPoints = std::move(points);
  mesh.m_aNormals = std::move(normals);
  mesh.m_aFaces = std::move(faces);
  mesh.m_aTriangles = std::move(pointIndexes);
  mesh.m_aTriangleNormals = std::move(normalIndexes);
  return mesh;
}

// Re-indexes and checks what must hold for any mesh: every corner shows
// the same point, normal and face, in the same order (so every triangle
// keeps its winding), one vertex per distinct (point, normal) pair,
// numbered in order of first use; the styles are untouched.
void ExpectReindexedFaithfully(QmMesh& mesh) {
  // Has to be taken first, because the call rewrites the mesh in place.
  const std::vector<Corner> before = Corners(mesh, false);
  std::map<std::pair<uint32_t, uint32_t>, int> pairs;
  // The size of the map is the expected number of vertices; the stored 1 has no meaning. Pairs are
  // told apart by index, not by coordinates, so a point stored twice counts twice.
  for (std::size_t k = 0; k < before.size(); ++k) pairs[{mesh.m_aTriangles[k], mesh.m_aTriangleNormals[k]}] = 1;
  const std::vector<uint32_t> faces = mesh.m_aFaces;
  const std::vector<uint16_t> styles = mesh.m_aFaceStyles;
  const uint16_t style = mesh.m_usStyle;

  // Stops here on a refusal, as the checks below read the mesh in its new form.
  ASSERT_EQ(ComputeMeshUniqueVertices(mesh), 0u);
  EXPECT_EQ(mesh.m_aPoints.size(), 3 * pairs.size());
  EXPECT_EQ(mesh.m_aNormals.size(), 3 * pairs.size());
  ASSERT_EQ(mesh.m_aTriangles.size(), before.size());
  // The lowest number not used so far. A new vertex must take exactly this number: 0, 1, 2, 0, 2,
  // 3 passes and leaves 4 here, whereas 0, 2 fails at the 2 because 1 was due.
  uint32_t next = 0;
  for (uint32_t v : mesh.m_aTriangles) {
    ASSERT_LE(v, next);
    if (v == next) ++next;
  }
  EXPECT_TRUE(Corners(mesh, true) == before);
  EXPECT_EQ(mesh.m_aFaces, faces);
  EXPECT_EQ(mesh.m_aFaceStyles, styles);
  EXPECT_EQ(mesh.m_usStyle, style);
}

TEST(QmMeshUniqueVertices, HandMadeMeshes) {
  {
    SCOPED_TRACE("every corner on one point and one normal");
    QmMesh mesh;
    Build(mesh, {1, 2, 3}, {0, 0, 1}, {2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0});
    ExpectReindexedFaithfully(mesh);
    EXPECT_EQ(mesh.m_aTriangles, std::vector<uint32_t>(6, 0));
  }
  {
    SCOPED_TRACE("one point under two normals makes two vertices");
    QmMesh mesh;
    // The second triangle uses the same three points in the opposite order and with the other
    // normal, at offset 3. That makes six distinct pairs, so the three points become six vertices.
    Build(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, -1}, {2}, {0, 3, 6, 0, 6, 3}, {0, 0, 0, 3, 3, 3});
    ExpectReindexedFaithfully(mesh);
    EXPECT_EQ(mesh.m_aTriangles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  }
  {
    SCOPED_TRACE("shared corners of two faces");
    QmMesh mesh;
    // The corners on the first and the third point are shared even across the border between the
    // faces, so six corners give four vertices.
    Build(mesh, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1}, {1, 1}, {0, 3, 6, 0, 6, 9}, {0, 0, 0, 0, 0, 0});
    mesh.m_aFaceStyles = {4, 5};
    ExpectReindexedFaithfully(mesh);
    EXPECT_EQ(mesh.m_aTriangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  }
  {
    SCOPED_TRACE("no triangles");
    QmMesh mesh;
    // No corner uses the point or the normal, so both arrays must end up empty.
    Build(mesh, {1, 2, 3}, {0, 0, 1}, {}, {}, {});
    ExpectReindexedFaithfully(mesh);
    EXPECT_TRUE(mesh.m_aPoints.empty());
    EXPECT_TRUE(mesh.m_aNormals.empty());
  }
}

TEST(QmMeshUniqueVertices, InconsistentMeshesAreRefusedUnchanged) {
  struct Case {
    const char* what;
    std::vector<uint32_t> faces, points, normals;
  };
  // The mesh has one point and one normal, so 0 is the one valid index. Index 1 lies inside the
  // array, but its triple would run past the end. 0xFFFFFFFD + 3 wraps to 0 in 32 bits, and so
  // does 0x80000000 + 0x80000000, so a check done in 32 bits could let either through.
  const Case cases[] = {
      {"more triangles than corners", {2}, {0, 0, 0}, {0, 0, 0}},
      {"fewer normal indexes than corners", {1}, {0, 0, 0}, {0, 0}},
      {"a point index past the points", {1}, {0, 3, 0}, {0, 0, 0}},
      {"a point index inside the last triple", {1}, {0, 1, 0}, {0, 0, 0}},
      {"a normal index past the normals", {1}, {0, 0, 0}, {0, 0, 0xFFFFFFFDu}},
      {"a triangle count that overflows 32 bits", {0x80000000u, 0x80000000u}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmMesh mesh;
    Build(mesh, {1, 2, 3}, {0, 0, 1}, c.faces, c.points, c.normals);
    EXPECT_EQ(ComputeMeshUniqueVertices(mesh), kQmMeshInconsistent);
    EXPECT_EQ(mesh.m_aPoints, (std::vector<double>{1, 2, 3}));
    // Build received copies of the lists, so the case still holds the values to compare with.
    EXPECT_EQ(mesh.m_aTriangles, c.points);
  }
}

// The flat meshes of the tessellations of a corpus file's parts.
std::vector<QmTessMeshDescription> CorpusMeshes(const char* file) {
  std::vector<QmTessMeshDescription> out;
  QmModelFile model;
  QmInfoLoadFile info;
  info.m_oFileName = QmString((std::string(QM_TEST_DATA_DIR) + "/prc/" + file).c_str());
  // A file that does not load gives an empty list; the corpus test counts the meshes over all its
  // files and asks for at least one.
  if (PrcLoad(info, model) != 0) return out;
  tesstest::ForEachPart(model, [&](QmPartDefinition& part) {
    for (uint32_t i = 0; i < part.m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part.m_aRepresentationItems.GetAt(i);
      // A tessellation read from the file is in its stored form first.
      item->ConvertStoredTessellation(nullptr);
      QmBaseTessData* t = item->GetTessellation();
      // The cast below is valid only for this kind of tessellation, so others are passed over, as
      // are items without one.
      if (t == nullptr || !t->IsKindOf(qm::ident::Qm3DTessData::id)) continue;
      QmTessMeshDescription mesh;
      // Meshes go into the list only when the export returns 0. They are handed out by value and
      // are read after the local model has ended.
      if (static_cast<Qm3DTessData*>(t)->ExportMesh(mesh, nullptr) == 0) out.push_back(mesh);
    }
  });
  return out;
}

// The corpus is read with the kernel started (the session's tables).
class QmMeshUniqueVerticesCorpus : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a kernel.
  void SetUp() override { ASSERT_TRUE(m_kernel.Started()); }
  tesstest::KernelScope m_kernel;
};

TEST_F(QmMeshUniqueVerticesCorpus, EveryTriangleKeepsItsCornersWindingAndStyle) {
  std::size_t meshes = 0;
  for (const char* file : {"mesh_triangles.prc", "mesh_vertex_colours.prc", "large_mesh.prc",
                           "colours_transparency.prc", "sphere_analytic.prc", "closed_solid_compressed.prc"}) {
    SCOPED_TRACE(file);
    for (const QmTessMeshDescription& flat : CorpusMeshes(file)) {
      QmMesh mesh;
      mesh.m_aPoints.assign(flat.m_aCoordinates.begin(), flat.m_aCoordinates.end());
      mesh.m_aNormals.assign(flat.m_aNormals.begin(), flat.m_aNormals.end());
      mesh.m_aFaces = flat.m_aTrianglesPerFace;
      // The index lists are taken over unscaled, since they are already offsets of x values, as
      // the re-indexing expects them.
      mesh.m_aTriangles = flat.m_aPointIndexes;
      mesh.m_aTriangleNormals = flat.m_aNormalIndexes;
      mesh.m_usStyle = flat.m_usStyle;
      mesh.m_aFaceStyles.assign(flat.m_aStylesPerFace.begin(), flat.m_aStylesPerFace.end());
      ExpectReindexedFaithfully(mesh);
      ++meshes;
    }
  }
  // Without this the test would pass when the loops found no mesh at all.
  EXPECT_GT(meshes, 0u);
}

// A negative style gives a face without a graphics block, while kNoStyle gives one whose block
// names no style. The last case below has both, and they must count alike.
QmCstPtr<QmFace> FaceWithStyle(int style) {
  QmCstPtr<QmFace> face(new QmFace);
  if (style >= 0) {
    auto* graphics = new QmGraphics;
    graphics->m_usStyle = static_cast<uint16_t>(style);
    face->SetGraphics(graphics);
  }
  return face;
}

TEST(QmMeshFaceStyles, FromTheFacesOwnGraphics) {
  constexpr int kNoGraphics = -1;
  constexpr int kNone = QmMesh::kNoStyle;
  struct Case {
    const char* what;
    std::vector<int> faces;
    uint16_t meshStyle;
    std::vector<uint16_t> faceStyles;
  };
  // The mesh starts with style 9. A style common to all faces moves to the mesh and leaves the
  // list per face empty. In 3, none, 3 that must not happen, or the middle face would take on
  // style 3, so the mesh is set to no style and the list is kept. Without any face style the 9
  // stays.
  const Case cases[] = {
      {"one style everywhere collapses", {3, 3, 3}, 3, {}},
      {"a face without style keeps one style per face", {3, kNoGraphics, 3}, QmMesh::kNoStyle, {3, QmMesh::kNoStyle, 3}},
      {"two styles", {3, 4}, QmMesh::kNoStyle, {3, 4}},
      {"no face has a style: nothing changes", {kNoGraphics, kNone}, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps the faces alive while the array passed to the call holds their plain pointers.
    std::vector<QmCstPtr<QmFace>> held;
    QmTArray<QmFace*> faces;
    for (int s : c.faces) {
      held.push_back(FaceWithStyle(s));
      faces.Append(held.back().Get());
    }
    QmMesh mesh;
    mesh.m_usStyle = 9;
    EXPECT_EQ(ComputeMeshFaceStyles(faces, mesh, nullptr), 0u);
    EXPECT_EQ(mesh.m_usStyle, c.meshStyle);
    EXPECT_EQ(mesh.m_aFaceStyles, c.faceStyles);
  }
}

TEST(QmMeshFaceStyles, AMissingFaceStopsTheWalk) {
  QmCstPtr<QmFace> styled = FaceWithStyle(5);
  QmTArray<QmFace*> faces;
  faces.Append(styled.Get());
  faces.Append(nullptr);
  QmMesh mesh;
  mesh.m_usStyle = 9;
  EXPECT_EQ(ComputeMeshFaceStyles(faces, mesh, nullptr), kQmMeshMissingEntity);
  // The list has an entry for the missing face too, marked as without style. The mesh's own 9
  // stays, as the walk ends before that style is settled.
  EXPECT_EQ(mesh.m_aFaceStyles, (std::vector<uint16_t>{5, QmMesh::kNoStyle}));
  EXPECT_EQ(mesh.m_usStyle, 9);
}

TEST(QmMeshItemStyle, WithoutItemTheMeshIsUntouched) {
  QmMesh mesh;
  mesh.m_usStyle = 12;
  const QmMeshItemStyle result = ComputeMeshItemStyle(nullptr, mesh, nullptr);
  EXPECT_EQ(result.status, kQmMeshMissingEntity);
  EXPECT_EQ(mesh.m_usStyle, 12);
}

TEST(QmMeshCopy, PlacedByTheCoordinateSystem) {
  QmMesh source;
  Build(source, {1, 0, 0, 0, 1, 0}, {0, 0, 1}, {0}, {}, {});
  source.m_usStyle = 4;
  QmMesh copy;
  // Without a coordinate system the copy is still filled, and the return value tells that its
  // points are those of the source.
  EXPECT_EQ(CopyAndTransformMesh(source, copy, nullptr), kQmMeshNotTransformed);
  EXPECT_EQ(copy.m_aPoints, source.m_aPoints);
  EXPECT_EQ(copy.m_usStyle, 4);

  QmgAxis2Placement moved;
  moved.m_origin = QmgVector3d(10, 20, 30);
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  system->SetTransformation(new QmCartesianTransformation3d(moved, false, 1.0));
  QmMesh placed;
  EXPECT_EQ(CopyAndTransformMesh(source, placed, system.Get()), 0u);
  // The shift (10, 20, 30) is added to each point: (1, 0, 0) becomes (11, 20, 30) and (0, 1, 0)
  // becomes (10, 21, 30).
  EXPECT_EQ(placed.m_aPoints, (std::vector<double>{11, 20, 30, 10, 21, 30}));
  // A normal is a direction, so a shift leaves it alone.
  EXPECT_EQ(placed.m_aNormals, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(source.m_aPoints, (std::vector<double>{1, 0, 0, 0, 1, 0}));

  QmMesh broken;
  // Two coordinates do not make up a point.
  Build(broken, {1, 0}, {}, {}, {}, {});
  EXPECT_EQ(CopyAndTransformMesh(broken, placed, system.Get()), kQmMeshNotTransformed);
}

TEST(QmMeshCopy, NormalsStayPerpendicularToTheirTrianglesUnderANonUniformScale) {
  // One triangle in the plane x + y = 0 with its unit normal, placed by a
  // scale (2, 1, 1), by a mirrored scale and by a scale with a turn.
  const double r = std::sqrt(0.5);
  QmMesh source;
  // Scaling the normal like the points would be wrong. With (2, 1, 1) the edge (-1, 1, 1) becomes
  // (-2, 1, 1), and its product with (2r, r, 0) is -3r. Dividing by the scale instead gives (r/2,
  // r, 0), whose product with the edge is -r + r = 0.
  Build(source, {1, -1, 0, 0, 0, 1, -1, 1, 0}, {r, r, 0}, {0}, {0, 1, 2}, {0, 0, 0});
  struct Row {
    const char* name;
    double scale[3];
    bool mirror;
    QmgVector3d xAxis;
  };
  const Row rows[] = {{"scale 2 1 1", {2, 1, 1}, false, QmgVector3d(1, 0, 0)},
                      {"scale 1 3 0.5, mirrored", {1, 3, 0.5}, true, QmgVector3d(1, 0, 0)},
                      {"scale 2 1 1 turned", {2, 1, 1}, false, QmgVector3d(0, 1, 0)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QmgAxis2Placement placement;
    placement.m_xAxis = row.xAxis;
    // The y axis follows from z and x, which keeps the placement right-handed; the mirror is
    // passed separately. For the turned row x is (0, 1, 0) and y becomes (-1, 0, 0), a quarter
    // turn about z.
    placement.m_yAxis = QmgVector3d(0, 0, 1).Cross(row.xAxis);
    QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
    system->SetTransformation(new QmCartesianTransformation3d(placement, row.scale, row.mirror));
    QmMesh placed;
    ASSERT_EQ(CopyAndTransformMesh(source, placed, system.Get()), 0u);
    const auto& p = placed.m_aPoints;
    const QmgVector3d a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
    const QmgVector3d n(placed.m_aNormals[0], placed.m_aNormals[1], placed.m_aNormals[2]);
    EXPECT_NEAR(n.SquaredLength(), 1.0, 1e-12);
    // Two edges from the same corner span the triangle's plane. A normal of either sign passes
    // here; the signs are checked for the plain scale below.
    EXPECT_NEAR(n.Dot(b - a), 0.0, 1e-12);
    EXPECT_NEAR(n.Dot(c - a), 0.0, 1e-12);
  }
  // The plain scale of the report: (0.447, 0.894, 0).
  QmgAxis2Placement plain;
  QmCstPtr<QmCoordinateSystem> system(new QmCoordinateSystem);
  const double scale[3] = {2, 1, 1};
  system->SetTransformation(new QmCartesianTransformation3d(plain, scale, false));
  QmMesh placed;
  ASSERT_EQ(CopyAndTransformMesh(source, placed, system.Get()), 0u);
  // (r/2, r, 0) has the ratio 1 to 2, which at unit length is (1, 2, 0) / sqrt(5).
  EXPECT_NEAR(placed.m_aNormals[0], 1.0 / std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(placed.m_aNormals[1], 2.0 / std::sqrt(5.0), 1e-12);
}

}  // namespace
