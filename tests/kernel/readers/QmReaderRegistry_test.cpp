// The reader environment with reader modules loaded for real: the format
// table registered at kernel start, lookups, extension matching, module
// loading (tests/modules: stlcorvel reads, wrlcorvel lacks its entry
// function, vdacorvel's entry fails; the others are missing), detection by
// extension and by content, reading through a module and through the
// built-in PRC reader, nested reads, and the release of the modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "base/QmStatusText.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "qmos/Module.h"
#include "qmos/Text.h"
#include "readers/QmInfoFastCheck.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadFileWithReader.h"
#include "readers/QmReadLogManager.h"
#include "readers/QmReadParameters.h"
#include "readers/QmReaderRegistry.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPlane.h"
#include "representation/QmSet.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "support/ScratchDirectory.h"
#include "topology/QmBrepData.h"

namespace {

const std::string kModDir = QM_TEST_MODULE_DIR;
// The corpus path ends with a slash, so file names are appended directly, whereas the module
// directory needs one added.
const std::string kCorpus = std::string(QM_TEST_DATA_DIR) + "/prc/";

QmString Wide(const std::string& s) { return QmString(qmos::Utf8ToUtf16(s).c_str()); }
// A null string becomes an empty one, because its text cannot be passed on to the conversion.
std::string Narrow(const QmString& s) {
  return s.IsNull() ? std::string() : qmos::Utf16ToUtf8(std::u16string_view(s.GetText()));
}

// Calls an exported function of the test module by name. The module must already be loaded:
// without it, or without the symbol, the answer is R(), so a 0 can also mean that nothing was
// called. The function type is built from R and the argument types and is not checked, so both
// must match the export exactly.
template <class R, class... A>
R CallModule(const char* name, A... args) {
  void* module = qmos::FindLoadedModule(u"stlcorvel");
  if (module == nullptr) return R();
  auto* f = reinterpret_cast<R (*)(A...)>(qmos::ResolveSymbol(module, name));
  return f != nullptr ? f(args...) : R();
}

// The kernel started with the test modules' directory as the host
// library's directory, so reader modules load from there.
class ReaderEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory remembered from an earlier fixture would send the module loads to the wrong
    // folder, so it is forgotten before the host library is loaded and the kernel started.
    ForgetHostDirectory();
    m_pHost = qmos::LoadModule(qmos::Utf8ToUtf16(kModDir + "/libR5MLIBS.so"));
    ASSERT_NE(m_pHost, nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    // The switches live inside the module, so they can be reset only while it is loaded. A test
    // that stops early may have left them set.
    if (qmos::FindLoadedModule(u"stlcorvel") != nullptr) {
      CallModule<void>("StlModRefuseBeforeRead", 0);
      CallModule<void>("StlModFailReadState", 0);
      // The cast gives the template the exact pointer type, as a plain nullptr would deduce
      // another one. The path a test handed over ends with that test, so the module must not keep
      // it.
      CallModule<void>("StlModReadNested", static_cast<const char16_t*>(nullptr));
      CallModule<void>("StlModAllowSameReader", 0);
    }
    // The reader modules are released before the host library whose directory they came from. The
    // directory is forgotten last, since another fixture may use a different folder.
    StopKernel();
    UnloadReaderModules();
    qmos::UnloadModule(m_pHost);
    ForgetHostDirectory();
  }

  // The answer is the format's handler, or the null handler if the load failed. The empty second
  // text names no resource library.
  QmReaderHandler* Load(const char16_t* prefix) { return LoadReaderByPrefix(QmString(prefix), QmString(u"")); }

  void* m_pHost = nullptr;
};

