// The built-in PRC reader: the handler entries, the quick header check and
// the load of a file, over the corpus files and over broken files, with the
// statuses each gives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../PrcTestStreams.h"
#include "base/QmStatusText.h"
#include "base/TPrintFunctions.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "model/QmModelFileStreamServices.h"
#include "qmkgeom/QmgStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReaderHandler.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/prc/QmReadPrcParameters.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"

namespace {

using prctest::FilePlan;

// The tests run the PRC load entries on corpus files and on files built or damaged in memory, and
// compare the answer of each call with the status left in its info record. Bytes made by a helper
// go through the fixture's Write into a scratch directory, and the path then goes to PrcLoad or to
// a check function. The fixture saves the process-wide tables and starts the kernel before each of
// its tests, then stops it and puts the tables back. The corpus layout test stands apart: it
// parses the headers straight from memory and needs no fixture.
std::string Utf8Of(const QmString& text) {
  std::string out;
  for (const char16_t* p = text.GetText(); p != nullptr && *p != 0; ++p) out += static_cast<char>(*p);
  return out;
}

const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

// An older header whose version field is written as it stands (magic,
// key, field, no compressed B-rep, option byte, no header strings), then
// some content.
std::vector<uint8_t> LegacyHeaderWithField(uint32_t field) {
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream out(bytes);
  QmSerialization w(&out);
  w.WriteUnsignedInteger(kQmPRCLegacyMagic);
  w.WriteUnsignedInteger(77);
  w.WriteUnsignedInteger(field);
  w.WriteBoolean(false);
  w.WriteCharacter(0);
  w.WriteUnsignedInteger(0);
  for (uint32_t i = 0; i < 16; ++i) w.WriteUnsignedInteger(0x40000000u + i);
  // The bytes land in the vector through the stream, so what the writer still holds has to be
  // pushed out before the vector is returned.
  w.Flush();
  return bytes;
}

// A file that cannot be opened gives an empty vector and no error; the size check in the layout
// test is what turns a missing corpus file into a failure.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QmString Wide(const std::string& utf8) {
  QmString s;
  Utf8ToQmString(utf8.c_str(), s);
  return s;
}

// The facts of manifest.json for every corpus file (the two supplementary
// files follow the same rules: one file structure, version 8137).
struct CorpusFile {
  const char* name;
  // The exact size on disk, compared with the bytes read and also with the end of file the header
  // states. A corpus file that is generated anew needs its number changed here.
  uint32_t bytes;
  uint32_t minimal;
  uint32_t authoring;
  uint32_t fileStructures;
  uint32_t uncompressed;
};
const CorpusFile kCorpusFiles[] = {
    {"closed_solid_compressed.prc", 752, 8137, 8137, 1, 0},
    {"colours_transparency.prc", 879, 8137, 8137, 1, 0},
    {"cylinder_disk.prc", 621, 8137, 8137, 1, 0},
    {"graph_surface.prc", 13499, 8137, 8137, 1, 0},
    {"groups_nested.prc", 832, 8137, 8137, 1, 0},
    {"labels_text.prc", 6321, 8137, 8137, 1, 0},
    {"large_mesh.prc", 4644224, 8137, 8137, 1, 0},
    {"mesh_triangles.prc", 615, 8137, 8137, 1, 0},
    {"mesh_vertex_colours.prc", 545, 8137, 8137, 1, 0},
    {"patch_bezier_compressed.prc", 635, 8137, 8137, 1, 0},
    {"patch_bezier_plain.prc", 670, 8137, 8137, 1, 0},
    {"points_pixels.prc", 492, 8137, 8137, 1, 0},
    {"sphere_analytic.prc", 556, 8137, 8137, 1, 0},
    {"sphere_nurbs.prc", 1166, 8137, 8137, 1, 0},
    {"tube_thick_lines.prc", 4109, 8137, 8137, 1, 0},
    {"wires_curves.prc", 1137, 8137, 8137, 1, 0},
    {"supp_curves.prc", 721, 8137, 8137, 1, 0},
    {"supp_surfaces.prc", 1081, 8137, 8137, 1, 0},
};

