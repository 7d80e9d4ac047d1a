// Reading a PRC file at loading level 2 leaves the geometry sections of
// its file structures unread when every B-rep model can be shown by its
// tessellation: the models receive empty bodies and the tolerance data of
// the extra-geometry section. A later load from the same file gives them
// the bodies a full read gives; a file removed or changed in between is
// refused with a read status and the models keep their empty bodies.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../StartedKernelTest.h"

#include "base/TFileUtils.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "kernel/serialization/topology/TopologyPRCTestSupport.h"
#include "model/QmDelayedItem.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgFileInputStream.h"
#include "qmkgeom/QmgInputStream.h"
#include "qmos/File.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadParameters.h"
#include "representation/QmBrepModel.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldFacetedModels.h"
#include "representation/QmOldPolyBrep.h"
#include "representation/QmOldShellBasedSurfaceModel.h"
#include "representation/QmPlane.h"
#include "serialization/prc/PrcReaderEntry.h"
#include "serialization/topology/QmContextSerializationHelper.h"
#include "serialization/prc/QmDeferredGeometry.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmFileStructureInfo.h"
#include "serialization/prc/QmModelFileWriterDataPrc.h"
#include "serialization/prc/QmPRCExport.h"
#include "serialization/prc/QmPRCFileLayout.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "support/PrcModelBytes.h"
#include "support/ScratchDirectory.h"
#include "support/UntessellatedRead.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmAnyTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "topology/QmBrepData.h"

namespace {

// The kind of additional data counted on each B-rep model. While the geometry is unread, a model
// carries one entry of this kind more than after a full read, and the later load takes it away
// again.
constexpr uint32_t kToleranceKind = 110;

// Walks the occurrence tree with an explicit stack. Roots and children are pushed last to first,
// so they are popped first to last and an occurrence comes before its children. The order is the
// same for equal trees, which lets two Show results be compared index by index. An item is visited
// once for each occurrence that leads to it.
void ForEachItem(QmModelFile& model, const std::function<void(QmRepresentationItem&)>& visit) {
  std::vector<QmProductOccurrence*> pending;
  // The index is tested before it is decremented, so a count of 3 gives 2, 1, 0 and a count of 0
  // never enters the body with a wrapped unsigned index.
  for (uint32_t r = model.GetRootOccurrences().GetCount(); r-- > 0;)
    pending.push_back(model.GetRootOccurrences().GetAt(r));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    // The part is the occurrence's or its first prototype's with one.
    const QmPartDefinition* part = nullptr;
    // The search ends at the first part found, at the end of the chain, or when the prototype
    // leads back to the starting occurrence, which would otherwise repeat without end when no part
    // exists.
    for (QmProductOccurrence* p = o; p != nullptr && part == nullptr; p = p->GetPrototype()) {
      part = p->GetPartDefinition();
      if (p->GetPrototype() == o) break;
    }
    for (uint32_t i = 0; part != nullptr && i < part->m_aRepresentationItems.GetCount(); ++i)
      visit(*part->m_aRepresentationItems.GetAt(i));
    // Only the occurrence's own children are followed. A prototype lends its part above, but its
    // children are not visited through this occurrence.
    for (uint32_t c = o->GetChildren().GetCount(); c-- > 0;) pending.push_back(o->GetChildren().GetAt(c));
  }
}

void ForEachBrepModel(QmModelFile& model, const std::function<void(QmBrepModel&)>& visit) {
  ForEachItem(model, [&](QmRepresentationItem& item) {
    // The kind test has to come first, as static_cast checks nothing at run time.
    if (item.IsKindOf(qm::ident::TypeOf<qm::ident::QmBrepModel>())) visit(static_cast<QmBrepModel&>(item));
  });
}

// Per B-rep model: its body's description ("none" without body), the
// number of its faces' connexes and its tolerance data.
struct Shown {
  // The three vectors run in parallel: index i in each belongs to the i-th B-rep model visited.
  std::vector<std::string> bodies;
  // 0 stands both for a missing body and for an empty one; the matching entry of bodies tells them
  // apart.
  std::vector<uint32_t> connexes;
  // Counted on the representation item itself, not on its body, so it can be compared before and
  // after the body is replaced.
  std::vector<uint32_t> toleranceData;
};

// An object without an additional data array counts as 0, and null entries in the array are
// skipped.
uint32_t CountKind(QmgObjectWithAdditionalData& object, uint32_t kind) {
  const QmgArrayOfAdditionalData* array = object.GetAdditionalDataConst();
  uint32_t count = 0;
  for (uint32_t i = 0; array != nullptr && i < array->GetCount(); ++i)
    if (const QmgAdditionalData* data = array->GetAt(i); data != nullptr && data->GetKind() == kind) ++count;
  return count;
}

