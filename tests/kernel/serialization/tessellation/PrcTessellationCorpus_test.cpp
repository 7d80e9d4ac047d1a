// The tessellations of the PRC corpora, read from each file's tessellation
// section: counts, boxes, normals, colours and the recomputed normals of
// meshes written without them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/QmFileStructureSection.h"
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace id = qm::ident;

namespace {

// Opens a corpus file just far enough to read its first file structure's tessellation section,
// then compares the result with expected counts, colours and boxes. SectionRead does the reading
// in its constructor and leaves the outcome in ok; the tests look at ok before they touch a mesh.
// The table-driven tests share CheckMesh, while the others compare colour bytes, coordinates or
// normals directly. ReadAll gives an empty vector for a file that cannot be opened, which ends as
// ok being false.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A corpus file opened up to its first file structure's tessellation
// section, which is read through the file structure's section table with
// the PRC forms kept.
struct SectionRead {
  // Declared before data and reader, so it is destroyed after them: the reader is handed a pointer
  // into this buffer and must not outlive it.
  std::vector<uint8_t> bytes;
  QmDeserializationHelper data;
  std::unique_ptr<QmDeserialization> reader;
  QmFileStructureTessellation section;
  // Becomes true only as the constructor's last step, so an early return at any stage leaves it
  // false.
  bool ok = false;

