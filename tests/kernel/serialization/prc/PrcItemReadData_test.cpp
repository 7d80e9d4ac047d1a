// Representation items read back from a PRC bit stream beyond their field
// tables: a point written as a set of one point comes back as a point, a
// B-rep model's kernel data (its held object, its features and graphics
// kept by another writer) travel in its user data, read entities are
// renamed after their references when the read asks for it, and the read
// log counts the items read by kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmPHasAttribute.h"
#include "feature/QmFeature.h"
#include "feature/QmFeatureBasedEntity.h"
#include "feature/QmFeatureParameter.h"
#include "representation/QmSetExtraData.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDataInputStream.h"
#include "qmkgeom/QmgDataOutputStream.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "qmkgeom/QmgStream.h"
#include "readers/QmInfoLoadFile.h"
#include "readers/QmReadLogManager.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"
#include "serialization/prc/QmPRCEntityFactory.h"
#include "serialization/prc/QmPRCRepresentationItems.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmSerializationNestedBlock.h"

namespace {

// Writes representation items into memory streams and reads them back under varying conditions:
// the kernel's own or foreign user data, stream versions, kernel versions and damaged content.
// Stream and Reader set up the two ends; most tests build items, write them, take the bytes from
// Finish and give them to a Reader. Several tests write a null item last: reading it as null shows
// that the record before it was consumed to its exact end. The nested sub-context made by both
// ends carries the kernel's user data, so a foreign Reader, which has none, sees only the standard
// part and the inline fields.
constexpr uint32_t kVersion = 8137;

// A writer over memory bound to a write data (with its user-data
// sub-context) and a model file as root.
struct Stream {
  // The sub-context is made before the writer is bound to the write data, so it exists when the
  // first item opens its user data block.
  explicit Stream(uint32_t version = kVersion) : data(version) {
    data.MakeNestedWriteData();
    writer.SetStream(&layer);
    // The default version 8137 takes the first branch; the 6100 stream of the inline extension
    // test takes the second.
    if (version >= 6300) {
      writer.BeginFile(&data, &model, nullptr);
    } else {
      // Below 6300 the file header would come first: only the entities.
      writer.SetRoot(&model);
      writer.SetFileWriteData(&data);
    }
  }
  // The writer is flushed first, because bits it still holds would otherwise be absent from the
  // bytes. Call it once, after the last item.
  std::vector<uint8_t> Finish() {
    writer.Flush();
    return bytes;
  }
  QmModelFile model;
  // The order of these members matters: memory is bound to bytes and layer to memory, and members
  // are constructed in order of declaration. The writer comes last, so it is destroyed before
  // everything it points to.
  std::vector<uint8_t> bytes;
  QmgMemoryOutputStream memory{bytes};
  QmgDataOutputStream layer{&memory, 1000000, true};
  QmSerializationHelper data;
  QmSerialization writer;
};

// A reader with the kernel's user data (nested read data) or with
// another application's (foreign).
struct Reader {
  // The version given here must be the one the bytes were written with, since it is passed on its
  // own and the tests write no file header that would supply it.
  Reader(const std::vector<uint8_t>& bytes, bool foreign, uint32_t version = kVersion)
      : memory(bytes.data(), bytes.size()), layer(&memory, bytes.size(), true), reader(&layer, 0, false), data(version) {
    data.SetReadFlag(QmDeserializationHelper::kFlagForeignFile, foreign ? 1 : 0);
    // A foreign reader gets no nested read data, so GetNestedReadData returns null there and
    // callers have to test for it.
    if (!foreign) data.MakeNestedReadData();
    reader.SetFileReadData(&data);
  }
  QmgMemoryInputStream memory;
  QmgDataInputStream layer;
  QmDeserialization reader;
  QmDeserializationHelper data;
};

// Each test runs in a kernel of its own. The trace is cleared after the stop, so that messages
// from reads that are meant to fail do not stay for the next test.
class PrcItemReadDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override {
    StopKernel();
    QmKGeomClearTrace();
  }
};

