// Writing tessellations in the compressed form and reading them back: the
// triangles (unoriented, through the nearest decoded point), every point
// within the coder's tolerance, normals within their coded angle (and each
// triangle's corners turning about them), texture coordinates and colours
// as written.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompressedTessMeshes.h"
#include "CompressedTessTestFiles.h"
#include "serialization/compressedtess/VJNormalCoding.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

using namespace vjtesstest;

// Each test builds a source mesh, sends it through RoundTrip and judges the decoded mesh with
// Compare, so the bounds hold for write and read together. The coder settings that a trip changes
// are saved and given back by CoderState, which keeps one test's tolerance and angle width out of
// the next.
class CompressedTessRoundTrip : public CoderState {};

namespace {

// The largest deviation of a coded normal: the angle step on both angles,
// a reuse within the match angle, and the 2-degree flat-face rule.
constexpr double kFlatAngle = 0.03490658503988659;

// One way of building the sample cube: its triangles in a single face record or spread over
// several, the entity kind the triangles are stored as, and whether it carries colours.
struct CubeCase {
  bool singleFace;
  uint16_t kind;
  bool colours;
};

}  // namespace

// The cube is small enough for exact counts, so each layout is checked against fixed numbers. A
// failing ASSERT leaves the whole test, not just the current case, so later layouts are then not
// run; the trace names the one that stopped it.
TEST_F(CompressedTessRoundTrip, SampleCubesOfEveryLayoutComeBackWithTheirTrianglesNormalsAndAttributes) {
  const CubeCase cases[] = {
      {true, kQmTessTriangle, false},           {false, kQmTessTriangle, false},
      {true, kQmTessTriangle, true},            {false, kQmTessTriangle, true},
      {true, kQmTessTriangleFan, false},        {false, kQmTessTriangleStripe, false},
      {false, kQmTessTriangleOneNormal, false}, {true, kQmTessTriangleTextured, false},
      {false, kQmTessTriangleTextured, true},   {false, kQmTessTriangleFanTextured, false},
      {true, kQmTessTriangleStripeOneNormalTextured, false},
  };
  for (const CubeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << c.singleFace << " kind " << c.kind << " colours " << c.colours);
    QmCstPtr<Qm3DTessData> cube, decoded;
    Qm3DTessData::MakeSampleCube(cube, c.singleFace, c.kind, 0xFFFF, c.colours);
    QmCompressedTessParameters parameters;
    int32_t read = 0;
    ASSERT_EQ(RoundTrip(*cube, parameters, decoded, &read), 1);
    ASSERT_EQ(read, 0);
    EXPECT_EQ(decoded->GetNumberOfFaces(), cube->GetNumberOfFaces());
    // The mask keeps the two low flag bits; bit 0 is the has-faces flag, so a decoded cube that
    // lost its faces fails here.
    EXPECT_EQ(decoded->m_usFlags & 3u, cube->m_usFlags & 3u);
    // Side 100, diagonal 173: the tolerance is the default 0.01.
    const Comparison r = Compare(*cube, *decoded, 0.01, true);
    // Six sides of two triangles make 12, whatever kind the source stored them as.
    EXPECT_EQ(r.decodedTriangles, 12u);
    EXPECT_EQ(r.sourceTriangles, 12u);
    EXPECT_TRUE(r.sameTriangles);
    EXPECT_LE(r.worstDistance, 0.01);
    // This counts distinct source points that were hit, so several decoded points on one corner
    // still count once, and 8 means that no corner of the cube was lost.
    EXPECT_EQ(r.matchedPoints, 8u);
    // The match angle is asked for after the trip because writing and reading change the coder's
    // settings. The kFlatAngle allowance given to the corpus meshes is not granted here.
    EXPECT_LE(r.worstNormalAngle, 2 * GetNormalMatchAngle());
    // Exact equality is intended: texture coordinates get no tolerance, unlike points and normals.
    EXPECT_EQ(r.worstTexture, 0.0);
    EXPECT_TRUE(r.sameColours);
    // A result of 0 badly wound triangles would also come from looking at none. Since only plain
    // triangle records are examined, 12 checked also shows that fans and strips come back as plain
    // triangles.
    uint32_t checked = 0;
    EXPECT_EQ(TrianglesWoundAgainstTheirNormals(*decoded, &checked), 0u);
    EXPECT_EQ(checked, 12u);
    // The totals above cannot see a triangle that moved to another face; the count per face can.
    for (uint32_t f = 0; f < cube->GetNumberOfFaces(); ++f)
      EXPECT_EQ(decoded->GetFaceTessData(f)->GetTriangleCount(), cube->GetFaceTessData(f)->GetTriangleCount());
  }
}