TEST_F(ReaderEnvironment, KernelStartRegistersEveryFormatInTableOrder) {
  const QmTArray<QmReaderHandler*>& handlers = GetGlobalSession()->m_aReaderHandlers;
  // The 49 formats take the indexes 0 to 48.
  ASSERT_EQ(handlers.GetCount(), 49u);
  EXPECT_EQ(handlers.GetCapacity(), 50u);
  struct Row {
    uint32_t index;
    const char* prefix;
    uint32_t id;
    const char* module;
  };
  // A table index is not a format id: Catcorvel is at 5 with id 2, and PRC has 24 for both. A
  // module's name need not follow the prefix either, as Ifccorvel is served by stepcorvel.dll.
  const Row rows[] = {{0, "_3mfcorvel", 45, "3mfcorvel.dll"}, {5, "Catcorvel", 2, "catcorvel.dll"},
                      {16, "Ifccorvel", 34, "stepcorvel.dll"}, {24, "Prccorvel", 24, "QmKernel.dll"},
                      {26, "Qif", 56, "qifcorvel.dll"},       {33, "Satcorvel", 15, "satcorvex.dll"},
                      {48, "Xvlcorvel", 25, "xvlcorvel.dll"}};
  for (const Row& row : rows) {
    const QmReaderData& data = handlers[row.index]->m_oData;
    EXPECT_EQ(Narrow(data.m_oPrefix), row.prefix);
    EXPECT_EQ(data.m_uiFormatId, row.id);
    EXPECT_EQ(Narrow(data.m_oModuleFile), row.module);
    EXPECT_TRUE(data.m_oResourceLibrary.IsEmpty());
  }
  EXPECT_EQ(FindReaderByFormatId(24), handlers[24]);
  // A failed lookup gives the shared null handler and not a null pointer. Callers can dereference
  // the result, but must compare it with that handler to notice the failure.
  EXPECT_EQ(FindReaderByFormatId(0), &GetNullReaderHandler());
  EXPECT_EQ(FindReaderByFormatId(99), &GetNullReaderHandler());
  EXPECT_EQ(GetNullReaderHandler().m_oData.m_uiFormatId, 0u);
  EXPECT_FALSE(IsReaderAvailable(GetNullReaderHandler()));
  // Nothing is loaded yet: only the built-in PRC reader is available.
  EXPECT_TRUE(IsReaderAvailable(*handlers[24]));
  // Being registered does not make a reader available. Its handler has to be filled by a loaded
  // module first.
  EXPECT_FALSE(IsReaderAvailable(*handlers[40]));
}