// A null entity and an entity without a name give the same text, so expected lists can show an
// absent entry as an ordinary string.
std::u16string Name(const QmPRCAllBase* e) {
  const char16_t* n = e != nullptr ? e->GetName() : nullptr;
  return n != nullptr ? std::u16string(n) : std::u16string(u"<none>");
}

std::u16string Decimal(uint32_t value) {
  // Decimal digits are plain ASCII, so widening them one char at a time gives the right UTF-16
  // text: 12 becomes u"12".
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

double* Coordinates(double x, double y, double z) {
  // The block comes from malloc, not new. Callers pass it straight to a QmPoint and do not free it
  // themselves.
  auto* xyz = static_cast<double*>(std::malloc(3 * sizeof(double)));
  xyz[0] = x;
  xyz[1] = y;
  xyz[2] = z;
  return xyz;
}

// The object an item keeps through its construction link.
const QmPRCAllBase* HeldObject(const QmRepresentationItem& item) {
  QmgCountedPtr<QmgAdditionalData> data = item.FindAdditionalData(kQmKindConstructionLink);
  // The kind of the data is checked before the static_cast below. An item with no link, a link of
  // another type and an object that is no QmPRCAllBase all give null.
  if (!data || !data->IsKindOf(qm::ident::TypeOf<qm::ident::QmPHasAttribute>())) return nullptr;
  return dynamic_cast<const QmPRCAllBase*>(static_cast<QmPHasAttribute*>(data.Get())->GetObject());
}

// Writes the items after their pre-pass (which gives them identifiers).
std::vector<uint8_t> WriteItems(const std::vector<QmRepresentationItem*>& items) {
  Stream s;
  uint32_t id = 0;
  // Identifiers run from 1 in each call, so three items get 1, 2 and 3. They are set before the
  // pre-pass, and zero is left out because the tests take it to mean no identifier.
  for (QmRepresentationItem* item : items) item->GetOrCreateGraphics()->m_uiPRCUniqueIdentifier = ++id;
  // The pre-pass covers the whole list before the first item is written; keep the two loops apart.
  for (QmRepresentationItem* item : items) QmPRCEntityFactory::Prepare(item, s.writer);
  for (QmRepresentationItem* item : items) QmPRCRepresentationItems::WriteItem(item, s.writer);
  return s.Finish();
}

// A point is written as a set of one point and comes back as a point; a
// set holding a single point stays a set, read once or written again.
TEST_F(PrcItemReadDataTest, PointComesBackAsAPointWithTheKernelsUserData) {
  QmCstPtr<QmPoint> point(new QmPoint(Coordinates(1, 2, 3)));
  point->SetNameW(u"p");
  // This set holds one point, just like the written form of the point above, so the reader can
  // tell the two apart only by the kernel's user data.
  QmCstPtr<QmPointSet> one(new QmPointSet);
  one->AddPoint(QmgVector3d(4, 5, 6));
  QmCstPtr<QmPointSet> two(new QmPointSet);
  two->AddPoint(QmgVector3d(1, 1, 1));
  two->AddPoint(QmgVector3d(2, 2, 2));
  const std::vector<uint8_t> bytes = WriteItems({point.Get(), one.Get(), two.Get()});

  const struct {
    bool foreign;
    const char* what;
  } cases[] = {{false, "kernel user data: the point is a point"}, {true, "foreign user data: point sets stay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(bytes, c.foreign);
    std::vector<QmCstPtr<QmRepresentationItem>> read(3);
    // The items are read in the order they were written; the stream has no other way to reach the
    // second or third.
    for (auto& item : read) ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
    for (const auto& item : read) ASSERT_NE(item.Get(), nullptr);
    EXPECT_EQ(Name(read[0].Get()), u"p");
    EXPECT_EQ(read[2]->GetType(), qm::ident::TypeOf<qm::ident::QmPointSet>()) << "two points stay a set";
    // This holds for both readers: with kernel user data the set is not mistaken for a point, and
    // with foreign data nothing is converted.
    ASSERT_EQ(read[1]->GetType(), qm::ident::TypeOf<qm::ident::QmPointSet>()) << "a set of one point stays a set";
    EXPECT_EQ(static_cast<QmPointSet*>(read[1].Get())->GetPoints().GetCount(), 1u);
    if (!c.foreign) {
      // Written again, the set read is still a set and the point a point.
      const std::vector<uint8_t> again = WriteItems({read[0].Get(), read[1].Get()});
      // The second pass shows that the distinction is not lost in the objects themselves: what was
      // read must write out in the same two forms.
      Reader r2(again, false);
      std::vector<QmCstPtr<QmRepresentationItem>> reread(2);
      for (auto& item : reread) ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r2.reader, item), 1);
      ASSERT_NE(reread[0].Get(), nullptr);
      ASSERT_NE(reread[1].Get(), nullptr);
      EXPECT_EQ(reread[0]->GetType(), qm::ident::TypeOf<qm::ident::QmPoint>());
      EXPECT_EQ(reread[1]->GetType(), qm::ident::TypeOf<qm::ident::QmPointSet>());
    }
    for (int i = 0; i < 1; ++i) {
      // Without the kernel's user data the reader has only the standard part, so the point stays a
      // set of one point.
      if (c.foreign) {
        ASSERT_EQ(read[i]->GetType(), qm::ident::TypeOf<qm::ident::QmPointSet>()) << i;
        EXPECT_EQ(static_cast<QmPointSet*>(read[i].Get())->GetPoints().GetCount(), 1u);
        continue;
      }
      ASSERT_EQ(read[i]->GetType(), qm::ident::TypeOf<qm::ident::QmPoint>()) << i;
      const double* xyz = static_cast<QmPoint*>(read[i].Get())->m_pCoordinates;
      ASSERT_NE(xyz, nullptr);
      EXPECT_EQ(xyz[2], 3.0);
      // A reference to the set read reaches the point.
      const uint32_t id = GetPRCUniqueId(read[i].Get(), r.data.GetDefaultUniqueId());
      ASSERT_NE(id, r.data.GetDefaultUniqueId());
      // The lookup uses type 236, the type of the written set, although the object found is a
      // QmPoint. The converted point therefore has to be registered in place of the set, or
      // references to it would be lost.
      EXPECT_EQ(r.data.FindEntityByReference({r.data.GetFileStructureInfo().GetIdentifier(), 236, id}),
                read[i].Get());
    }
  }
}