// The triangles of faces that come face after face get their index entries
// while they are decoded, those of coloured faces once all are: the same
// cube with and without colours reads back with the same entries and the
// same records' starts and sizes.
TEST_F(CompressedTessRoundTrip, ColouredAndPlainFacesGetTheSameIndexEntries) {
  for (bool singleFace : {true, false}) {
    SCOPED_TRACE(testing::Message() << "single " << singleFace);
    QmCstPtr<Qm3DTessData> plain, coloured, plainRead, colouredRead;
    Qm3DTessData::MakeSampleCube(plain, singleFace, kQmTessTriangle, 0xFFFF, false);
    Qm3DTessData::MakeSampleCube(coloured, singleFace, kQmTessTriangle, 0xFFFF, true);
    QmCompressedTessParameters parameters;
    // Set to -1 before each trip, so that neither an untouched variable nor the first trip's 0 can
    // pass for a successful second read.
    int32_t read = -1;
    ASSERT_EQ(RoundTrip(*plain, parameters, plainRead, &read), 1);
    ASSERT_EQ(read, 0);
    read = -1;
    ASSERT_EQ(RoundTrip(*coloured, parameters, colouredRead, &read), 1);
    ASSERT_EQ(read, 0);
    const QmTArray<unsigned int>& a = plainRead->m_aTriangulatedIndexes;
    const QmTArray<unsigned int>& b = colouredRead->m_aTriangulatedIndexes;
    // 12 triangles x 3 corners x 2 entries (normal, then point) = 72. Both counts are ASSERTs
    // because the loop below indexes the two arrays together.
    ASSERT_EQ(a.GetCount(), 72u);
    ASSERT_EQ(b.GetCount(), a.GetCount());
    for (uint32_t i = 0; i < a.GetCount(); ++i) EXPECT_EQ(a[i], b[i]) << "entry " << i;
    ASSERT_EQ(plainRead->GetNumberOfFaces(), colouredRead->GetNumberOfFaces());
    for (uint32_t f = 0; f < plainRead->GetNumberOfFaces(); ++f) {
      const QmFaceTessData* x = plainRead->GetFaceTessData(f);
      const QmFaceTessData* y = colouredRead->GetFaceTessData(f);
      EXPECT_EQ(x->m_uiStartTriangulated, y->m_uiStartTriangulated) << "face " << f;
      EXPECT_EQ(x->GetTriangleCount(), y->GetTriangleCount()) << "face " << f;
      // Confirms that the comparison means something: one decoded cube really has no colours and
      // the other really has them, so the two took the different decoding paths.
      EXPECT_EQ(x->m_aucRGBAVertices.GetCount(), 0u);
      EXPECT_NE(y->m_aucRGBAVertices.GetCount(), 0u);
    }
  }
}