TEST(ReaderExtensions, AFileMatchesTheExtensionListsOfItsReaders) {
  struct Case {
    const char16_t* path;
    const char16_t* prefix;
    bool match;
  };
  // File extensions match in either case, but the reader prefix must match exactly: "Catcorvel"
  // takes a.model and "catcorvel" does not. One extension can belong to several readers, as .asm
  // does here to three, and .dxf belongs to Dwgcorvel but not to Dxfcorvel. Cvcorvel also takes
  // names without an extension.
  const Case cases[] = {
      {u"dir/part.PRT", u"Ideascorvel", true},  {u"dir/part.PRT", u"Ugcorvel", true},
      {u"a.asm", u"Proecorvel", true},          {u"a.asm", u"Secorvel", true},
      {u"a.asm", u"Slwcorvel", true},           {u"a.asm", u"Catcorvel", false},
      {u"a.dxf", u"Dwgcorvel", true},           {u"a.dxf", u"Dxfcorvel", false},
      {u"part.stp.z", u"Stepcorvel", true},     {u"dir/_PD", u"Cvcorvel", true},
      {u"dir/noextension", u"Cvcorvel", true},  {u"dir/a.txt", u"Cvcorvel", false},
      {u"a.model", u"Catcorvel", true},         {u"a.model", u"catcorvel", false},
      {u"a.prc", u"Prccorvel", true},           {u"a.stpx", u"Stepxmlcorvel", true},
      {u"a.x_t", u"Xtcorvel", true},            {u"a.prc", u"NoSuchReader", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesReaderExtension(c.path, c.prefix), c.match) << Narrow(QmString(c.path));
  EXPECT_FALSE(MatchesReaderExtension(nullptr, u"Prccorvel"));
}

TEST_F(ReaderEnvironment, AModuleIsLoadedOnceAndFillsItsHandlerAtEveryLoad) {
  QmReaderHandler* stl = FindReaderByFormatId(12);
  EXPECT_FALSE(IsReaderAvailable(*stl));
  // The load fills the registered handler in place, so pointers to it obtained earlier stay valid
  // and see the change.
  ASSERT_EQ(Load(u"Stlcorvel"), stl);
  void* module = qmos::FindLoadedModule(u"stlcorvel");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(IsReaderAvailable(*stl));
  // The counter is kept by the module and goes up with each run of its entry function.
  EXPECT_EQ(CallModule<int>("StlModEntries"), 1);
  // Again: the same module, its entry function run again, the resource
  // library name replaced.
  EXPECT_EQ(LoadReaderByPrefix(QmString(u"Stlcorvel"), QmString(u"messages.dll")), stl);
  EXPECT_EQ(qmos::FindLoadedModule(u"stlcorvel"), module);
  EXPECT_EQ(CallModule<int>("StlModEntries"), 2);
  EXPECT_EQ(Narrow(stl->m_oData.m_oResourceLibrary), "messages.dll");
  EXPECT_TRUE(stl->m_oData.m_bResourcesLoaded);

  // The reset empties the handler without unloading the module. The next load therefore has to run
  // the entry function again even though the library is still there, or the handler would stay
  // empty.
  ResetReaderFunctions(*stl);
  EXPECT_FALSE(IsReaderAvailable(*stl));
  EXPECT_EQ(Load(u"Stlcorvel"), stl);
  EXPECT_TRUE(IsReaderAvailable(*stl));
}

TEST_F(ReaderEnvironment, MissingOrBrokenModulesAreRefused) {
  // Missing module: the handler keeps its slots.
  EXPECT_EQ(Load(u"Jtcorvel"), &GetNullReaderHandler());
  EXPECT_FALSE(IsReaderAvailable(*FindReaderByFormatId(20)));
  // No entry function: the slots are reset, the handler not available.
  EXPECT_EQ(Load(u"Wrlcorvel"), &GetNullReaderHandler());
  // The library itself was loaded and stays loaded after the refusal. Whether a reader can be used
  // is told by its handler, not by the presence of its module.
  EXPECT_NE(qmos::FindLoadedModule(u"wrlcorvel"), nullptr);
  EXPECT_FALSE(IsReaderAvailable(*FindReaderByFormatId(13)));
  // An entry function that fails.
  EXPECT_EQ(Load(u"Vdacorvel"), &GetNullReaderHandler());
  // No such prefix, or the prefix in another case.
  EXPECT_EQ(Load(u"NoSuchReader"), &GetNullReaderHandler());
  // This is the module's name, while the registered prefix is "Stlcorvel". Prefixes are compared
  // with their case.
  EXPECT_EQ(Load(u"stlcorvel"), &GetNullReaderHandler());
  EXPECT_EQ(Load(u""), &GetNullReaderHandler());
  // The PRC reader is the kernel itself.
  QmReaderHandler* prc = Load(u"Prccorvel");
  ASSERT_EQ(prc, FindReaderByFormatId(24));
  // The callback is the kernel's own function, so this reader works without a module file.
  EXPECT_EQ(prc->m_apCallbacks[QmReaderHandler::kCheckFile], &PrcFastCheck);
}

TEST_F(ReaderEnvironment, ReleasedModulesAreLoadedAgainByTheNextLoad) {
  ASSERT_NE(Load(u"Stlcorvel"), &GetNullReaderHandler());
  ASSERT_NE(Load(u"Stlcorvel"), &GetNullReaderHandler());
  EXPECT_EQ(CallModule<int>("StlModEntries"), 2);
  // Two loads are undone by one release: repeated loads must not pile up references that would
  // keep the library in memory.
  UnloadReaderModules();
  EXPECT_EQ(qmos::FindLoadedModule(u"stlcorvel"), nullptr);
  // Its handler no longer points into it; the next load brings it back.
  EXPECT_FALSE(IsReaderAvailable(*FindReaderByFormatId(12)));
  ASSERT_NE(Load(u"Stlcorvel"), &GetNullReaderHandler());
  // The count is 1 and not 3, because the counter went away with the released library and starts
  // anew in the fresh one.
  EXPECT_EQ(CallModule<int>("StlModEntries"), 1);
  UnloadReaderModules();  // names that are not loaded are passed over
  UnloadReaderModules();
}

// The host library and the reader module copied into a folder of their
// own, so that a test can take the module file away.
class ReleasedReaderModule : public ::testing::Test {
 protected:
  ReleasedReaderModule() : m_oScratch("releasedmodule") {}
  // Both files must be in the folder before the host library is loaded from it, since its location
  // decides where reader modules are looked for.
  void SetUp() override {
    for (const char* name : {"libR5MLIBS.so", "libstlcorvel.so"})
      ASSERT_TRUE(m_oScratch.WriteFile(name, ScratchDirectory::ReadFile(kModDir + "/" + name))) << name;
    ForgetHostDirectory();
    m_pHost = qmos::LoadModule(qmos::Utf8ToUtf16(m_oScratch.File("libR5MLIBS.so")));
    ASSERT_NE(m_pHost, nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
  }
  void TearDown() override {
    StopKernel();
    UnloadReaderModules();
    // TearDown also runs after a failed assertion in SetUp, when the host library may never have
    // been loaded.
    if (m_pHost != nullptr) qmos::UnloadModule(m_pHost);
    ForgetHostDirectory();
  }
  // As a member, the folder outlives TearDown, so the modules loaded from it are released before
  // the object is destroyed.
  ScratchDirectory m_oScratch;
  void* m_pHost = nullptr;
};

TEST_F(ReleasedReaderModule, DetectionAfterTheModuleWasReleasedAndRemovedNeverCallsIntoIt) {
  m_oScratch.WriteFile("part.stl", "solid " + kCorpus + "points_pixels.prc\n");
  const QmString part = Wide(m_oScratch.File("part.stl"));
  QmString prefix;
  // Detection by itself loads the module to have the file checked. No explicit load comes before
  // it.
  ASSERT_EQ(DetectReaderForFile(part, prefix, false), 0);
  EXPECT_EQ(Narrow(prefix), "Stlcorvel");
  UnloadReaderModules();
  ASSERT_EQ(qmos::FindLoadedModule(u"stlcorvel"), nullptr);
  // The file has to go as well as the loaded library. Otherwise the next detection would simply
  // load the module again and the stale case would not be reached.
  ASSERT_EQ(std::remove(m_oScratch.File("libstlcorvel.so").c_str()), 0);
  EXPECT_FALSE(IsReaderAvailable(*FindReaderByFormatId(12)));
  // A value no reader has shows that a failed detection leaves the caller's text untouched.
  prefix = QmString(u"unchanged");
  EXPECT_EQ(DetectReaderForFile(part, prefix, false), -1);
  EXPECT_EQ(Narrow(prefix), "unchanged");
  // A read of the format answers that no reader takes the file.
  QmReadParameters parameters;
  QmModelFile target;
  QmReadLogManager log;
  std::vector<QmCstPtr<QmFileStructure>> structures;
  // Format 12 is asked for directly, so this read does not depend on detection, which has just
  // failed.
  uint32_t format = 12, status = 0;
  EXPECT_EQ(ReadFileWithReader(parameters, nullptr, target, log, 0, part, {}, structures, format, status), -1003);
  // Status 2 goes with the failed reads in these tests and status 1 with the successful ones.
  EXPECT_EQ(status, 2u);
}

class ReaderFiles : public ReaderEnvironment {
 protected:
  ReaderFiles() : m_oScratch("readerfiles") {}
  // A file of the test module's format that names a corpus PRC file.
  std::string StlFile(const std::string& name, const std::string& prc) {
    // The test module reads the path after "solid" and delivers the content of that PRC file, so a
    // read through the module can be compared with a direct load of the same file.
    m_oScratch.WriteFile(name, "solid " + kCorpus + prc + "\n");
    return m_oScratch.File(name);
  }
  // The format goes both ways: 0 asks for detection and comes back as the format found, any other
  // value names the reader. Tests that reuse the variable must therefore set it again before each
  // read. The last argument is the format of the reader that makes the call, 0 for none.
  int32_t Read(const std::string& path, uint32_t& format, uint32_t& status, QmModelFile& target,
               QmReadLogManager& log, const QmReadFileRequest& request = {}, uint32_t calling = 0) {
    // These structures are dropped when the helper returns. What the tests look at has to arrive
    // in the target model.
    std::vector<QmCstPtr<QmFileStructure>> structures;
    QmReadParameters parameters;
    return ReadFileWithReader(parameters, nullptr, target, log, calling, Wide(path), request, structures, format,
                              status);
  }
  ScratchDirectory m_oScratch;
};

TEST_F(ReaderFiles, DetectionTriesReadersByExtensionFirstThenByContent) {
  QmString prefix(u"unchanged");
  EXPECT_EQ(DetectReaderForFile(Wide(StlFile("part.stl", "points_pixels.prc")), prefix, false), 0);
  EXPECT_EQ(Narrow(prefix), "Stlcorvel");
  // Content of the format under an extension no reader lists: found in the
  // second pass only.
  const std::string odd = StlFile("part.dat", "points_pixels.prc");
  prefix = QmString(u"unchanged");
  // With true the search ends after the readers that list the extension. No reader lists .dat, so
  // the content is not tried.
  EXPECT_EQ(DetectReaderForFile(Wide(odd), prefix, true), -1);
  EXPECT_EQ(Narrow(prefix), "unchanged");
  EXPECT_EQ(DetectReaderForFile(Wide(odd), prefix, false), 0);
  EXPECT_EQ(Narrow(prefix), "Stlcorvel");
  EXPECT_EQ(DetectReaderForFile(Wide(kCorpus + "points_pixels.prc"), prefix, true), 0);
  EXPECT_EQ(Narrow(prefix), "Prccorvel");
  m_oScratch.WriteFile("plain.txt", "nothing of any format");
  EXPECT_EQ(DetectReaderForFile(Wide(m_oScratch.File("plain.txt")), prefix, false), -1);
  // The extension has a reader, but that is not enough: the file must also exist and pass the
  // reader's check.
  EXPECT_EQ(DetectReaderForFile(Wide(m_oScratch.File("absent.stl")), prefix, false), -1);
}

// The occurrences of a structure's trees, by name, depth first.
void Walk(const QmProductOccurrence* occurrence, std::vector<std::string>& out, int depth = 0) {
  // The depth limit ends the walk on a tree that contains itself.
  if (occurrence == nullptr || depth > 64) return;
  // An occurrence without a name still leaves an entry, so that a missing occurrence and a
  // nameless one differ in the comparison.
  out.push_back(occurrence->GetName() != nullptr ? qmos::Utf16ToUtf8(occurrence->GetName()) : "-");
  const QmCountedPtrArray<QmProductOccurrence>& children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) Walk(children.GetAt(i), out, depth + 1);
}
std::vector<std::string> Trees(QmModelFile& model) {
  std::vector<std::string> out;
  QmCountedPtrArray<QmFileStructure>& structures = model.GetFileStructures();
  for (uint32_t s = 0; s < structures.GetCount(); ++s) {
    // The mark keeps the grouping visible: roots a and b in two structures give #, a, #, b, but in
    // one structure #, a, b.
    out.push_back("#");
    QmCountedPtrArray<QmProductOccurrence>& roots = structures.GetAt(s)->GetRootOccurrences();
    for (uint32_t r = 0; r < roots.GetCount(); ++r) Walk(roots.GetAt(r), out);
  }
  return out;
}

TEST_F(ReaderFiles, APrcFileReadThroughTheHandlersGivesWhatPrcLoadGives) {
  for (const char* name : {"points_pixels.prc", "groups_nested.prc", "closed_solid_compressed.prc"}) {
    QmModelFile direct;
    QmInfoLoadFile info;
    info.m_oFileName = Wide(kCorpus + name);
    // PrcLoad goes past the reader handlers and gives the trees to compare with.
    ASSERT_EQ(PrcLoad(info, direct), 0) << name;

    QmModelFile target;
    QmReadLogManager log;
    uint32_t format = 0, status = 0;
    ASSERT_EQ(Read(kCorpus + name, format, status, target, log), 0) << name;
    EXPECT_EQ(format, 24u);
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(Trees(target), Trees(direct)) << name;
    // One structure without occurrences gives a list of size 1, just the mark. More than that
    // shows that the equality above did not compare two empty trees.
    EXPECT_GT(Trees(target).size(), 1u) << name;
    EXPECT_EQ(target.GetRootOccurrences().GetCount(), 0u);  // the roots live in their structures
    // The read must hand the log back with its report still switched on.
    EXPECT_FALSE(log.m_bReportOff);
  }
}

// What a model holds below its part definitions: its items (those of sets
// too, not the sets) and the faces of the bodies of its solids and shells.
struct HeldItems {
  uint32_t items = 0;
  uint32_t faces = 0;
  std::set<const QmPartDefinition*> parts;
  std::set<const QmProductOccurrence*> seen;
  // Counts one item. A set is opened and its members counted in its place, so a set of three
  // points adds 3 and not 4. The depth limit stops sets that contain themselves.
  void Item(const QmRepresentationItem* item, int depth) {
    if (item == nullptr || depth > 64) return;
    if (const auto* set = dynamic_cast<const QmSet*>(item)) {
      for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i) Item(set->m_aItems.GetAt(i), depth + 1);
      return;
    }
    ++items;
    const auto* model = dynamic_cast<const QmBrepModel*>(item);
    // Faces are added only for solids and shells that have topology data. A plane counts as an
    // item but adds no faces, even where it would pass the other conditions.
    if (model != nullptr && (model->IsSolid() || model->IsShell()) && model->GetBrepData() != nullptr &&
        dynamic_cast<const QmPlane*>(item) == nullptr)
      faces += model->GetBrepData()->CountFaces();
  }
  void Occurrence(QmProductOccurrence* o) {
    // Components may share a prototype, and a chain of references may lead back to its start.
    // Visiting each occurrence once keeps the count right and the recursion finite.
    if (o == nullptr || !seen.insert(o).second) return;
    // Two occurrences can hold the same part definition, whose items must then be counted once.
    if (QmPartDefinition* part = o->GetPartDefinition(); part != nullptr && parts.insert(part).second)
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i) Item(part->m_aRepresentationItems.GetAt(i), 0);
    // A component can leave its geometry to its prototype or external data, so following the
    // children alone would miss items.
    Occurrence(o->GetPrototype());
    Occurrence(o->GetExternalData());
    for (uint32_t i = 0; i < o->GetChildren().GetCount(); ++i) Occurrence(o->GetChildren().GetAt(i));
  }
};