// The two header reads build on each other: ReadHeader fills the helper, then ReadModelFileHeader
// goes on from the same reader. Both answer 1 on success, and the asserts stop the test before the
// table is used half filled.
TEST(PrcCorpusLayout, HeaderAndFileStructureTableOfEveryFile) {
  for (const CorpusFile& c : kCorpusFiles) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = ReadAll(kCorpus + c.name);
    ASSERT_EQ(bytes.size(), c.bytes);
    QmDeserializationHelper data;
    // The flag starts cleared, so the true value expected from IsForeignFile further down must
    // come from the header read itself.
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
    QmDeserialization reader(bytes.data(), bytes.size(), false);
    ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1);
    ASSERT_EQ(reader.ReadModelFileHeader(), 1) << reader.GetError();
    EXPECT_EQ(data.GetMinimalVersion(), c.minimal);
    EXPECT_EQ(data.GetVersion(), c.authoring);
    EXPECT_EQ(reader.GetAuthoringVersion(), c.authoring);
    // An assert and not an expect, because the loop below uses this count to index the file
    // structures.
    ASSERT_EQ(data.GetFileStructureCount(), c.fileStructures);
    EXPECT_EQ(data.GetUncompressedFiles().size(), c.uncompressed);
    EXPECT_EQ(data.m_uiEndOfFile, c.bytes) << "the model file ends at the end of the file";
    EXPECT_TRUE(data.IsForeignFile()) << "written by another application";
    const QmPRCIdentifier fileId = data.GetFileStructureInfo().GetIdentifier();
    for (uint32_t i = 0; i < c.fileStructures; ++i) {
      QmFileStructureInfo& info = data.GetFileStructureReadData(i)->GetFileStructureInfo();
      ASSERT_EQ(info.m_aSectionOffsets.size(), 6u);
      ASSERT_EQ(info.m_aSectionSizes.size(), 6u);
      // The header of 107 bytes is followed by the file structure's own.
      EXPECT_EQ(info.m_aSectionOffsets[0], 107u);
      // With the offset above, the first section covers bytes 107 to 153 of the file.
      EXPECT_EQ(info.m_aSectionSizes[0], 47);
      // The sizes are signed, so this rejects a negative size as well as an empty section.
      for (int32_t size : info.m_aSectionSizes) EXPECT_GT(size, 0);
      EXPECT_FALSE(info.GetIdentifier().IsZero());
      EXPECT_NE(info.GetIdentifier(), fileId) << "the file and its file structure are told apart";
      // The lookup by identifier has to lead back to the same index, which ties the identifiers to
      // the order of the table.
      EXPECT_EQ(data.FindFileStructureIndex(info.GetIdentifier()), static_cast<int32_t>(i));
    }
    // Each file structure's own header carries the identifier of the table.
    ASSERT_TRUE(CheckFileStructureHeaders(reader)) << reader.GetError();
    QmPRCIdentifier id, application;
    // Starts at a value other than the expected 0, so the check below shows that the call really
    // wrote the count.
    uint32_t files = 9;
    ASSERT_TRUE(ReadFileStructureHeader(
        reader, data.GetFileStructureReadData(0)->GetFileStructureInfo().m_aSectionOffsets[0], id, application, files));
    EXPECT_EQ(id, data.GetFileStructureReadData(0)->GetFileStructureInfo().GetIdentifier());
    EXPECT_TRUE(application.IsZero());
    EXPECT_EQ(files, 0u);
  }
}

// ---- the reader entries -------------------------------------------------------------

