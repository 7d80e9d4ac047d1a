// Reading the compressed tessellations written by a second, independent
// PRC writer: counts, decoded positions against the exact source vertices
// of the plain twins (no farther than the second writer's own reader puts
// them, as the manifest gives), and the triangles as unoriented vertex sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CompressedTessMeshes.h"
#include "CompressedTessTestFiles.h"
#include "../MiniJson.h"
#include "core/QmCstPtr.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

class CompressedTessCorpus : public CoderState {};

namespace {

struct CorpusCase {
  const char* compressed;
  const char* plainTwin;  // null: no twin
  uint32_t points;
  uint32_t triangles;
  uint32_t faces;
};

const CorpusCase kCases[] = {
    {"cube_compressed.prc", "cube_triangles.prc", 8, 12, 1},
    {"sphere_compressed.prc", "sphere_triangles.prc", 994, 1984, 1},
    {"torus_compressed.prc", "torus_triangles.prc", 10000, 20000, 1},
    {"teapot_compressed.prc", nullptr, 2081, 4032, 2048},
};

std::string Path(const char* name) { return std::string(QM_TEST_DATA_DIR) + "/prc-nanoprc/" + name; }

// The largest distance of a decoded point to its source vertex that the
// second writer's reader gives (the manifest), and the float rounding of
// the output on top; -1 when the manifest does not list the file.
double Allowance(const char* name) {
  const minijson::Value manifest = minijson::ParseFile(Path("manifest.json"));
  for (const minijson::Value& entry : manifest["files"].items)
    if (entry["file"].text == name) return entry["nanoprc_decode"]["max_distance_to_source"].number + 1e-6;
  return -1.0;
}

bool DecodeFile(const char* name, Qm3DTessData& out) {
  uint32_t version = 0, count = 0, type = 0;
  const std::vector<uint8_t> section = TessellationSectionBytes(ReadFileBytes(Path(name)), &version);
  auto reader = OpenFirstTessellation(section, version, &count);
  if (reader == nullptr || count != 1 || !reader->ReadUnsignedInteger(&type) || type != 173) return false;
  return ReadCompressed3DTessData(*reader, out) == 0;
}

std::vector<double> TwinCoordinates(const char* name, std::vector<uint32_t>& triangles) {
  uint32_t version = 0, count = 0, type = 0;
  std::vector<double> coordinates;
  const std::vector<uint8_t> section = TessellationSectionBytes(ReadFileBytes(Path(name)), &version);
  auto reader = OpenFirstTessellation(section, version, &count);
  if (reader != nullptr && reader->ReadUnsignedInteger(&type) && type == 172)
    ReadPlainMesh(*reader, coordinates, triangles);
  return coordinates;
}

}  // namespace

TEST_F(CompressedTessCorpus, SecondWriterFilesDecodeWithTheirCountsAndPositions) {
  for (const CorpusCase& c : kCases) {
    SCOPED_TRACE(c.compressed);
    QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
    ASSERT_TRUE(DecodeFile(c.compressed, *tess));
    EXPECT_EQ(tess->GetNumberOfCoordinates(), 3 * c.points);
    EXPECT_EQ(tess->GetNumberOfTriangles(), c.triangles);
    EXPECT_EQ(tess->GetNumberOfFaces(), c.faces);
    EXPECT_EQ(tess->m_ucMustRecalculateNormals, 1);
    const std::vector<std::array<uint32_t, 3>> triangles = Triangles(*tess);
    ASSERT_EQ(triangles.size(), c.triangles);
    for (const auto& t : triangles) {
      EXPECT_LT(t[0], c.points);
      EXPECT_NE(t[0], t[1]);
      EXPECT_NE(t[1], t[2]);
    }
    if (c.plainTwin == nullptr) continue;
    std::vector<uint32_t> sourceTriangles;
    const std::vector<double> source = TwinCoordinates(c.plainTwin, sourceTriangles);
    ASSERT_EQ(source.size(), 3u * c.points);
    // Nearest source vertex of every decoded point: one to one, within the allowance.
    QmTArray<float>& decoded = tess->GetCoordinatesForWrite();
    std::vector<uint32_t> match(c.points);
    std::set<uint32_t> used;
    double worst = 0.0;
    for (uint32_t i = 0; i < c.points; ++i) {
      double best = 1e300;
      for (uint32_t j = 0; j < c.points; ++j) {
        const double dx = decoded[3 * i] - source[3 * j], dy = decoded[3 * i + 1] - source[3 * j + 1],
                     dz = decoded[3 * i + 2] - source[3 * j + 2];
        const double d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
          best = d;
          match[i] = j;
        }
      }
      worst = std::max(worst, std::sqrt(best));
      used.insert(match[i]);
    }
    EXPECT_LE(worst, Allowance(c.compressed));
    EXPECT_EQ(used.size(), c.points);
    // The decoded triangles, through the match, are the source triangles.
    std::multiset<std::array<uint32_t, 3>> expected, got;
    for (std::size_t t = 0; t + 2 < sourceTriangles.size(); t += 3) {
      std::array<uint32_t, 3> tri{sourceTriangles[t] / 3, sourceTriangles[t + 1] / 3, sourceTriangles[t + 2] / 3};
      std::sort(tri.begin(), tri.end());
      expected.insert(tri);
    }
    for (const auto& t : triangles) {
      std::array<uint32_t, 3> tri{match[t[0]], match[t[1]], match[t[2]]};
      std::sort(tri.begin(), tri.end());
      got.insert(tri);
    }
    EXPECT_TRUE(expected == got);
  }
}
