// Stored solid tessellations to and from PRC 3D tessellations: the sample
// cube in every layout survives the round trip, the keep and consume modes
// share or move the arrays, and triangles only splits fans and strips into
// the same triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// Turns an array into a comparable, printable vector; the anonymous namespace keeps it local to
// these tests.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// A null handle counts as an empty array, so a tessellation without texture coordinates can be
// compared without a separate check.
std::vector<float> Floats(const QmSharedFloatArray* h) {
  return h == nullptr ? std::vector<float>{} : Values(h->m_aValues);
}

// The flag chooses between one face with all twelve triangles and six faces with two each; the
// kind is the used-entities bit that selects the layout.
QmCstPtr<Qm3DTessData> Cube(bool single, uint16_t kind) {
  QmCstPtr<Qm3DTessData> t;
  Qm3DTessData::MakeSampleCube(t, single, kind, 7, true);
  return t;
}

// FromBaseTessData empties its source, so the expected values must be copied with this before the
// conversion. The returned holder owns the clone.
QmCstPtr<Qm3DTessData> CopyOf(const Qm3DTessData& t) {
  QmCstPtr<Qm3DTessData> copy(static_cast<Qm3DTessData*>(t.Clone()));
  return copy;
}

// The first argument decides whether ToBaseTessData leaves the stored form intact or moves its
// arrays out, the second whether fans and strips are split.
QmTessellationRequest Request(bool keep, bool trianglesOnly) {
  QmTessellationRequest r;
  r.m_ucKeepStoredForm = keep ? 1 : 0;
  r.m_ucFirstFlag = trianglesOnly ? 1 : 0;
  return r;
}

void ExpectSameFaces(const Qm3DTessData& a, const Qm3DTessData& b) {
  // The counts must agree before the loop, which indexes both tessellations by the same face
  // number. A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_EQ(a.GetNumberOfFaces(), b.GetNumberOfFaces());
  for (uint32_t f = 0; f < a.GetNumberOfFaces(); ++f) {
    SCOPED_TRACE(f);
    const QmFaceTessData& x = *a.GetFaceTessData(f);
    const QmFaceTessData& y = *b.GetFaceTessData(f);
    EXPECT_EQ(x.m_usUsedEntitiesFlag, y.m_usUsedEntitiesFlag);
    EXPECT_EQ(x.m_uiStartTriangulated, y.m_uiStartTriangulated);
    EXPECT_EQ(x.m_uiStartWire, y.m_uiStartWire);
    EXPECT_EQ(Values(x.m_aSizesTriangulated), Values(y.m_aSizesTriangulated));
    EXPECT_EQ(Values(x.m_aSizesWire), Values(y.m_aSizesWire));
    EXPECT_EQ(Values(x.m_aStyles), Values(y.m_aStyles));
    EXPECT_EQ(Values(x.m_aucRGBAVertices), Values(y.m_aucRGBAVertices));
    EXPECT_EQ(x.m_usNumberOfTextureCoordinateIndexes, y.m_usNumberOfTextureCoordinateIndexes);
    EXPECT_EQ(x.m_usBehaviour, y.m_usBehaviour);
  }
}