TEST_F(ReaderFiles, EveryItemOfEveryCorpusFileIsCountedWithItsFaces) {
  std::vector<std::string> files;
  for (const char* folder : {"/prc/", "/prc-nanoprc/"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_TEST_DATA_DIR) + folder))
      if (entry.path().extension() == ".prc") files.push_back(entry.path().string());
  // A wrong data folder with few or no files would let the loop pass without checking much.
  ASSERT_GT(files.size(), 20u);
  for (const std::string& file : files) {
    QmModelFile target;
    QmReadLogManager log;
    uint32_t format = 0, status = 0;
    ASSERT_EQ(Read(file, format, status, target, log), 0) << file;
    HeldItems held;
    QmCountedPtrArray<QmFileStructure>& structures = target.GetFileStructures();
    for (uint32_t s = 0; s < structures.GetCount(); ++s)
      for (uint32_t r = 0; r < structures.GetAt(s)->GetRootOccurrences().GetCount(); ++r)
        held.Occurrence(structures.GetAt(s)->GetRootOccurrences().GetAt(r));
    uint32_t counted = 0, faces = 0;
    for (uint32_t kind = 0; kind < QmLogManager::kKindCount; ++kind) {
      // A kind for which nothing was counted may have no record, so the pointer is tested first.
      if (const QmLogManager::Count* count = log.GetCount(kind)) {
        counted += count->m_uiEntities;
        // The sub-items are compared with faces, so only those of solids and shells may be added.
        if (kind == QmReadLogManager::kSolidItems || kind == QmReadLogManager::kShellItems) faces += count->m_uiSubItems;
      }
    }
    EXPECT_EQ(counted, held.items) << file;
    EXPECT_EQ(faces, held.faces) << file;
  }
}

