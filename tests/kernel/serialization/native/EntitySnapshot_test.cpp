// Snapshots of single entities and their comparison with an entity.
#include <gtest/gtest.h>

#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "model/QmModelFile.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "qmkgeom/QmKGeomVersion.h"
#include "representation/QmGeometricSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/native/QmEntitySnapshot.h"

namespace id = qm::ident;

namespace {

using Snap = QmEntitySnapshot;
// The status of Compare when it cannot compare: a null entity, an empty or cut buffer, or content
// that does not read as the form expected for the entity.
constexpr uint32_t kUnreadable = 0xFFFFFFFFu;
// A marker for the case table below, not a result of Compare: it says that the relationship's
// snapshot gives the same flags as the definition's.
constexpr uint32_t kSameAsDefinition = 0xFFFFu;

// Creates the graphics record when the entity has none and otherwise changes the present one, so
// it also serves to give graphics back after SetGraphics(nullptr). A persistent identifier other
// than zero takes precedence: the plain identifier is then not compared.
void SetIdentifiers(QmStep& step, uint32_t persistent, uint32_t identifier) {
  if (step.m_pGraphics == nullptr) step.m_pGraphics = new QmGraphics;
  step.m_pGraphics->m_uiCADPersistentIdentifier = persistent;
  step.m_pGraphics->m_uiCADIdentifier = identifier;
}

// Two calls with the same path give separate objects with equal content, which therefore compare
// as equal. The tests change time and size away from 1000 and 77 to see the difference told.
QmProductInformationGeneric* MakeInformation(const char16_t* path) {
  auto* info = new QmProductInformationGeneric;
  info->m_oFilePath = QmString(path);
  info->m_uFileTime = 1000;
  info->m_uFileSize = 77;
  info->m_sThirdName = QmString(u"third");
  return info;
}

// The versions the snapshot forms change at, and the current one. The file
// path, time and size travel in the product information below 7085.
std::vector<uint32_t> Versions() { return {5000u, 5123u, 6008u, 6009u, QmKGeomGetCurrentPRCVersion()}; }
bool CarriesFileFields(uint32_t version) { return version < 7085; }

// The relationship refers to the definition. The occurrence stands apart from both, with an equal
// product information of its own.
struct Tree {
  QmCstPtr<QmProductDefinition> definition;
  QmCstPtr<QmProductRelationship> relationship;
  QmCstPtr<QmProductOccurrence> occurrence;
};

// The three entities differ in identifiers, and the definition alone gets load level 2. A test
// that compares one kind with another kind's snapshot must first align identifiers and load state,
// or those differences are told as well.
Tree MakeTree() {
  Tree t;
  t.definition = new QmProductDefinition(MakeInformation(u"parts/bolt.prt"));
  SetIdentifiers(*t.definition, 0, 31);
  t.definition->m_sLoadState.m_iLoadLevel = 2;
  t.relationship = new QmProductRelationship(t.definition.Get(), nullptr, nullptr);
  SetIdentifiers(*t.relationship, 12, 0);
  t.occurrence = new QmProductOccurrence;
  t.occurrence->SetProductInformation(MakeInformation(u"parts/bolt.prt"));
  SetIdentifiers(*t.occurrence, 0, 9);
  return t;
}

// Folds status and flags into one number: the flags when Compare succeeds, otherwise the status.
// The start value 0xDEAD would show if Compare reported success without setting the flags.
uint32_t CompareWith(QmPRCAllBase* entity, uint32_t version, const std::vector<uint8_t>& buffer) {
  uint32_t flags = 0xDEAD;
  const uint32_t status = Snap::Compare(entity, version, buffer, flags);
  return status == 0 ? flags : status;
}

}  // namespace