TEST_F(PrcItemReadDataTest, BrepModelKeepsItsHeldObjectAndFeatures) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetNameW(u"solid");
  model->m_uiLegacyTypeId = kQmLegacyManifoldSolidBrep;
  auto* held = new QmFeature;
  // The held object is a single entity behind the construction link, apart from the list of
  // features filled below. The test names it differently so that the two cannot be confused.
  held->SetNameW(u"history");
  model->SetConstructionEntity(held);
  // The order of this list is checked after reading: pad must come back at index 0 and pocket at
  // index 1.
  for (const char16_t* name : {u"pad", u"pocket"}) {
    QmCstPtr<QmFeature> feature(new QmFeature);
    feature->SetNameW(name);
    AddToCountedPtrArray(model->m_aConstructionEntities, feature.Get());
  }
  const std::vector<uint8_t> bytes = WriteItems({model.Get()});

  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    Reader r(bytes, foreign);
    QmCstPtr<QmRepresentationItem> item;
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
    ASSERT_NE(item.Get(), nullptr);
    auto* read = static_cast<QmBrepModel*>(item.Get());
    EXPECT_EQ(Name(read), u"solid");
    // The standard part, such as the name, is readable by either reader; the held object and the
    // features exist only in the kernel's user data.
    if (foreign) {
      // Another application's user data is kept raw, not parsed.
      EXPECT_EQ(HeldObject(*read), nullptr);
      EXPECT_EQ(read->m_aConstructionEntities.m_uiCount, 0u);
      continue;
    }
    const QmPRCAllBase* entity = HeldObject(*read);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Name(entity), u"history");
    ASSERT_EQ(read->m_aConstructionEntities.m_uiCount, 2u);
    EXPECT_EQ(Name(read->m_aConstructionEntities.m_pData[0].Get()), u"pad");
    EXPECT_EQ(Name(read->m_aConstructionEntities.m_pData[1].Get()), u"pocket");
    EXPECT_EQ(read->m_aConstructionEntities.m_pData[1]->GetType(), qm::ident::TypeOf<qm::ident::QmFeature>());
  }
}

