// Writing a model file that refers to other files (versions 6003 to
// 6299): a definition that a file of the options' referenced-file list
// holds is written as its short record (sub-products and the file's
// name), the content of such a definition is prepared into the write
// data the list gives for it, the linked items of a relationship to it
// find their targets in that write data, and an internal product that a
// referenced file carries is left to that file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../GraphicsStreamSupport.h"
#include "kernel/serialization/LinkedItemTestSupport.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductLoadState.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "representation/QmPoint.h"
#include "serialization/native/QmExternalFileTable.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeCADIdentifier.h"
#include "serialization/native/QmNativeModelFile.h"
#include "serialization/native/QmNativeProductDefinition.h"
#include "serialization/native/QmNativeProductDefinitionOrder.h"
#include "serialization/native/QmNativeProductInformation.h"
#include "serialization/prc/QmPRCWriteOptions.h"

namespace {

using linktest::NamedPoint;

using gfxtest::Read;
using gfxtest::SessionTest;
using gfxtest::Write;
using gfxtest::Written;

using NativeReferencedFileWritesTest = SessionTest;

// Stored unchanged in the load state's flags by Definition. A definition that carries it can be
// left out of the file, and one made with the default 0 is an ordinary product.
constexpr uint32_t kInternalProduct = 2;

// A missing entity and an entity without a name both give an empty string, so a failed lookup
// shows up as a mismatch in a comparison instead of a null dereference.
std::u16string Name(const QmPRCAllBase* entity) {
  return entity != nullptr && entity->GetName() != nullptr ? std::u16string(entity->GetName()) : u"";
}

// Returns a bare new object. The caller has to put it into a QmCstPtr at once, as the tests below
// do, so that a reference holds it.
QmProductDefinition* Definition(const char16_t* name, uint32_t flags = 0) {
  auto* definition = new QmProductDefinition;
  definition->SetNameW(name);
  definition->m_sLoadState.m_uiFlags = flags;
  return definition;
}

// The local pointer holds the new relationship until the list of "from" has it. The returned
// pointer is borrowed, so it must not be used after the relationships of "from" are cleared.
QmProductRelationship* Relate(QmProductDefinition& from, QmProductDefinition& to) {
  QmCstPtr<QmProductRelationship> link(new QmProductRelationship(&to, nullptr, nullptr));
  from.AddRelationship(link.Get());
  return link.Get();
}

// "top" relates to "sub" (which then has "top" among its sub-products);
// "sub" holds the item "own" and has "leaf" as a sub-product too; the
// file "sub.prc" of the list holds "sub", whose content goes to its own
// write data.
struct Assembly {
  QmModelFile model;
  QmCstPtr<QmProductDefinition> top{Definition(u"top")};
  QmCstPtr<QmProductDefinition> sub{Definition(u"sub")};
  QmCstPtr<QmProductDefinition> leaf{Definition(u"leaf")};
  QmCstPtr<QmPoint> own{NamedPoint(u"own", 11)};
  std::shared_ptr<QmSerializationHelper> subData;
  std::shared_ptr<QmPRCReferencedFileList> files = std::make_shared<QmPRCReferencedFileList>();
  QmSerializationHelper writeData;