// Restores the process-wide state a load touches: the callback table, the
// current read parameters and the model file's content reader.
class PrcLoadTest : public ::testing::Test {
 protected:
  // The globals are saved before the kernel starts, so that TearDown can also undo what the start
  // changes in them.
  void SetUp() override {
    m_oSavedTable = g_PrintFunctions;
    m_oSavedServices = ModelFileStreamServices();
    m_pSavedParameters = GetCurrentReadParameters();
    prctest::Record() = {};
    // The content merges its graphics into the session's tables.
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  // The kernel is stopped first and the saved values are put back afterwards; in the other order,
  // a change made while stopping would leak into the next test.
  void TearDown() override {
    StopKernel();
    g_PrintFunctions = m_oSavedTable;
    ModelFileStreamServices() = m_oSavedServices;
    SetCurrentReadParameters(m_pSavedParameters);
    prctest::Record() = {};
  }

  // Builds the string from an iterator pair, so zero bytes inside the file are kept. Returns the
  // full path; the tests that loop over cases reuse one name and so replace the file each time.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    m_oScratch.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    return m_oScratch.File(name);
  }

  // Calls PrcLoad directly, not through a handler. A caller that wants the status, the message or
  // its own read parameters passes a record; otherwise a local one is used and dropped. The file
  // name in the record is overwritten either way.
  int32_t Load(const std::string& path, QmModelFile& model, QmInfoLoadFile* out = nullptr) {
    QmInfoLoadFile local;
    QmInfoLoadFile& info = out != nullptr ? *out : local;
    info.m_oFileName = Wide(path);
    return PrcLoad(info, model);
  }

  TPrintFunctions m_oSavedTable;
  QmModelFileStreamServices m_oSavedServices;
  // Only the pointer is kept, so TearDown restores which parameters are current but not changes
  // made inside that object.
  QmReadParameters* m_pSavedParameters = nullptr;
  ScratchDirectory m_oScratch{"prcload"};
};

TEST_F(PrcLoadTest, HandlerEntries) {
  EXPECT_EQ(PrcLoadFunctions(nullptr), -2);
  QmReaderHandler handler;
  // Before PrcLoadFunctions fills the handler, its load entry answers 0 even for null arguments,
  // so a 0 from a handler that was not filled does not mean that a file was read.
  EXPECT_EQ(CallReaderLoadFile(handler, nullptr, nullptr), 0) << "the default load entry";
  ASSERT_EQ(PrcLoadFunctions(&handler), 0);
  // The check entry takes a fast-check record.
  QmInfoFastCheck good(Wide(kCorpus + "sphere_analytic.prc"));
  // Slot 0 is the check and slot 1 installs the callbacks. The check answers only 0 or -1, while
  // the precise status, such as -1002 for a missing file, stands in the record.
  EXPECT_EQ(handler.m_apCallbacks[0](&good), 0);
  EXPECT_EQ(good.GetStatus(), 0);
  QmInfoFastCheck missing(Wide(m_oScratch.File("missing.prc")));
  EXPECT_EQ(handler.m_apCallbacks[0](&missing), -1);
  EXPECT_EQ(missing.GetStatus(), -1002);
  // The callback entry installs the table.
  uint32_t stop = 0;
  TPrintFunctions table = prctest::MakeRecordingTable(&stop);
  EXPECT_EQ(handler.m_apCallbacks[1](&table), 0);
  EXPECT_EQ(g_PrintFunctions.m_error, table.m_error);
  // The load entry reads a file.
  QmModelFile model;
  QmInfoLoadFile info;
  info.m_oFileName = Wide(kCorpus + "sphere_analytic.prc");
  EXPECT_EQ(CallReaderLoadFile(handler, &info, &model), 0);
}