// A B-rep model's user data as another kernel writer may give it: the
// legacy id, no held object, the given feature records, and graphics
// beside the standard part when asked.
std::vector<uint8_t> BrepWithKernelFields(const std::vector<QmStep*>& features, bool pendingGraphics) {
  Stream s;
  QmBrepModel model;
  // The record is built by hand, so every write from here on has to follow the order in which the
  // reader takes the fields: type number, common content, body flag, closed flag, then the user
  // data block.
  s.writer.WriteUnsignedInteger(232);
  QmPRCRepresentationItems::WriteItemContent(model, s.writer);
  s.writer.WriteBoolean(false);  // no body
  s.writer.WriteBit(true);       // closed
  {
    // What is written until End goes into the model's user data block instead of the standard
    // part. End must come before the null item below, or that item would land inside the block.
    QmSerializationNestedBlock block(s.writer);
    s.writer.WriteUnsignedInteger(kQmLegacyManifoldSolidBrep);
    s.writer.WriteBoolean(false);
    // The count comes first and the records follow without separators, so the reader relies on it
    // to know where the graphics flag is.
    s.writer.WriteUnsignedInteger(static_cast<uint32_t>(features.size()));
    for (QmStep* feature : features) QmNativeEntityFactory::Write(*feature, s.writer);
    // The flag is written in both cases, the graphics only when it is true. Leaving the flag out
    // would shift every later field.
    s.writer.WriteBoolean(pendingGraphics);
    if (pendingGraphics) {
      QmGraphics graphics;
      graphics.m_usLayer = 3;
      QmNativeBaseContent::WriteGraphics(graphics, s.writer);
    }
    // The bit exists only from kernel version 16252 on, so the test must put it under the same
    // condition as the reader does.
    if (s.writer.GetKernelVersion() >= 16252) s.writer.WriteBit(true);  // standard geometry, no second link
    block.End();
  }
  QmPRCRepresentationItems::WriteItem(nullptr, s.writer);  // what follows
  return s.Finish();
}

TEST_F(PrcItemReadDataTest, BrepModelKernelFieldsOfOtherWriters) {
  QmCstPtr<QmFeature> feature(new QmFeature);
  // A point is a valid native record, so the second case fails because of the kind of the record,
  // not because its bytes cannot be parsed.
  QmCstPtr<QmPoint> notAFeature(new QmPoint(Coordinates(0, 0, 1)));
  const struct {
    const char* what;
    std::vector<QmStep*> features;
    bool pending;
    int result;
    uint32_t features_read;
  } cases[] = {
      {"graphics kept beside the standard part are read over", {feature.Get()}, true, 1, 1},
      {"a feature list holding a record that is no feature fails", {feature.Get(), notAFeature.Get()}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = BrepWithKernelFields(c.features, c.pending);
    Reader r(bytes, false);
    QmCstPtr<QmRepresentationItem> item;
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), c.result);
    if (c.result == 0) {
      // The error must be the one for corrupt content, and the item stays null so that a caller
      // cannot pick up the incomplete model.
      EXPECT_EQ(r.reader.GetError(), static_cast<uint32_t>(kQmgStreamCorrupt));
      EXPECT_EQ(item.Get(), nullptr);
      continue;
    }
    ASSERT_NE(item.Get(), nullptr);
    auto* model = static_cast<QmBrepModel*>(item.Get());
    EXPECT_EQ(model->m_uiLegacyTypeId, kQmLegacyManifoldSolidBrep);
    EXPECT_EQ(model->m_aConstructionEntities.m_uiCount, c.features_read);
    // The pointer starts out non-null on purpose. Only a read that really meets the null record
    // resets it, so a read that did nothing would be noticed.
    QmCstPtr<QmRepresentationItem> next(new QmCurve);
    EXPECT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, next), 1) << "the model's block was read whole";
    EXPECT_EQ(next.Get(), nullptr);
  }
}