  // The version goes to the write data of the main file and to that of "sub.prc" alike, so a test
  // that picks 6002 moves both below the range together.
  explicit Assembly(uint32_t version, bool withList = true)
      : subData(std::make_shared<QmSerializationHelper>(version)), writeData(version) {
    // The order added here fixes the indexes that the records use: top 0, sub 1, leaf 2. The
    // expected bytes and the read-back checks rely on it.
    for (QmProductDefinition* d : {top.Get(), sub.Get(), leaf.Get()}) model.AddProductDefinition(d);
    // Has to come before the leaf is added: relating top to sub puts top first among sub's
    // sub-products, which gives the order top, leaf that the tests expect.
    Relate(*top, *sub);
    sub->AddSubProduct(leaf.Get());
    sub->AddRepresentationItem(own.Get());
    // A level that differs from kQmLoadLevelError, so the read-back test can tell a definition
    // that was loaded from one whose file was not read.
    sub->m_sLoadState.m_iLoadLevel = 2;
    files->AddFile(QmString(u"sub.prc"), sub.Get(), subData);
    files->m_oBaseName = QmString(u"parts");
    // The list and sub's write data are built either way. Without this assignment the write knows
    // nothing of them and treats sub as an ordinary definition.
    if (withList) writeData.GetOptions().m_pReferencedFiles = files;
  }
};

TEST_F(NativeReferencedFileWritesTest, DefinitionOfAReferencedFileIsWrittenAsItsShortRecord) {
  constexpr uint32_t kVersion = 6100;
  Assembly a(kVersion);
  uint32_t status = 0;
  const Written bytes = Write(a.writeData, [&](QmSerialization& w) {
    // This writer reports success as 1, while QmNativeModelFile::Write, used further down, reports
    // it as 0. The start value of each status is chosen to differ from the expected one.
    status = QmNativeProductDefinition::Write(*a.sub, a.model, w);
  });
  ASSERT_EQ(status, 1u);
  // Type id, base content, product information, stream mode false, full
  // record false, the sub-products' indexes (top 0, leaf 2), the key;
  // nothing after it.
  QmSerializationHelper expectedData(kVersion);
  // The expected record is composed from the same building blocks into separate write data that
  // has no referenced-file list, so the comparison rests on which parts are written and in which
  // order.
  const Written expected = Write(expectedData, [&](QmSerialization& w) {
    w.WriteTypeId(QmNativeProductDefinition::kTypeId);
    QmNativeBaseContent::WriteStep(*a.sub, w);
    QmNativeWriteCADIdentifier(*a.sub, w);
    QmNativeProductInformation::Write(a.sub->GetProductInformation(), a.sub->m_sLoadState, w);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    // The count comes first: top, which got in through its relationship, and leaf make 2. The
    // indexes 0 and 2 follow, skipping 1, which is sub itself.
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(0, nullptr, 0);
    w.WriteUnsignedInteger(2, nullptr, 0);
    w.WriteWideString(u"sub.prc");
  });
  EXPECT_EQ(bytes.bits, expected.bits);
  EXPECT_EQ(bytes.bytes, expected.bytes);
}

TEST_F(NativeReferencedFileWritesTest, ModelReadsBackThroughTheFilesItRefersTo) {
  // The cases vary one condition at a time from the first: whether the reader has the file, the
  // version, and whether the list is attached. 6002 is the last version below the range, so it
  // shows the boundary.
  const struct {
    const char* what;
    uint32_t version;
    bool withList;
    bool fileRead;  // the reader has read "sub.prc"
    const char16_t* subItem;  // the item the read "sub" holds, empty for none
    int32_t subLevel;
  } cases[] = {
      {"short record, the file's definition hands its content over", 6100, true, true, u"from file", 2},
      {"short record, the file was not read: failed to load", 6100, true, false, u"", kQmLoadLevelError},
      {"below 6003 the list is not used: full record", 6002, true, true, u"own", 2},
      {"no list: full record", 6100, false, true, u"own", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Assembly a(c.version, c.withList);
    uint32_t status = 1;
    const Written bytes = Write(a.writeData, [&](QmSerialization& w) { status = QmNativeModelFile::Write(a.model, w); });
    ASSERT_EQ(status, 0u);
    // Its name and its item differ from those of the written sub. An item called "from file"
    // therefore proves that the content came through the table, and "own" that it came from a full
    // record.
    QmCstPtr<QmProductDefinition> fromFile(Definition(u"sub in its file"));
    fromFile->AddRepresentationItem(QmCstPtr<QmPoint>(NamedPoint(u"from file", 12)).Get());
    QmDeserializationHelper readData(c.version);
    // The entry is keyed by the same name that the short record carries. In the last two cases the
    // entry is present as well, but the full record's own content has to win.
    if (c.fileRead) readData.GetExternalFileTable().AddEntry(fromFile.Get(), QmString(u"sub.prc"));
    QmModelFile read;
    // The model reader returns 0 on success while this callback signals success with 1, so the
    // result is translated here.
    ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
              1);
    const QmCountedPtrArray<QmProductDefinition>& definitions = read.GetProductDefinitions();
    ASSERT_EQ(definitions.GetCount(), 3u);
    QmProductDefinition* readTop = definitions.GetAt(0);
    QmProductDefinition* readSub = definitions.GetAt(1);
    QmProductDefinition* readLeaf = definitions.GetAt(2);
    ASSERT_EQ(readTop->m_aRelationships.GetCount(), 1u);
    // The relationship must lead to the definition in the model that was read, not to the one
    // entered in the table, even when sub's content was handed over from there.
    EXPECT_EQ(static_cast<QmProductRelationship*>(readTop->m_aRelationships.GetAt(0))->GetRelatedDefinition(), readSub);
    ASSERT_EQ(readSub->m_aSubProducts.GetCount(), 2u);
    EXPECT_EQ(readSub->m_aSubProducts.GetAt(0), readTop);
    EXPECT_EQ(readSub->m_aSubProducts.GetAt(1), readLeaf);
    // Any count other than one gives an empty name. Two items would thus pass for none in the
    // second case, which is why the count is checked separately below.
    const std::u16string item =
        readSub->m_aRepresentationItems.GetCount() == 1 ? Name(readSub->m_aRepresentationItems.GetAt(0)) : u"";
    EXPECT_EQ(item, c.subItem);
    EXPECT_LE(readSub->m_aRepresentationItems.GetCount(), 1u);
    EXPECT_EQ(readSub->m_sLoadState.m_iLoadLevel, c.subLevel);
    // Holds for the first case alone. There the entry started out with fromFile and must
    // afterwards point to the definition of the read model.
    if (c.fileRead && c.version >= 6003 && c.withList) {
      EXPECT_EQ(readData.GetExternalFileTable().GetEntry(0).m_pEntity.Get(), readSub) << "the entry holds the definition read";
    }
  }
}

TEST_F(NativeReferencedFileWritesTest, InternalProductsAreLeftToTheFileThatCarriesThem) {
  // Each case: a definition and what it holds below it; "part" is named in
  // the list, "free" is not.
  QmCstPtr<QmProductDefinition> part(Definition(u"part"));
  QmCstPtr<QmProductDefinition> free(Definition(u"free"));
  QmPRCWriteOptions options(6100);
  options.m_pReferencedFiles = std::make_shared<QmPRCReferencedFileList>();
  options.m_pReferencedFiles->AddFile(QmString(u"part.prc"), part.Get());
  // Builds a flagged definition with at most one sub-product. Passing null for the second argument
  // gives an internal product with nothing below it.
  auto internal = [](const char16_t* name, QmProductDefinition* below) {
    QmProductDefinition* d = Definition(name, kInternalProduct);
    if (below != nullptr) d->AddSubProduct(below);
    return d;
  };
  const QmCstPtr<QmProductDefinition> plain(Definition(u"plain"));
  const QmCstPtr<QmProductDefinition> empty(internal(u"internal without product", nullptr));
  const QmCstPtr<QmProductDefinition> overPart(internal(u"internal over part", part.Get()));
  const QmCstPtr<QmProductDefinition> overFree(internal(u"internal over free", free.Get()));
  // Two internal levels above part, so the answer can't be found by looking at direct sub-products
  // alone: the search has to go down through overPart to reach the listed definition.
  const QmCstPtr<QmProductDefinition> deep(internal(u"internal over internal over part", overPart.Get()));
  const QmCstPtr<QmProductDefinition> onlyInternal(internal(u"internal over internal only", empty.Get()));
  // An unflagged definition is kept even if the list names it, as with part. A flagged one is kept
  // here just when something below it is neither internal nor listed, as with free under overFree.
  const struct {
    QmProductDefinition* definition;
    bool kept;
  } cases[] = {
      {plain.Get(), true},         {part.Get(), true},       {empty.Get(), false},
      {overPart.Get(), false},     {overFree.Get(), true},   {deep.Get(), false},
      {onlyInternal.Get(), false},
  };
  QmCountedPtrArray<QmProductDefinition> list;
  for (const auto& c : cases) list.Append(c.definition);
  QmCountedPtrArray<QmProductDefinition> out;
  QmNativeProductDefinitionOrder::CollectToWrite(options, list, out);
  // Walks the output in step with the cases: plain matches at 0, part at 1 and overFree at 2,
  // leaving next at 3. A swapped or surplus entry stops the walk early, so the final count check
  // fails.
  uint32_t next = 0;
  for (const auto& c : cases) {
    const std::u16string name = Name(c.definition);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const bool kept = next < out.GetCount() && out.GetAt(next) == c.definition;
    EXPECT_EQ(kept, c.kept);
    if (kept) ++next;
  }
  EXPECT_EQ(next, out.GetCount()) << "kept in list order";
}

TEST_F(NativeReferencedFileWritesTest, DefinitionsTheFileDoesNotWriteCannotBeNamed) {
  constexpr uint32_t kVersion = 6100;
  enum class Use { kRelationship, kSubProduct };
  const struct {
    const char* what;
    Use use;
    // When true, "other" is flagged and has sub below it. Since "sub.prc" holds sub, "other" is
    // left out of the file although the model contains it.
    bool internalLeftOut;  // an internal product over "sub"; else one outside the model
  } cases[] = {
      {"relationship to a definition outside the model", Use::kRelationship, false},
      {"relationship to an internal product left to its file", Use::kRelationship, true},
      {"sub-product left to its file", Use::kSubProduct, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Assembly a(kVersion);
    QmCstPtr<QmProductDefinition> other(Definition(u"other", c.internalLeftOut ? kInternalProduct : 0));
    if (c.internalLeftOut) {
      other->AddSubProduct(a.sub.Get());
      // Added to the model on purpose: being among the model's definitions is not enough to be
      // given an index, because the write works on the collected list.
      a.model.AddProductDefinition(other.Get());
    }
    if (c.use == Use::kRelationship)
      Relate(*a.top, *other);
    else
      a.top->AddSubProduct(other.Get());
    // Starts at 0, the success value, so the check below passes only if the write itself reports a
    // failure.
    uint32_t status = 0;
    Write(a.writeData, [&](QmSerialization& w) { status = QmNativeModelFile::Write(a.model, w); });
    EXPECT_NE(status, 0u) << "refused rather than written as a record no reader takes";
    // A refused write must leave the model as it was: 4 definitions when "other" was added,
    // otherwise the 3 of the assembly, including those that were left out of the file.
    EXPECT_EQ(a.model.GetProductDefinitions().GetCount(), c.internalLeftOut ? 4u : 3u)
        << "the model's definitions are given back";
    a.top->ClearRelationships();
  }
}

TEST_F(NativeReferencedFileWritesTest, OffersAndLookupsWithoutAListAnswerFalse) {
  QmCstPtr<QmProductDefinition> held(Definition(u"held"));
  QmCstPtr<QmProductDefinition> stranger(Definition(u"stranger"));
  QmSerializationHelper data(6100);
  // Preset so that the check after the failed lookup can show that the output string is left alone
  // when nothing is found.
  QmString key(u"unchanged");
  EXPECT_FALSE(data.FindReferencedFile(held.Get(), &key));
  EXPECT_FALSE(data.AddReferencedFile(held.Get()));
  EXPECT_EQ(std::u16string(key.GetText()), u"unchanged");
  auto files = std::make_shared<QmPRCReferencedFileList>();
  // An entry with a name and no definition, placed first. The lookup of held has to pass over it
  // and return the name of the second entry, and a null definition must not match it.
  files->AddFile(QmString(u"first.prc"));
  files->AddFile(QmString(u"held.prc"), held.Get());
  data.GetOptions().m_pReferencedFiles = files;
  EXPECT_TRUE(data.FindReferencedFile(held.Get(), &key));
  EXPECT_EQ(std::u16string(key.GetText()), u"held.prc");
  // True because the list already holds the definition. The same offer for stranger is refused, so
  // offering does not add an entry.
  EXPECT_TRUE(data.AddReferencedFile(held.Get()));
  EXPECT_FALSE(data.FindReferencedFile(stranger.Get(), nullptr));
  EXPECT_FALSE(data.AddReferencedFile(stranger.Get()));
  EXPECT_FALSE(data.FindReferencedFile(nullptr, nullptr)) << "a name-only entry holds nothing";
  // One reference is the local pointer's and one the list entry's. A third would mean that the
  // lookup or the offer had kept one.
  EXPECT_EQ(held->GetReferenceCount(), 2u) << "the list holds the definition, the offer keeps nothing";
}

// "sub"'s relationship to "leaf" has a linked item on "deep" (an item of
// leaf, which the file "leaf.prc" holds); "top"'s relationship to "sub"
// has one on "own" (sub's item). The pre-pass enters each target in the
// write data of the file that holds it, and the item of top is written
// with the file's position and the target's key.
TEST_F(NativeReferencedFileWritesTest, LinkedItemsOfRelationshipsFindTheirTargetsInTheReferencedFile) {
  constexpr uint32_t kVersion = 6100;
  Assembly a(kVersion);
  QmCstPtr<QmPoint> deep(NamedPoint(u"deep", 21));
  a.leaf->AddRepresentationItem(deep.Get());
  // Makes a linked item for the target and appends it to the relationship's first item array. The
  // local pointer holds the item until the array has it.
  auto link = [](QmProductRelationship* relationship, QmPRCAllBase* target) {
    QmCstPtr<QmProductRelationshipItem> item(new QmProductRelationshipItem);
    item->SetTarget(target);
    relationship->m_aItems1.Append(item.Get());
  };
  link(static_cast<QmProductRelationship*>(a.top->m_aRelationships.GetAt(0)), a.own.Get());
  // The item sits inside sub's content, but its target belongs to leaf, so the pre-pass has to
  // switch write data from the file that holds the relationship to the one that holds the target.
  link(Relate(*a.sub, *a.leaf), deep.Get());
  auto leafData = std::make_shared<QmSerializationHelper>(kVersion);
  // Takes position 1 in the list, after "sub.prc" at 0. It must be added before Prepare runs,
  // since the pre-pass looks up leaf's file in this list.
  a.files->AddFile(QmString(u"leaf.prc"), a.leaf.Get(), leafData);

  QmLinkWriteTables& own = a.writeData.GetLinkWriteTables();
  QmLinkWriteTables& sub = a.subData->GetLinkWriteTables();
  QmLinkWriteTables& leaf = leafData->GetLinkWriteTables();
  // Prepare needs a serialization object with the write data attached, and Write supplies it. What
  // counts here is the state left in the tables, so the result is not kept.
  Write(a.writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Prepare(a.model, w), 0u); });
  // The mark names the write data that was prepared. The later Write for the same data finds it,
  // skips its own pre-pass and clears it.
  EXPECT_EQ(a.files->m_pPreparedData, &a.writeData);
  EXPECT_GE(sub.FindLinkEntity(a.own.Get()), 0);
  EXPECT_GE(leaf.FindLinkEntity(deep.Get()), 0);
  // FindLinkEntity answers with a negative number for an entity that is not entered. Each target
  // must be in the table of its own file and in neither of the other two checked here.
  EXPECT_LT(sub.FindLinkEntity(deep.Get()), 0);
  EXPECT_LT(own.FindLinkEntity(a.own.Get()), 0);
  EXPECT_LT(own.FindLinkEntity(deep.Get()), 0);
  EXPECT_EQ(a.files->GetCurrentWriteData(), nullptr) << "restored after each relationship";
  EXPECT_EQ(own.m_pMultiFileContext, nullptr) << "the list's context is attached for the pre-pass only";
  EXPECT_EQ(sub.m_pMultiFileContext, nullptr);
  EXPECT_EQ(a.subData->GetOptions().m_pReferencedFiles, nullptr) << "the file's own options are given back";