// Each case checks three results of FastCheckHeader: the plain 0 or -1 it returns, the precise
// status in the record, and the version it puts into the options.
TEST_F(PrcLoadTest, QuickCheckStatuses) {
  FilePlan newer;
  newer.minimal = 9000;
  newer.authoring = 9000;
  std::vector<uint8_t> good = prctest::BuildFile(FilePlan());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t status;
    // The version expected in the options, 0 where the file is refused. An older header may carry
    // its version with 310000000 added: the field 310005000 gives 5000, while 309999999 lies one
    // below the offset and is refused, as is 200000.
    uint32_t version;
  } cases[] = {
      {"20 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 20), -1003, 0},
      {"a PRC file", good, 0, 8137},
      {"not a PRC file", std::vector<uint8_t>(64, 'x'), -1003, 0},
      {"minimal version newer than the library", prctest::BuildFile(newer), -1003, 0},
      {"a single-stream file", prctest::BuildLegacyFile(5000, false), 0, 5000},
      {"a compressed single-stream file", prctest::BuildLegacyFile(6100, true), 0, 6100},
      {"an older header's version field", LegacyHeaderWithField(5000), 0, 5000},
      {"an older header's field with the version offset", LegacyHeaderWithField(310005000), 0, 5000},
      {"an older header's field above the threshold, below the offset", LegacyHeaderWithField(200000), -1003, 0},
      {"an older header's field just below the offset", LegacyHeaderWithField(309999999), -1003, 0},
  };
  for (const auto& c : cases) {
    const std::string path = Write("check.prc", c.bytes);
    QmInfoFastCheck check(Wide(path));
    // New options for each case, so a version found in an earlier file cannot pass for this one's.
    QmPRCWriteOptions options(0);
    EXPECT_EQ(FastCheckHeader(check, options), c.status == 0 ? 0 : -1) << c.what;
    EXPECT_EQ(check.GetStatus(), c.status) << c.what;
    EXPECT_EQ(options.m_uiVersion, c.version) << c.what;
  }
  QmInfoFastCheck missing(Wide(m_oScratch.File("none.prc")));
  EXPECT_EQ(PrcFastCheck(&missing), -1);
  EXPECT_EQ(missing.GetStatus(), -1002);
  QmInfoFastCheck directory(Wide(m_oScratch.Path()));
  EXPECT_EQ(PrcFastCheck(&directory), -1);
  EXPECT_EQ(directory.GetStatus(), -1002) << "a directory is no file to read";
  // Without a record there is nowhere to put a status, so the return value alone reports the
  // failure.
  EXPECT_EQ(PrcFastCheck(nullptr), -1);
}

TEST_F(PrcLoadTest, LargeFileIsRefusedAfterAGoodHeader) {
  // The file begins with a sound header, so the refusal can only come from its size.
  const std::string path = Write("large.prc", prctest::BuildFile(FilePlan()));
  std::error_code error;
  // 2147483648 is 2^31, one more than a signed 32-bit integer can hold. Growing the file this way
  // writes no data where the file system supports sparse files.
  std::filesystem::resize_file(path, 2147483648ull, error);
  struct stat st {};
  // st_blocks counts units of 512 bytes. More than 1 MiB really allocated means that the file
  // system filled the gap, and the test is skipped so as not to use 2 GiB of disk.
  if (error || ::stat(path.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_blocks) * 512 > (1u << 20)) {
    std::filesystem::resize_file(path, 0, error);
    GTEST_SKIP() << "no sparse file of 2 GiB here";
  }
  QmInfoFastCheck check(Wide(path));
  QmPRCWriteOptions options(0);
  EXPECT_EQ(FastCheckHeader(check, options), -1);
  EXPECT_EQ(check.GetStatus(), -1016);
  // Shrinks the file again so that it does not stay at 2 GiB in the scratch directory.
  std::filesystem::resize_file(path, 0, error);
}

TEST_F(PrcLoadTest, CorpusFilesReadTheirTree) {
  for (const CorpusFile& c : kCorpusFiles) {
    // Model, parameters and record are new for each file, so the single root counted below cannot
    // be left over from the file before.
    QmModelFile model;
    prctest::UntessellatedReadParameters parameters;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    EXPECT_EQ(Load(kCorpus + c.name, model, &info), 0) << c.name;
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 1u) << c.name;
  }
}