TEST_F(PrcItemReadDataTest, EntitiesAreRenamedAfterTheirReferencesOnRequest) {
  QmCstPtr<QmCurve> named(new QmCurve);
  named->SetNameW(u"edge");
  QmCstPtr<QmCurve> unnamed(new QmCurve);
  const std::vector<uint8_t> bytes = WriteItems({named.Get(), unnamed.Get()});
  for (bool rename : {false, true}) {
    SCOPED_TRACE(rename);
    Reader r(bytes, false);
    // The flag must be set before the first item is read, because the names are changed while
    // reading.
    r.data.SetReadFlag(QmDeserializationHelper::kFlagRenameEntities, rename ? 1 : 0);
    std::vector<QmCstPtr<QmRepresentationItem>> read(2);
    for (auto& item : read) ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
    // The identifiers are taken from the entities read, with 0 as the default, so the expected
    // text does not depend on how WriteItems numbers them.
    const uint32_t first = GetPRCUniqueId(read[0].Get(), 0);
    const uint32_t second = GetPRCUniqueId(read[1].Get(), 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The read data has no file structure: its identifier is all zero.
    const std::u16string reference = u"00000000000000000000000000000000:233:";
    // The name is followed by a dot and the reference: structure identifier, type and index. For
    // index 1 this gives "edge.", thirty-two zeros, then ":233:1".
    const std::u16string expectedFirst = u"edge." + reference + Decimal(first);
    // An entity without a name still gets the dot, so its new name begins with it.
    const std::u16string expectedSecond = u"." + reference + Decimal(second);
    if (rename) {
      EXPECT_EQ(Name(read[0].Get()), expectedFirst);
      EXPECT_EQ(Name(read[1].Get()), expectedSecond);
    } else {
      EXPECT_EQ(Name(read[0].Get()), u"edge");
      EXPECT_EQ(Name(read[1].Get()), u"<none>");
      // The reference name can be asked for without renaming. It is the same text that the flag
      // would have stored, while the entity keeps "edge".
      EXPECT_EQ(r.data.NameOfEntityReference(read[0].Get()), expectedFirst);
    }
  }
  // The file structure's identifier, word 0 first, then type and index.
  EXPECT_EQ(QmDeserializationHelper::ReferenceText(QmPRCIdentifier(0x1A, 2, 0xFFFFFFFFu, 0), 240, 4096),
            u"0000001A00000002FFFFFFFF00000000:240:4096");
  // An entity no read data holds, or one without an identifier, has no
  // reference name.
  QmDeserializationHelper data(kVersion);
  // This curve was never read through the read data, so the lookup has nothing to go by and must
  // return an empty text instead of an invented reference.
  QmCurve stranger;
  EXPECT_EQ(data.NameOfEntityReference(&stranger), u"");
  EXPECT_EQ(data.NameOfReference(&stranger), u"");
}

TEST_F(PrcItemReadDataTest, ReadLogCountsItemsByKind) {
  QmCstPtr<QmSet> set(new QmSet);
  auto* solid = new QmBrepModel;
  // Solid and shell are both QmBrepModel objects; the legacy type id alone decides under which
  // kind the log counts them.
  solid->m_uiLegacyTypeId = kQmLegacyManifoldSolidBrep;
  set->AddItem(QmCstPtr<QmRepresentationItem>(solid));
  set->AddItem(QmCstPtr<QmRepresentationItem>(new QmCurve));
  auto* faceted = new QmPolyBrepModel;
  faceted->m_uiLegacyType = QmPolyBrepModel::kFacetedSurface;
  // Three of the counted items sit inside the set and the shell stands beside it, so the counts
  // below are right only if the children of a set are counted too.
  set->AddItem(QmCstPtr<QmRepresentationItem>(faceted));
  QmCstPtr<QmBrepModel> shell(new QmBrepModel);
  shell->m_uiLegacyTypeId = kQmLegacyShellBasedSurfaceModel;
  const std::vector<uint8_t> bytes = WriteItems({set.Get(), shell.Get()});

  Reader r(bytes, false);
  QmInfoLoadFile status;
  // Counting starts with the status record, so it is attached before the first read.
  r.reader.SetStatusRecord(&status);
  QmCstPtr<QmRepresentationItem> item;
  ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
  ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
  const QmReadLogManager& log = status.m_oReadLog;
  const struct {
    uint32_t kind;
    uint32_t entities;
  } expected[] = {{QmReadLogManager::kSolidItems, 1},
                  {QmReadLogManager::kShellItems, 1},
                  {QmReadLogManager::kFacetedSurfaceItems, 1},
                  {QmReadLogManager::kCurveItems, 1}};
  for (const auto& e : expected) {
    // A kind that was never met has no entry at all, so the pointer is tested before the count is
    // used. The surface kind below relies on the same rule.
    const QmLogManager::Count* count = log.GetCount(e.kind);
    ASSERT_NE(count, nullptr) << e.kind;
    EXPECT_EQ(count->m_uiEntities, e.entities) << e.kind;
  }
  EXPECT_EQ(log.GetCount(QmReadLogManager::kSurfaceItems), nullptr);

  // Without a status record nothing is counted, and nothing fails.
  Reader quiet(bytes, false);
  EXPECT_EQ(QmPRCRepresentationItems::ReadItem(quiet.reader, item), 1);
}

}  // namespace

