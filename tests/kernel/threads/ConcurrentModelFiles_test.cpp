// Separate model files read, meshed and written on many threads at once.
// The threads meet in the session (its graphics tables, shared placements,
// model-file list, the process-wide read parameters and the callback
// table): each of 16 threads reads a different corpus file with the
// default read (which meshes its B-rep parts), meshes every item again,
// writes the model as PRC to a file of its own and reads that file back,
// for several rounds in which the threads change files. Every job must
// give what the same job gives on one thread: the read and write statuses,
// the number of items met, a written file that is not empty, and what
// reading it back gives (the tree with every item's kind, name and mesh).
// The written bytes themselves differ in the identifier a new file
// structure gets, which counts up in the process, and in the indexes the
// session's tables gave the graphics, which follow the order of the reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/QmString.h"
#include "kernel/threads/ThreadTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmos/File.h"
#include "qmos/Text.h"
#include "readers/QmInfoLoadFile.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmTessMeshDescription.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"

namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 3;

// What one job gives.
struct JobResult {
  int32_t readStatus = 1;
  uint32_t meshStatus = 1;
  uint32_t itemsVisited = 0;
  int32_t writeStatus = 1;
  bool written = false;
  int32_t readBackStatus = 1;
  uint32_t itemsReadBack = 0;
  uint64_t readBackHash = 0;

  bool operator==(const JobResult&) const = default;
};

std::string Describe(const JobResult& r) {
  return "read " + std::to_string(r.readStatus) + ", mesh " + std::to_string(r.meshStatus) + ", items " +
         std::to_string(r.itemsVisited) + ", write " + std::to_string(r.writeStatus) +
         (r.written ? "" : " (empty)") + ", read back " + std::to_string(r.readBackStatus) + " with " +
         std::to_string(r.itemsReadBack) + " items (hash " + std::to_string(r.readBackHash) + ")";
}

void Mix(uint64_t& hash, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < bytes; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
}

void MixText(uint64_t& hash, const char16_t* text) {
  for (; text != nullptr && *text != 0; ++text) Mix(hash, text, sizeof *text);
  Mix(hash, u"|", sizeof(char16_t));
}

// The tree below an occurrence: names, and per item its kind, name and the
// mesh it holds (points and triangles).
void MixOccurrence(uint64_t& hash, const QmProductOccurrence& occurrence, uint32_t depth) {
  if (depth > 64) return;
  MixText(hash, occurrence.GetName());
  if (const QmPartDefinition* part = occurrence.GetPartDefinition()) {
    MixText(hash, part->GetName());
    for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) {
      QmRepresentationItem* item = part->m_aRepresentationItems.GetAt(i);
      const uint32_t type = item->GetPRCType();
      Mix(hash, &type, sizeof type);
      MixText(hash, item->GetName());
      if (auto* tess = dynamic_cast<Qm3DTessData*>(item->GetTessellation())) {
        QmTessMeshDescription mesh;
        if (tess->ExportMesh(mesh, nullptr) == 0) {
          Mix(hash, mesh.m_aCoordinates.data(), mesh.m_aCoordinates.size() * sizeof(float));
          Mix(hash, mesh.m_aPointIndexes.data(), mesh.m_aPointIndexes.size() * sizeof(uint32_t));
        }
      }
    }
  }
  const QmCountedPtrArray<QmProductOccurrence>& sons = occurrence.GetChildren();
  for (uint32_t i = 0; i < sons.GetCount(); ++i)
    if (const QmProductOccurrence* son = sons.GetAt(i)) MixOccurrence(hash, *son, depth + 1);
}

uint64_t TreeHash(const QmModelFile& model) {
  uint64_t hash = 14695981039346656037ull;
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i)
    if (const QmProductOccurrence* root = roots.GetAt(i)) MixOccurrence(hash, *root, 0);
  return hash;
}

// The default read: the process-wide read parameters, which mesh the B-rep
// parts as they are read.
int32_t Load(const std::string& path, QmModelFile& model) {
  QmInfoLoadFile info;
  Utf8ToQmString(path.c_str(), info.m_oFileName);
  return PrcLoad(info, model);
}

uint32_t CountItems(QmModelFile& model, uint32_t& visited) {
  QmTessHelperParameters parameters;
  QmTessHelperCounters counters;
  const uint32_t status = TessellateModelFileItems(model, parameters, counters);
  visited = counters.m_uiVisited;
  return status;
}

JobResult RunJob(const std::string& source, const std::string& output) {
  JobResult result;
  QmModelFile model;
  result.readStatus = Load(source, model);
  if (result.readStatus != 0) return result;
  result.meshStatus = CountItems(model, result.itemsVisited);

  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  Utf8ToQmString(output.c_str(), writerData.m_oOutputPath);
  result.writeStatus = QmWriteModelFilePRC(model, writerData);
  if (result.writeStatus != 0) return result;
  result.written = !ScratchDirectory::ReadFile(output).empty();

  QmModelFile again;
  result.readBackStatus = Load(output, again);
  if (result.readBackStatus == 0) {
    result.readBackHash = TreeHash(again);
    uint32_t visited = 0;
    CountItems(again, visited);
    result.itemsReadBack = visited;
  }
  qmos::RemoveFile(qmos::Utf8ToUtf16(output));
  return result;
}

class ConcurrentModelFiles : public threadtest::QuietKernelTest {
 protected:
  ScratchDirectory m_oScratch{"threads"};
};

TEST_F(ConcurrentModelFiles, SixteenThreadsReadMeshAndWriteAsOneThreadDoes) {
  const std::vector<std::string> files = threadtest::CorpusFiles();
  ASSERT_GE(files.size(), static_cast<std::size_t>(kThreads));

  // One thread, each file once.
  std::vector<JobResult> expected;
  {
    const QmKernelStarter starter;
    for (std::size_t f = 0; f < files.size(); ++f)
      expected.push_back(RunJob(files[f], m_oScratch.File("single_" + std::to_string(f) + ".prc")));
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    EXPECT_EQ(expected[f].readStatus, 0) << files[f];
    EXPECT_EQ(expected[f].writeStatus, 0) << files[f];
    EXPECT_EQ(expected[f].readBackStatus, 0) << files[f];
  }

  // Many threads, each on a different file, the files moving on each round.
  // Each round starts with a fresh session, so that the threads grow its
  // tables at the same time (not only look up what the round before added).
  for (int round = 0; round < kRounds; ++round) {
    const QmKernelStarter starter;
    std::vector<std::size_t> fileOf(kThreads);
    std::vector<JobResult> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      fileOf[t] = (static_cast<std::size_t>(t) + static_cast<std::size_t>(round) * kThreads) % files.size();
      const std::string output =
          m_oScratch.File("round" + std::to_string(round) + "_thread" + std::to_string(t) + ".prc");
      threads.emplace_back([&, t, output] { got[t] = RunJob(files[fileOf[t]], output); });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t)
      EXPECT_EQ(got[t], expected[fileOf[t]])
          << "round " << round << ", " << files[fileOf[t]] << ": " << Describe(got[t]) << " instead of "
          << Describe(expected[fileOf[t]]);
  }
}

}  // namespace