TEST(EntitySnapshot, AnItemComparesEqualToItsOwnSnapshotOnly) {
  for (uint32_t version : {5000u, 8137u}) {
    SCOPED_TRACE(version);
    QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
    struct Case {
      uint32_t persistent, identifier;
    };
    // No identifier at all, a plain one alone, and both together; the last is the case where the
    // persistent one hides a change of the plain one.
    for (const Case& c : {Case{0, 0}, Case{0, 17}, Case{44, 17}}) {
      SetIdentifiers(*item, c.persistent, c.identifier);
      std::vector<uint8_t> own;
      ASSERT_EQ(QmEntitySnapshot::SerializeEntity(item.Get(), version, own), 0);
      EXPECT_EQ(QmEntitySnapshot::PeekTypeId(version, own), id::TypeOf<id::QmPolyBrepModel>());
      uint32_t flags = 99;
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      EXPECT_EQ(flags, 0u);
      // A changed field is told.
      SetIdentifiers(*item, c.persistent, c.identifier + 1);
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      // With {0, 17} the change to 18 is told. With {44, 17} it is not, since both sides still
      // have the persistent identifier 44.
      EXPECT_EQ(flags, c.persistent == 0 ? QmEntitySnapshot::kIdentifierDiffers : 0u) << "the persistent one rules";
      SetIdentifiers(*item, c.persistent + 1, c.identifier);
      ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, own, flags), 0u);
      EXPECT_EQ(flags, QmEntitySnapshot::kIdentifierDiffers);
      SetIdentifiers(*item, c.persistent, c.identifier);
    }
    // Another class's snapshot.
    QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
    std::vector<uint8_t> other;
    QmEntitySnapshot::SerializeEntity(set.Get(), version, other);
    uint32_t flags = 0;
    ASSERT_EQ(QmEntitySnapshot::Compare(item.Get(), version, other, flags), 0u);
    // Tests the one bit and not the whole value: the item's identifiers differ from the set's too,
    // so other bits may be set beside it.
    EXPECT_NE(flags & QmEntitySnapshot::kTypeDiffers, 0u);
    // An empty buffer and a null entity give the status, unlike a snapshot of another class, which
    // is still compared and told by a flag.
    EXPECT_EQ(QmEntitySnapshot::Compare(item.Get(), version, std::vector<uint8_t>(), flags), 0xFFFFFFFFu);
    EXPECT_EQ(QmEntitySnapshot::Compare(nullptr, version, other, flags), 0xFFFFFFFFu);
  }
}

TEST(EntitySnapshot, GeometricSetChildrenFromTheirVersion) {
  QmCstPtr<QmGeometricSet> set(new QmGeometricSet);
  QmCstPtr<QmPolyBrepModel> a(new QmPolyBrepModel), b(new QmPolyBrepModel);
  set->m_aOtherItems.Append(a.Get());
  set->m_aOtherItems.Append(b.Get());
  for (uint32_t version : {5122u, 5123u}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> bytes;
    std::vector<int32_t> pairs;
    // The fourth argument is the bytes to fill, the last receives a pair of depth and size for
    // each snapshot written, starting at the depth given, here 0. The result is the size of the
    // set's own snapshot.
    const uint32_t own = QmEntitySnapshot::SerializeRepresentationItem(*set, version, 0, bytes, &pairs);
    if (version < 5123) {
      EXPECT_EQ(pairs, (std::vector<int32_t>{0, static_cast<int32_t>(own)}));
      EXPECT_EQ(bytes.size(), own);
    } else {
      // Three pairs: the set, then its two items. This must hold before the entries up to pairs[5]
      // are read.
      ASSERT_EQ(pairs.size(), 6u);
      EXPECT_EQ(pairs[2], 1) << "one level deeper";
      EXPECT_EQ(pairs[4], 1);
      // The sizes add up to the whole buffer, so the snapshots lie one after the other without
      // gaps and can be split by the pairs alone.
      EXPECT_EQ(bytes.size(), static_cast<std::size_t>(pairs[1] + pairs[3] + pairs[5]));
    }
  }
}

TEST(EntitySnapshot, HeaderOfAnEntityWithoutGraphicsHoldsTwoZeros) {
  for (uint32_t version : Versions()) {
    SCOPED_TRACE(version);
    QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
    std::vector<uint8_t> bytes;
    // SerializeEntity accepts this occurrence although it has no product information, where
    // SerializeOccurrence would throw.
    ASSERT_EQ(Snap::SerializeEntity(occurrence.Get(), version, bytes), 0);
    QmDeserializationHelper data(version);
    // The last argument follows the version: true below 6300, false from there on, where the
    // content is a deflated section.
    QmDeserialization reader(bytes.data(), bytes.size(), version < 6300);
    reader.SetFileReadData(&data);
    // The identifiers start at 9, so the zeros checked below must come from the buffer.
    uint32_t type = 0, persistent = 9, identifier = 9;
    ASSERT_TRUE(reader.ReadTypeId(&type) && reader.ReadUnsignedInteger(&persistent) &&
                reader.ReadUnsignedInteger(&identifier));
    EXPECT_EQ(type, id::TypeOf<id::QmProductOccurrence>());
    EXPECT_EQ(persistent, 0u);
    EXPECT_EQ(identifier, 0u);

    QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
    std::vector<uint8_t> none;
    // Success with an empty buffer differs from failure: a null entity gives -1. A caller must
    // therefore check the size as well as the status.
    EXPECT_EQ(Snap::SerializeEntity(reference.Get(), version, none), 0);
    EXPECT_TRUE(none.empty()) << "a reference on topology writes nothing";
    EXPECT_EQ(Snap::SerializeEntity(nullptr, version, none), -1);
  }
}