TEST_F(PrcLoadTest, WithoutAStartTheLoadSaysTheKernelIsNotStarted) {
  // Undoes the start made by SetUp, which leaves the load without a running kernel.
  StopKernel();
  uint32_t stop = 0;
  g_PrintFunctions = prctest::MakeRecordingTable(&stop);
  QmModelFile model;
  QmInfoLoadFile info;
  EXPECT_EQ(Load(kCorpus + "sphere_analytic.prc", model, &info), kQmKernelNotStarted);
  EXPECT_EQ(info.m_iStatus, kQmKernelNotStarted);
  EXPECT_EQ(Utf8Of(info.m_oMessage), QmStatusText(kQmKernelNotStarted));
  EXPECT_TRUE(prctest::Record().errors.empty()) << "a sound file is not called corrupted";
  EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u) << "nothing made up for an unread content";
  // Started again because TearDown stops the kernel and expects it to be running.
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
}

// What the load answers is the precise status, also put into the load
// record with its text: the status stays -1001 ("not loaded") only until
// the load ends.
TEST_F(PrcLoadTest, TheLoadAnswersThePreciseStatusAndFillsItsRecord) {
  std::vector<uint8_t> random(200);
  uint32_t seed = 12345;
  // A linear congruential step with 32-bit wraparound; bits 16 to 23 of each new seed become the
  // byte. From the seed 12345 the first step gives 3554416254, hence the byte 0xDC. The fixed seed
  // makes the same 200 bytes on each run.
  for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  const std::string text = "solid cube\n  facet normal 0 0 1\nendsolid cube\n";
  const struct {
    const char* what;
    std::string path;
    int32_t status;
  } cases[] = {
      {"a missing file", m_oScratch.File("absent.prc"), QmDeserialization::kReadCannotOpen},
      {"a directory", m_oScratch.Path(), QmDeserialization::kReadCannotOpen},
      {"an empty file", Write("empty.prc", {}), QmDeserialization::kReadNoValidHeader},
      {"200 random bytes", Write("random.prc", random), QmDeserialization::kReadNoValidHeader},
      {"a text file", Write("text.prc", std::vector<uint8_t>(text.begin(), text.end())),
       QmDeserialization::kReadNoValidHeader},
      {"a good file", kCorpus + "sphere_analytic.prc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmModelFile model;
    QmInfoLoadFile info;
    // The record has to start as not loaded, or the status checked after the load could be a
    // leftover default.
    ASSERT_EQ(info.m_iStatus, QmInfoLoadFile::kStatusNotLoaded);
    EXPECT_EQ(Load(c.path, model, &info), c.status);
    EXPECT_EQ(info.m_iStatus, c.status);
    EXPECT_EQ(Utf8Of(info.m_oMessage), QmStatusText(c.status));
    // Both sides of the comparison above come from the same text function, so a status without a
    // text of its own would pass there; this line catches it.
    EXPECT_STRNE(QmStatusText(c.status), "Unknown status");
  }
}

// The offset and size of the first section after the file structure's
// header (the globals) of a one-structure corpus file.
void GlobalsSection(const std::vector<uint8_t>& bytes, uint32_t& offset, uint32_t& size) {
  QmDeserializationHelper data;
  data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, 0);
  QmDeserialization reader(bytes.data(), bytes.size(), false);
  // An assert that fails leaves only this function, not its caller. The outputs are therefore
  // zeroed first, and DamagedGlobals then sees a size below 16.
  offset = size = 0;
  ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1);
  ASSERT_EQ(reader.ReadModelFileHeader(), 1);
  const QmFileStructureInfo& info = data.GetFileStructureReadData(0)->GetFileStructureInfo();
  ASSERT_GE(info.m_aSectionOffsets.size(), 2u);
  offset = info.m_aSectionOffsets[1];
  size = static_cast<uint32_t>(info.m_aSectionSizes[1]);
}