// ---- sets and feature-based entities --------------------------------------------------------

namespace {

// The first kernel version that writes the set extension's lists in full. The cases use this value
// and the one just below it, 17311, to cover both sides of the change.
constexpr uint32_t kFullListsKernel = 17312;

// Returns a new object with no owner yet; callers put it in a counted pointer at once or hand it
// to an entity. The feature it refers to is found again by name after reading.
QmFeatureParameterSingle* Parameter(uint32_t value, const char16_t* featureName) {
  auto* parameter = new QmFeatureParameterSingle;
  parameter->m_uiValue = value;
  auto* feature = new QmFeature;
  feature->SetNameW(featureName);
  parameter->m_pEntity = feature;
  return parameter;
}

QmCurve* NamedCurve(const char16_t* name) {
  auto* curve = new QmCurve;
  curve->SetNameW(name);
  return curve;
}

std::vector<std::u16string> Names(const std::vector<QmCstPtr<QmRepresentationItem>>& list) {
  std::vector<std::u16string> names;
  for (const auto& item : list) names.push_back(Name(item.Get()));
  return names;
}

TEST_F(PrcItemReadDataTest, SetExtensionTravelsInTheSetsUserData) {
  const struct {
    const char* what;
    uint32_t kernel;
    bool foreign;
    std::vector<std::u16string> first;
    std::vector<std::u16string> second;
  } cases[] = {
      {"full lists keep absent entries", kFullListsKernel, false, {u"a", u"<none>", u"b"}, {u"c"}},
      {"older kernels: short first list, absent entries dropped, no second list", kFullListsKernel - 1, false,
       {u"a", u"b"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmSet> set(new QmSet);
    set->SetNameW(u"bodies");
    set->AddItem(QmCstPtr<QmRepresentationItem>(NamedCurve(u"child")));
    auto* extra = new QmSetExtraData;
    extra->m_apItems = {QmCstPtr<QmRepresentationItem>(NamedCurve(u"a")), QmCstPtr<QmRepresentationItem>(),
                        QmCstPtr<QmRepresentationItem>(NamedCurve(u"b"))};
    extra->m_apSecondItems = {QmCstPtr<QmRepresentationItem>(NamedCurve(u"c"))};
    extra->m_apParameters = {QmCstPtr<QmFeatureParameter>(Parameter(7, u"hole"))};
    set->m_pExtraData = extra;
    // A set with no extension follows directly, to show that its neighbour's data is not carried
    // over to it.
    QmCstPtr<QmSet> plain(new QmSet);
    plain->AddItem(QmCstPtr<QmRepresentationItem>(NamedCurve(u"alone")));

    Stream s;
    s.data.GetOptions().m_uiKernelVersion = c.kernel;
    // The sub-context has options of its own, and the extension travels in its block, so the
    // kernel version is set in both places. This has to happen before the pre-pass and the
    // writing.
    s.data.GetNestedWriteData()->GetOptions().m_uiKernelVersion = c.kernel;
    QmPRCEntityFactory::Prepare(set.Get(), s.writer);
    QmPRCRepresentationItems::WriteItem(set.Get(), s.writer);
    QmPRCRepresentationItems::WriteItem(plain.Get(), s.writer);
    QmPRCRepresentationItems::WriteItem(nullptr, s.writer);
    const std::vector<uint8_t> bytes = s.Finish();

    for (bool foreign : {false, true}) {
      SCOPED_TRACE(foreign);
      Reader r(bytes, foreign);
      r.data.GetOptions().m_uiKernelVersion = c.kernel;
      // The reader must use the writer's kernel version in both contexts too, or it would expect
      // another layout of the lists. A foreign reader has no nested data to set.
      if (r.data.GetNestedReadData() != nullptr) r.data.GetNestedReadData()->GetOptions().m_uiKernelVersion = c.kernel;
      QmCstPtr<QmRepresentationItem> item;
      ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
      auto* read = static_cast<QmSet*>(item.Get());
      ASSERT_NE(read, nullptr);
      // The extension's items must not turn up among the set's own: a, b and c stay out of this
      // list, which holds the one child.
      ASSERT_EQ(read->m_aItems.GetCount(), 1u);
      EXPECT_EQ(Name(read->m_aItems.GetAt(0)), u"child");
      if (foreign) {
        EXPECT_EQ(read->m_pExtraData.Get(), nullptr) << "another application's user data is kept raw";
      } else {
        const QmSetExtraData* data = read->m_pExtraData.Get();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Names(data->m_apItems), c.first);
        EXPECT_EQ(Names(data->m_apSecondItems), c.second);
        // The parameter list does not depend on the kernel version here: both cases expect the one
        // entry.
        ASSERT_EQ(data->m_apParameters.size(), 1u);
        auto* parameter = dynamic_cast<QmFeatureParameterSingle*>(data->m_apParameters[0].Get());
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(Name(parameter->m_pEntity.Get()), u"hole");
      }
      // A set without extension reads back without one, and the stream
      // goes on right after it.
      ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
      ASSERT_NE(item.Get(), nullptr);
      EXPECT_EQ(static_cast<QmSet*>(item.Get())->m_pExtraData.Get(), nullptr);
      ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
      EXPECT_EQ(item.Get(), nullptr);
    }
  }
}

TEST_F(PrcItemReadDataTest, OlderStreamsCarryTheSetExtensionInline) {
  QmCstPtr<QmSet> set(new QmSet);
  set->m_uiElementType = 1000054;
  auto* extra = new QmSetExtraData;
  // The second entry is null to show that the inline form drops absent entries: two go in, and
  // only a comes back.
  extra->m_apItems = {QmCstPtr<QmRepresentationItem>(NamedCurve(u"a")), QmCstPtr<QmRepresentationItem>()};
  extra->m_apParameters = {QmCstPtr<QmFeatureParameter>(Parameter(1, u"rib"))};
  set->m_pExtraData = extra;
  // Version 6100 is below 6300, so Stream binds the root and the write data without starting a
  // file, and the items are the first thing in the bytes.
  Stream old(6100);
  QmPRCRepresentationItems::WriteItem(set.Get(), old.writer);
  QmPRCRepresentationItems::WriteItem(nullptr, old.writer);
  const std::vector<uint8_t> oldBytes = old.Finish();

  // Inline fields are read whoever wrote the file.
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign);
    Reader r(oldBytes, foreign, 6100);
    QmCstPtr<QmRepresentationItem> item;
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, item), 1);
    auto* read = static_cast<QmSet*>(item.Get());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->m_pExtraData.Get(), nullptr);
    // The same result is expected from both readers, since the inline fields need no nested read
    // data.
    EXPECT_EQ(Names(read->m_pExtraData->m_apItems), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(read->m_pExtraData->m_apParameters.size(), 1u);
    QmCstPtr<QmRepresentationItem> next(new QmCurve);
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, next), 1);
    EXPECT_EQ(next.Get(), nullptr);
    if (foreign) continue;

    // Written again for a current stream, the extension moves into the
    // set's user data block.
    Stream current;
    // The set just read is the source here, not the original, so the gap is already gone and the
    // list has one entry before this second writing.
    QmPRCRepresentationItems::WriteItem(read, current.writer);
    const std::vector<uint8_t> bytes = current.Finish();
    Reader again(bytes, false);
    // This read replaces the object held by item, which is the one read points to, so read must
    // not be used from here on.
    ASSERT_EQ(QmPRCRepresentationItems::ReadItem(again.reader, item), 1);
    ASSERT_NE(item.Get(), nullptr);
    const QmSetExtraData* data = static_cast<QmSet*>(item.Get())->m_pExtraData.Get();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Names(data->m_apItems), (std::vector<std::u16string>{u"a"}));
    EXPECT_EQ(data->m_apParameters.size(), 1u);
  }
}