  // The caller writes sub.prc: its entities take their written indexes.
  sub.ResetWrittenIndexes();
  for (uint32_t i = 0; i < sub.m_aEntities.size(); ++i) {
    sub.SetWrittenEntityIndex(i);
    ++sub.m_iCounter;
  }
  const auto ownIndex = static_cast<uint32_t>(sub.GetWrittenEntityIndex(a.own.Get()));
  // Taken before the write. A second pre-pass that entered more targets would make the table grow
  // and fail the comparison afterwards.
  const uint32_t entitiesBefore = static_cast<uint32_t>(sub.m_aEntities.size());
  uint32_t status = 1;
  const Written bytes = Write(a.writeData, [&](QmSerialization& w) { status = QmNativeModelFile::Write(a.model, w); });
  ASSERT_EQ(status, 0u);
  EXPECT_EQ(a.files->m_pPreparedData, nullptr) << "the mark serves one write";
  EXPECT_EQ(sub.m_aEntities.size(), entitiesBefore) << "not prepared again";

  // Reading: the file's read data holds the twin of "own" at its index.
  QmDeserializationHelper readData(kVersion);
  QmExternalFileTable& table = readData.GetExternalFileTable();
  QmCstPtr<QmProductDefinition> fromFile(Definition(u"sub in its file"));
  table.AddEntry(fromFile.Get(), QmString(u"sub.prc"));
  auto* subRead = new QmDeserializationHelper(kVersion);
  std::vector<QmCstPtr<QmPoint>> fillers;
  // Fills the positions before ownIndex so that the twin lands exactly on it. With ownIndex 2, for
  // example, fillers take 0 and 1 and the twin is registered as 2. The vector keeps the fillers
  // alive until the read is done.
  for (uint32_t i = 0; i < ownIndex; ++i) {
    fillers.emplace_back(NamedPoint(u"filler", 100 + i));
    subRead->GetLinkReadTables().RegisterLinkTarget(fillers.back().Get());
  }
  QmCstPtr<QmPoint> twin(NamedPoint(u"own twin", 11));
  subRead->GetLinkReadTables().RegisterLinkTarget(twin.Get());
  // Position 0 is the table entry of "sub.prc", matching its position in the list used for
  // writing. The written item names the file by that position, so both orders have to agree.
  table.SetHelpers(0, nullptr, subRead);
  QmModelFile read;
  ASSERT_EQ(Read(bytes, readData, [&](QmDeserialization& r) { return QmNativeModelFile::Read(read, r) == 0 ? 1 : 0; }),
            1);
  auto* readLink = static_cast<QmProductRelationship*>(read.GetProductDefinitions().GetAt(0)->m_aRelationships.GetAt(0));
  ASSERT_EQ(readLink->m_aItems1.GetCount(), 1u);
  // The name "own twin" exists only in the read data of the referenced file, so it shows that the
  // target was resolved there and not from anything in the main file.
  EXPECT_EQ(Name(static_cast<QmLinkedItem*>(readLink->m_aItems1.GetAt(0))->GetTarget()), u"own twin");
  a.sub->ClearRelationships();
}

