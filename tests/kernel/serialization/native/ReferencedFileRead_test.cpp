// Loading a file of versions 6003 to 6299 that refers to other files: the
// files its header names are found next to it or in the base name's
// directory (never outside them), read before its own content, and its
// definitions held by them take over the content read; a file that cannot
// be found leaves its definition failed to load, one that cannot be read
// is logged, and files that refer back to each other or to themselves are
// read once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "base/QmString.h"
#include "base/TPrintFunctions.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "qmos/File.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmPoint.h"
#include "representation/QmRepresentationItem.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityKey.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/ScratchDirectory.h"

namespace {

using prctest::Utf8;

constexpr uint32_t kVersion = 6100;
constexpr uint32_t kPointIdentifier = 12;

QmString Wide(const std::string& text) { return QmString(text.c_str()); }

QmProductDefinition* Definition(const char16_t* name) {
  auto* definition = new QmProductDefinition;
  definition->SetNameW(name);
  return definition;
}

QmPoint* NamedPoint(const char16_t* name) {
  auto* coordinates = static_cast<double*>(std::malloc(3 * sizeof(double)));
  coordinates[0] = coordinates[1] = coordinates[2] = 0.0;
  auto* point = new QmPoint(coordinates);
  point->SetNameW(name);
  point->GetOrCreateGraphics()->m_uiCADIdentifier = kPointIdentifier;
  return point;
}

// The bytes of a model written natively at kVersion; a list makes the
// header name its files and the definitions it holds short records.
std::string Written(QmModelFile& model, std::shared_ptr<QmPRCReferencedFileList> list) {
  QmSerializationHelper data(kVersion);
  data.GetOptions().m_pReferencedFiles = std::move(list);
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  EXPECT_EQ(QmWriteModelFilePRC(model, writerData), 0);
  return std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end());
}

// A file of one definition holding a point named item; its header
// names the files of `refers` (names only).
std::string PartFile(const char16_t* item = u"from file", const std::vector<const char16_t*>& refers = {}) {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> part(Definition(u"part"));
  part->AddRepresentationItem(QmCstPtr<QmPoint>(NamedPoint(item)).Get());
  model.AddProductDefinition(part.Get());
  std::shared_ptr<QmPRCReferencedFileList> list;
  if (!refers.empty()) {
    list = std::make_shared<QmPRCReferencedFileList>();
    for (const char16_t* name : refers) list->AddFile(QmString(name));
  }
  return Written(model, list);
}

// "top" uses "sub", whose content lies in the file `name` (looked for in
// `base` too); "sub" is known to be loaded at level 2.
// More names follow in the header when given.
std::string MainFile(const std::string& name, const std::string& base = "",
                     const std::vector<const char16_t*>& more = {}) {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> top(Definition(u"top"));
  QmCstPtr<QmProductDefinition> sub(Definition(u"sub"));
  model.AddProductDefinition(top.Get());
  model.AddProductDefinition(sub.Get());
  top->AddRelationship(QmCstPtr<QmProductRelationship>(new QmProductRelationship(sub.Get(), nullptr, nullptr)).Get());
  sub->m_sLoadState.m_iLoadLevel = 2;
  auto list = std::make_shared<QmPRCReferencedFileList>();
  list->AddFile(Wide(name), sub.Get());
  for (const char16_t* other : more) list->AddFile(QmString(other));
  list->m_oBaseName = Wide(base);
  return Written(model, list);
}

// What the load made of "sub", the son of the root "top": the names of
// the items of its part and the load level of its product (-100 when
// there is no such son).
struct Sub {
  std::set<std::string> items;
  int32_t level = -100;
};