TEST(EntitySnapshot, EveryKindComparesEqualToItsOwnSnapshot) {
  for (uint32_t version : Versions()) {
    SCOPED_TRACE(version);
    Tree t = MakeTree();
    std::vector<uint8_t> definition, relationship, viaEntity, occurrence;
    // The returned size equals the buffer's size here because the buffer was empty before the
    // call.
    const uint32_t size = Snap::SerializePartContent(*t.definition, version, definition);
    EXPECT_EQ(size, definition.size());
    Snap::SerializeRelationship(*t.relationship, version, relationship);
    ASSERT_EQ(Snap::SerializeEntity(t.relationship.Get(), version, viaEntity), 0);
    EXPECT_EQ(viaEntity, relationship) << "a relationship entity writes its relationship snapshot";
    Snap::SerializeOccurrence(*t.occurrence, version, false, occurrence);
    EXPECT_EQ(CompareWith(t.definition.Get(), version, definition), 0u);
    EXPECT_EQ(CompareWith(t.relationship.Get(), version, relationship), 0u);
    // At 5000, 5123 and 6008 an occurrence cannot be compared even with its own snapshot; at 6009
    // and the current version it can.
    if (version >= Snap::kOccurrenceVersion) {
      EXPECT_EQ(CompareWith(t.occurrence.Get(), version, occurrence), 0u);
    }
    else
      EXPECT_EQ(CompareWith(t.occurrence.Get(), version, occurrence), kUnreadable)
          << "older occurrences compare with relationship snapshots only";
  }
}

TEST(EntitySnapshot, EachChangedFieldSetsItsBit) {
  using Change = void (*)(Tree&);
  // One change to a fresh Tree and the flags it must give. The snapshots are taken before the
  // change, so each flag tells of the entity as it is now against the entity as it was.
  struct Case {
    const char* what;
    Change change;
    uint32_t flags;       // expected from the product definition's snapshot
    bool fileFieldsOnly;  // the field travels only where the file fields do
    // Expected from the relationship's snapshot when it differs: the
    // related definition's graphics have bits of their own.
    uint32_t related = kSameAsDefinition;
  };
  // Two rows need care. Without graphics the definition's identifier 31 is compared as 0, while
  // the relationship tells the loss by a graphics bit instead. A path that differs in case alone
  // counts as the same path and gives no flag.
  const Case cases[] = {
      {"identifier", [](Tree& t) { SetIdentifiers(*t.definition, 0, 32); }, Snap::kIdentifierDiffers, false},
      {"persistent", [](Tree& t) { SetIdentifiers(*t.definition, 5, 31); }, Snap::kIdentifierDiffers, false},
      {"no graphics", [](Tree& t) { t.definition->SetGraphics(nullptr); }, Snap::kIdentifierDiffers, false,
       Snap::kBufferHasGraphics},
      {"load level", [](Tree& t) { t.definition->m_sLoadState.m_iLoadLevel = 3; }, Snap::kInformationDiffers, false},
      {"path", [](Tree& t) { t.definition->GetProductInformation()->m_oFilePath = QmString(u"parts/nut.prt"); },
       Snap::kInformationDiffers, true},
      {"path case", [](Tree& t) { t.definition->GetProductInformation()->m_oFilePath = QmString(u"PARTS/Bolt.prt"); },
       0, true},
      {"file time", [](Tree& t) { t.definition->GetProductInformation()->m_uFileTime = 1001; },
       Snap::kSecondaryDiffers, true},
      {"file size", [](Tree& t) { t.definition->GetProductInformation()->m_uFileSize = 78; },
       Snap::kSecondaryDiffers, true},
  };
  for (uint32_t version : Versions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << version << " " << c.what);
      // A new Tree for each case, as the change before it would otherwise still be in place.
      Tree t = MakeTree();
      std::vector<uint8_t> definition, relationship;
      Snap::SerializePartContent(*t.definition, version, definition);
      Snap::SerializeRelationship(*t.relationship, version, relationship);
      c.change(t);
      // Reads as (fileFieldsOnly and not carried) ? 0 : flags. A changed file time gives
      // kSecondaryDiffers at 6009, but nothing from 7085 on, because the snapshot no longer holds
      // the time.
      const uint32_t expected = c.fileFieldsOnly && !CarriesFileFields(version) ? 0u : c.flags;
      EXPECT_EQ(CompareWith(t.definition.Get(), version, definition), expected);
      // The relationship tells the changes of its related definition.
      EXPECT_EQ(CompareWith(t.relationship.Get(), version, relationship),
                c.related == kSameAsDefinition ? expected : c.related);
    }
  }
}

