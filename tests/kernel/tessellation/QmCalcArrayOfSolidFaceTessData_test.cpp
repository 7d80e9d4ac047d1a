// The stored form of a B-rep tessellation built from its per-face
// tessellations: only the used points are kept (renumbered when needed),
// the pool's normals are taken over, one face record per entry.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// Builds small per-face tessellations over a shared pool, converts them to the stored form and
// checks points, triangles, wires and face records. Source makes the input; SetFromArrayOfTessData
// converts it, and CreateBaseTessData then derives the PRC form from the result. Point indexes are
// float offsets, three times the point number, before and after the conversion. Values turns a
// counted array into a vector so that whole arrays compare in one step.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// A pool of five points (x = point number) with five normals.
QmCstPtr<QmArrayOfTessData> Source(const std::vector<std::vector<uint32_t>>& faceTriangles, bool withNull) {
  QmCstPtr<QmArrayOfTessData> array(new QmArrayOfTessData);
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  for (int i = 0; i < 5; ++i) {
    // x repeats the point number, so the x values left in the stored form tell which pool points
    // were kept.
    pool->AddPoint(static_cast<float>(i), 0.0f, static_cast<float>(i % 2));
    for (float v : {0.f, 1.f, static_cast<float>(i)}) pool->m_oNormalizedCoordinates.Append(v);
  }
  array->SetPoolOfPoints(pool.Get());
  for (std::size_t f = 0; f < faceTriangles.size(); ++f) {
    // The null goes in ahead of the second face without replacing it: two faces give the three
    // entries face, null, face.
    if (withNull && f == 1) array->Add(nullptr);
    QmCstPtr<QmSolidFaceTessData> face(new QmSolidFaceTessData);
    const std::vector<uint32_t>& p = faceTriangles[f];
    // Only whole triples become triangles. Each corner pairs one offset with itself, so normal and
    // point start out with the same index.
    for (std::size_t t = 0; t + 2 < p.size(); t += 3)
      face->m_aTriangles.Append(QmFaceTriangle{{{p[t], p[t]}, {p[t + 1], p[t + 1]}, {p[t + 2], p[t + 2]}}});
    // One loop of one stripe around the triangle.
    QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
    QmCstPtr<QmStripe> stripe(new QmStripe);
    // The first point is repeated to close the loop, which makes four indexes. These reads need at
    // least three offsets per face.
    for (uint32_t v : {p[0], p[1], p[2], p[0]}) stripe->m_aIndexes.Append(static_cast<int>(v));
    // A value of 40 and up cannot be mistaken for a point offset here, and it returns as the edge
    // identifier of the stored wire.
    stripe->m_iNext = 40 + static_cast<int>(f);
    AddToCountedPtrArray(loop->m_aStripes, stripe.Get());
    AddToCountedPtrArray(face->m_aLoops, loop.Get());
    face->m_usStyle = static_cast<uint16_t>(f + 1);
    array->Add(face.Get());
  }
  return array;
}

