// Reading large_mesh.prc (one mesh of 62 500 points and 124 002 triangles)
// against zlib's inflate alone of the same compressed sections in the same
// run (the "ratio" counter: whole read time / inflate time; the target is
// at most 2): its tessellation section into the tessellation table, and
// the whole file into a model file through the built-in reader.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/QmString.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "readers/QmInfoLoadFile.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "qmkgeom/QmgInflater.h"
#include "qmkgeom/QmgInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"

namespace {

// Reads the file once, on the first call, and hands out the same bytes afterwards, so the disk is
// not part of what the section benchmark times. A file that cannot be opened yields an empty
// vector, which both benchmarks test before they use it.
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
  // These two calls come first because they fill the helper with the file structures and offsets
  // that the rest of the function takes from it. Both return 1 on success.
  if (reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return false;
  QmDeserializationHelper* structure = file.GetFileStructureReadData(0);
  if (structure == nullptr) return false;
  const QmFileStructureInfo& info = structure->GetFileStructureInfo();
  // Sections are told apart by their index among the offsets: this one runs from offset 3 up to
  // offset 4. The caller inflates exactly this range, so both timings work on the same bytes.
  begin = info.m_aSectionOffsets[3];
  end = info.m_aSectionOffsets[4];
  uint32_t code = 0, attributes = 0;
  QmString name;
  // The three reads consume what precedes the table's own data. Their values are not used, but
  // their order is needed to bring the stream to where ReadPRCSection starts.
  if (!reader.GetStream()->Seek(begin) || !reader.ReadUnsignedInteger(&code) ||
      !reader.ReadUnsignedInteger(&attributes) || !reader.ReadRepeatableString(name))
    return false;
  reader.SetFileReadData(structure);
  QmTessellationSerializationHelper& table = structure->GetTessellationTable();
  // The benchmark's file holds one mesh, so any other count is treated as a failed read rather
  // than timed.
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
    // The read time spans the whole of ReadSection, the file's header and model-file header
    // included, and not just the one section.
    const auto t0 = std::chrono::steady_clock::now();
    if (!ReadSection(bytes, begin, end)) {
      state.SkipWithError("the section did not read");
      return;
    }
    const auto t1 = std::chrono::steady_clock::now();
    uint8_t* out = nullptr;
    uint32_t n = 0;
    // Inflate returns 0 on success and hands over a buffer that the caller releases with
    // QmKGeomFree. That release falls before t2, so it counts as inflate time.
    if (QmgInflater::Inflate(bytes.data() + begin, end - begin, &out, &n) != 0) {
      state.SkipWithError("the section did not inflate");
      return;
    }
    QmKGeomFree(out);
    const auto t2 = std::chrono::steady_clock::now();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // The sums are over all iterations, so dividing gives the mean: 0.5 s over 10 iterations is 50
  // ms. The library's own time column covers reading and inflating together, which is why the two
  // are kept apart here.
  state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
  state.counters["inflate_ms"] = 1e3 * inflateSeconds / state.iterations();
  state.counters["ratio"] = inflateSeconds > 0 ? readSeconds / inflateSeconds : 0;
}
BENCHMARK(BM_ReadLargeMeshTessellationSection)->Unit(benchmark::kMillisecond);

// The compressed parts of the file: each file structure's sections after
// its header, and the model-file data.
bool CompressedParts(const std::vector<uint8_t>& bytes, std::vector<std::pair<uint32_t, uint32_t>>& parts) {
  QmDeserializationHelper file;
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  if (reader.ReadHeader(&file, nullptr) != 1 || reader.ReadModelFileHeader() != 1) return false;
  for (uint32_t s = 0; s < file.GetFileStructureCount(); ++s) {
    const QmFileStructureInfo& info = file.GetFileStructureReadData(s)->GetFileStructureInfo();
    for (std::size_t i = 1; i < info.m_aSectionOffsets.size(); ++i) {
      const uint32_t end = i + 1 < info.m_aSectionOffsets.size() ? info.m_aSectionOffsets[i + 1]
                                                                 : file.m_uiModelFileStart;
      parts.emplace_back(info.m_aSectionOffsets[i], end);
    }
  }
  parts.emplace_back(file.m_uiModelFileStart, file.m_uiEndOfFile);
  return true;
}

void BM_LoadLargeMeshModelFile(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = LargeMesh();
  std::vector<std::pair<uint32_t, uint32_t>> parts;
  if (bytes.empty() || !CompressedParts(bytes, parts)) {
    state.SkipWithError("large_mesh.prc not found");
    return;
  }
  // From here on every way out has to pass StopKernel. That is why a failed read inside the loop
  // uses break and not return.
  if (StartKernel(0, nullptr) != 0) {
    state.SkipWithError("the kernel did not start");
    return;
  }
  double readSeconds = 0, inflateSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      // The model and its load information live in this inner block so that their destruction
      // comes before t1: the read time includes releasing the model. PrcLoad gets a file name, not
      // the bytes in memory, so it includes file access too.
      QmModelFile model;
      QmInfoLoadFile info;
      Utf8ToQmString((std::string(QM_TEST_DATA_DIR) + "/prc/large_mesh.prc").c_str(), info.m_oFileName);
      if (PrcLoad(info, model) != 0) {
        state.SkipWithError("the file did not read");
        break;
      }
      benchmark::DoNotOptimize(model.GetRootOccurrences().GetCount());
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (const auto& [begin, end] : parts) {
      uint8_t* out = nullptr;
      uint32_t n = 0;
      // The test for end > begin comes first because the offsets are unsigned: for a reversed
      // range the subtraction would wrap round to a huge length.
      if (end > begin && QmgInflater::Inflate(bytes.data() + begin, end - begin, &out, &n) == 0) QmKGeomFree(out);
    }
    const auto t2 = std::chrono::steady_clock::now();
    readSeconds += std::chrono::duration<double>(t1 - t0).count();
    inflateSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  StopKernel();
  state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
  state.counters["inflate_ms"] = 1e3 * inflateSeconds / state.iterations();
  state.counters["ratio"] = inflateSeconds > 0 ? readSeconds / inflateSeconds : 0;
}
BENCHMARK(BM_LoadLargeMeshModelFile)->Unit(benchmark::kMillisecond);

}  // namespace