Sub FindSub(QmModelFile& model) {
  Sub out;
  if (model.GetRootOccurrences().GetCount() != 1) return out;
  QmProductOccurrence* top = model.GetRootOccurrences().GetAt(0);
  if (Utf8(top->GetName()) != "top" || top->GetEffectiveSons().GetCount() == 0) return out;
  QmProductOccurrence* sub = top->GetEffectiveSons().GetAt(0);
  const QmProductOccurrence* product = sub->GetPrototype() != nullptr ? sub->GetPrototype() : sub;
  out.level = product->m_sLoadState.m_iLoadLevel;
  QmCstPtr<QmPartDefinition>* part = sub->FindPartDefinition();
  if (part != nullptr && part->Get() != nullptr)
    for (uint32_t i = 0; i < (*part)->m_aRepresentationItems.GetCount(); ++i)
      out.items.insert(Utf8((*part)->m_aRepresentationItems.GetAt(i)->GetName()));
  return out;
}

std::vector<std::u16string> g_aTold;
void RecordFileName(const char16_t* path) { g_aTold.emplace_back(path); }

class ReferencedFileReadTest : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    g_aTold.clear();
    g_PrintFunctions.m_progressTitle = &RecordFileName;
    for (const char* dir : {"main", "parts"})
      qmos::MakeDirectory(std::u16string_view(Wide(m_oScratch.File(dir)).GetText()));
  }

  int32_t Load(const std::string& name, QmModelFile& model) {
    m_oInfo.m_oFileName = Wide(m_oScratch.File(name));
    return PrcLoad(m_oInfo, model);
  }
  const std::vector<QmReadLogManager::FileEntry>& Log() const { return m_oInfo.m_oReadLog.m_aFileEntries; }

  ScratchDirectory m_oScratch{"referencedfiles"};
  QmInfoLoadFile m_oInfo;
};

}  // namespace