// The write prepares the model unless the caller did for this write data:
// "deep", the target of a linked item inside sub, is entered in sub's
// write data by whichever pre-pass runs.
TEST_F(NativeReferencedFileWritesTest, WritePreparesWhatTheCallerDidNot) {
  constexpr uint32_t kVersion = 6100;
  for (bool callerPrepares : {false, true}) {
    SCOPED_TRACE(callerPrepares ? "prepared by the caller" : "prepared by the write");
    Assembly a(kVersion);
    QmCstPtr<QmPoint> deep(NamedPoint(u"deep", 21));
    a.leaf->AddRepresentationItem(deep.Get());
    QmCstPtr<QmProductRelationshipItem> item(new QmProductRelationshipItem);
    item->SetTarget(deep.Get());
    // Unlike in the test before, no file of the list holds leaf, so its item "deep" is expected in
    // the write data of sub, whose content contains the relationship.
    Relate(*a.sub, *a.leaf)->m_aItems1.Append(item.Get());
    QmLinkWriteTables& sub = a.subData->GetLinkWriteTables();
    if (callerPrepares) {
      Write(a.writeData, [&](QmSerialization& w) { EXPECT_EQ(QmNativeModelFile::Prepare(a.model, w), 0u); });
      ASSERT_GE(sub.FindLinkEntity(deep.Get()), 0);
      // Wipes what the caller's pre-pass entered. If the write prepared again, "deep" would
      // reappear in the table, so its absence afterwards proves that the pass was skipped.
      sub.Clear();
    }
    uint32_t status = 1;
    Write(a.writeData, [&](QmSerialization& w) { status = QmNativeModelFile::Write(a.model, w); });
    EXPECT_EQ(status, 0u);
    // Found when the write had to prepare by itself, and not found when the caller had prepared
    // and the table was cleared.
    EXPECT_EQ(sub.FindLinkEntity(deep.Get()) >= 0, !callerPrepares);
    a.sub->ClearRelationships();
  }
  // Nothing to prepare with: no write data, or the PRC form's own pre-pass.
  QmModelFile model;
  // The first version above the range that ends at 6299, so the native pre-pass does not apply to
  // it.
  QmSerializationHelper modern(6300);
  for (QmSerializationHelper* data : {static_cast<QmSerializationHelper*>(nullptr), &modern}) {
    std::vector<uint8_t> bytes;
    QmgMemoryOutputStream stream(bytes);
    QmSerialization w(&stream);
    w.SetFileWriteData(data);
    // Both cases are refused with the same code, 200, instead of the 0 of a successful pre-pass.
    // With null write data the call has to return before using it.
    EXPECT_EQ(QmNativeModelFile::Prepare(model, w), 200u);
  }
}