TEST_F(ReaderFiles, AReadThroughAModuleMergesItsFileStructuresAndHandsTheLogBack) {
  const std::string file = StlFile("part.stl", "groups_nested.prc");
  QmModelFile target;
  QmReadLogManager log;
  // The caller's own entry is made before the read, to show below that the read adds to the log
  // and does not replace it.
  log.AddCount(0, 1, -1);
  uint32_t format = 0, status = 0;
  ASSERT_EQ(Read(file, format, status, target, log), 0);
  EXPECT_EQ(format, 12u);
  EXPECT_EQ(status, 1u);
  EXPECT_EQ(CallModule<int>("StlModBefore"), 1);
  EXPECT_EQ(CallModule<int>("StlModAfter"), 1);
  // The format was detected first, yet the module loaded just once: detection checks a file
  // without reading it in.
  EXPECT_EQ(CallModule<int>("StlModLoads"), 1);
  QmModelFile direct;
  QmInfoLoadFile info;
  info.m_oFileName = Wide(kCorpus + "groups_nested.prc");
  ASSERT_EQ(PrcLoad(info, direct), 0);
  EXPECT_EQ(Trees(target), Trees(direct));
  // The module's count comes back in the caller's log, with the caller's own.
  ASSERT_NE(log.GetCount(0), nullptr);
  // 4 is the 1 entered before the read plus 3 counted by the module.
  EXPECT_EQ(log.GetCount(0)->m_uiEntities, 4u);
  EXPECT_FALSE(log.m_bReportOff);

  // Without adding file structures the target keeps what it had.
  QmModelFile other;
  QmReadFileRequest request;
  // The read itself still succeeds. Its structures just do not go into the target.
  request.m_bAddFileStructures = false;
  format = 12;
  EXPECT_EQ(Read(file, format, status, other, log, request), 0);
  EXPECT_EQ(other.GetFileStructures().GetCount(), 0u);
}