TEST_F(ReferencedFileReadTest, DefinitionTakesTheContentOfTheFileFoundForIt) {
  // Each case places part files (directory, item) and names one in the
  // header; "ABS" stands for the absolute path of parts/part.prc, a base
  // "parts" for the absolute path of that directory.
  const struct {
    const char* what;
    std::string name;
    std::string base;
    std::vector<std::pair<std::string, const char16_t*>> placed;
    std::string foundIn;  // the directory of the file read, "" none
    const char* item;
  } cases[] = {
      {"next to the file", "part.prc", "", {{"main", u"near"}}, "main", "near"},
      {"in a directory next to the file", "sub/part.prc", "", {{"main/sub", u"below"}}, "main", "below"},
      {"in the base name's directory", "part.prc", "parts", {{"parts", u"based"}}, "parts", "based"},
      {"next to the file before the base name", "part.prc", "parts", {{"main", u"near"}, {"parts", u"based"}},
       "main", "near"},
      {"nowhere", "part.prc", "parts", {}, "", nullptr},
      {"a name climbing out of the directory", "../parts/part.prc", "", {{"parts", u"out"}}, "", nullptr},
      {"a name climbing out, backslashes", "..\\parts\\part.prc", "", {{"parts", u"out"}}, "", nullptr},
      {"a name climbing out of the base", "../part.prc", "parts", {{"", u"out"}}, "", nullptr},
      {"an absolute name", "ABS", "", {{"parts", u"out"}}, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch("referencedcase");
    for (const char* dir : {"main", "main/sub", "parts"})
      qmos::MakeDirectory(std::u16string_view(Wide(scratch.File(dir)).GetText()));
    const std::string name = c.name == "ABS" ? scratch.File("parts/part.prc") : c.name;
    const std::string base = c.base.empty() ? "" : scratch.File(c.base);
    for (const auto& [dir, item] : c.placed)
      ASSERT_TRUE(scratch.WriteFile(dir.empty() ? "part.prc" : dir + "/part.prc", PartFile(item)));
    ASSERT_TRUE(scratch.WriteFile("main/main.prc", MainFile(name, base)));
    g_aTold.clear();
    QmModelFile model;
    QmInfoLoadFile info;
    info.m_oFileName = Wide(scratch.File("main/main.prc"));
    ASSERT_EQ(PrcLoad(info, model), 0);
    const bool found = c.item != nullptr;
    const Sub sub = FindSub(model);
    EXPECT_EQ(sub.items, found ? std::set<std::string>{c.item} : std::set<std::string>{});
    EXPECT_EQ(sub.level, found ? 2 : kQmLoadLevelError);
    ASSERT_EQ(info.m_oReadLog.m_aFileEntries.size(), 1u);
    EXPECT_EQ(Utf8(info.m_oReadLog.m_aFileEntries[0].m_oName.GetText()), name);
    EXPECT_EQ(info.m_oReadLog.m_aFileEntries[0].m_iState,
              found ? QmReadLogManager::kFileRead : QmReadLogManager::kFileNotFound);
    // The host hears the path of each file read.
    ASSERT_EQ(g_aTold.size(), found ? 1u : 0u);
    if (found) {
      EXPECT_EQ(Utf8(g_aTold[0].c_str()), scratch.File(c.foundIn) + "\\" + name);
    }
    // The scratch directory removes one level of directories.
    qmos::RemoveFile(std::u16string_view(Wide(scratch.File("main/sub/part.prc")).GetText()));
    qmos::RemoveDirectory(std::u16string_view(Wide(scratch.File("main/sub")).GetText()));
  }
}

TEST_F(ReferencedFileReadTest, FilesThatCannotBeReadAreLogged) {
  const std::string part = PartFile();
  const struct {
    const char* what;
    std::string bytes;
    int32_t load;       // the answer of the load
    int32_t result;     // the reader's answer for the file
  } cases[] = {
      // The file passes for a PRC file by its name only: it cannot be
      // opened as one, and the load goes on without it as for a missing
      // file.
      {"not a PRC file", "no header here, but long enough", 0, QmDeserialization::kReadCannotOpen},
      // A sound header and a cut content: the file is not read, the load
      // goes on without it.
      {"cut after its header", part.substr(0, part.size() / 2), 0, QmDeserialization::kReadFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", c.bytes));
    ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile("part.prc")));
    QmModelFile model;
    m_oInfo.m_oReadLog.m_aFileEntries.clear();
    EXPECT_EQ(Load("main/main.prc", model), c.load);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].m_iState, QmReadLogManager::kFileNotRead);
    EXPECT_EQ(Log()[0].m_iResult, c.result);
    const Sub sub = FindSub(model);
    EXPECT_TRUE(sub.items.empty());
    EXPECT_EQ(sub.level, kQmLoadLevelError);
    EXPECT_NE(model.GetRootOccurrences().GetCount(), 0u) << "the main file is read whole";
  }
}

TEST_F(ReferencedFileReadTest, FilesReferringToEachOtherOrThemselvesAreReadOnce) {
  const struct {
    const char* what;
    std::string part;     // the bytes of main/part.prc, "" none
    const char* refers;   // the file main.prc's "sub" lies in
    std::set<std::string> items;
  } cases[] = {
      // part.prc names main.prc in its header: it is not read from there.
      {"the file refers back", PartFile(u"from file", {u"main.prc"}), "part.prc", {"from file"}},
      // main.prc holds its own "sub": read once more as a file of its
      // own, its "top" hands its content (the use of that file's "sub")
      // over, and that "sub" stays unread.
      {"the file refers to itself", "", "main.prc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.part.empty()) {
      ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", c.part));
    }
    ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile(c.refers)));
    QmModelFile model;
    m_oInfo.m_oReadLog.m_aFileEntries.clear();
    ASSERT_EQ(Load("main/main.prc", model), 0);
    ASSERT_EQ(Log().size(), 1u) << "one entry: the file's own files are not read";
    EXPECT_EQ(Log()[0].m_iState, QmReadLogManager::kFileRead);
    EXPECT_EQ(FindSub(model).items, c.items);
  }
}