TEST(QmCalcArrayOfSolidFaceTessData, UsedPointsAreKeptInPoolOrder) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint32_t>> faces;
    std::vector<float> xs;          // x of the stored points
    std::vector<uint32_t> points;   // stored point indexes of face 0's triangle
  };
  const std::vector<Case> cases = {
      {"gaps between used points", {{0, 6, 12}}, {0, 2, 4}, {0, 3, 6}},
      {"leading points used", {{0, 3, 6}}, {0, 1, 2}, {0, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmArrayOfTessData> source = Source(c.faces, false);
    QmCstPtr<QmCalcArrayOfSolidFaceTessData> t(new QmCalcArrayOfSolidFaceTessData);
    ASSERT_EQ(t->SetFromArrayOfTessData(*source), 0);
    std::vector<float> xs;
    // The count is in floats, so steps of three visit the x of each stored point.
    for (uint32_t i = 0; i < t->GetNumberOfCoordinates(); i += 3) xs.push_back(t->GetCoordinates()[i]);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(t->GetNumberOfNormals(), 15u);  // the pool's normals, whole
    const uint32_t* ix = t->GetTriangulatedIndexes();
    // The point indexes sit at the odd places of the index pairs. For {0, 6, 12} the points 0, 2
    // and 4 move to places 0, 1 and 2, so the offsets become 0, 3 and 6.
    EXPECT_EQ((std::vector<uint32_t>{ix[1], ix[3], ix[5]}), c.points);
    const QmStoredFaceTessData& face = *t->GetFace(0);
    EXPECT_EQ(face.m_usUsedEntities, 0x2u);
    // The low part, 4, is the number of indexes in the closed loop; the 0x8000 bit is set on top
    // of it.
    EXPECT_EQ(Values(face.m_aWireSizes), (std::vector<uint16_t>{0x8004}));
    EXPECT_EQ(Values(face.m_aWireEdgeIdentifiers), (std::vector<int32_t>{40}));
    // Wires must be renumbered along with the triangles: the loop's second index, 6 in the first
    // case, is stored as 3.
    EXPECT_EQ(t->m_pWireIndexes->m_aValues[1], c.points[1]);
    EXPECT_FALSE(t->m_oBoundingSphere.IsEmpty());
  }
}

TEST(QmCalcArrayOfSolidFaceTessData, NullEntriesGiveEmptyFacesAndThePrcFormIsCalculated) {
  QmCstPtr<QmArrayOfTessData> source = Source({{0, 3, 6}, {3, 9, 6}}, true);
  QmCstPtr<QmCalcArrayOfSolidFaceTessData> t(new QmCalcArrayOfSolidFaceTessData);
  ASSERT_EQ(t->SetFromArrayOfTessData(*source), 0);
  ASSERT_EQ(t->GetNumberOfFaces(), 3u);
  EXPECT_EQ(t->GetFace(1)->m_usUsedEntities, 0u);
  // Entry 2 is the second real face, whose style is 2. The null keeps its own record, so entry
  // numbers still match the source array.
  EXPECT_EQ(t->GetFace(2)->m_aStyles[0], 2u);
  EXPECT_EQ(t->GetNumberOfTriangles(), 2u);
  QmTessellationRequest request;
  request.m_ucKeepStoredForm = 1;
  request.m_ucFirstFlag = 0;
  Qm3DTessData* prc = nullptr;
  ASSERT_EQ(t->CreateBaseTessData(request, &prc), 0);
  // CreateBaseTessData hands out a raw pointer; the counted pointer takes it at once so that the
  // object is released when the test ends.
  QmCstPtr<Qm3DTessData> held(prc);
  EXPECT_EQ(prc->m_usFlags & 0x2u, 0x2u);
  EXPECT_EQ(prc->GetNumberOfTriangles(), 2u);

  // A plain pool, or one without points, is refused and nothing changes.
  QmCstPtr<QmArrayOfTessData> plain(new QmArrayOfTessData);
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(0, 0, 0);
  plain->SetPoolOfPoints(pool.Get());
  QmCstPtr<QmCalcArrayOfSolidFaceTessData> refused(new QmCalcArrayOfSolidFaceTessData);
  EXPECT_EQ(refused->SetFromArrayOfTessData(*plain), -1);
  QmCstPtr<QmArrayOfTessData> empty(new QmArrayOfTessData);
  QmCstPtr<QmNormalizedPoolOfPoints> none(new QmNormalizedPoolOfPoints);
  empty->SetPoolOfPoints(none.Get());
  EXPECT_EQ(refused->SetFromArrayOfTessData(*empty), -1);
  // The same object took both refusals, so these zeros cover the two of them.
  EXPECT_EQ(refused->GetNumberOfCoordinates(), 0u);
  EXPECT_EQ(refused->GetNumberOfFaces(), 0u);
}

}  // namespace