TEST_F(NativeReferencedFileWritesTest, LinkContextFollowsTheEntriesWhileEachHasItsOwnWriteData) {
  auto first = std::make_shared<QmSerializationHelper>(6100);
  auto second = std::make_shared<QmSerializationHelper>(6100);
  auto third = std::make_shared<QmSerializationHelper>(6100);
  // A file's position in the link context must equal its position in the list, because written
  // items name files by it. The context therefore ends at the first entry that would break this
  // match.
  QmPRCReferencedFileList files;
  files.AddFile(QmString(u"a.prc"), nullptr, first);
  files.AddFile(QmString(u"b.prc"), nullptr, second);
  files.AddFile(QmString(u"c.prc"), nullptr, first);  // shared: the context stops here
  files.AddFile(QmString(u"d.prc"), nullptr, third);
  EXPECT_EQ(files.GetLinkContext().FindFileData(first.get()), 0);
  EXPECT_EQ(files.GetLinkContext().FindFileData(second.get()), 1);
  // It stands at position 3 in the list. Skipping the shared entry "c.prc" would have given it
  // position 2, which is another file, so it is not found at all.
  EXPECT_EQ(files.GetLinkContext().FindFileData(third.get()), -1) << "never named by a wrong position";
  QmPRCReferencedFileList gap;
  gap.AddFile(QmString(u"names only.prc"));
  gap.AddFile(QmString(u"b.prc"), nullptr, second);
  // The entry at 0 has no write data and ends the context at once. Passing over it would have
  // given "b.prc" position 0 although the list has it at 1.
  EXPECT_EQ(gap.GetLinkContext().FindFileData(second.get()), -1);
}

}  // namespace