TEST_F(CompressedTessRoundTrip, SphereOfAHundredThousandTrianglesKeepsItsTopologyAndPoints) {
  QmCstPtr<Qm3DTessData> sphere, decoded;
  MakeSphere(sphere, 50.0, 224, 224);  // 2 x 224 x 223 = 99,904 triangles
  const uint32_t triangles = sphere->GetNumberOfTriangles();
  ASSERT_GT(triangles, 99000u);
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  std::vector<uint8_t> bytes;
  ASSERT_EQ(RoundTrip(*sphere, parameters, decoded, &read, &bytes), 1);
  ASSERT_EQ(read, 0);
  const Comparison r = Compare(*sphere, *decoded, 0.01, true);
  EXPECT_EQ(r.decodedTriangles, triangles);
  EXPECT_TRUE(r.sameTriangles);
  // The coordinate count is in floats, three to a point, so the division gives the number of
  // source points, and every one of them must be matched.
  EXPECT_EQ(r.matchedPoints, sphere->GetNumberOfCoordinates() / 3);
  EXPECT_LE(r.worstDistance, 0.01);
  EXPECT_LE(r.worstNormalAngle, 2 * GetNormalMatchAngle());
  uint32_t checked = 0;
  EXPECT_EQ(TrianglesWoundAgainstTheirNormals(*decoded, &checked), 0u);
  EXPECT_EQ(checked, triangles);
  // Far below the plain form's 6 UnsignedIntegers and 3 doubles per point.
  EXPECT_LT(bytes.size(), std::size_t{triangles} * 8);
}

// The reader fills its largest arrays without zeroing them first: what
// lies past their counts must still read as zero, as in every array, for
// a mesh whose entries are written as its triangles come, one with
// colours (kept triangles), one without faces and one with recomputed
// normals.
TEST_F(CompressedTessRoundTrip, DecodedArraysReadZeroPastTheirCounts) {
  QmCstPtr<Qm3DTessData> plain, coloured, faceless, recomputed;
  Qm3DTessData::MakeSampleCube(plain, true, kQmTessTriangle, 0xFFFF, false);
  Qm3DTessData::MakeSampleCube(coloured, false, kQmTessTriangle, 0xFFFF, true);
  MakeSphere(faceless, 10.0, 12, 16);
  // Clearing bit 0 drops the has-faces flag but leaves the sphere's single face record in place, a
  // shape the form accepts.
  faceless->m_usFlags = static_cast<uint16_t>(faceless->m_usFlags & ~1u);
  MakeSphere(recomputed, 10.0, 12, 16);
  const struct {
    const char* name;
    // A plain pointer: the mesh is held by the QmCstPtr variables above, which have to outlive
    // this table.
    Qm3DTessData* mesh;
    bool recompute;
  } cases[] = {{"plain cube", plain.Get(), false},
               {"coloured cube", coloured.Get(), false},
               {"sphere without faces", faceless.Get(), false},
               {"sphere with recomputed normals", recomputed.Get(), true}};
  // Generic because it is used on float arrays and on the unsigned index array. It walks the slots
  // from count to capacity through the raw data pointer, as they lie outside the counted elements;
  // an array filled to its capacity has no such slots and passes.
  auto zeroPastCount = [](const auto& array) {
    for (uint32_t i = array.GetCount(); i < array.GetCapacity(); ++i)
      if (array.GetData()[i] != 0) return false;
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QmCompressedTessParameters parameters;
    parameters.m_ucRecalculateNormals = c.recompute ? 1 : 0;
    QmCstPtr<Qm3DTessData> decoded;
    int32_t read = 0;
    ASSERT_EQ(RoundTrip(*c.mesh, parameters, decoded, &read), 1);
    ASSERT_EQ(read, 0);
    // The two pointers are followed below, so a missing array must end the test here.
    ASSERT_NE(decoded->m_pCoordinates, nullptr);
    ASSERT_NE(decoded->m_pNormals, nullptr);
    EXPECT_GT(decoded->m_aTriangulatedIndexes.GetCount(), 0u);
    EXPECT_TRUE(zeroPastCount(decoded->m_pCoordinates->m_aValues)) << "coordinates";
    EXPECT_TRUE(zeroPastCount(decoded->m_pNormals->m_aValues)) << "normals";
    EXPECT_TRUE(zeroPastCount(decoded->m_aTriangulatedIndexes)) << "index entries";
  }
}