TEST(EntitySnapshot, RelationshipGraphicsOfTheRelatedDefinition) {
  for (uint32_t version : {5000u, QmKGeomGetCurrentPRCVersion()}) {
    SCOPED_TRACE(version);
    Tree t = MakeTree();
    t.definition->SetGraphics(nullptr);
    std::vector<uint8_t> without;
    Snap::SerializeRelationship(*t.relationship, version, without);
    // The snapshot was taken while the definition had no graphics. This call creates them again,
    // so now the entity has what the buffer lacks; the bit for the opposite case is
    // kBufferHasGraphics.
    SetIdentifiers(*t.definition, 0, 31);
    EXPECT_EQ(CompareWith(t.relationship.Get(), version, without), Snap::kEntityHasGraphics);
    // The relationship's own identifiers are compared as a header.
    std::vector<uint8_t> with;
    Snap::SerializeRelationship(*t.relationship, version, with);
    // The persistent identifier goes from 12 to 13 on the relationship itself, while its
    // definition stays as written.
    SetIdentifiers(*t.relationship, 13, 0);
    EXPECT_EQ(CompareWith(t.relationship.Get(), version, with), Snap::kIdentifierDiffers);
    // Another kind's buffer: the type bit, and what follows its header is
    // read as a product information.
    std::vector<uint8_t> definition;
    Snap::SerializePartContent(*t.definition, version, definition);
    EXPECT_EQ(CompareWith(t.relationship.Get(), version, definition), kUnreadable)
        << "a definition snapshot has no graphics flag where the relationship's is";
    std::vector<uint8_t> occurrence;
    Snap::SerializeOccurrence(*t.occurrence, version, false, occurrence);
    // Gives the definition the occurrence's identifier 9 and its load state; the product
    // informations are equal already. The type is then the one thing that differs, and the flags
    // must show that bit alone.
    SetIdentifiers(*t.definition, 0, 9);
    t.definition->m_sLoadState = t.occurrence->m_sLoadState;
    EXPECT_EQ(CompareWith(t.definition.Get(), version, occurrence), Snap::kTypeDiffers);
  }
}

TEST(EntitySnapshot, OccurrenceFromItsVersion) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  Tree t = MakeTree();
  std::vector<uint8_t> own;
  Snap::SerializeOccurrence(*t.occurrence, version, false, own);
  t.occurrence->m_sLoadState.m_iLoadLevel = 4;
  EXPECT_EQ(CompareWith(t.occurrence.Get(), version, own), Snap::kInformationDiffers);
  // Returns to the level the snapshot was written with; otherwise the next comparison would tell
  // the load level too.
  t.occurrence->m_sLoadState.m_iLoadLevel = kQmLoadLevelUnknown;
  t.occurrence->SetGraphics(nullptr);
  // Two bits for one cause: the identifier 9 is compared with 0, and the buffer counts as having
  // graphics that the entity lacks.
  EXPECT_EQ(CompareWith(t.occurrence.Get(), version, own), Snap::kIdentifierDiffers | Snap::kBufferHasGraphics);
  std::vector<uint8_t> bare;
  Snap::SerializeOccurrence(*t.occurrence, version, false, bare);
  // Even a snapshot taken from the occurrence in this very state gives the bit, so an occurrence
  // without graphics never reaches zero flags.
  EXPECT_EQ(CompareWith(t.occurrence.Get(), version, bare), Snap::kBufferHasGraphics)
      << "an occurrence without graphics record always gets 64";

  // The product information and the load state come from the prototype
  // chain: the prototype's information, the referenced occurrence's state.
  QmCstPtr<QmProductOccurrence> instance(new QmProductOccurrence);
  instance->SetPrototype(t.occurrence.Get());
  SetIdentifiers(*instance, 0, 40);
  std::vector<uint8_t> viaPrototype;
  Snap::SerializeOccurrence(*instance, version, false, viaPrototype);
  EXPECT_EQ(CompareWith(instance.Get(), version, viaPrototype), 0u);
  t.occurrence->m_sLoadState.m_iLoadLevel = 1;
  EXPECT_EQ(CompareWith(instance.Get(), version, viaPrototype), Snap::kInformationDiffers);
  // The first snapshot holds identifier 9 and the unknown load level; the instance has identifier
  // 40 and, through its prototype, level 1. Both are occurrences, so the type bit stays clear.
  EXPECT_EQ(CompareWith(instance.Get(), version, own), Snap::kIdentifierDiffers | Snap::kInformationDiffers);
}