// The triangles of a face as (normal, point) triples, each rotated so that
// its smallest point comes first (orientation kept), sorted.
using Corner = std::array<uint32_t, 2>;
using Triangle = std::array<Corner, 3>;
std::vector<Triangle> TrianglesOf(const Qm3DTessData& t, uint32_t face) {
  QmTArray<unsigned int> points, normals;
  // EXPECT is used because ASSERT cannot return from a function that has a return value.
  EXPECT_EQ(t.CollectFaceTriangles(face, points, normals, nullptr), 0u);
  std::vector<Triangle> out;
  for (uint32_t i = 0; i + 2 < points.GetCount(); i += 3) {
    Triangle tri;
    // The point comes first in each pair, so comparisons go by point and use the normal only to
    // break ties.
    for (int k = 0; k < 3; ++k) tri[k] = {points[i + k], normals[i + k]};
    // Rotation removes the choice of starting corner but keeps the winding: points 6, 0, 3 become
    // 0, 3, 6, whereas the flipped 0, 6, 3 stays different. Sorting afterwards makes the order of
    // the triangles irrelevant too.
    std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
    out.push_back(tri);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Each value is a single bit of the used-entities flags, so a cube uses one layout at a time.
const uint16_t kKinds[] = {0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x200, 0x400, 0x800, 0x2000, 0x4000, 0x8000};

TEST(QmStoredTessConversion, EveryLayoutSurvivesTheRoundTrip) {
  for (uint16_t kind : kKinds) {
    for (bool single : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << kind << (single ? " one face" : " six faces"));
      QmCstPtr<Qm3DTessData> source = Cube(single, kind);
      // Must precede FromBaseTessData, which takes the source's buffers and leaves nothing to
      // compare with.
      QmCstPtr<Qm3DTessData> reference = CopyOf(*source);
      QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
      ASSERT_EQ(stored->FromBaseTessData(*source), 0);
      // The PRC tessellation gave its buffers away.
      EXPECT_EQ(source->GetNumberOfCoordinates(), 0u);
      EXPECT_EQ(source->m_aTriangulatedIndexes.GetCount(), 0u);
      EXPECT_EQ(stored->GetNumberOfFaces(), single ? 1u : 6u);
      // The count does not depend on the layout or on how the cube is divided: six sides of two
      // triangles.
      EXPECT_EQ(stored->GetNumberOfTriangles(), 12u);
      EXPECT_EQ(stored->GetState() & 0x0030u, 0x0020u);  // the cube has wires
      EXPECT_EQ(stored->GetState() & 0x0300u, 0x0200u);  // every face coloured

      Qm3DTessData* back = nullptr;
      // The keep mode is needed here, since the stored form is checked again at the end of the
      // loop.
      ASSERT_EQ(stored->ToBaseTessData(Request(true, false), &back), 0);
      QmCstPtr<Qm3DTessData> held(back);
      // The floats are compared exactly: a round trip passes arrays on and must not recompute or
      // reorder them. The start offsets checked per face depend on the index order staying the
      // same as well.
      EXPECT_EQ(Floats(back->m_pCoordinates), Floats(reference->m_pCoordinates));
      EXPECT_EQ(Floats(back->m_pNormals), Floats(reference->m_pNormals));
      EXPECT_EQ(Floats(back->m_pTextureCoordinates), Floats(reference->m_pTextureCoordinates));
      EXPECT_EQ(Values(back->m_aTriangulatedIndexes), Values(reference->m_aTriangulatedIndexes));
      EXPECT_EQ(Values(back->m_aWireIndexes), Values(reference->m_aWireIndexes));
      ExpectSameFaces(*back, *reference);
      EXPECT_EQ(back->m_usFlags & 0x04u, reference->m_usFlags & 0x04u);
      // Bit 0x01 is required for the six-face cube; with one face its value is left open.
      if (!single) { EXPECT_EQ(back->m_usFlags & 0x01u, 1u); }
      // Keeping the source: the stored form is intact.
      EXPECT_EQ(stored->GetNumberOfFaces(), single ? 1u : 6u);
      EXPECT_EQ(stored->GetNumberOfTriangulatedIndexes(), reference->m_aTriangulatedIndexes.GetCount());
    }
  }
}

TEST(QmStoredTessConversion, KeepingSharesFloatsAndCopiesIndexesConsumingMovesThem) {
  QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
  QmCstPtr<Qm3DTessData> cube = Cube(false, 0x2);
  stored->FromBaseTessData(*cube);
  const uint32_t coordinates = stored->GetNumberOfCoordinates();

  Qm3DTessData* kept = nullptr;
  stored->ToBaseTessData(Request(true, false), &kept);
  QmCstPtr<Qm3DTessData> holdKept(kept);
  // Bit 0x100 marks a result that was made while keeping the stored form; the consumed one below
  // must not have it.
  EXPECT_EQ(kept->m_usFlags & 0x100u, 0x100u);
  // Both objects refer to the same float array, so a write through one is seen in the other.
  // Whoever edits coordinates of a kept result changes the stored tessellation too.
  kept->GetCoordinatesForWrite()[0] = 1234.0f;
  EXPECT_EQ(stored->GetCoordinates()[0], 1234.0f);
  // Index arrays are separate copies in this mode, so this write must not reach the stored form.
  kept->m_aWireIndexes[0] = 99;
  EXPECT_NE(stored->GetWireIndexes()[0], 99u);

  Qm3DTessData* consumed = nullptr;
  // Has to come after the checks on the kept result, because it strips the stored form of its
  // faces and indexes. The coordinates remain countable there afterwards.
  stored->ToBaseTessData(Request(false, false), &consumed);
  QmCstPtr<Qm3DTessData> holdConsumed(consumed);
  EXPECT_EQ(consumed->m_usFlags & 0x100u, 0u);
  EXPECT_EQ(stored->GetNumberOfFaces(), 0u);
  EXPECT_EQ(stored->GetNumberOfWireIndexes(), 0u);
  EXPECT_EQ(stored->GetNumberOfTriangulatedIndexes(), 0u);
  EXPECT_EQ(stored->GetNumberOfCoordinates(), coordinates);
  EXPECT_EQ(consumed->GetNumberOfFaces(), 6u);
  EXPECT_EQ(consumed->GetNumberOfTriangles(), 12u);

  // CreateBaseTessData always makes a new object.
  Qm3DTessData* created = kept;
  ASSERT_EQ(stored->CreateBaseTessData(Request(true, false), &created), 0);
  QmCstPtr<Qm3DTessData> holdCreated(created);
  EXPECT_NE(created, kept);
}

TEST(QmStoredTessConversion, TrianglesOnlyGivesTheSameTrianglesAsSeparateOnes) {
  for (uint16_t kind : kKinds) {
    // The mask covers the last six kinds, 0x200 to 0x8000, so the loop body runs for 0x2 to 0x80.
    if ((kind & 0xEE00) != 0) continue;  // textured triangles are compared without texture entries below
    SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << kind);
    QmCstPtr<Qm3DTessData> source = Cube(false, kind);
    QmCstPtr<Qm3DTessData> reference = CopyOf(*source);
    QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
    stored->FromBaseTessData(*source);
    Qm3DTessData* split = nullptr;
    ASSERT_EQ(stored->ToBaseTessData(Request(true, true), &split), 0);
    QmCstPtr<Qm3DTessData> held(split);
    for (uint32_t f = 0; f < 6; ++f) {
      const QmFaceTessData& face = *split->GetFaceTessData(f);
      // Only bits 0x2 and 0x20 may remain, so a fan or strip bit left behind in any face fails
      // here.
      EXPECT_EQ(face.m_usUsedEntitiesFlag & ~0x22u, 0u);
      EXPECT_EQ(face.GetTriangleCount(), 2u);
      // Splitting may change the order of triangles and their starting corners, which is why both
      // sides go through TrianglesOf instead of comparing raw indexes.
      EXPECT_EQ(TrianglesOf(*split, f), TrianglesOf(*reference, f));
      // The colour block follows the triangles' vertices.
      EXPECT_EQ(face.m_aucRGBAVertices.GetCount(), 1u + 4u * 6u);
    }
  }
}

