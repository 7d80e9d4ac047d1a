// Stored wire tessellations and the PRC wire form: wire starts become wire
// words and back, points in wire order; a damaged PRC stream is refused
// untouched. Conversions also go through the registered services.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "representation/QmRepresentationItemServices.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmWireframeTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"

namespace {

// Copies the array into a vector, which can be compared with a literal list.
template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

// Each float equals its own position in the array. Starts count points, not floats, and may carry
// flags in their high bits.
QmCstPtr<QmStoredWCalcTessData> Wires(uint32_t points, const std::vector<uint32_t>& starts) {
  QmCstPtr<QmStoredWCalcTessData> t(new QmStoredWCalcTessData);
  for (uint32_t i = 0; i < 3 * points; ++i) t->GetCoordinatesForWrite().Append(static_cast<float>(i));
  for (uint32_t s : starts) t->m_aWireIndexes.Append(s);
  return t;
}

TEST(QmStoredWTessData, StartsBecomeWireWords) {
  struct Case {
    const char* name;
    uint32_t points;
    std::vector<uint32_t> starts, words;
  };
  // Sizes are differences of starts: with 10 points and starts 0 and 4 the wires have 4 and 6
  // points. The closed flag 0x10000000 is carried over, and an open wire at the last start gets
  // 0x20000000. A start at 10 leaves no points, so that wire is dropped and the one before it gets
  // no flag.
  const std::vector<Case> cases = {
      {"second closed", 10, {0, 4 | 0x10000000u}, {4, 6 | 0x10000000u}},
      {"two open", 10, {0, 4}, {4, 6 | 0x20000000u}},
      {"one open", 5, {0}, {5 | 0x20000000u}},
      {"empty last wire", 10, {0, 10}, {10}},
      {"no starts", 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmStoredWCalcTessData> t = Wires(c.points, c.starts);
    Qm3DWireTessData* prc = nullptr;
    ASSERT_EQ(t->ToWireTessData(&prc), 0);
    QmCstPtr<Qm3DWireTessData> held(prc);
    // The coordinates are shared by both forms, not copied.
    EXPECT_EQ(prc->m_pCoordinates, t->m_pCoordinates);
    std::vector<uint32_t> words;
    // A word holds the point count in its low 28 bits and is followed by that many indexes. The
    // mask is needed for the step too, since a flag left in would carry it far past the end.
    for (uint32_t at = 0; at < prc->m_aWireIndexes.GetCount();) {
      const uint32_t w = prc->m_aWireIndexes[at];
      words.push_back(w);
      // The indexes are float offsets, so each is a multiple of 3.
      for (uint32_t k = 0; k < (w & 0x0FFFFFFFu); ++k) EXPECT_EQ(prc->m_aWireIndexes[at + 1 + k] % 3, 0u);
      at += 1 + (w & 0x0FFFFFFFu);
    }
    EXPECT_EQ(words, c.words);
  }
}

TEST(QmStoredWTessData, WireWordsBecomeStartsAndBadStreamsAreRefused) {
  QmCstPtr<Qm3DWireTessData> prc(new Qm3DWireTessData);
  for (int i = 0; i < 18; ++i) prc->GetCoordinatesForWrite().Append(static_cast<float>(i));
  // Two wires: three points at offsets 15, 0 and 3, then a closed one of two points at 6 and 9.
  // The point at offset 12 is in no wire.
  for (uint32_t w : {3u, 15u, 0u, 3u, 2u | 0x10000000u, 6u, 9u}) prc->m_aWireIndexes.Append(w);
  QmCstPtr<QmStoredWRawTessData> t(new QmStoredWRawTessData);
  ASSERT_EQ(t->FromWireTessData(*prc), 0);
  EXPECT_EQ(Values(t->m_aWireIndexes), (std::vector<uint32_t>{0, 3 | 0x10000000u}));
  // Points are copied in wire order, so five of the six source points arrive and the point at
  // offset 15 comes first.
  ASSERT_EQ(t->GetNumberOfCoordinates(), 15u);
  EXPECT_EQ(t->GetCoordinates()[0], 15.0f);
  EXPECT_EQ(t->GetCoordinates()[3], 0.0f);
  double box[6];
  EXPECT_EQ(t->ComputeBoundingBox(box, nullptr), 0);
  EXPECT_EQ(box[0], 0.0);
  // The largest z is the last float of the point at 15, which is 17.
  EXPECT_EQ(box[5], 17.0);

  // The first stream promises 4 indexes and holds 3. In the second, index 16 would need floats 16
  // to 18, and the last is 17.
  for (const std::vector<uint32_t>& bad : {std::vector<uint32_t>{4, 0, 3, 6}, std::vector<uint32_t>{2, 0, 16}}) {
    QmCstPtr<Qm3DWireTessData> damaged(new Qm3DWireTessData);
    for (int i = 0; i < 18; ++i) damaged->GetCoordinatesForWrite().Append(1.0f);
    for (uint32_t w : bad) damaged->m_aWireIndexes.Append(w);
    QmCstPtr<QmStoredWRawTessData> refused(new QmStoredWRawTessData);
    EXPECT_EQ(refused->FromWireTessData(*damaged), -1);
    EXPECT_EQ(refused->GetNumberOfCoordinates(), 0u);
    EXPECT_EQ(damaged->GetNumberOfCoordinates(), 18u);
  }
}

TEST(QmStoredWTessData, TheRegisteredConversionsKeepTheWires) {
  QmRepresentationItemServices& s = RepresentationItemServices();
  // The services are function pointers and must have been registered before they can be called.
  ASSERT_NE(s.createBaseTessData, nullptr);
  ASSERT_NE(s.makeStoredTessData, nullptr);
  QmCstPtr<QmStoredWCalcTessData> t = Wires(6, {0, 2 | 0x10000000u});
  QmBaseTessData* computed = nullptr;
  ASSERT_EQ(s.createBaseTessData(*t, QmGraphicParameters(), computed), 0u);
  QmCstPtr<QmBaseTessData> held(computed);
  ASSERT_TRUE(computed->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DWireTessData>()));
  QmAnyTessData* back = nullptr;
  ASSERT_EQ(s.makeStoredTessData(qm::ident::TypeOf<qm::ident::QmStoredWCalcTessData>(), *computed, back), 0u);
  QmCstPtr<QmAnyTessData> heldBack(back);
  auto* wires = dynamic_cast<QmStoredWCalcTessData*>(back);
  ASSERT_NE(wires, nullptr);
  // After the way there and back the starts are equal, including the closed flag on the second
  // wire.
  EXPECT_EQ(Values(wires->m_aWireIndexes), Values(t->m_aWireIndexes));
  EXPECT_EQ(wires->GetNumberOfCoordinates(), 18u);
  // A surface type for a wire tessellation is refused.
  QmAnyTessData* wrong = nullptr;
  // The computed data is a wire form and cannot fill a surface type; the status is 22 and the
  // output pointer stays null.
  EXPECT_EQ(s.makeStoredTessData(qm::ident::TypeOf<qm::ident::QmStoredSRawTessData>(), *computed, wrong), 22u);
  EXPECT_EQ(wrong, nullptr);
}

// A computed wireframe's points go after the tessellation's own and its
// wire starts are counted on from them; a wireframe without starts makes
// one more wire when there were points before.
TEST(QmStoredWTessData, AWireframeIsAppendedAfterThePointsHeld) {
  struct Case {
    uint32_t held;
    std::vector<unsigned int> wireframeStarts;
    std::vector<unsigned int> starts;
  };
  // With 4 points held, the wireframe starts 0 and 3 become 4 and 7 behind the existing start 0.
  // With none held they stay as they are, and no start is added for a wireframe without any.
  const Case cases[] = {{0, {}, {}}, {4, {}, {0, 4}}, {4, {0, 3}, {0, 4, 7}}, {0, {0, 2}, {0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    QmCstPtr<QmStoredWCalcTessData> t(new QmStoredWCalcTessData);
    // Held points are all -1, a value no pool point has, so the checks below can tell the two
    // apart.
    for (uint32_t i = 0; i < 3 * c.held; ++i) t->GetCoordinatesForWrite().Append(-1.0f);
    if (c.held != 0) t->m_aWireIndexes.Append(0);
    QmWireframeTessData wireframe;
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    for (int i = 0; i < 5; ++i) pool->AddPoint(static_cast<float>(i), 1.0f, 2.0f);
    wireframe.SetPoolOfPoints(pool.Get());
    for (unsigned int start : c.wireframeStarts) wireframe.m_aWireIndexes.Append(start);
    ASSERT_EQ(t->AppendWireframe(wireframe), 0);
    const QmTArray<float>& points = t->GetCoordinatesForWrite();
    ASSERT_EQ(points.GetCount(), 3 * (c.held + 5));
    // The first appended point follows directly on the held ones. The last, number 4 of the pool,
    // is (4, 1, 2).
    EXPECT_EQ(points[3 * c.held], 0.0f);
    EXPECT_EQ(points[3 * (c.held + 4)], 4.0f);
    EXPECT_EQ(points[3 * (c.held + 4) + 2], 2.0f);
    EXPECT_EQ(std::vector<unsigned int>(t->m_aWireIndexes.GetData(),
                                        t->m_aWireIndexes.GetData() + t->m_aWireIndexes.GetCount()),
              c.starts);
  }
  // Without a point pool nothing is taken; a start past the points is refused.
  QmCstPtr<QmStoredWCalcTessData> t(new QmStoredWCalcTessData);
  QmWireframeTessData empty;
  EXPECT_EQ(t->AppendWireframe(empty), -1);
  QmWireframeTessData bad;
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  pool->AddPoint(0.0f, 0.0f, 0.0f);
  bad.SetPoolOfPoints(pool.Get());
  // The pool has a single point, so a start at 2 lies outside it.
  bad.m_aWireIndexes.Append(2);
  EXPECT_EQ(t->AppendWireframe(bad), 200);
  // Checked after both refusals: neither left any coordinates behind.
  EXPECT_EQ(t->GetNumberOfCoordinates(), 0u);
}

}  // namespace