TEST(EntitySnapshot, OccurrenceWithItsParents) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence), middle(new QmProductOccurrence),
      leaf(new QmProductOccurrence);
  root->AddChild(middle.Get());
  middle->AddChild(leaf.Get());
  SetIdentifiers(*root, 3, 0);
  // The leaf alone gets a product information: SerializeOccurrence throws without one for the
  // occurrence it writes, but the parents do not need theirs.
  leaf->SetProductInformation(MakeInformation(u"leaf.prt"));
  std::vector<uint8_t> alone, chained;
  Snap::SerializeOccurrence(*leaf, version, false, alone);
  Snap::SerializeOccurrence(*leaf, version, true, chained);
  EXPECT_GT(chained.size(), alone.size());
  QmDeserializationHelper data(version);
  QmDeserialization reader(chained.data(), chained.size(), false);
  reader.SetFileReadData(&data);
  // The three headers stand back to back at the start of the buffer, from the leaf up to the root,
  // so they can be read without passing over any product information.
  for (uint32_t persistentExpected : {0u, 0u, 3u}) {
    uint32_t type = 0, persistent = 0, identifier = 0;
    ASSERT_TRUE(reader.ReadTypeId(&type) && reader.ReadUnsignedInteger(&persistent));
    // A header holds the plain identifier only when the persistent one is zero. For the root, with
    // 3, nothing more is read; reading on would take the bytes that follow for an identifier.
    if (persistent == 0) {
      ASSERT_TRUE(reader.ReadUnsignedInteger(&identifier));
    }
    EXPECT_EQ(type, id::TypeOf<id::QmProductOccurrence>());
    EXPECT_EQ(persistent, persistentExpected) << "leaf, middle, root";
  }
}