TEST_F(ReaderFiles, WhatStopsAReadIsReportedAsTheReadStatusSays) {
  const std::string file = StlFile("part.stl", "points_pixels.prc");
  QmReadLogManager log;
  uint32_t format = 0, status = 0;
  {  // BeforeRead refuses: nothing read, a failure.
    QmModelFile target;
    // The switches can be set only in a loaded module, so an ordinary read comes first and brings
    // it in.
    ASSERT_EQ(Read(file, format, status, target, log), 0);  // loads the module
    CallModule<void>("StlModRefuseBeforeRead", 1);
    // The counter keeps running from the read above, so the check compares it with this value and
    // not with 0.
    const int loads = CallModule<int>("StlModLoads");
    QmModelFile declined;
    // The read above left the found format in the variable; 0 asks for detection again.
    format = 0;
    EXPECT_EQ(Read(file, format, status, declined, log), -1011);
    EXPECT_EQ(status, 2u);
    EXPECT_EQ(CallModule<int>("StlModLoads"), loads);
    EXPECT_EQ(declined.GetFileStructures().GetCount(), 0u);
    CallModule<void>("StlModRefuseBeforeRead", 0);
  }
  {  // The reader leaves the read state "failed".
    QmModelFile target;
    // Here the load does take place, and the failure is told by the read state alone. The answer
    // is the same -1011 as for a refusal.
    CallModule<void>("StlModFailReadState", 1);
    format = 0;
    EXPECT_EQ(Read(file, format, status, target, log), -1011);
    EXPECT_EQ(status, 2u);
    CallModule<void>("StlModFailReadState", 0);
  }
  {  // A reader that is not available, a file the reader's check refuses,
     // a file no reader recognises.
    QmModelFile target;
    // Id 20 belongs to Jtcorvel, which has no module among the test modules.
    format = 20;
    EXPECT_EQ(Read(file, format, status, target, log), -1003);
    EXPECT_EQ(status, 2u);
    m_oScratch.WriteFile("not.stl", "no solid here");
    format = 12;
    // With the format named, the reader's own check refuses the content. With format 0 below,
    // detection finds no reader at all. Both end in -1003, so the code does not tell the two cases
    // apart.
    EXPECT_EQ(Read(m_oScratch.File("not.stl"), format, status, target, log), -1003);
    format = 0;
    EXPECT_EQ(Read(m_oScratch.File("not.stl"), format, status, target, log), -1003);
    EXPECT_EQ(status, 2u);
    EXPECT_FALSE(log.m_bReportOff);
  }
  {  // The caller's own format, allowed or not.
    QmModelFile target;
    QmReadFileRequest same;
    format = 12;
    // The calling format equals the requested one, which is refused unless the request allows it.
    // This keeps a reader from entering itself unintentionally.
    EXPECT_EQ(Read(file, format, status, target, log, same, 12), -1003);
    same.m_bAllowSameReader = true;
    format = 12;
    EXPECT_EQ(Read(file, format, status, target, log, same, 12), 0);
  }
}