TEST_F(ReferencedFileReadTest, EntitiesOfAFileReadAreFoundByKey) {
  ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", PartFile()));
  ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile("part.prc", "elsewhere")));
  m_oInfo.m_oFileName = Wide(m_oScratch.File("main/main.prc"));
  std::FILE* file = qmos::OpenFile(std::u16string_view(m_oInfo.m_oFileName.GetText()), "rb");
  ASSERT_NE(file, nullptr);
  QmDeserializationHelper data;
  {
    QmgFileInputStream stream(file);
    QmDeserialization reader(&stream, 0, true);
    ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1);
    reader.SetStatusRecord(&m_oInfo);
    QmExternalFileTable& table = data.GetExternalFileTable();
    ASSERT_EQ(table.GetEntryCount(), 1u);
    EXPECT_EQ(Utf8(table.GetEntry(0).m_oFile.m_sFileName.GetText()), "part.prc");
    EXPECT_EQ(Utf8(table.m_sBaseName.GetText()), "elsewhere");
    EXPECT_EQ(table.GetEntry(0).m_pEntity.Get(), nullptr);
    QmModelFile model;
    EXPECT_EQ(ReadReferencedFiles(nullptr, reader, model), 0);
    EXPECT_FALSE(reader.HasError());
    EXPECT_NE(table.GetEntry(0).m_pModelFile.Get(), nullptr) << "the entry read has its model file";
    EXPECT_NE(table.GetReadHelper(0), nullptr) << "and its read data";
  }
  qmos::CloseFile(file);
  QmExternalFileTable& table = data.GetExternalFileTable();
  const auto* part = dynamic_cast<const QmProductDefinition*>(table.GetEntry(0).m_pEntity.Get());
  ASSERT_NE(part, nullptr) << "the entry holds the file's root definition";
  EXPECT_EQ(Utf8(part->GetName()), "part");
  ASSERT_EQ(part->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_EQ(table.GetEntry(0).m_oFile.m_pStream, nullptr) << "the file is closed once read";

  // A key as a linked item of the reading file writes it.
  const QmPRCAllBase* point = part->m_aRepresentationItems.GetAt(0);
  std::vector<uint8_t> key;
  SerializeEntityToBytes(point, kVersion, key);
  QmSerializationHelper keyData(kVersion);
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.BeginFile(&keyData, nullptr, nullptr);
    writer.WriteUnsignedInteger(static_cast<uint32_t>(key.size()));
    for (uint8_t c : key) writer.WriteCharacter(static_cast<char>(c));
    writer.Flush();
  }
  QmDeserialization keyReader(bytes.data(), bytes.size(), true);
  keyReader.SetFileReadData(&data);
  QmPRCAllBase* found = nullptr;
  ASSERT_EQ(ReadEntityReferenceByKey(keyReader, 0, 0, found), 1);
  EXPECT_EQ(found, point);
}

TEST_F(ReferencedFileReadTest, AFileNamedSeveralTimesIsReadOnce) {
  ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", PartFile()));
  ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc",
                                   MainFile("part.prc", "", {u"./part.prc", u"part.prc", u".\\part.prc", u"other.prc"})));
  QmModelFile model;
  ASSERT_EQ(Load("main/main.prc", model), 0);
  EXPECT_EQ(FindSub(model).items, std::set<std::string>{"from file"});
  ASSERT_EQ(Log().size(), 5u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Log()[i].m_iState, QmReadLogManager::kFileRead) << i;
  EXPECT_EQ(Log()[4].m_iState, QmReadLogManager::kFileNotFound);
  EXPECT_EQ(g_aTold.size(), 1u) << "one file read";
}