// Below version 6009 an occurrence is compared with the relationship
// snapshot older files kept for it: the relationship's header against the
// occurrence's graphics, then the product information.
TEST(EntitySnapshot, OccurrenceBelowItsVersionComparesWithARelationship) {
  // The last version before occurrences have a snapshot form of their own.
  const uint32_t version = 6008;
  struct Case {
    const char* what;
    void (*change)(QmProductOccurrence&);
    uint32_t expected;
  };
  // The changes are made to the occurrence, the buffer comes from the relationship. Identifier 10
  // is thus compared with the relationship's 9, and path, load level, time and size with those of
  // its related definition.
  const Case cases[] = {
      {"same", [](QmProductOccurrence&) {}, 0},
      {"identifier", [](QmProductOccurrence& o) { SetIdentifiers(o, 0, 10); }, Snap::kIdentifierDiffers},
      {"path", [](QmProductOccurrence& o) { o.GetProductInformation()->m_oFilePath = QmString(u"x.prt"); },
       Snap::kInformationDiffers},
      {"load level", [](QmProductOccurrence& o) { o.m_sLoadState.m_iLoadLevel = 4; }, Snap::kInformationDiffers},
      {"file time", [](QmProductOccurrence& o) { o.GetProductInformation()->m_uFileTime = 2; },
       Snap::kSecondaryDiffers},
      {"file size", [](QmProductOccurrence& o) { o.GetProductInformation()->m_uFileSize = 2; },
       Snap::kSecondaryDiffers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree t = MakeTree();
    // The relationship of the older file: the occurrence's identifiers,
    // its related definition with the occurrence's information and state.
    SetIdentifiers(*t.relationship, 0, 9);
    t.definition->m_sLoadState = t.occurrence->m_sLoadState;
    std::vector<uint8_t> buffer;
    Snap::SerializeRelationship(*t.relationship, version, buffer);
    c.change(*t.occurrence);
    EXPECT_EQ(CompareWith(t.occurrence.Get(), version, buffer), c.expected);
  }

  // The information reached through the external data only (no own and no
  // prototype's): compared as from 6009.
  Tree t = MakeTree();
  SetIdentifiers(*t.relationship, 0, 9);
  t.definition->m_sLoadState = t.occurrence->m_sLoadState;
  std::vector<uint8_t> buffer;
  Snap::SerializeRelationship(*t.relationship, version, buffer);
  QmCstPtr<QmProductOccurrence> user(new QmProductOccurrence);
  SetIdentifiers(*user, 0, 9);
  user->SetExternalData(t.occurrence.Get());
  EXPECT_EQ(CompareWith(user.Get(), version, buffer), 0u);
  // The change is made on the occurrence that user refers to, and comparing user tells it: the
  // information is looked up at each comparison, not copied when the external data is set.
  t.occurrence->GetProductInformation()->m_uFileTime = 5;
  EXPECT_EQ(CompareWith(user.Get(), version, buffer), Snap::kSecondaryDiffers);

  // Without any product information there is nothing to compare with.
  QmCstPtr<QmProductOccurrence> empty(new QmProductOccurrence);
  // The buffer is good here and the entity is what falls short, yet the status is the same as for
  // a damaged buffer.
  EXPECT_EQ(CompareWith(empty.Get(), version, buffer), kUnreadable);
  // Another type than a relationship.
  std::vector<uint8_t> definition;
  Snap::SerializePartContent(*t.definition, version, definition);
  EXPECT_EQ(CompareWith(user.Get(), version, definition), kUnreadable);
}

TEST(EntitySnapshot, MissingProductInformationEndsTheOperation) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  QmCstPtr<QmProductDefinition> definition(new QmProductDefinition);
  // Makes sure the definition holds no product information, whatever its constructor put there.
  definition->m_pProductInformation.Reset();
  QmCstPtr<QmProductRelationship> relationship(new QmProductRelationship(definition.Get(), nullptr, nullptr));
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  std::vector<uint8_t> bytes;
  EXPECT_THROW(Snap::SerializePartContent(*definition, version, bytes), QmStrongAssertFailed);
  EXPECT_THROW(Snap::SerializeRelationship(*relationship, version, bytes), QmStrongAssertFailed);
  EXPECT_THROW(Snap::SerializeOccurrence(*occurrence, version, false, bytes), QmStrongAssertFailed);
  // The three calls share this buffer. It is still empty, so each one threw before any byte
  // reached its caller.
  EXPECT_TRUE(bytes.empty());
  Tree t = MakeTree();
  std::vector<uint8_t> own;
  Snap::SerializePartContent(*t.definition, version, own);
  uint32_t flags = 0;
  // The buffer is a good one: what throws is the entity's missing information. Damaged bytes, by
  // contrast, give a status.
  EXPECT_THROW(Snap::Compare(definition.Get(), version, own, flags), QmStrongAssertFailed);
}