// The file with its globals section damaged: its deflate data made
// invalid (a block of the reserved type), or replaced by a sound stream of
// bytes that are no section.
std::vector<uint8_t> DamagedGlobals(const std::vector<uint8_t>& bytes, bool inflatable) {
  uint32_t offset = 0, size = 0;
  GlobalsSection(bytes, offset, size);
  std::vector<uint8_t> damaged = bytes;
  // When the section was not found or does not fit, the file goes back unchanged. It then loads
  // without the expected error, so the test using it fails and no write goes out of bounds.
  if (size < 16 || offset + size > damaged.size()) return damaged;
  if (!inflatable) {
    // The low three bits of the first deflate byte are the final flag and the two-bit block type;
    // 0xFF sets the type to 3, which deflate reserves, so inflating fails at the first block.
    damaged[offset + 2] = 0xFF;  // after the two-byte zlib header
    return damaged;
  }
  const std::vector<uint8_t> junk(64, 0xFF);
  std::vector<uint8_t> packed(compressBound(junk.size()));
  // Goes in as the capacity of the buffer and comes back as the number of bytes used.
  uLongf packedSize = packed.size();
  // The new stream must fit into the old section. Only its first bytes are replaced, so the file
  // keeps its length and the offsets in the table stay right.
  if (compress2(packed.data(), &packedSize, junk.data(), junk.size(), 9) != Z_OK || packedSize > size) return damaged;
  std::copy(packed.begin(), packed.begin() + packedSize, damaged.begin() + offset);
  return damaged;
}

TEST_F(PrcLoadTest, SingleStreamFilesStopCleanlyAfterTheirHeader) {
  for (bool compressed : {false, true}) {
    QmModelFile model;
    QmInfoLoadFile info;
    // What follows the header is no model file record: a read failure.
    EXPECT_EQ(Load(Write("old.prc", prctest::BuildLegacyFile(5000, compressed)), model, &info),
              QmDeserialization::kReadFailure)
        << compressed;
  }
}

// A host's message callback that fails by throwing.
int ThrowingReport(const char16_t*, const char16_t*, ...) { throw std::runtime_error("the host's report failed"); }

TEST_F(PrcLoadTest, ContentReadResults) {
  const std::string path = kCorpus + "cylinder_disk.prc";
  {
    // A file whose content holds no occurrence (an empty model written by
    // the library's writer) gets one generic root.
    QmModelFile empty;
    QmSerializationHelper data;
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    // Makes the writer collect the file in m_aBytes, which the test then stores under a name of
    // its own.
    writerData.m_ucIntoMemory = 1;
    ASSERT_EQ(QmWriteModelFilePRC(empty, writerData), 0);
    // The writer must not have added a root to the source model; the one root found after the load
    // is then the reader's doing.
    ASSERT_EQ(empty.GetRootOccurrences().GetCount(), 0u);
    QmModelFile model;
    EXPECT_EQ(Load(Write("empty.prc", writerData.m_aBytes), model), 0);
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 1u);
  }
  // Stream failures the content read meets in a damaged compressed
  // section: both are damaged data (never "a newer version"), and the
  // status record keeps the precise cause.
  const std::vector<uint8_t> sound = ReadAll(path);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // The returned value and the recorded status are listed apart because they can differ: bad
    // deflate data returns -1006 but records -1011.
    int32_t result;
    int32_t status;
    const char16_t* message;
  } cases[] = {
      {"invalid deflate data", DamagedGlobals(sound, false), -1006, -1011, u"File decompression failed\n"},
      {"no section inside", DamagedGlobals(sound, true), -1006, -1006, u"PRC file is corrupted\n"},
  };
  uint32_t stop = 0;
  g_PrintFunctions = prctest::MakeRecordingTable(&stop);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prctest::Record() = {};
    QmModelFile model;
    QmInfoLoadFile info;
    EXPECT_EQ(Load(Write("damaged.prc", c.bytes), model, &info), c.result);
    EXPECT_EQ(info.m_iStatus, c.status);
    // One failure gives exactly one report to the host, and the next line relies on that entry
    // being there.
    ASSERT_EQ(prctest::Record().errors.size(), 1u);
    EXPECT_EQ(prctest::Record().errors[0], c.message);
  }
  // No exception crosses the load: a host whose error report throws gets
  // the damaged data's status.
  g_PrintFunctions.m_error = &ThrowingReport;
  QmModelFile model;
  QmInfoLoadFile info;
  EXPECT_EQ(Load(Write("damaged.prc", cases[0].bytes), model, &info), -1006);
  // The exact status is left open here, since the callback throws while the failure is being
  // reported; it only has to be a known error.
  EXPECT_NE(info.m_iStatus, 0);
  EXPECT_STRNE(QmStatusText(info.m_iStatus), "Unknown status");
}