TEST(QmStoredTessConversion, AFanOfFiveBecomesThreeTriangles) {
  QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
  QmTArray<float>& c = stored->GetCoordinatesForWrite();
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 0.f, -1.f, 0.f, 0.f}) c.Append(v);
  for (float v : {0.f, 0.f, 1.f}) stored->GetNormalsForWrite().Append(v);
  QmStoredFaceTessData& face = *stored->SetNumberOfFaces(1);
  face.m_usUsedEntities = 0x4;
  // For fans the sizes hold the number of fans first and then the points of each one: one fan of
  // five points.
  face.m_aTriangulatedSizes.Append(1);
  face.m_aTriangulatedSizes.Append(5);
  for (uint32_t p = 0; p < 5; ++p) {
    // Normal and point alternate; all five corners share normal 0, and the points lie three floats
    // apart, from 0 to 12.
    stored->GetTriangulatedIndicesForWrite().Append(0);
    stored->GetTriangulatedIndicesForWrite().Append(3 * p);
  }
  Qm3DTessData* split = nullptr;
  stored->ToBaseTessData(Request(false, true), &split);
  QmCstPtr<Qm3DTessData> held(split);
  const QmFaceTessData& prc = *split->GetFaceTessData(0);
  EXPECT_EQ(prc.m_usUsedEntitiesFlag, 0x2u);
  // The fan sizes 1 and 5 are replaced by a single triangle count, 5 - 2 = 3. Each triangle
  // repeats the centre: (0, 3, 6), (0, 6, 9) and (0, 9, 12), with normal 0 written before each
  // point.
  EXPECT_EQ(Values(prc.m_aSizesTriangulated), (std::vector<uint32_t>{3}));
  EXPECT_EQ(Values(split->m_aTriangulatedIndexes),
            (std::vector<uint32_t>{0, 0, 0, 3, 0, 6, 0, 0, 0, 6, 0, 9, 0, 0, 0, 9, 0, 12}));

  // A record that claims more entries than the index array holds is refused
  // when its triangles must be read.
  QmCstPtr<QmStoredSCalcTessData> bad(new QmStoredSCalcTessData);
  bad->GetTriangulatedIndicesForWrite().Append(0);
  QmStoredFaceTessData& claim = *bad->SetNumberOfFaces(1);
  claim.m_usUsedEntities = 0x2;
  // Four triangles need 4 * 3 * 2 = 24 entries, while the array holds one.
  claim.m_aTriangulatedSizes.Append(4);
  Qm3DTessData* refused = nullptr;
  EXPECT_EQ(bad->CreateBaseTessData(Request(true, true), &refused), -1);
  // Takes over whatever the failed call may have left in the pointer, so nothing leaks.
  QmCstPtr<Qm3DTessData> heldRefused(refused);
  // The refusal leaves the stored face in place.
  EXPECT_EQ(bad->GetNumberOfFaces(), 1u);
}