TEST_F(CompressedTessRoundTrip, RecalculatedNormalsTravelAsOrientationBitsAndTheCreaseAngle) {
  QmCstPtr<Qm3DTessData> sphere, decoded;
  MakeSphere(sphere, 10.0, 12, 16);
  // The request is made twice, on the mesh and in the parameters. The parameters hold only the
  // address of crease, so that local must stay alive until RoundTrip returns.
  sphere->m_ucMustRecalculateNormals = 1;
  sphere->m_fCreaseAngle = 0.5f;
  double crease = 0.5;
  QmCompressedTessParameters parameters;
  parameters.m_ucRecalculateNormals = 1;
  parameters.m_pdCreaseAngle = &crease;
  int32_t read = 0;
  ASSERT_EQ(RoundTrip(*sphere, parameters, decoded, &read), 1);
  ASSERT_EQ(read, 0);
  EXPECT_EQ(decoded->m_ucMustRecalculateNormals, 1);
  EXPECT_FLOAT_EQ(decoded->m_fCreaseAngle, 0.5f);
  // Normals are left out of the comparison, since the decoded mesh is marked for recalculating
  // them instead of carrying the source's.
  const Comparison r = Compare(*sphere, *decoded, 0.01, false);
  EXPECT_TRUE(r.sameTriangles);
  EXPECT_LE(r.worstDistance, 0.01);
}

TEST_F(CompressedTessRoundTrip, CorpusMeshesComeBackWithTheirTrianglesPointsAndColours) {
  for (const char* file : {"mesh_triangles.prc", "mesh_vertex_colours.prc", "large_mesh.prc"}) {
    SCOPED_TRACE(file);
    const auto meshes = ReadSectionMeshes(std::string(QM_TEST_DATA_DIR) + "/prc/" + file);
    // Without this, a file that yields no meshes would skip the inner loop and pass.
    ASSERT_FALSE(meshes.empty());
    for (const QmCstPtr<Qm3DTessData>& mesh : meshes) {
      QmCompressedTessParameters parameters;
      // The parameter follows the mesh, so meshes with their own normals and meshes that want them
      // recalculated are each written in their own mode.
      parameters.m_ucRecalculateNormals = mesh->m_ucMustRecalculateNormals;
      QmCstPtr<Qm3DTessData> decoded;
      int32_t read = 0;
      ASSERT_EQ(RoundTrip(*mesh, parameters, decoded, &read), 1);
      ASSERT_EQ(read, 0);
      QmTArray<float>& c = mesh->GetCoordinatesForWrite();
      // The box starts inside out, so the first coordinate on each axis replaces both limits; i %
      // 3 picks the axis.
      double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
      for (uint32_t i = 0; i < c.GetCount(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], double{c[i]});
        hi[i % 3] = std::max(hi[i % 3], double{c[i]});
      }
      const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                        (hi[2] - lo[2]) * (hi[2] - lo[2]));
      // The bound is a thousandth of the box diagonal, capped at 0.01: a diagonal of 5 gives about
      // 0.005, while one of 173 would give 0.173 and is cut to 0.01. The division is done in float
      // and then widened.
      const double tolerance = std::min(0.01, double{static_cast<float>(diagonal) / 1000.0f});
      const Comparison r = Compare(*mesh, *decoded, tolerance, mesh->m_ucMustRecalculateNormals == 0);
      EXPECT_GT(r.sourceTriangles, 0u);
      // sourceTriangles leaves degenerate triangles out, so a corpus mesh may contain some and
      // still match.
      EXPECT_EQ(r.decodedTriangles, r.sourceTriangles);
      EXPECT_TRUE(r.sameTriangles);
      EXPECT_LE(r.worstDistance, tolerance);
      EXPECT_TRUE(r.sameColours);
      if (mesh->m_ucMustRecalculateNormals == 0) {
        EXPECT_LE(r.worstNormalAngle, kFlatAngle + 2 * GetNormalMatchAngle());
        uint32_t checked = 0;
        EXPECT_EQ(TrianglesWoundAgainstTheirNormals(*decoded, &checked), 0u);
        EXPECT_EQ(checked, decoded->GetNumberOfTriangles());
      }
    }
  }
}