  explicit SectionRead(const std::string& path) : bytes(ReadAll(path)) {
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    reader = std::make_unique<QmDeserialization>(bytes.data(), bytes.size(), false);
    // The reader already exists when this returns early, so a failed test can still ask it for its
    // error.
    if (bytes.empty() || reader->ReadHeader(&data, nullptr) != 1 || reader->ReadModelFileHeader() != 1) return;
    QmDeserializationHelper* structure = data.GetFileStructureReadData(0);
    if (structure == nullptr) return;
    const QmFileStructureInfo& info = structure->GetFileStructureInfo();
    uint32_t code = 0;
    // The section's code, then its content through the registered reader.
    if (info.m_aSectionOffsets.size() != 6 || !reader->GetStream()->Seek(info.m_aSectionOffsets[3]) ||
        !reader->ReadUnsignedInteger(&code) || code != 305)
      return;
    reader->SetFileReadData(structure);
    // Set before the section is read: with the PRC forms kept the table holds Qm3DTessData
    // objects, the class Mesh() looks for.
    structure->m_bKeepPRCTessellationForm = true;
    ok = section.DeserializePRC(*reader) != 0;
  }
  // Needs ok to be true, which implies that file structure 0 was found.
  QmTessellationSerializationHelper& Table() { return data.GetFileStructureReadData(0)->GetTessellationTable(); }
  // Counts from 0, unlike the references that items hold, which start at 1. Null stands for a
  // missing entry as well as for one of another class.
  Qm3DTessData* Mesh(uint32_t number) {
    QmMemoryManageableObject* t = Table().GetTessellation(number);
    return t != nullptr && t->IsKindOf(id::TypeOf<id::Qm3DTessData>()) ? static_cast<Qm3DTessData*>(t) : nullptr;
  }
};

// One row of expectations. With tessellations at 0 only the count is checked and the remaining
// fields play no part.
struct CorpusMesh {
  const char* file;
  uint32_t tessellations;  // in the section
  uint32_t points;         // of the first, 0: none
  uint32_t triangles;
  uint32_t faces;
  uint32_t normalFloats;  // as read; recomputed meshes: 3 per point reference
  // One format byte comes before the colours, so six RGB triangle corners take 1 + 6 * 3 = 19
  // bytes.
  uint32_t colourBytes;   // of the first face record
  bool recalculated;
  double box[6];
};

const std::string kAsy = std::string(QM_TEST_DATA_DIR) + "/prc/";
const std::string kNano = std::string(QM_TEST_DATA_DIR) + "/prc-nanoprc/";

// The large mesh is a grid of 250 by 250 points: 62500 points, and 249 * 249 cells of two
// triangles make 124002. The rows of zeros expect a section that opens and holds no tessellation.
const CorpusMesh kAsyFiles[] = {
    {"mesh_triangles.prc", 1, 6, 8, 1, 24, 0, false, {-10, -10, -10, 10, 10, 10}},
    {"mesh_vertex_colours.prc", 1, 4, 2, 1, 3, 1 + 6 * 3, false, {0, 0, 0, 10, 10, 0}},
    {"large_mesh.prc", 1, 62500, 124002, 1, 0, 0, false, {0, 0, -9.9999, 249, 249, 9.9999}},
    {"points_pixels.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"tube_thick_lines.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"labels_text.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"wires_curves.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"closed_solid_compressed.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"colours_transparency.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"cylinder_disk.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"graph_surface.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"groups_nested.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"patch_bezier_compressed.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"patch_bezier_plain.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"sphere_analytic.prc", 0, 0, 0, 0, 0, 0, false, {}},
    {"sphere_nurbs.prc", 0, 0, 0, 0, 0, 0, false, {}},
};

// An empty box initialises to zeros, which CheckMesh takes as no box to compare. The meshes share
// their points between triangles: the cube has 8 points for 12 triangles, not 36.
const CorpusMesh kNanoFiles[] = {
    {"cube_triangles.prc", 1, 8, 12, 1, 36 * 3, 0, true, {}},
    {"sphere_triangles.prc", 1, 994, 1984, 1, 1984 * 9, 0, true, {}},
    {"torus_triangles.prc", 1, 10000, 20000, 1, 20000 * 9, 0, true, {}},
};

// A failed ASSERT leaves only this function, not the test that called it, so callers that go on
// with the mesh fetch it and assert it again.
void CheckMesh(SectionRead& read, const CorpusMesh& c) {
  ASSERT_TRUE(read.ok) << read.reader->GetError();
  EXPECT_EQ(read.reader->GetError(), 0u);
  ASSERT_EQ(read.Table().GetCount(), c.tessellations);
  if (c.tessellations == 0) return;
  Qm3DTessData* t = read.Mesh(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetNumberOfCoordinates(), c.points * 3);
  EXPECT_EQ(t->GetNumberOfTriangles(), c.triangles);
  ASSERT_EQ(t->GetNumberOfFaces(), c.faces);
  EXPECT_EQ(t->m_ucMustRecalculateNormals != 0, c.recalculated);
  EXPECT_EQ(t->m_pFaceRecords[0].m_aucRGBAVertices.GetCount(), c.colourBytes);
  EXPECT_EQ(t->m_pFaceRecords[0].m_usUsedEntitiesFlag, 0x0002) << "triangles";
  // Normal counts are compared only for normals that came from the file. A 0 in the row also skips
  // the check, as for the large mesh.
  if (!c.recalculated && c.normalFloats != 0) { EXPECT_EQ(t->GetNumberOfNormalCoordinates(), c.normalFloats); }
  // Every triangle entry names a point of the mesh (the checks after
  // reading would have emptied the face otherwise).
  EXPECT_FALSE(t->m_pFaceRecords[0].m_aSizesTriangulated.GetCount() == 0);
  // A box counts as given when its least or greatest x is not 0, so a row whose x range is 0 to 0
  // would go unchecked.
  if (c.box[0] != 0 || c.box[3] != 0) {
    double box[6];
    ASSERT_EQ(t->ComputeBoundingBox(box, nullptr), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], c.box[i], 1e-3) << i;
  }
}

}  // namespace

TEST(PrcTessellationCorpus, AsymptoteFilesGiveTheirMeshes) {
  for (const CorpusMesh& c : kAsyFiles) {
    SCOPED_TRACE(c.file);
    SectionRead read(kAsy + c.file);
    CheckMesh(read, c);
  }
}

TEST(PrcTessellationCorpus, VertexColoursOfTheSquare) {
  SectionRead read(kAsy + "mesh_vertex_colours.prc");
  ASSERT_TRUE(read.ok);
  Qm3DTessData* t = read.Mesh(0);
  ASSERT_NE(t, nullptr);
  const QmTArray<uint8_t>& c = t->m_pFaceRecords[0].m_aucRGBAVertices;
  ASSERT_EQ(c.GetCount(), 19u);
  // Bit 0 of the first byte marks RGBA. Clear, it means three bytes per colour, and the first
  // colour starts at index 1.
  EXPECT_EQ(c.GetData()[0] & 1, 0) << "RGB";
  // Colours are stored per triangle corner, not per point: red, green, blue, then red, blue,
  // yellow. The two corners the triangles share appear twice.
  const uint8_t expected[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 0};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(c.GetData()[1 + i], expected[i]) << i;
}

