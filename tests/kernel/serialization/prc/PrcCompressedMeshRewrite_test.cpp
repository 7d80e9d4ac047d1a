// Every compressed 3D tessellation of both corpus folders, read and written
// again (and the rewrite written once more), comes back compressed with its
// stored tolerance or a finer one, its points within that tolerance of the
// points read, and the same point, triangle and face-record counts and
// triangles. A coarser grid than the stored one would move every point by
// up to half a grid step on each write, the box's corners outwards along
// with the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../CorpusFiles.h"
#include "../StartedKernelTest.h"
#include "../compressedtess/CompressedTessTestFiles.h"
#include "core/QmCstPtr.h"
#include "model/QmModelFile.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"

namespace {

constexpr uint16_t kReadCompressed = 0x80;

// The 3D tessellations of the file's tessellation section that were stored
// compressed, decoded by the kernel.
std::vector<QmCstPtr<Qm3DTessData>> CompressedMeshes(const std::string& path) {
  std::vector<QmCstPtr<Qm3DTessData>> out;
  for (const QmCstPtr<Qm3DTessData>& mesh : vjtesstest::ReadSectionMeshes(path))
    if ((mesh->m_usFlags & kReadCompressed) != 0) out.push_back(mesh);
  return out;
}

using CellKey = std::tuple<int64_t, int64_t, int64_t>;

CellKey CellOf(const QmTArray<float>& points, uint32_t i, double cell) {
  return {static_cast<int64_t>(std::floor(points[3 * i] / cell)),
          static_cast<int64_t>(std::floor(points[3 * i + 1] / cell)),
          static_cast<int64_t>(std::floor(points[3 * i + 2] / cell))};
}

double Distance(const QmTArray<float>& a, uint32_t i, const QmTArray<float>& b, uint32_t j) {
  double sum = 0.0;
  for (uint32_t c = 0; c < 3; ++c) {
    const double d = static_cast<double>(a[3 * i + c]) - static_cast<double>(b[3 * j + c]);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Every point of the mesh read has its own point of the mesh written again
// within the tolerance (the nearest one not taken yet), and the triangles
// through that match are the triangles read, as unoriented point sets.
void ExpectSameMesh(Qm3DTessData& read, Qm3DTessData& again, double tolerance) {
  ASSERT_EQ(again.GetNumberOfCoordinates(), read.GetNumberOfCoordinates());
  ASSERT_EQ(again.GetNumberOfTriangles(), read.GetNumberOfTriangles());
  EXPECT_EQ(again.GetNumberOfFaces(), read.GetNumberOfFaces());
  const QmTArray<float>& from = read.GetCoordinates();
  const QmTArray<float>& to = again.GetCoordinates();
  const uint32_t count = from.GetCount() / 3;
  std::map<CellKey, std::vector<uint32_t>> cells;
  for (uint32_t j = 0; j < count; ++j) cells[CellOf(to, j, tolerance)].push_back(j);
  std::vector<uint32_t> match(count, 0);
  std::vector<uint8_t> taken(count, 0);
  double worst = 0.0;
  uint32_t unmatched = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const CellKey key = CellOf(from, i, tolerance);
    double best = tolerance;
    int64_t found = -1;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto cell = cells.find({std::get<0>(key) + dx, std::get<1>(key) + dy, std::get<2>(key) + dz});
          if (cell == cells.end()) continue;
          for (uint32_t j : cell->second) {
            const double d = Distance(from, i, to, j);
            if (taken[j] == 0 && d <= best) {
              best = d;
              found = j;
            }
          }
        }
    if (found < 0) {
      ++unmatched;
      continue;
    }
    taken[static_cast<uint32_t>(found)] = 1;
    match[i] = static_cast<uint32_t>(found);
    worst = std::max(worst, best);
  }
  EXPECT_EQ(unmatched, 0u) << "points without a point written again within " << tolerance;
  EXPECT_LE(worst, tolerance);
  if (unmatched != 0) return;
  std::multiset<std::array<uint32_t, 3>> expected, got;
  for (std::array<uint32_t, 3> t : vjtesstest::Triangles(read)) {
    for (uint32_t& v : t) v = v < count ? match[v] : 0xFFFFFFFFu;
    std::sort(t.begin(), t.end());
    expected.insert(t);
  }
  for (std::array<uint32_t, 3> t : vjtesstest::Triangles(again)) {
    std::sort(t.begin(), t.end());
    got.insert(t);
  }
  EXPECT_TRUE(expected == got);
}

class PrcCompressedMeshRewriteTest : public prctest::StartedKernelTest {
 protected:
  // Reads the file into a model and writes the model into the scratch
  // folder under name; the path written.
  std::string Rewrite(const std::string& path, const std::string& name) {
    QmModelFile model;
    EXPECT_EQ(prctest::LoadModelFile(path, model), 0);
    QmSerializationHelper data;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(prctest::WriteModelToBytes(model, data, bytes), 0);
    EXPECT_TRUE(m_oScratch.WriteFile(name, std::string(bytes.begin(), bytes.end())));
    return m_oScratch.File(name);
  }
  ScratchDirectory m_oScratch{"compressed-mesh-rewrite"};
};

TEST_F(PrcCompressedMeshRewriteTest, AMeshWrittenAgainKeepsItsToleranceItsPointsAndItsTriangles) {
  uint32_t meshes = 0;
  for (const prctest::CorpusFile& file : prctest::CorpusFiles()) {
    const std::string path = prctest::CorpusPath(file);
    SCOPED_TRACE(path);
    // The manifest's stored tolerance, 0 when it gives none.
    const double manifestTolerance =
        file.entry.Has("writer_tolerance") ? file.entry["writer_tolerance"]["stored_tolerance"].number : 0.0;
    const std::vector<QmCstPtr<Qm3DTessData>> read = CompressedMeshes(path);
    if (read.empty()) continue;
    const std::string once = Rewrite(path, "once.prc");
    const std::vector<QmCstPtr<Qm3DTessData>> first = CompressedMeshes(once);
    const std::string twice = Rewrite(once, "twice.prc");
    const std::vector<QmCstPtr<Qm3DTessData>> second = CompressedMeshes(twice);
    ASSERT_EQ(first.size(), read.size());
    ASSERT_EQ(second.size(), read.size());
    for (size_t m = 0; m < read.size(); ++m) {
      SCOPED_TRACE("mesh " + std::to_string(m));
      const double stored = read[m]->m_dCompressedTolerance;
      ASSERT_GT(stored, 0.0);
      if (manifestTolerance > 0.0) {
        EXPECT_NEAR(stored, manifestTolerance, 1e-9 * manifestTolerance);
      }
      EXPECT_LE(first[m]->m_dCompressedTolerance, stored);
      EXPECT_LE(second[m]->m_dCompressedTolerance, first[m]->m_dCompressedTolerance);
      {
        SCOPED_TRACE("read and written once");
        ExpectSameMesh(*read[m], *first[m], stored);
      }
      SCOPED_TRACE("written once and twice");
      ExpectSameMesh(*first[m], *second[m], first[m]->m_dCompressedTolerance);
      ++meshes;
    }
  }
  // The second writer's cube, sphere, torus and teapot at least.
  EXPECT_GE(meshes, 4u);
}

}  // namespace