// Each refusal must show as -1 from the writer. Most of these meshes differ in one respect from a
// mesh that other tests here write successfully, which ties the refusal to that respect.
TEST_F(CompressedTessRoundTrip, TessellationsTheFormCannotHoldAreLeftToThePlainForm) {
  // A face-less tessellation of two face records.
  QmCstPtr<Qm3DTessData> cube;
  Qm3DTessData::MakeSampleCube(cube, false, kQmTessTriangle, 0xFFFF, false);
  cube->m_usFlags = static_cast<uint16_t>(cube->m_usFlags & ~1u);
  QmCompressedTessParameters parameters;
  QmCstPtr<Qm3DTessData> decoded;
  int32_t read = 0;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(RoundTrip(*cube, parameters, decoded, &read, &bytes), -1);
  EXPECT_LE(bytes.size(), 1u) << "nothing written";
  // A point 2^31 tolerances away from the others fails the quantisation
  // whatever the tolerance: no retry helps.
  QmCstPtr<Qm3DTessData> far;
  Qm3DTessData::MakeSampleCube(far, true, kQmTessTriangle, 0xFFFF, false);
  // The cube's side of 100 divided by 1e-8 is 1e10 steps, well above 2^31, which is about 2.1e9.
  double tolerance = 1e-8;
  parameters.m_pdTolerance = &tolerance;
  EXPECT_EQ(RoundTrip(*far, parameters, decoded, &read, &bytes), -1);
  // The address is compared, not the value: after a failed write the block must point at the
  // caller's own variable again.
  EXPECT_EQ(parameters.m_pdTolerance, &tolerance) << "the block is given back as it came";
  // Plain and textured triangles in one face record.
  QmCstPtr<Qm3DTessData> mixed(new Qm3DTessData);
  // Four corners of a unit square, one shared normal and three texture pairs; index entries are
  // offsets into these float arrays, not point numbers.
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f}) mixed->GetCoordinatesForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f}) mixed->GetNormalsForWrite().Append(v);
  for (float v : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f}) mixed->GetTextureCoordinatesForWrite().Append(v);
  // Plain corners take two entries, normal then point: offsets 0, 3, 6 are points 0, 1, 2.
  // Textured corners on the next line take three, normal, texture, point: (0, 2, 9) is normal 0,
  // the second texture pair and point 3.
  for (uint32_t e : {0u, 0u, 0u, 3u, 0u, 6u}) mixed->m_aTriangulatedIndexes.Append(e);
  for (uint32_t e : {0u, 0u, 3u, 0u, 2u, 9u, 0u, 4u, 6u}) mixed->m_aTriangulatedIndexes.Append(e);
  QmFaceTessData* record = mixed->SetNumberOfFaces(1);
  record->m_usUsedEntitiesFlag = kQmTessTriangle | kQmTessTriangleTextured;
  record->m_usNumberOfTextureCoordinateIndexes = 1;
  // One size per kind used in the record: one plain triangle and one textured.
  record->m_aSizesTriangulated.Append(1);
  record->m_aSizesTriangulated.Append(1);
  mixed->m_usFlags |= 1;
  // A fresh block, because the earlier one still points at the 1e-8 tolerance, which could blur
  // the reason for a refusal.
  QmCompressedTessParameters mixedParameters;
  EXPECT_EQ(RoundTrip(*mixed, mixedParameters, decoded, &read), -1);
  // Colours on strips are not carried by the form.
  QmCstPtr<Qm3DTessData> strips;
  // Strips without colours pass in the sample cube test, so the colours are what is refused here.
  Qm3DTessData::MakeSampleCube(strips, false, kQmTessTriangleStripe, 0xFFFF, true);
  QmCompressedTessParameters plain;
  EXPECT_EQ(RoundTrip(*strips, plain, decoded, &read), -1);
}