TEST(PrcTessellationCorpus, OctahedronPointsAndFaceStyle) {
  SectionRead read(kAsy + "mesh_triangles.prc");
  ASSERT_TRUE(read.ok);
  Qm3DTessData* t = read.Mesh(0);
  ASSERT_NE(t, nullptr);
  const float* p = t->m_pCoordinates->m_aValues.GetData();
  // (+-10, 0, 0), (0, +-10, 0), (0, 0, +-10): one coordinate of each point
  // is 10 in size, the others (nearly) 0.
  for (uint32_t i = 0; i < 18; i += 3) {
    int big = 0;
    for (uint32_t j = 0; j < 3; ++j) {
      const float v = std::fabs(p[i + j]);
      // Neighbouring floats near 10 lie about 9.5e-7 apart, so this accepts 10 and the value
      // directly on either side of it.
      if (std::fabs(v - 10.0f) < 1e-6f) ++big;
      else EXPECT_LT(v, 1e-6f) << i + j;
    }
    EXPECT_EQ(big, 1) << i / 3;
  }
  // One line attribute; the globals were not read, so it names no style.
  ASSERT_EQ(t->m_pFaceRecords[0].m_aStyles.GetCount(), 1u);
  EXPECT_EQ(t->m_pFaceRecords[0].m_aStyles.GetData()[0], 0xFFFF);
}

TEST(PrcTessellationCorpus, MeshesWithoutNormalsGetThemRecomputed) {
  for (const CorpusMesh& c : kNanoFiles) {
    SCOPED_TRACE(c.file);
    SectionRead read(kNano + c.file);
    CheckMesh(read, c);
    Qm3DTessData* t = read.Mesh(0);
    ASSERT_NE(t, nullptr);
    // The normal entries were put back: N P per vertex, 6 per triangle.
    EXPECT_EQ(t->m_aTriangulatedIndexes.GetCount(), c.triangles * 6);
    // More than three floats means more than one normal.
    EXPECT_GT(t->GetNumberOfNormalCoordinates(), 3u);
    // Every normal entry names a normal, every point entry a point.
    const uint32_t* e = t->m_aTriangulatedIndexes.GetData();
    // Entries are offsets into the flat float arrays, so the limits are float counts: with 8
    // points a point entry must be below 24.
    for (uint32_t i = 0; i < t->m_aTriangulatedIndexes.GetCount(); i += 2) {
      ASSERT_LT(e[i], t->GetNumberOfNormalCoordinates());
      ASSERT_LT(e[i + 1], t->GetNumberOfCoordinates());
    }
    EXPECT_NEAR(t->m_fCreaseAngle, 30.0, 1e-4) << "degrees";
  }
}

TEST(PrcTessellationCorpus, CompressedMeshesThroughTheCoder) {
  // The reading function is null when no coder is registered. The test holds in both builds,
  // expecting a refusal without one and full meshes with one.
  const bool coder = CompressedTessellationServices().readCompressed != nullptr;
  struct Case {
    const char* file;
    uint32_t points, triangles, faces;
  };
  for (const Case& c : {Case{"cube_compressed.prc", 8, 12, 1}, Case{"sphere_compressed.prc", 994, 1984, 1},
                        Case{"teapot_compressed.prc", 2081, 4032, 2048}}) {
    SCOPED_TRACE(c.file);
    SectionRead read(kNano + c.file);
    if (!coder) {
      EXPECT_FALSE(read.ok) << "refused, not read as something else";
      // The refusal has to show as a stream error too, not just as a false result.
      EXPECT_NE(read.reader->GetError(), 0u);
      continue;
    }
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.Table().GetCount(), 1u);
    Qm3DTessData* t = read.Mesh(0);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->m_usFlags & 0x80, 0) << "marked as read from the compressed form";
    EXPECT_EQ(t->GetNumberOfCoordinates(), c.points * 3);
    EXPECT_EQ(t->GetNumberOfTriangles(), c.triangles);
    EXPECT_EQ(t->GetNumberOfFaces(), c.faces);
  }
}