TEST_F(ReaderFiles, SourceDataGoesToTheReaderWithoutDetection) {
  const std::u16string prc = qmos::Utf8ToUtf16(kCorpus + "points_pixels.prc");
  QmReadFileRequest request;
  // The request carries the address as a plain number and does not own the text, so prc must stay
  // alive and unchanged until the last read is done. For the test module this data is the path of
  // the PRC file.
  request.m_ullSourceData = reinterpret_cast<uintptr_t>(prc.c_str());
  // The size is given in UTF-16 units, not in bytes.
  request.m_uiSourceSize = static_cast<uint32_t>(prc.size());
  QmModelFile target;
  QmReadLogManager log;
  uint32_t format = 0, status = 0;
  // Source data gives detection nothing to go by, so format 0 is refused and the caller has to
  // name the reader.
  EXPECT_EQ(Read("not-a-file", format, status, target, log, request), -1003);
  format = 12;
  // The path names no existing file, yet the read succeeds because the data is taken from the
  // request.
  EXPECT_EQ(Read("not-a-file", format, status, target, log, request), 0);
  EXPECT_EQ(status, 1u);
  EXPECT_GT(target.GetFileStructures().GetCount(), 0u);
}

TEST_F(ReaderFiles, ANestedReadOfTheReadersOwnFormatIsRefusedAndTheCallerGoesOn) {
  const std::string inner = StlFile("inner.stl", "points_pixels.prc");
  const std::string outer = StlFile("outer.stl", "groups_nested.prc");
  QmModelFile target;
  QmReadLogManager log;
  uint32_t format = 12, status = 0;
  ASSERT_EQ(Read(outer, format, status, target, log), 0);  // loads the module
  const std::u16string wide = qmos::Utf8ToUtf16(inner);
  // The module gets a pointer into wide, which therefore has to outlive the outer read below.
  CallModule<void>("StlModReadNested", wide.c_str());
  format = 12;
  EXPECT_EQ(Read(outer, format, status, target, log), 0);
  // The outer read succeeded, so the refusal of the inner one is taken from what the module
  // recorded.
  EXPECT_EQ(CallModule<int32_t>("StlModNestedAnswer"), -1003);
  // The refused inner read must not reset the handler that the outer read is still using.
  EXPECT_TRUE(IsReaderAvailable(*FindReaderByFormatId(12)));
}