// A buffer cut short, or with its bytes changed, gives a status, never a
// failure of the process. (From version 6300 the content is one deflated
// section: a cut in its trailer may still give the whole content.)
TEST(EntitySnapshot, DamagedBuffersGiveAStatus) {
  for (uint32_t version : Versions()) {
    SCOPED_TRACE(version);
    Tree t = MakeTree();
    SetIdentifiers(*t.relationship, 0, 9);
    t.definition->m_sLoadState = t.occurrence->m_sLoadState;
    std::vector<uint8_t> buffers[3];
    Snap::SerializePartContent(*t.definition, version, buffers[0]);
    Snap::SerializeRelationship(*t.relationship, version, buffers[1]);
    Snap::SerializeOccurrence(*t.occurrence, version, false, buffers[2]);
    // In the order of the buffers, so that index k pairs each entity with its own snapshot.
    QmPRCAllBase* entities[] = {t.definition.Get(), t.relationship.Get(), t.occurrence.Get()};
    for (int k = 0; k < 3; ++k) {
      const std::vector<uint8_t>& whole = buffers[k];
      // Below 6300 the cuts run from 0 to size - 2 bytes, and each must be unreadable. From 6300
      // only cuts shorter than half the buffer are tried, where the deflated content cannot be
      // complete.
      const std::size_t cuts = version >= 6300 ? whole.size() / 2 : whole.size() - 1;
      for (std::size_t cut = 0; cut < cuts; ++cut) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(CompareWith(entities[k], version, part), kUnreadable) << k << " cut at " << cut;
      }
      for (std::size_t at = 0; at < whole.size(); ++at) {
        std::vector<uint8_t> changed = whole;
        // XOR with a value other than zero changes the byte for certain, one position at a time.
        changed[at] ^= 0xA5;
        uint32_t flags = 0;
        const uint32_t status = Snap::Compare(entities[k], version, changed, flags);
        // A changed byte may still leave a readable snapshot, so success is allowed here and the
        // flags are not checked.
        EXPECT_TRUE(status == 0 || status == kUnreadable);
      }
    }
  }
}

TEST(EntitySnapshot, FindEntityMatchingSnapshotAmongTheChildren) {
  const uint32_t version = QmKGeomGetCurrentPRCVersion();
  QmCstPtr<QmProductOccurrence> parent(new QmProductOccurrence);
  std::vector<QmCstPtr<QmProductOccurrence>> children;
  for (uint32_t i = 0; i < 3; ++i) {
    children.emplace_back(new QmProductOccurrence);
    children.back()->SetProductInformation(MakeInformation(u"child.prt"));
    // The children have equal product informations; the identifiers 100, 101 and 102 are all that
    // tells them apart.
    SetIdentifiers(*children.back(), 0, 100 + i);
    parent->AddChild(children.back().Get());
  }
  std::vector<uint8_t> second;
  Snap::SerializeOccurrence(*children[1], version, false, second);
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(parent.Get(), version, second), children[1].Get());
  // The sons of the prototype when the occurrence has none of its own.
  QmCstPtr<QmProductOccurrence> instance(new QmProductOccurrence);
  instance->SetPrototype(parent.Get());
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(instance.Get(), version, second), children[1].Get());
  // No child has identifier 101 any more: the search finds 100, 7 and 102 and returns null instead
  // of the nearest child.
  SetIdentifiers(*children[1], 0, 7);
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(parent.Get(), version, second), nullptr) << "no child without a flag";
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(nullptr, version, second), nullptr);

  // A product definition's items, then its relationships.
  Tree t = MakeTree();
  QmCstPtr<QmPolyBrepModel> item(new QmPolyBrepModel);
  SetIdentifiers(*item, 0, 55);
  QmCstPtr<QmProductDefinition> assembly(new QmProductDefinition(MakeInformation(u"top.asm")));
  assembly->m_aRepresentationItems.Append(item.Get());
  assembly->m_aRelationships.Append(t.relationship.Get());
  std::vector<uint8_t> itemSnapshot, relationshipSnapshot;
  Snap::SerializeEntity(item.Get(), version, itemSnapshot);
  Snap::SerializeEntity(t.relationship.Get(), version, relationshipSnapshot);
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(assembly.Get(), version, itemSnapshot), item.Get());
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(assembly.Get(), version, relationshipSnapshot), t.relationship.Get());

  // A model file's root occurrences, then its product definitions.
  QmCstPtr<QmModelFile> model(new QmModelFile);
  // The root occurrence can be found because MakeTree gave it graphics; without them its
  // comparison would always carry a bit.
  model->AddRootOccurrence(t.occurrence.Get(), false);
  model->AddProductDefinition(assembly.Get());
  std::vector<uint8_t> rootSnapshot, definitionSnapshot;
  Snap::SerializeOccurrence(*t.occurrence, version, false, rootSnapshot);
  Snap::SerializePartContent(*assembly, version, definitionSnapshot);
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(model.Get(), version, rootSnapshot), t.occurrence.Get());
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(model.Get(), version, definitionSnapshot), assembly.Get());
  // The snapshot is the item's own, but the search looks at the children of the entity passed in,
  // not at the entity itself.
  EXPECT_EQ(Snap::FindEntityMatchingSnapshot(item.Get(), version, itemSnapshot), nullptr) << "an item has no children";
}