// Takes a snapshot by value, so a result taken before a load can still be compared after the load
// has changed the same model in place. Each visit appends to all three vectors, with or without a
// body, which keeps them aligned.
Shown Show(QmModelFile& model) {
  Shown out;
  ForEachBrepModel(model, [&](QmBrepModel& item) {
    QmBrepData* body = item.GetBrepData();
    out.bodies.push_back(body != nullptr ? topoprc::Describe(*body) : "none");
    out.connexes.push_back(body != nullptr ? body->m_aConnexes.m_uiCount : 0u);
    out.toleranceData.push_back(CountKind(item, kToleranceKind));
  });
  return out;
}

// A read that keeps its read data, as a caller that loads the geometry
// later does: the header, the file-structure table, the model.
int32_t ReadKeeping(const std::string& path, QmModelFile& model, QmDeserializationHelper& data, int32_t level) {
  // The parameters and the load record are locals: they serve this read only, while data and model
  // belong to the caller and live on.
  prctest::UntessellatedReadParameters parameters;
  parameters.m_iLoadingLevel = level;
  QmInfoLoadFile info;
  info.m_pReadParameters = &parameters;
  qmos::FileInfo stat;
  // This is the only early return, and it comes before the auto-close section is opened, so each
  // section begun is also ended.
  if (qmos::StatPath(path, stat) != qmos::Status::Ok) return -1;
  TFileUtils::BeginAutoCloseSection();
  std::FILE* f = qmos::OpenFile(path, "rb");
  int32_t status = -1;
  if (f != nullptr) {
    QmgFileInputStream file(f);
    QmgDataInputStream layer(&file, stat.size, true);
    QmDeserialization reader(&layer, 0, false);
    // The load record carries the loading level to the reader; without it the level would come
    // from the process-wide parameters.
    reader.SetStatusRecord(&info);
    // The steps build on each other and stop at the first that fails: the header binds data to the
    // reader, the model file header and the structure headers follow, and only then is the model
    // read. A failed step leaves the status at -1, which differs from the 0 the tests expect.
    if (reader.ReadHeader(&data, &model) == 1 && reader.ReadModelFileHeader() && CheckFileStructureHeaders(reader))
      status = static_cast<int32_t>(model.Deserialize(reader));
    // The file is closed before the function returns, so a later load of the geometry has to open
    // the path again. That is what lets the tests remove or replace the file in between.
    qmos::CloseFile(f);
  }
  TFileUtils::EndAutoCloseSection();
  return status;
}

// Returns an empty string for a file that cannot be opened as well as for an empty one. The binary
// mode keeps the bytes unchanged on platforms that translate line ends.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[4096];
  // Each pass appends just the count read. A file of 10000 bytes gives 4096, 4096 and 1808 bytes,
  // and the next read returns 0 and ends the loop.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

QmString Wide(const std::string& path) {
  QmString out;
  Utf8ToQmString(path.c_str(), out);
  return out;
}

// Adds to the started kernel a scratch directory and the saving of the process-wide read
// parameters, which one of the tests replaces.
class DeferredGeometryTest : public prctest::StartedKernelTest {
 protected:
  void SetUp() override {
    prctest::StartedKernelTest::SetUp();
    m_pSavedParameters = GetCurrentReadParameters();
  }
  void TearDown() override {
    // Restored here rather than in the test, because a failing ASSERT leaves the test body early
    // and the process-wide pointer would then still refer to a local of that test.
    SetCurrentReadParameters(m_pSavedParameters);
    prctest::StartedKernelTest::TearDown();
  }

  static std::string Corpus(const char* name) { return std::string(QM_TEST_DATA_DIR) + "/prc/" + name; }

  // Sets no read parameters of its own, so the level is that of the process-wide parameters; the
  // test of where the level comes from relies on this.
  int32_t Load(const std::string& path, QmModelFile& model) {
    QmInfoLoadFile info;
    info.m_oFileName = Wide(path);
    return PrcLoad(info, model);
  }

  // PrcLoad with read parameters of the loading level.
  int32_t LoadAt(const std::string& path, QmModelFile& model, int32_t level) {
    // These parameters end with this call, while the model, with the geometry it may have left
    // unread, lives on in the caller.
    QmReadParameters parameters;
    parameters.m_iLoadingLevel = level;
    QmInfoLoadFile info;
    info.m_oFileName = Wide(path);
    info.m_pReadParameters = &parameters;
    return PrcLoad(info, model);
  }