TEST_F(ReaderFiles, NestedReadsThatComeBackToTheirOwnFileEndWithAStatus) {
  // A file whose reader reads the same file again, through its own format,
  // as an assembly that names itself would.
  const std::string file = StlFile("self.stl", "points_pixels.prc");
  QmModelFile target;
  QmReadLogManager log;
  uint32_t format = 12, status = 0;
  ASSERT_EQ(Read(file, format, status, target, log), 0);  // loads the module
  const std::u16string wide = qmos::Utf8ToUtf16(file);
  CallModule<void>("StlModReadNested", wide.c_str());
  // Without this the first nested read would be refused at once, as in the test above, and the
  // nesting would not go deeper.
  CallModule<void>("StlModAllowSameReader", 1);
  const int loads = CallModule<int>("StlModLoads");
  QmModelFile nested;
  format = 12;
  // The failure at the deepest level does not travel upwards: the outermost read still returns 0
  // with status 1.
  EXPECT_EQ(Read(file, format, status, nested, log), 0);
  EXPECT_EQ(status, 1u);
  // The innermost read ends with a status; every level above goes on.
  EXPECT_EQ(CallModule<int32_t>("StlModNestedFailure"), -1011);
  // The outermost load is part of the difference. More than 1 shows that the nesting took place,
  // and the upper bound of 65 shows that it is cut off before the stack runs out.
  const int levels = CallModule<int>("StlModLoads") - loads;
  EXPECT_GT(levels, 1);
  EXPECT_LE(levels, 65);
  CallModule<void>("StlModAllowSameReader", 0);
}

TEST(ReadStatusTexts, EveryReadStatusHasItsTextAndOtherCodesNone) {
  const struct {
    int32_t code;
    const char16_t* text;
  } kCases[] = {{-1001, u"Reader was not properly initialized\n"},
                {-1002, u"System error (file existence, access rights...)\n"},
                {-1003, u"The file is not of specified type\n"},
                {-1004, u"Not enough memory\n"},
                {-1006, u"Error in file content\n"},
                {-1007, u"Version not supported\n"}};
  for (const auto& c : kCases) {
    // These are the texts for reading and end with a line break, unlike the kernel's text for
    // -1003 below.
    EXPECT_EQ(std::u16string(GetReadStatusText(c.code)), c.text) << c.code;
    // The kernel's own text of the same code stays its own.
    EXPECT_STRNE(QmStatusText(c.code), "Unknown status") << c.code;
  }
  // The same number means different things in the two tables, so a code must be looked up in the
  // table of the function that returned it.
  EXPECT_STREQ(QmStatusText(-1003), "Not a PRC file: too short, or no valid PRC header");
  // A code without a text gives an empty string and not a null pointer, so the result can be used
  // directly. This includes -1011, which the reads above return.
  for (int32_t code : {0, -1011, -1016, -1099, 5}) EXPECT_EQ(std::u16string(GetReadStatusText(code)), u"") << code;
}

TEST(FastCheckRecord, StartsUncheckedAndCopiesShareTheReadersObject) {
  QmInfoFastCheck record(QmString(u"a.prc"));
  // A record that has not been checked yet holds -1099, which differs from the success value 0.
  EXPECT_EQ(record.GetStatus(), -1099);
  record.SetFlag1(true);
  record.SetFlag0(true);
  // Flag 0 is worth 1 and flag 1 is worth 2, so both give 3. Clearing flag 0 must leave the other
  // one, giving 2.
  EXPECT_EQ(record.GetFlags(), 3u);
  record.SetFlag0(false);
  EXPECT_EQ(record.GetFlags(), 2u);
  const uint32_t value = 9;
  record.SetValue(&value);
  record.AddListText(QmString(u"one"));
  record.SetSecondText(TString("second"));
  auto object = std::make_shared<int>(5);
  record.SetSharedObject(object);
  QmInfoFastCheck copy(record);
  // The three owners are the local variable, the record and its copy. A copied record refers to
  // the same object and does not duplicate it.
  EXPECT_EQ(object.use_count(), 3);
  EXPECT_EQ(copy.GetValue(), 9u);
  EXPECT_EQ(copy.GetFlags(), 2u);
  ASSERT_EQ(copy.GetListTexts().size(), 1u);
  QmInfoFastCheck moved(std::move(copy));
  // The move passes ownership on, so the count stays at 3. A move that copied would make it 4.
  EXPECT_EQ(object.use_count(), 3);
  EXPECT_EQ(copy.GetSharedObject(), nullptr);  // NOLINT: the source gave its object away
  QmInfoFastCheck empty;
  // Copying a record without a shared object must work too and leave the copy without one.
  QmInfoFastCheck emptyCopy(empty);
  EXPECT_EQ(emptyCopy.GetSharedObject(), nullptr);
  EXPECT_EQ(emptyCopy.GetStatus(), -1099);
}

}  // namespace