TEST_F(PrcItemReadDataTest, FeatureBasedEntityRoundTrip) {
  QmCstPtr<QmFeatureBasedEntity> entity(new QmFeatureBasedEntity);
  entity->SetNameW(u"history");
  // The null entry at the end must keep its place; a list that dropped it would come back with one
  // name instead of two.
  entity->m_apItems = {QmCstPtr<QmRepresentationItem>(NamedCurve(u"axis")), QmCstPtr<QmRepresentationItem>()};
  entity->m_apSecondItems = {QmCstPtr<QmRepresentationItem>(NamedCurve(u"sketch"))};
  entity->AddParameter(Parameter(3, u"pad"));
  entity->AddParameter(Parameter(4, u"pocket"));
  Stream s;
  // The entity goes through its own prepare and write calls instead of WriteItem, and the
  // preparation has to come first.
  QmPRCRepresentationItems::PrepareFeatureBasedEntity(*entity, s.writer);
  ASSERT_NE(QmPRCRepresentationItems::WriteFeatureBasedEntity(*entity, s.writer), 0u);
  QmPRCRepresentationItems::WriteItem(nullptr, s.writer);
  const std::vector<uint8_t> bytes = s.Finish();

  Reader r(bytes, false);
  QmFeatureBasedEntity read;
  ASSERT_NE(QmPRCRepresentationItems::ReadFeatureBasedEntity(read, r.reader), 0);
  EXPECT_EQ(Name(&read), u"history");
  EXPECT_EQ(Names(read.m_apItems), (std::vector<std::u16string>{u"axis", u"<none>"}));
  EXPECT_EQ(Names(read.m_apSecondItems), (std::vector<std::u16string>{u"sketch"}));
  ASSERT_EQ(read.m_apParameters.size(), 2u);
  // The second parameter is the one checked, which also shows that the first was read to its end
  // and that the order was kept.
  auto* second = dynamic_cast<QmFeatureParameterSingle*>(read.m_apParameters[1].Get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Name(second->m_pEntity.Get()), u"pocket");
  QmCstPtr<QmRepresentationItem> next(new QmCurve);
  ASSERT_EQ(QmPRCRepresentationItems::ReadItem(r.reader, next), 1);
  EXPECT_EQ(next.Get(), nullptr) << "the entity was read whole";

  // A stream cut inside the entity fails, never reads past its end.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  Reader shortReader(cut, false);
  QmFeatureBasedEntity partial;
  EXPECT_EQ(QmPRCRepresentationItems::ReadFeatureBasedEntity(partial, shortReader.reader), 0);
  EXPECT_NE(shortReader.reader.GetError(), 0u);
}

}  // namespace