  // With the tessellations of the items that hold one.
  bool WriteFile(QmModelFile& model, const std::string& name) {
    QmSerializationHelper data;
    // The option has to be set before the write: the written tessellations are what later allows
    // the geometry to stay unread.
    data.GetOptions().SetTessellationWritten(true);
    QmModelFileWriterDataPrc writerData;
    writerData.m_pFileWriteData = &data;
    writerData.m_ucIntoMemory = 1;
    // A non-zero answer is a failed write; nothing is put into the scratch directory then.
    if (QmWriteModelFilePRC(model, writerData) != 0) return false;
    return m_oScratch.WriteFile(name, std::string(writerData.m_aBytes.begin(), writerData.m_aBytes.end()));
  }

  // The corpus file's B-rep models, each given the tessellation of the
  // mesh corpus file (so that they can be shown without their bodies),
  // written to the scratch directory.
  // The sources are read without product tessellation, so that only the
  // models given one here carry a tessellation.
  std::string WriteTessellatedModels(const char* name, bool tessellateAll = true) {
    QmModelFile mesh;
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a string. A failure is recorded and the function runs on.
    EXPECT_EQ(prctest::LoadModelFile(Corpus("mesh_triangles.prc"), mesh), 0);
    QmCstPtr<QmAnyTessData> tessellation;
    ForEachItem(mesh, [&](QmRepresentationItem& item) {
      // Keeps the first tessellation found: items without one leave the pointer null, so the
      // search goes on, and later items no longer change it.
      if (tessellation.Get() == nullptr) tessellation = QmCstPtr<QmAnyTessData>(item.GetStoredTessellation());
    });
    EXPECT_NE(tessellation.Get(), nullptr);
    QmModelFile model;
    EXPECT_EQ(prctest::LoadModelFile(Corpus("cylinder_disk.prc"), model), 0);
    bool first = true;
    ForEachBrepModel(model, [&](QmBrepModel& item) {
      // With tessellateAll false only the first model visited gets the tessellation. The second of
      // the two models in the source then cannot be shown without its body.
      if (tessellateAll || first) item.ShareStoredTessellation(tessellation);
      first = false;
    });
    EXPECT_TRUE(WriteFile(model, name));
    return m_oScratch.File(name);
  }

  QmReadParameters* m_pSavedParameters = nullptr;
  ScratchDirectory m_oScratch{"deferredgeometry"};
};

// The read at level 0 gives the reference. Reads at levels 2 and 3 must first show empty bodies
// and then, after the load, match the reference in all three vectors.
TEST_F(DeferredGeometryTest, ALaterLoadGivesTheBodiesOfAFullRead) {
  const std::string path = WriteTessellatedModels("tessellated.prc");
  QmModelFile full;
  QmDeserializationHelper fullData;
  ASSERT_EQ(ReadKeeping(path, full, fullData, 0), 0);
  const Shown expected = Show(full);
  ASSERT_EQ(expected.bodies.size(), 2u);
  for (uint32_t count : expected.connexes) EXPECT_GT(count, 0u);
  EXPECT_EQ(QmDeferredGeometry::CountDeferred(fullData), 0u);

  for (int32_t level : {2, 3}) {
    SCOPED_TRACE(level);
    QmModelFile model;
    QmDeserializationHelper data;
    ASSERT_EQ(ReadKeeping(path, model, data, level), 0);
    // The count is 1 although there are two models: it counts the unread section of the file
    // structure, not the bodies in it.
    ASSERT_EQ(QmDeferredGeometry::CountDeferred(data), 1u);
    // Unread: empty bodies, each with the tolerance data of its body.
    const Shown deferred = Show(model);
    ASSERT_EQ(deferred.bodies.size(), 2u);
    for (size_t i = 0; i < deferred.bodies.size(); ++i) {
      EXPECT_EQ(deferred.connexes[i], 0u);
      // The extra entry marks a model whose geometry is unread. A model with n entries after a
      // full read has n + 1 here and n again after the load.
      EXPECT_EQ(deferred.toleranceData[i], expected.toleranceData[i] + 1);
    }
    // The unread section is kept with the read data of its file structure, not with that of the
    // file, so the lookup goes through structure 0.
    const QmDelayedItem* kept = QmDeferredGeometry::FindDeferred(*data.GetFileStructureReadData(0));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(kept->m_iOffset),
              data.GetFileStructureReadData(0)->GetFileStructureInfo().m_aSectionOffsets[4]);
    EXPECT_GT(kept->m_iSize, 0);

    // The model is not passed in: the load reaches its items through the links held in data, and
    // the bodies then appear in the same model.
    ASSERT_EQ(QmDeferredGeometry::Load(data, Wide(path)), 0);
    const Shown loaded = Show(model);
    EXPECT_EQ(loaded.bodies, expected.bodies);
    EXPECT_EQ(loaded.connexes, expected.connexes);
    EXPECT_EQ(loaded.toleranceData, expected.toleranceData);
    EXPECT_EQ(QmDeferredGeometry::CountDeferred(data), 0u);
    // Nothing is left to load: a second load reads nothing.
    EXPECT_EQ(QmDeferredGeometry::Load(data, Wide("")), 0);
    EXPECT_EQ(Show(model).bodies, expected.bodies);
  }
}

