// Face records through the compressed form: records without triangles
// keep their behaviour (or leave the tessellation to the plain form when
// the form cannot hold what they carry), a stream the writer accepts
// always reads back whatever the number of records, and two threads that
// code at once keep their own tolerances.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "CompressedTessMeshes.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

class CompressedTessFaceRecords : public CoderState {};

namespace {

// A grid of nx x ny unit squares (two triangles each, normal +z) whose
// triangles are dealt in runs to the meshed records of a tessellation of
// `records` face records; every other record has no triangle.
QmCstPtr<Qm3DTessData> Records(uint32_t records, const std::vector<uint32_t>& meshed, uint32_t nx, uint32_t ny) {
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  QmTArray<float>& c = out->GetCoordinatesForWrite();
  for (uint32_t y = 0; y <= ny; ++y)
    for (uint32_t x = 0; x <= nx; ++x)
      for (float v : {static_cast<float>(x), static_cast<float>(y), 0.0f}) c.Append(v);
  for (float v : {0.0f, 0.0f, 1.0f}) out->GetNormalsForWrite().Append(v);
  auto at = [&](uint32_t x, uint32_t y) { return 3 * (y * (nx + 1) + x); };
  std::vector<uint32_t> triangles;
  for (uint32_t y = 0; y < ny; ++y)
    for (uint32_t x = 0; x < nx; ++x)
      triangles.insert(triangles.end(), {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
  QmFaceTessData* faces = out->SetNumberOfFaces(records);
  const uint32_t total = static_cast<uint32_t>(triangles.size() / 3);
  uint32_t next = 0;
  for (size_t i = 0; i < meshed.size(); ++i) {
    QmFaceTessData& face = faces[meshed[i]];
    const uint32_t count = i + 1 == meshed.size() ? total - next : total / static_cast<uint32_t>(meshed.size());
    face.m_usUsedEntitiesFlag = kQmTessTriangle;
    face.m_uiStartTriangulated = out->m_aTriangulatedIndexes.GetCount();
    face.m_aSizesTriangulated.Append(count);
    for (uint32_t t = next; t < next + count; ++t)
      for (int k = 0; k < 3; ++k) {
        out->m_aTriangulatedIndexes.Append(0);
        out->m_aTriangulatedIndexes.Append(triangles[3 * t + static_cast<uint32_t>(k)]);
      }
    next += count;
  }
  out->m_usFlags |= 1;
  return out;
}

uint32_t TriangleCount(const Qm3DTessData& t) {
  uint32_t n = 0;
  for (uint32_t f = 0; f < t.GetNumberOfFaces(); ++f) n += t.GetFaceTessData(f)->GetTriangleCount();
  return n;
}

}  // namespace

TEST_F(CompressedTessFaceRecords, RecordsWithoutTrianglesKeepTheirBehaviourOrStayPlain) {
  struct Case {
    const char* name;
    uint16_t behaviours[3];
    uint16_t emptyStyle;  // style of record 1, which has no triangle
    bool written;
  };
  const Case cases[] = {
      {"a behaviour of its own between two meshed records", {1, 7, 1}, QmFaceTessData::kNoStyle, true},
      {"every behaviour 0: the form then has no behaviour section", {0, 0, 0}, QmFaceTessData::kNoStyle, true},
      {"a negative byte", {1, 0xFFFD, 2}, QmFaceTessData::kNoStyle, true},
      {"a style on the record: the form has no place for it", {1, 7, 1}, 4, false},
      {"a behaviour word beyond one byte", {1, 0x0107, 1}, QmFaceTessData::kNoStyle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> tess = Records(3, {0, 2}, 4, 4), decoded;
    for (uint32_t f = 0; f < 3; ++f) tess->m_pFaceRecords[f].m_usBehaviour = c.behaviours[f];
    if (c.emptyStyle != QmFaceTessData::kNoStyle) tess->m_pFaceRecords[1].m_aStyles.Append(c.emptyStyle);
    QmCompressedTessParameters parameters;
    int32_t read = 0;
    const int32_t written = RoundTrip(*tess, parameters, decoded, &read);
    if (!c.written) {
      EXPECT_EQ(written, -1);
      continue;
    }
    ASSERT_EQ(written, 1);
    ASSERT_EQ(read, 0);
    ASSERT_EQ(decoded->GetNumberOfFaces(), 3u);
    for (uint32_t f = 0; f < 3; ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(decoded->GetFaceTessData(f)->m_usBehaviour, c.behaviours[f]);
      EXPECT_EQ(decoded->GetFaceTessData(f)->GetTriangleCount(), tess->GetFaceTessData(f)->GetTriangleCount());
    }
    EXPECT_EQ(decoded->GetFaceTessData(1)->m_aStyles.GetCount(), 0u);
  }
}

// 70,000 records, the first and the last holding the 30 triangles of a
// grid: the records between are carried by a per-face section (behaviour
// bytes, flat flags), or the writer leaves the tessellation to the plain
// form; it never writes what its reader refuses.
TEST_F(CompressedTessFaceRecords, ManyRecordsWithoutTrianglesReadBackOrAreLeftPlain) {
  struct Case {
    const char* name;
    bool recalculate;
    uint16_t behaviour;
    bool written;
  };
  const Case cases[] = {
      {"behaviour bytes and flat flags", false, 1, true},
      {"behaviour bytes, normals recalculated", true, 1, true},
      {"flat flags only", false, 0, true},
      {"no per-face section", true, 0, false},
  };
  constexpr uint32_t kRecords = 70000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<Qm3DTessData> tess = Records(kRecords, {0, kRecords - 1}, 5, 3), decoded;
    for (uint32_t f = 0; f < kRecords; ++f) tess->m_pFaceRecords[f].m_usBehaviour = c.behaviour;
    QmCompressedTessParameters parameters;
    parameters.m_ucRecalculateNormals = c.recalculate ? 1 : 0;
    double crease = 30.0;
    parameters.m_pdCreaseAngle = &crease;
    int32_t read = 0;
    const int32_t written = RoundTrip(*tess, parameters, decoded, &read);
    if (!c.written) {
      EXPECT_EQ(written, -1);
      continue;
    }
    ASSERT_EQ(written, 1);
    ASSERT_EQ(read, 0);
    ASSERT_EQ(decoded->GetNumberOfFaces(), kRecords);
    EXPECT_EQ(TriangleCount(*decoded), 30u);
    EXPECT_EQ(decoded->GetFaceTessData(0)->GetTriangleCount(), 15u);
    EXPECT_EQ(decoded->GetFaceTessData(kRecords - 1)->GetTriangleCount(), 15u);
    EXPECT_EQ(decoded->GetFaceTessData(kRecords / 2)->m_usBehaviour, c.behaviour);
  }
}

// Two writers of one translator at once: a coarse sphere at 0.01 and a
// fine grid at 1e-5. Every stream reads back with its points within its
// own tolerance.
TEST_F(CompressedTessFaceRecords, TwoThreadsCodingAtOnceKeepTheirOwnTolerance) {
  constexpr int kRounds = 20;
  struct Run {
    QmCstPtr<Qm3DTessData> source;
    double tolerance;
    int failures = 0;
    double worst = 0.0;
  };
  Run runs[2];
  MakeSphere(runs[0].source, 10.0, 40, 40);  // 3,120 triangles
  runs[0].tolerance = 0.01;
  runs[1].source = Records(1, {0}, 40, 20);  // 1,600 triangles
  runs[1].tolerance = 1e-5;
  std::atomic<int> ready{0};
  auto work = [&ready](Run* run) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      QmCompressedTessParameters parameters;
      double tolerance = run->tolerance;
      parameters.m_pdTolerance = &tolerance;
      QmCstPtr<Qm3DTessData> decoded;
      int32_t read = -1;
      if (RoundTrip(*run->source, parameters, decoded, &read) != 1 || read != 0) {
        ++run->failures;
        continue;
      }
      const Comparison r = Compare(*run->source, *decoded, run->tolerance, false);
      if (!r.sameTriangles) ++run->failures;
      if (r.worstDistance > run->worst) run->worst = r.worstDistance;
    }
  };
  std::thread a(work, &runs[0]), b(work, &runs[1]);
  a.join();
  b.join();
  for (const Run& run : runs) {
    SCOPED_TRACE(run.tolerance);
    EXPECT_EQ(run.failures, 0);
    EXPECT_LE(run.worst, run.tolerance);
  }
}