TEST_F(PrcLoadTest, ReadOptionsReachTheReadParameters) {
  QmReadPrcParameters parameters;
  QmModelFile model;
  for (uint8_t second : {uint8_t{0}, uint8_t{1}}) {
    parameters.m_aucPrcOptions[1] = second;
    QmInfoLoadFile info;
    info.m_pReadParameters = &parameters;
    info.m_oFileName = Wide(kCorpus + "points_pixels.prc");
    EXPECT_EQ(PrcLoad(info, model), 0);
    // The load writes the mode into the caller's own parameters: option 1 set to 0 gives mode 2,
    // set to 1 gives mode 0.
    EXPECT_EQ(parameters.m_iReadMode, second ? 0 : 2);
  }
  QmReadPrcParameters copy;
  parameters.m_aucPrcOptions[0] = 1;
  copy.CopyFrom(parameters);
  EXPECT_EQ(copy.m_aucPrcOptions[0], 1);
  // This 1 was left in the source by the last turn of the loop, while option 0 was set just before
  // the copy.
  EXPECT_EQ(copy.m_aucPrcOptions[1], 1);
  EXPECT_EQ(copy.m_aucPrcOptions[2], 1);
}

TEST_F(PrcLoadTest, BrokenFilesGiveAStatus) {
  const std::vector<uint8_t> sphere = ReadAll(kCorpus + "sphere_analytic.prc");
  FilePlan newer;
  newer.minimal = 9000;
  newer.authoring = 9000;
  uint32_t stop = 0;
  g_PrintFunctions = prctest::MakeRecordingTable(&stop);
  // n must not exceed the 556 bytes of the sphere file, as the range is not checked.
  auto cut = [&sphere](std::size_t n) { return std::vector<uint8_t>(sphere.begin(), sphere.begin() + n); };
  // Overwrites one word at a byte position of the sound file. By the cases below, position 43
  // holds the file structure count, 47 the start of its identifier and 71 the offset of its
  // header, which is 107 in the sound file and 200 in the edited one.
  auto edited = [&sphere](std::size_t at, uint32_t value) {
    std::vector<uint8_t> b = sphere;
    prctest::PutWord(b, at, value);
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    // Expected both as the return value and in the record. The file with version 9000 gives -1007
    // here, although the quick check alone answers -1003 for the same plan.
    int32_t result;
  } cases[] = {
      {"20 bytes", cut(20), -1003},
      {"newer than the library", prctest::BuildFile(newer), -1007},
      {"cut in the table", cut(60), -1006},
      {"cut before the model file", cut(300), -1006},
      {"file structure count beyond the data", edited(43, 0x10000000), -1006},
      {"file structure header elsewhere", edited(71, 200), -1006},
      {"its identifier differs", edited(47, 0x12345678), -1006},
  };
  for (const auto& c : cases) {
    prctest::Record() = {};
    QmModelFile model;
    QmInfoLoadFile info;
    EXPECT_EQ(Load(Write("broken.prc", c.bytes), model, &info), c.result) << c.what;
    EXPECT_EQ(info.m_iStatus, c.result) << c.what;
    // A failed load must leave the model without roots; the generic root is given only to a sound
    // file that holds no occurrence.
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u) << c.what;
  }
  QmModelFile model;
  EXPECT_EQ(Load(m_oScratch.File("absent.prc"), model), -1002) << "the quick check's status";
}

}  // namespace