TEST_F(CompressedTessRoundTrip, FaceLessTessellationGoesThroughCreaseRegions) {
  // One face record without the has-faces flag: the six sides become
  // regions across the cube's 90-degree edges, each coded flat.
  QmCstPtr<Qm3DTessData> cube, decoded;
  Qm3DTessData::MakeSampleCube(cube, true, kQmTessTriangle, 0xFFFF, false);
  cube->m_usFlags = static_cast<uint16_t>(cube->m_usFlags & ~1u);
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  ASSERT_EQ(RoundTrip(*cube, parameters, decoded, &read), 1);
  ASSERT_EQ(read, 0);
  // The crease regions serve the coding only: the result has one face record again, still without
  // the has-faces flag.
  EXPECT_EQ(decoded->GetNumberOfFaces(), 1u);
  EXPECT_EQ(decoded->m_usFlags & 1u, 0u);
  const Comparison r = Compare(*cube, *decoded, 0.01, true);
  EXPECT_TRUE(r.sameTriangles);
  EXPECT_LE(r.worstNormalAngle, 2 * GetNormalMatchAngle());
}

TEST_F(CompressedTessRoundTrip, NonManifoldFansAndRepeatedTrianglesAreDetachedNotLost) {
  // Three triangles on the edge (0, 1), one of them twice, and a
  // degenerate triangle, which is dropped.
  QmCstPtr<Qm3DTessData> fan(new Qm3DTessData), decoded;
  QmTArray<float>& c = fan->GetCoordinatesForWrite();
  for (float v : {0.f, 0.f, 0.f, 10.f, 0.f, 0.f, 5.f, 6.f, 0.f, 5.f, -6.f, 1.f, 5.f, 0.f, 7.f}) c.Append(v);
  QmTArray<float>& n = fan->GetNormalsForWrite();
  for (float v : {0.f, 0.f, 1.f}) n.Append(v);
  // Triangles 0 to 3 all use the edge between points 0 and 1, and triangle 3 repeats triangle 0.
  // The last one names point 2 twice and so has no area.
  const uint32_t triangles[][3] = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {0, 1, 2}, {2, 2, 3}};
  for (const auto& t : triangles)
    for (uint32_t v : t) {
      // Every corner uses the single normal at offset 0; point v starts at float 3 * v, so point 4
      // is entry 12. That shared normal does not fit the tilted triangles, and normals are not
      // compared below.
      fan->m_aTriangulatedIndexes.Append(0);
      fan->m_aTriangulatedIndexes.Append(3 * v);
    }
  QmFaceTessData* face = fan->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  // The record counts all five triangles, the degenerate one included; the comparison then expects
  // 5 - 1 = 4 on both sides, with the repeated triangle kept.
  face->m_aSizesTriangulated.Append(5);
  fan->m_usFlags |= 1;
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  ASSERT_EQ(RoundTrip(*fan, parameters, decoded, &read), 1);
  ASSERT_EQ(read, 0);
  const Comparison r = Compare(*fan, *decoded, 0.01, false);
  EXPECT_EQ(r.sourceTriangles, 4u);
  EXPECT_EQ(r.decodedTriangles, 4u);
  EXPECT_TRUE(r.sameTriangles);
  EXPECT_EQ(r.matchedPoints, 5u);
  EXPECT_LE(r.worstDistance, 0.01);
  // The source's five points are 15 floats. More than that in the result means some points were
  // duplicated, while matchedPoints stays at 5 because it counts distinct source points.
  EXPECT_GT(decoded->GetNumberOfCoordinates(), 15u) << "the detached triangles have points of their own";
}
