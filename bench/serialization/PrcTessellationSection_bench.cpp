// Reading the tessellation section of large_mesh.prc (one mesh of 62 500
// points and 124 002 triangles) into its tessellation table, against zlib's
// inflate alone of the same compressed section in the same run (the
// "ratio" counter: whole read time / inflate time; the target is at most
// 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgInputStream.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmDeserializationHelper.h"
#include "serialization/QmFileStructureInfo.h"
#include "serialization/QmTessellationSerializationHelper.h"

namespace {

const std::vector<uint8_t>& LargeMesh() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/prc/large_mesh.prc", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// Reads the section; its offsets out. False when the file cannot be read.
bool ReadSection(const std::vector<uint8_t>& bytes, uint32_t& begin, uint32_t& end) {
  QmDeserializationHelper file;
  file.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  if (reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return false;
  QmDeserializationHelper* structure = file.GetFileStructureReadData(0);
  if (structure == nullptr) return false;
  const QmFileStructureInfo& info = structure->GetFileStructureInfo();
  begin = info.m_aSectionOffsets[3];
  end = info.m_aSectionOffsets[4];
  uint32_t code = 0, attributes = 0;
  QmString name;
  if (!reader.GetStream()->Seek(begin) || !reader.ReadUnsignedInteger(&code) ||
      !reader.ReadUnsignedInteger(&attributes) || !reader.ReadRepeatableString(name))
    return false;
  reader.SetFileReadData(structure);
  QmTessellationSerializationHelper& table = structure->GetTessellationTable();
  if (!table.ReadPRCSection(reader, true) || table.GetCount() != 1) return false;
  benchmark::DoNotOptimize(table.GetTessellation(0));
  return true;
}

void BM_ReadLargeMeshTessellationSection(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargeMesh();
  if (bytes.empty()) {
    state.SkipWithError("large_mesh.prc not found");
    return;
  }
  double readSeconds = 0, inflateSeconds = 0;
  for (auto _ : state) {
    uint32_t begin = 0, end = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (!ReadSection(bytes, begin, end)) {
      state.SkipWithError("the section did not read");
      return;
    }
    const auto t1 = std::chrono::steady_clock::now();
    uint8_t* out = nullptr;
    uint32_t n = 0;
    if (QmgInflater::Inflate(bytes.data() + begin, end - begin, &out, &n) != 0) {
      state.SkipWithError("the section did not inflate");
      return;
    }
    QmKGeomFree(out);
    const auto t2 = std::chrono::steady_clock::now();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
  state.counters["inflate_ms"] = 1e3 * inflateSeconds / state.iterations();
  state.counters["ratio"] = inflateSeconds > 0 ? readSeconds / inflateSeconds : 0;
}
BENCHMARK(BM_ReadLargeMeshTessellationSection)->Unit(benchmark::kMillisecond);

}  // namespace