// The choice is made for the section as a whole. One model that needs its body is enough to have
// both bodies read, even the one that has a tessellation, and level 1 reads them although both
// have one.
TEST_F(DeferredGeometryTest, GeometryThatAModelNeedsIsReadAtOnce) {
  struct Case {
    const char* what;
    int32_t level;
    bool tessellateAll;
  };
  const Case cases[] = {{"level 1", 1, true}, {"a model without tessellation", 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTessellatedModels("needed.prc", c.tessellateAll);
    QmModelFile model;
    QmDeserializationHelper data;
    ASSERT_EQ(ReadKeeping(path, model, data, c.level), 0);
    EXPECT_EQ(QmDeferredGeometry::CountDeferred(data), 0u);
    const Shown shown = Show(model);
    ASSERT_EQ(shown.connexes.size(), 2u);
    for (uint32_t count : shown.connexes) EXPECT_GT(count, 0u);
  }
}

// The order of precedence is the load record's parameters, then the process-wide ones, then level
// 0 when neither is there.
TEST_F(DeferredGeometryTest, TheLevelComesFromTheLoadRecordElseTheProcessParameters) {
  const std::string path = WriteTessellatedModels("process.prc");
  QmReadParameters process;
  process.m_iLoadingLevel = 2;
  // The process-wide setting is a plain pointer to this local, so it must be replaced before the
  // test ends; the test clears it below and TearDown restores the saved one.
  SetCurrentReadParameters(&process);
  // PrcLoad's load record points at the process-wide parameters.
  QmModelFile model;
  ASSERT_EQ(Load(path, model), 0);
  // Faces without connexes here mean that level 2 was in force, although Load was given no level.
  for (uint32_t count : Show(model).connexes) EXPECT_EQ(count, 0u);

  // This reader has neither a stream nor a load record, so only the process-wide parameters can
  // supply the level.
  QmDeserialization reader;
  EXPECT_EQ(QmDeferredGeometry::GetLoadingLevel(reader), 2);
  QmReadParameters own;
  own.m_iLoadingLevel = 1;
  QmInfoLoadFile info;
  info.m_pReadParameters = &own;
  reader.SetStatusRecord(&info);
  EXPECT_EQ(QmDeferredGeometry::GetLoadingLevel(reader), 1);
  // With both sources gone the answer falls back to 0, the level at which the geometry is read in
  // full.
  SetCurrentReadParameters(nullptr);
  reader.SetStatusRecord(nullptr);
  EXPECT_EQ(QmDeferredGeometry::GetLoadingLevel(reader), 0);
}

// In each case the model is read with its geometry left out, the file is changed, and the load is
// tried, first on the changed file and then on the restored one. A refused load must leave
// everything as it was so that the second try can succeed.
TEST_F(DeferredGeometryTest, AFileRemovedOrChangedBeforeTheLoadIsRefused) {
  const std::string path = WriteTessellatedModels("changing.prc");
  const std::string original = ReadAll(path);
  ASSERT_FALSE(original.empty());
  // Another model: another layout.
  QmModelFile other;
  ASSERT_EQ(Load(Corpus("sphere_nurbs.prc"), other), 0);
  ASSERT_TRUE(WriteFile(other, "other.prc"));
  const std::string otherBytes = ReadAll(m_oScratch.File("other.prc"));
  ASSERT_FALSE(otherBytes.empty());
  // An own copy, because the QmString is a temporary that ends with this statement, while the path
  // is needed by a case below and by the cleanup in the loop.
  const std::u16string widePath = Wide(path).GetText();
  // The same layout with the geometry section's code overwritten.
  std::string damaged = original;
  {
    QmModelFile model;
    QmDeserializationHelper data;
    ASSERT_EQ(ReadKeeping(path, model, data, 2), 0);
    // A read at level 2 serves only to learn where the geometry section starts in this file.
    const uint32_t at = data.GetFileStructureReadData(0)->GetFileStructureInfo().m_aSectionOffsets[4];
    // Makes sure that the four bytes from at to at + 3 lie inside the file before they are
    // overwritten.
    ASSERT_LT(at + 4, damaged.size());
    for (uint32_t i = 0; i < 4; ++i) damaged[at + i] = '\xff';
  }
  struct Case {
    const char* what;
    std::function<bool()> change;
    int32_t status;
  };
  // The status tells two groups apart: a path that cannot be opened as a file gives
  // kReadCannotOpen, and a file that opens but does not hold the expected content gives
  // kReadFailure. The changes are lambdas because each must run after the model was read, not when
  // the table is built.
  const Case cases[] = {
      {"removed", [&] { return std::remove(path.c_str()) == 0; }, QmDeserialization::kReadCannotOpen},
      {"a directory now",
       [&] { return std::remove(path.c_str()) == 0 && qmos::MakeDirectory(widePath) == qmos::Status::Ok; },
       QmDeserialization::kReadCannotOpen},
      {"another model", [&] { return m_oScratch.WriteFile("changing.prc", otherBytes); },
       QmDeserialization::kReadFailure},
      {"truncated", [&] { return m_oScratch.WriteFile("changing.prc", original.substr(0, original.size() / 2)); },
       QmDeserialization::kReadFailure},
      {"no PRC file", [&] { return m_oScratch.WriteFile("changing.prc", std::string(300, 'x')); },
       QmDeserialization::kReadFailure},
      {"its geometry damaged", [&] { return m_oScratch.WriteFile("changing.prc", damaged); },
       QmDeserialization::kReadFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the intact file, whatever the case before it left at the path.
    ASSERT_TRUE(m_oScratch.WriteFile("changing.prc", original));
    QmModelFile model;
    QmDeserializationHelper data;
    ASSERT_EQ(ReadKeeping(path, model, data, 2), 0);
    ASSERT_EQ(QmDeferredGeometry::CountDeferred(data), 1u);
    const Shown before = Show(model);
    ASSERT_TRUE(c.change());
    EXPECT_EQ(QmDeferredGeometry::Load(data, Wide(path)), c.status);
    const Shown after = Show(model);
    // A refused load touches neither the bodies nor the tolerance data, and the section still
    // counts as unread.
    EXPECT_EQ(after.connexes, before.connexes);
    EXPECT_EQ(after.toleranceData, before.toleranceData);
    EXPECT_EQ(QmDeferredGeometry::CountDeferred(data), 1u);
    // Needed after the case that puts a directory at the path, as the file could not be written
    // back there. The answer is ignored because in the other cases there is no directory to
    // remove.
    qmos::RemoveDirectory(widePath);
    // With the file read back in place the load succeeds.
    ASSERT_TRUE(m_oScratch.WriteFile("changing.prc", original));
    EXPECT_EQ(QmDeferredGeometry::Load(data, Wide(path)), 0);
    const Shown loaded = Show(model);
    for (size_t i = 0; i < loaded.connexes.size(); ++i) {
      EXPECT_GT(loaded.connexes[i], 0u);
      // The tolerance data of the unread geometry went.
      EXPECT_EQ(loaded.toleranceData[i] + 1, before.toleranceData[i]);
    }
  }
}

// Here the caller holds no read data: PrcLoad leaves it with the model file, and this form of Load
// takes neither data nor a path. The read state exists only as long as something is unread.
TEST_F(DeferredGeometryTest, APrcLoadKeepsTheUnreadGeometryWithTheModelFile) {
  const std::string path = WriteTessellatedModels("kept.prc");
  QmModelFile full;
  ASSERT_EQ(LoadAt(path, full, 0), 0);
  const Shown expected = Show(full);
  ASSERT_EQ(expected.bodies.size(), 2u);
  // Nothing unread: nothing kept, and a load has nothing to do.
  EXPECT_EQ(full.GetReadState(), nullptr);
  EXPECT_EQ(QmDeferredGeometry::CountDeferred(full), 0u);
  EXPECT_EQ(QmDeferredGeometry::Load(full), 0);
  EXPECT_EQ(Show(full).bodies, expected.bodies);

  QmModelFile model;
  ASSERT_EQ(LoadAt(path, model, 2), 0);
  // The state must be there before the count and the load, since both work from what the model
  // file has kept.
  ASSERT_NE(model.GetReadState(), nullptr);
  ASSERT_EQ(QmDeferredGeometry::CountDeferred(model), 1u);
  for (uint32_t count : Show(model).connexes) EXPECT_EQ(count, 0u);

  ASSERT_EQ(QmDeferredGeometry::Load(model), 0);
  const Shown loaded = Show(model);
  EXPECT_EQ(loaded.bodies, expected.bodies);
  EXPECT_EQ(loaded.connexes, expected.connexes);
  EXPECT_EQ(loaded.toleranceData, expected.toleranceData);
  // The read data is released once read; a second load does nothing.
  EXPECT_EQ(model.GetReadState(), nullptr);
  EXPECT_EQ(QmDeferredGeometry::CountDeferred(model), 0u);
  EXPECT_EQ(QmDeferredGeometry::Load(model), 0);
  EXPECT_EQ(Show(model).bodies, expected.bodies);
}

// The kept read data holds the items it links and goes with the model file;
// the sanitizer's leak check covers the model files destroyed unloaded.
TEST_F(DeferredGeometryTest, TheKeptGeometryNeverOutlivesItsModelFile) {
  const std::string path = WriteTessellatedModels("lifetime.prc");
  {
    // The model file is destroyed with its section still unread, which must release the kept data
    // as well.
    QmModelFile model;
    ASSERT_EQ(LoadAt(path, model, 2), 0);
    ASSERT_EQ(QmDeferredGeometry::CountDeferred(model), 1u);
  }
  // An item held beyond the model file keeps its empty body.
  QmCstPtr<QmBrepModel> held;
  {
    QmModelFile model;
    ASSERT_EQ(LoadAt(path, model, 2), 0);
    ForEachBrepModel(model, [&](QmBrepModel& item) {
      // Only the first model is held; it is the one object meant to survive the scope.
      if (held.Get() == nullptr) held = QmCstPtr<QmBrepModel>(&item);
    });
    ASSERT_NE(held.Get(), nullptr);
  }
  // The body is present but empty. With the model file gone, its read data is gone too, and
  // nothing can fill the body any more.
  ASSERT_NE(held->GetBrepData(), nullptr);
  EXPECT_EQ(held->GetBrepData()->m_aConnexes.m_uiCount, 0u);
  held = QmCstPtr<QmBrepModel>();
  // The model's tree dropped before the load: the items that the read data
  // holds still receive their bodies.
  QmModelFile model;
  ASSERT_EQ(LoadAt(path, model, 2), 0);
  // These pointers keep the items reachable for the checks, because a walk over the model finds
  // nothing once its roots are removed.
  std::vector<QmCstPtr<QmBrepModel>> items;
  ForEachBrepModel(model, [&](QmBrepModel& item) { items.emplace_back(&item); });
  ASSERT_EQ(items.size(), 2u);
  model.RemoveAllRootOccurrences();
  model.ReleaseProductDefinitions();
  EXPECT_EQ(QmDeferredGeometry::Load(model), 0);
  for (const QmCstPtr<QmBrepModel>& item : items) {
    ASSERT_NE(item->GetBrepData(), nullptr);
    EXPECT_GT(item->GetBrepData()->m_aConnexes.m_uiCount, 0u);
  }
}

// The same rule as for read data held by the caller, here for data kept in the model file: a
// failed load must not release it, or the retry would have nothing to load and the bodies would
// stay empty.
TEST_F(DeferredGeometryTest, ALoadOfAModelFileWhoseFileChangedCanBeRetried) {
  const std::string path = WriteTessellatedModels("retry.prc");
  const std::string original = ReadAll(path);
  QmModelFile other;
  ASSERT_EQ(Load(Corpus("sphere_nurbs.prc"), other), 0);
  ASSERT_TRUE(WriteFile(other, "other.prc"));
  const std::string otherBytes = ReadAll(m_oScratch.File("other.prc"));
  ASSERT_FALSE(otherBytes.empty());
  struct Case {
    const char* what;
    std::function<bool()> change;
    int32_t status;
  };
  const Case cases[] = {
      {"removed", [&] { return std::remove(path.c_str()) == 0; }, QmDeserialization::kReadCannotOpen},
      {"another model", [&] { return m_oScratch.WriteFile("retry.prc", otherBytes); },
       QmDeserialization::kReadFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(m_oScratch.WriteFile("retry.prc", original));
    QmModelFile model;
    ASSERT_EQ(LoadAt(path, model, 2), 0);
    ASSERT_TRUE(c.change());
    EXPECT_EQ(QmDeferredGeometry::Load(model), c.status);
    EXPECT_EQ(QmDeferredGeometry::CountDeferred(model), 1u);
    for (uint32_t count : Show(model).connexes) EXPECT_EQ(count, 0u);
    // The original bytes come back under the same name, so what was recorded at the first read
    // fits the file again.
    ASSERT_TRUE(m_oScratch.WriteFile("retry.prc", original));
    EXPECT_EQ(QmDeferredGeometry::Load(model), 0);
    EXPECT_EQ(QmDeferredGeometry::CountDeferred(model), 0u);
    for (uint32_t count : Show(model).connexes) EXPECT_GT(count, 0u);
  }
}

TEST_F(DeferredGeometryTest, ClientBodiesAndTheUnreadGeometryKeepTheirOwnItems) {
  // Client bodies register at their own indexes, before and after the
  // structure's geometry was left unread.
  QmDeserializationHelper data;
  auto* before = new QmDelayedItem;
  ASSERT_EQ(data.RegisterDelayedItem(0, before), 0u);
  // The section is kept between the two registrations, and the client items must still be found at
  // indexes 0 and 1. The offset 100 and the size 40 come back unchanged below.
  ASSERT_EQ(QmDeferredGeometry::Keep(data, 100, 40), 0u);
  auto* after = new QmDelayedItem;
  ASSERT_EQ(data.RegisterDelayedItem(1, after), 0u);
  EXPECT_EQ(data.GetDelayedItem(0), before);
  EXPECT_EQ(data.GetDelayedItem(1), after);
  const QmDelayedItem* kept = QmDeferredGeometry::FindDeferred(data);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->m_iOffset, 100);
  EXPECT_EQ(kept->m_iSize, 40);

  // In a real read, a client body at the first index leaves the unread
  // section to be loaded.
  const std::string path = WriteTessellatedModels("clients.prc");
  QmModelFile model;
  QmDeserializationHelper file;
  ASSERT_EQ(ReadKeeping(path, model, file, 2), 0);
  // The client item goes into the structure's read data, the same object that keeps the unread
  // section, as only there could the two collide.
  QmDeserializationHelper& structure = *file.GetFileStructureReadData(0);
  auto* client = new QmDelayedItem;
  ASSERT_EQ(structure.RegisterDelayedItem(0, client), 0u);
  // The client item is not counted: the answer stays 1 with two items held.
  ASSERT_EQ(QmDeferredGeometry::CountDeferred(file), 1u);
  ASSERT_EQ(QmDeferredGeometry::Load(file, Wide(path)), 0);
  for (uint32_t count : Show(model).connexes) EXPECT_GT(count, 0u);
  EXPECT_EQ(structure.GetDelayedItem(0), client);
}

// Whether the geometry may stay unread, by the one item linked to a body:
// an item is shown without its body when it or (for a legacy solid or
// surface model) its B-rep part has a computed or a stored tessellation.
TEST_F(DeferredGeometryTest, TheGeometryStaysUnreadOnlyWhenEveryItemCanBeShown) {
  // An item can carry a computed and a stored tessellation independently, and they are set by
  // different calls. The cases try them separately because the faceted solid treats them
  // differently.
  enum class Tess { kNone, kComputed, kStored };
  // kNone leaves the item as it is. The lambda returns nothing, as ASSERT requires, and a failure
  // leaves only the lambda, not the test.
  const auto give = [](QmRepresentationItem& item, Tess tess) {
    if (tess == Tess::kComputed) { ASSERT_EQ(item.SetTessellation(QmCstPtr<Qm3DTessData>(new Qm3DTessData).Get()), 0u); }
    if (tess == Tess::kStored) item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(new QmStoredSRawTessData()));
  };
  const auto brepModel = [&](Tess tess) {
    QmCstPtr<QmRepresentationItem> item(new QmBrepModel);
    give(*item.Get(), tess);
    return item;
  };
  // The argument is ignored and a plane never gets a tessellation, yet it does not hold the
  // geometry back.
  const auto plane = [&](Tess) { return QmCstPtr<QmRepresentationItem>(new QmPlane); };
  // A legacy model with an exact part (of the given tessellation) or none.
  const auto solid = [&](bool withPart, Tess partTess, Tess ownTess) {
    // The smart pointer takes the new object at once; the plain pointer remains for reaching the
    // member that the base type does not have. Without a part, partTess has no effect.
    auto* model = new QmOldManifoldSolidBrep;
    QmCstPtr<QmRepresentationItem> item(model);
    if (withPart) {
      model->m_pBrep = QmCstPtr<QmOldBrep>(new QmOldBrep);
      give(*model->m_pBrep.Get(), partTess);
    }
    give(*item.Get(), ownTess);
    return item;
  };
  const auto surface = [&](bool withPart, Tess partTess, Tess ownTess) {
    auto* model = new QmOldShellBasedSurfaceModel;
    QmCstPtr<QmRepresentationItem> item(model);
    if (withPart) {
      // The surface model holds its B-rep part in another member than the solid, so the same cases
      // are run for it separately.
      model->m_pShell = QmCstPtr<QmOldBrep>(new QmOldBrep);
      give(*model->m_pShell.Get(), partTess);
    }
    give(*item.Get(), ownTess);
    return item;
  };
  // A faceted legacy solid: its faceted part is not a B-rep part.
  const auto faceted = [&](Tess partTess) {
    auto* model = new QmOldFacetedSolidBrep;
    QmCstPtr<QmRepresentationItem> item(model);
    model->m_pPolyBrep = QmCstPtr<QmOldPolyBrep>(new QmOldPolyBrep);
    // The tessellation goes on the faceted part, not on the solid. A computed one there lets the
    // geometry stay unread, a stored one does not.
    give(*model->m_pPolyBrep.Get(), partTess);
    return item;
  };
  struct Case {
    const char* what;
    std::function<QmCstPtr<QmRepresentationItem>()> make;
    bool canDefer;
  };
  // Each item is made by a function so that it is created fresh inside its own trace scope and
  // released at the end of the pass.
  const Case cases[] = {
      {"B-rep model, computed tessellation", [&] { return brepModel(Tess::kComputed); }, true},
      {"B-rep model, stored tessellation", [&] { return brepModel(Tess::kStored); }, true},
      {"B-rep model without tessellation", [&] { return brepModel(Tess::kNone); }, false},
      {"plane without tessellation", [&] { return plane(Tess::kNone); }, true},
      {"legacy solid, part with computed tessellation", [&] { return solid(true, Tess::kComputed, Tess::kNone); }, true},
      {"legacy solid, part with stored tessellation", [&] { return solid(true, Tess::kStored, Tess::kNone); }, true},
      {"legacy solid, part without tessellation", [&] { return solid(true, Tess::kNone, Tess::kNone); }, false},
      {"legacy solid without part", [&] { return solid(false, Tess::kNone, Tess::kNone); }, false},
      {"legacy solid holding a stored tessellation itself", [&] { return solid(true, Tess::kNone, Tess::kStored); },
       true},
      {"legacy surface, part with stored tessellation", [&] { return surface(true, Tess::kStored, Tess::kNone); },
       true},
      {"legacy surface, part with computed tessellation",
       [&] { return surface(true, Tess::kComputed, Tess::kNone); }, true},
      {"legacy surface, part without tessellation", [&] { return surface(true, Tess::kNone, Tess::kNone); }, false},
      {"legacy surface without part", [&] { return surface(false, Tess::kNone, Tess::kNone); }, false},
      {"faceted solid, part with computed tessellation", [&] { return faceted(Tess::kComputed); }, true},
      {"faceted solid, part with stored tessellation", [&] { return faceted(Tess::kStored); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmRepresentationItem> item = c.make();
    QmContextSerializationHelper alone;
    alone.AddPendingLink(1, 1, item.Get());
    EXPECT_EQ(alone.CanDeferGeometry(), c.canDefer);
    // Beside an item that can be shown, the answer is the same.
    QmCstPtr<QmRepresentationItem> shown = brepModel(Tess::kStored);
    QmContextSerializationHelper both;
    both.AddPendingLink(1, 1, shown.Get());
    both.AddPendingLink(1, 2, item.Get());
    // The item that can be shown never decides the result: all linked items must be showable, so
    // the answer is true or false exactly as for the other item alone.
    EXPECT_EQ(both.CanDeferGeometry(), c.canDefer);
  }
}

// For a file with n structures, indexes 0 to n - 1 select a structure and index n the model file's
// own part; anything above is refused. With n = 1 here, 0 and 1 succeed and 2 does not.
TEST_F(DeferredGeometryTest, SeekFileStructureBindsTheReaderAndPositionsTheStream) {
  const std::string path = WriteTessellatedModels("seek.prc");
  const std::string bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty());
  // The readers work directly on these bytes, so the string must stay alive and unchanged until
  // the end. This one has read no header and is bound to no read data, so even index 0 is refused.
  QmDeserialization unbound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
  EXPECT_EQ(unbound.SeekFileStructure(0), 0xFFFFFFFFu);

  QmDeserializationHelper data;
  QmDeserialization reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
  ASSERT_EQ(reader.ReadHeader(&data, nullptr), 1);
  // The seek needs both headers read first, since the structure count and the offsets come from
  // them.
  ASSERT_EQ(reader.ReadModelFileHeader(), 1);
  ASSERT_EQ(data.GetFileStructureCount(), 1u);
  EXPECT_EQ(reader.SeekFileStructure(2), 0xFFFFFFFFu);
  // A refused index leaves the reader bound as it was.
  EXPECT_EQ(reader.GetFileReadData(), &data);

  ASSERT_EQ(reader.SeekFileStructure(0), 1u);
  QmDeserializationHelper* child = data.GetFileStructureReadData(0);
  // The seek changes the binding as well as the position, so what is read next goes with the
  // structure's own data.
  EXPECT_EQ(reader.GetFileReadData(), child);
  EXPECT_EQ(reader.GetStream()->Tell(), child->GetFileStructureInfo().m_aSectionOffsets[0]);
  // From a structure's read data, the count is the file's.
  ASSERT_EQ(reader.SeekFileStructure(1), 1u);
  // The reader was bound to the structure before this seek, and index 1 has to bring it back to
  // the file's read data.
  EXPECT_EQ(reader.GetFileReadData(), &data);
  EXPECT_EQ(reader.GetStream()->Tell(), data.m_uiModelFileStart);
}

}  // namespace
