// The wire tessellation: colour counts, the expansion into polylines, the
// check after reading and the filling from a computed wire tessellation.
#include "tessellation/Qm3DWireTessData.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmWireframeTessData.h"

namespace {

// Checks Qm3DWireTessData with small hand-made index streams. A wire in the stream is a header,
// the number of points combined with the flags C and J, followed by that many float offsets. The
// tests go from the stream to colour counts and polylines, then to the check after reading, which
// drops damaged data, and last to the building of a stream from the polyline starts of a
// QmWireframeTessData.
constexpr uint32_t C = kQmWireClosed;
constexpr uint32_t J = kQmWireJoined;

template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

QmCstPtr<Qm3DWireTessData> Wire(uint32_t points, const std::vector<uint32_t>& stream,
                                 const std::vector<uint8_t>& colours = {}) {
  QmCstPtr<Qm3DWireTessData> w(new Qm3DWireTessData);
  QmTArray<float>& c = w->GetCoordinatesForWrite();
  // Each coordinate equals its own index, so point p reads 3p, 3p + 1, 3p + 2 and a copied value
  // tells where it came from.
  for (uint32_t i = 0; i < 3 * points; ++i) c.Append(static_cast<float>(i));
  for (uint32_t v : stream) w->m_aWireIndexes.Append(v);
  for (uint8_t v : colours) w->m_aColors.Append(v);
  return w;
}

TEST(Qm3DWireTessData, ColourCountsAndPolylines) {
  struct Case {
    const char* name;
    uint32_t points;
    std::vector<uint32_t> stream;
    // A closed wire repeats its first point: three points need 4 vertex colours and 3 segment
    // colours. A joined wire counts the point it continues from again: 2 + (3 + 1) = 6 vertices
    // and 1 + 3 = 4 segments.
    uint32_t perVertex, perSegment;
    std::vector<uint32_t> pointOrder;  // point numbers of the polylines
    std::vector<unsigned int> lengths;
  };
  // A joined wire lengthens the polyline before it, except after a closed one, where it starts a
  // new polyline: lengths 4 and 2. A zero header ends the colour count, while the polylines go on
  // past it with an empty entry.
  const Case cases[] = {
      {"empty stream", 4, {}, 4, 4, {0, 1, 2, 3}, {4}},
      {"empty stream, no points", 0, {}, 0, 0, {}, {0}},
      {"closed triangle", 3, {3 | C, 0, 3, 6}, 4, 3, {0, 1, 2, 0}, {4}},
      {"joined second wire", 5, {2, 0, 3, 3 | J, 6, 9, 12}, 6, 4, {0, 1, 2, 3, 4}, {5}},
      {"closed then joined", 5, {3 | C, 0, 3, 6, 2 | J, 9, 12}, 4 + 3, 3 + 2, {0, 1, 2, 0, 3, 4}, {4, 2}},
      {"two open wires", 4, {2, 0, 3, 2, 6, 9}, 4, 2, {0, 1, 2, 3}, {2, 2}},
      {"a zero header ends the count", 4, {2, 0, 3, 0, 2, 6, 9}, 2, 1, {0, 1, 2, 3}, {2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DWireTessData> w = Wire(c.points, c.stream);
    EXPECT_EQ(w->GetColorCount(false), c.perVertex);
    EXPECT_EQ(w->GetColorCount(true), c.perSegment);
    QmTArray<float> xyz;
    QmTArray<unsigned int> lengths;
    // A leftover value that must be gone afterwards, so GetPolylines has to clear its output
    // first.
    xyz.Append(99.0f);
    w->GetPolylines(xyz, lengths);
    std::vector<float> expected;
    for (uint32_t p : c.pointOrder)
      for (uint32_t k = 0; k < 3; ++k) expected.push_back(static_cast<float>(3 * p + k));
    EXPECT_EQ(Values(xyz), expected);
    EXPECT_EQ(Values(lengths), c.lengths);
  }
}

TEST(Qm3DWireTessData, CheckAfterReadDropsDamagedStreamsAndColours) {
  struct Case {
    const char* name;
    std::vector<uint32_t> stream;
    std::vector<uint8_t> colours;
    bool keepsStream, keepsColours;
  };
  const std::vector<uint8_t> rgba2 = {1, 1, 2, 3, 4, 5, 6, 7, 8};  // RGBA per vertex, 2 vertices
  // Four points make 12 floats, so 9 is the last valid entry. The first colour byte selects the
  // layout: 1 is followed by 4 bytes for each of two vertices, 2 by 3 bytes for the one segment. A
  // short colour block costs only the colours, but a lone flag byte costs the stream as well.
  const Case cases[] = {
      {"valid", {2, 0, 9}, rgba2, true, true},
      {"index equal to the float count", {2, 0, 12}, rgba2, false, false},
      {"index not a multiple of 3", {2, 0, 4}, rgba2, false, false},
      {"count past the stream", {5, 0, 3}, {}, false, false},
      {"lone flag byte", {2, 0, 3}, {1}, false, false},
      {"colour block one byte short", {2, 0, 3}, std::vector<uint8_t>(rgba2.begin(), rgba2.end() - 1), true, false},
      {"RGB per segment", {2, 0, 3}, {2, 10, 20, 30}, true, true},
      {"zero header passed", {0, 2, 0, 3}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DWireTessData> w = Wire(4, c.stream, c.colours);
    // The check reports success even when it has dropped something; only the emptied arrays show
    // it.
    EXPECT_TRUE(w->CheckAfterRead());
    EXPECT_EQ(w->m_aWireIndexes.GetCount(), c.keepsStream ? c.stream.size() : 0u);
    EXPECT_EQ(w->m_aColors.GetCount(), c.keepsColours ? c.colours.size() : 0u);
    EXPECT_EQ(w->GetNumberOfCoordinates(), 12u);  // points are kept
  }
}

TEST(Qm3DWireTessData, FillFromAComputedWireTessellation) {
  struct Case {
    const char* name;
    std::vector<unsigned int> starts;
    uint32_t status;
    std::vector<uint32_t> stream;
  };
  // Starts are point numbers, and the last polyline runs to the final point. With ten points, {0,
  // 4} gives wires of 4 and 6, the second marked J.
  const Case cases[] = {
      {"no starts", {}, 0, {}},
      {"one polyline", {0}, 0, {10, 0, 3, 6, 9, 12, 15, 18, 21, 24, 27}},
      {"two polylines", {0, 4}, 0, {4, 0, 3, 6, 9, 6 | J, 12, 15, 18, 21, 24, 27}},
      {"starts running back", {0, 6, 4}, 200, {}},
      {"start past the points", {0, 11}, 200, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
    for (int i = 0; i < 30; ++i) pool->GetOwnCoordinates().Append(static_cast<float>(i));
    QmCstPtr<QmWireframeTessData> source(new QmWireframeTessData);
    source->SetPoolOfPoints(pool.Get());
    for (unsigned int s : c.starts) source->m_aWireIndexes.Append(s);
    QmCstPtr<Qm3DWireTessData> w(new Qm3DWireTessData);
    EXPECT_EQ(w->FillFromWireframeTessData(*source), c.status);
    // Compared for refused starts too, where the stream has to stay empty.
    EXPECT_EQ(Values(w->m_aWireIndexes), c.stream);
    if (c.status == 0) {
      EXPECT_EQ(w->GetNumberOfCoordinates(), 30u);
      EXPECT_EQ(w->GetCoordinatesForWrite()[29], 29.0f);
      // A filled tessellation is not filled again.
      EXPECT_EQ(w->FillFromWireframeTessData(*source), 0xFFFFFFFFu);
    }
  }
  QmCstPtr<QmWireframeTessData> noPool(new QmWireframeTessData);
  // A fresh target, so the refusal can only come from the absent pool and not from an earlier
  // filling.
  QmCstPtr<Qm3DWireTessData> w(new Qm3DWireTessData);
  EXPECT_EQ(w->FillFromWireframeTessData(*noPool), 0xFFFFFFFFu);
}

}  // namespace