TEST(QmStoredTessConversion, StateAndCompressedBitsFollowThePrcTessellation) {
  for (bool wires : {false, true}) {
    for (bool compressed : {false, true}) {
      QmCstPtr<Qm3DTessData> cube = Cube(false, 0x2);
      // Only the index array is emptied and the face records are not touched, so the wire state
      // must follow the array: 0x10 without wires, 0x20 with them.
      if (!wires) cube->m_aWireIndexes.SetCapacity(0);
      cube->m_usFlags = static_cast<uint16_t>(compressed ? cube->m_usFlags | 0x80 : cube->m_usFlags & ~0x80);
      cube->m_ucMustRecalculateNormals = 1;
      cube->m_fCreaseAngle = 30.0f;
      QmCstPtr<QmStoredSCalcTessData> stored(new QmStoredSCalcTessData);
      // Starts from the opposite value, so the check below passes only if the conversion
      // overwrites it.
      stored->SetCompressed(!compressed);
      stored->FromBaseTessData(*cube);
      EXPECT_EQ(stored->GetState() & 0x30u, wires ? 0x20u : 0x10u);
      EXPECT_EQ(stored->IsCompressed(), compressed);
      EXPECT_TRUE(stored->MustRecalculateNormals());
      EXPECT_EQ(stored->GetCreaseAngle(), 30.0);
      Qm3DTessData* back = nullptr;
      stored->ToBaseTessData(Request(true, false), &back);
      QmCstPtr<Qm3DTessData> held(back);
      EXPECT_EQ((back->m_usFlags & 0x80u) != 0, compressed);
      EXPECT_EQ(back->m_ucMustRecalculateNormals, 1u);
    }
  }
}

TEST(QmStoredTessConversion, ARawTessellationTakesOneFaceAndRefusesSeveral) {
  QmCstPtr<QmStoredSRawTessData> raw(new QmStoredSRawTessData);
  QmCstPtr<Qm3DTessData> six = Cube(false, 0x4);
  // The refusal has to come before any buffer is moved. The 24 floats still in the source are the
  // cube's eight corners.
  EXPECT_EQ(raw->FromBaseTessData(*six), -1);
  EXPECT_EQ(six->GetNumberOfCoordinates(), 24u);  // nothing was taken
  QmCstPtr<Qm3DTessData> one = Cube(true, 0x4);
  QmCstPtr<Qm3DTessData> reference = CopyOf(*one);
  ASSERT_EQ(raw->FromBaseTessData(*one), 0);
  EXPECT_EQ(raw->GetNumberOfTriangles(), 12u);
  Qm3DTessData* back = nullptr;
  raw->ToBaseTessData(Request(true, false), &back);
  QmCstPtr<Qm3DTessData> held(back);
  ExpectSameFaces(*back, *reference);
}

TEST(QmStoredTessConversion, CloneSharesNothing) {
  QmCstPtr<QmSCalcTessData> stored(new QmSCalcTessData);
  QmCstPtr<Qm3DTessData> cube = Cube(false, 0x8);
  stored->FromBaseTessData(*cube);
  // A value set by hand, to show that the clone carries the parameters of the derived class along
  // with the arrays.
  stored->m_oParameters.m_dAngle = 12.0;
  QmStoredTessData* made = nullptr;
  ASSERT_EQ(stored->CloneInto(&made), 0);
  // The holder owns the clone through the base pointer; the cast pointer below is a plain view of
  // the same object and must not be released.
  QmCstPtr<QmStoredTessData> held(made);
  auto* clone = dynamic_cast<QmSCalcTessData*>(made);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->m_oParameters.m_dAngle, 12.0);
  // Different handles with equal contents mean a deep copy, unlike the keep mode of
  // ToBaseTessData, which shares the float arrays.
  EXPECT_NE(clone->m_pCoordinates, stored->m_pCoordinates);
  EXPECT_EQ(Floats(clone->m_pCoordinates), Floats(stored->m_pCoordinates));
  EXPECT_EQ(clone->GetNumberOfFaces(), 6u);
  EXPECT_EQ(clone->GetNumberOfTriangles(), 12u);
  // The index arrays are tested by writing: a change in the clone must not appear in the source.
  clone->GetTriangulatedIndicesForWrite()[0] = 77;
  EXPECT_NE(stored->GetTriangulatedIndexes()[0], 77u);
}

}  // namespace