TEST_F(ReferencedFileReadTest, TheStructureBelowTheFileReadComesAlong) {
  // asm.prc: "asm" uses "leaf", which holds the point "leaf item".
  QmModelFile assembly;
  QmCstPtr<QmProductDefinition> root(Definition(u"asm"));
  QmCstPtr<QmProductDefinition> leaf(Definition(u"leaf"));
  leaf->AddRepresentationItem(QmCstPtr<QmPoint>(NamedPoint(u"leaf item")).Get());
  assembly.AddProductDefinition(root.Get());
  assembly.AddProductDefinition(leaf.Get());
  root->AddRelationship(QmCstPtr<QmProductRelationship>(new QmProductRelationship(leaf.Get(), nullptr, nullptr)).Get());
  ASSERT_TRUE(m_oScratch.WriteFile("main/asm.prc", Written(assembly, nullptr)));
  ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile("asm.prc")));
  QmModelFile model;
  ASSERT_EQ(Load("main/main.prc", model), 0);
  ASSERT_EQ(model.GetRootOccurrences().GetCount(), 1u);
  QmProductOccurrence* top = model.GetRootOccurrences().GetAt(0);
  ASSERT_EQ(top->GetEffectiveSons().GetCount(), 1u);
  QmProductOccurrence* sub = top->GetEffectiveSons().GetAt(0);
  ASSERT_EQ(sub->GetEffectiveSons().GetCount(), 1u) << "the file's own use of leaf";
  QmCstPtr<QmPartDefinition>* part = sub->GetEffectiveSons().GetAt(0)->FindPartDefinition();
  ASSERT_TRUE(part != nullptr && part->Get() != nullptr);
  ASSERT_EQ((*part)->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_EQ(Utf8((*part)->m_aRepresentationItems.GetAt(0)->GetName()), "leaf item");
}

TEST_F(ReferencedFileReadTest, AFileOfTheCurrentFormIsReadAsWell) {
  // A file of the current version carries occurrences: the entry holds its
  // root occurrence, and no definition takes content from it.
  QmModelFile current;
  QmCstPtr<QmProductDefinition> part(Definition(u"part"));
  part->AddRepresentationItem(QmCstPtr<QmPoint>(NamedPoint(u"current")).Get());
  current.AddProductDefinition(part.Get());
  QmSerializationHelper data;
  QmModelFileWriterDataPrc writerData;
  writerData.m_pFileWriteData = &data;
  writerData.m_ucIntoMemory = 1;
  ASSERT_EQ(QmWriteModelFilePRC(current, writerData), 0);
  ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end())));
  ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile("part.prc")));
  QmModelFile model;
  ASSERT_EQ(Load("main/main.prc", model), 0);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].m_iState, QmReadLogManager::kFileRead);
  EXPECT_TRUE(FindSub(model).items.empty());
}

namespace {

uint32_t g_uiStop = 0;
void StopOnFileName(const char16_t* path) {
  RecordFileName(path);
  g_uiStop = 1;
}

}  // namespace

TEST_F(ReferencedFileReadTest, AStopAskedByTheHostEndsTheFilesRead) {
  ASSERT_TRUE(m_oScratch.WriteFile("main/part.prc", PartFile()));
  ASSERT_TRUE(m_oScratch.WriteFile("main/other.prc", PartFile(u"other")));
  ASSERT_TRUE(m_oScratch.WriteFile("main/main.prc", MainFile("part.prc", "", {u"other.prc"})));
  m_oInfo.m_oFileName = Wide(m_oScratch.File("main/main.prc"));
  std::FILE* file = qmos::OpenFile(std::u16string_view(m_oInfo.m_oFileName.GetText()), "rb");
  ASSERT_NE(file, nullptr);
  TPrintFunctions table = g_PrintFunctions;
  table.m_progressTitle = &StopOnFileName;
  table.m_stopFlag = &g_uiStop;
  g_uiStop = 0;
  QmDeserializationHelper data;
  {
    QmgFileInputStream stream(file);
    QmDeserialization reader(&stream, 0, true);
    ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1);
    reader.SetStatusRecord(&m_oInfo);
    reader.SetCallbacks(&table);
    QmModelFile model;
    EXPECT_EQ(ReadReferencedFiles(nullptr, reader, model), 0);
  }
  qmos::CloseFile(file);
  g_uiStop = 0;
  EXPECT_EQ(g_aTold.size(), 1u) << "the second file is not read";
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].m_iState, QmReadLogManager::kFileOpen) << "the stopped entry stays open";
}
