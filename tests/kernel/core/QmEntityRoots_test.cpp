// The entity roots: names, graphics blocks, copies, equality and the root
// slots' bodies.
#include <gtest/gtest.h>

#include <cstring>

#include "base/QmString.h"
#include "core/QmEntityRootServices.h"
#include "core/QmGraphics.h"
#include "core/QmPRCBase.h"
#include "core/QmPRCBaseWithFileStructure.h"
#include "core/QmStep.h"
#include "core/QmTopoItem.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

// Runs the entity base classes through small cases and compares texts, pointers, counts and status
// codes with fixed expectations. Two storage schemes are contrasted: a step keeps its name and
// identifiers in a graphics block that exists on demand, while the PRC base holds them directly,
// so empty and null names behave differently in each. Copies are checked twice, for equal content
// and for distinct addresses, since two entities must not end up owning one buffer. The last
// groups call the default virtual bodies, some of which forward to a process-wide service table
// that a test must put back after changing it.
bool SameText(const char16_t* a, const char16_t* b) { return WideTextEqual(a, b); }

// Restores the process-wide service table after a test that registers.
struct ScopedServices {
  // The table is copied when the guard is constructed, so the guard has to be declared before the
  // test changes any entry. The destructor then restores it even when a failed ASSERT leaves the
  // test early.
  QmEntityRootServices saved = EntityRootServices();
  ~ScopedServices() { EntityRootServices() = saved; }
};

// ---- wide texts ---------------------------------------------------------------------

TEST(QmWideText, EqualityDistinguishesNullEmptyAndCase) {
  const char16_t* same = u"abc";
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool equal;
  } cases[] = {{nullptr, nullptr, true}, {same, same, true},      {u"", nullptr, false},
               {nullptr, u"", false},   {u"", u"", true},         {u"abc", u"abc", true},
               {u"abc", u"ABC", false}, {u"abc", u"abcd", false}, {u"\u00e9", u"\u00e9", true}};
  // Null equals only null: an empty text and a null one differ in both argument orders, so a
  // caller cannot treat them as the same value.
  for (const auto& c : cases) EXPECT_EQ(WideTextEqual(c.a, c.b), c.equal);
}

// The caller owns the text behind the pointer. The helpers take that pointer by reference, so they
// can replace the buffer and set the pointer to null when the text is freed.
TEST(QmWideText, CopiesAreExactAndOwned) {
  char16_t* text = nullptr;
  DuplicateWideText(text, u"name");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(SameText(text, u"name"));
  // Assigning a text its own value keeps it intact.
  AssignWideText(text, text);
  EXPECT_TRUE(SameText(text, u"name"));
  AssignWideText(text, nullptr);
  EXPECT_EQ(text, nullptr);
  // Assigning an empty text allocates a buffer holding just the terminator, whereas the null
  // assigned before left no buffer at all.
  AssignWideText(text, u"");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], 0);
  FreeWideText(text);
  EXPECT_EQ(text, nullptr);
  FreeWideText(text);  // harmless on null

  void* slot[2] = {nullptr, nullptr};
  // The value lands in the first pointer-sized slot of the object, whatever type that object has.
  SetFirstMember(slot, 0x1234);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(slot[0]), 0x1234u);
}

// ---- QmStep names -----------------------------------------------------------------------

TEST(QmStepName, EmptyQmStringCreatesNoBlock) {
  QmStep step;
  // With no block yet, a QmString that is empty or null has nothing to store, so the step stays
  // without one. The wide-text setter treats an empty text differently.
  step.SetName(QmString(u""));
  EXPECT_EQ(step.GetGraphics(), nullptr);
  EXPECT_FALSE(step.HasName());
  step.SetName(QmString());
  EXPECT_EQ(step.GetGraphics(), nullptr);
}

// SetNameW decides on the pointer, not on the length: a non-null text creates the block, but an
// empty one leaves the name in it null. Block presence therefore does not imply a name, and
// HasName has to look inside the block.
TEST(QmStepName, EmptyWideTextCreatesABlockWithoutName) {
  QmStep step;
  step.SetNameW(u"");
  ASSERT_NE(step.GetGraphics(), nullptr);
  EXPECT_FALSE(step.HasName());
  EXPECT_EQ(step.GetName(), nullptr);
  // A fresh block starts with the "none" markers for layer, style and material rather than with
  // zero, which would read as a real index.
  EXPECT_EQ(step.GetGraphics()->m_usLayer, kQmNoLayer);
  EXPECT_EQ(step.GetGraphics()->m_usStyle, kQmNoStyle);
  EXPECT_EQ(step.GetGraphics()->m_oPhysics.m_usMaterialIndex, kQmNoMaterial);
  EXPECT_EQ(step.GetGraphics()->m_usBehaviour, 1);
  QmStep other;
  other.SetNameW(nullptr);
  EXPECT_EQ(other.GetGraphics(), nullptr);
}

TEST(QmStepName, EmptyTextOnABlockIsAName) {
  QmStep step;
  step.SetName(QmString(u"part"));
  ASSERT_TRUE(step.HasName());
  EXPECT_TRUE(SameText(step.GetName(), u"part"));
  EXPECT_EQ(step.GetGraphics()->m_uiCADIdentifier, 0u);
  // Once a block exists, the same empty QmString that created nothing before is stored as a
  // zero-length name. Only a null QmString removes the name, and even then the block stays with
  // its other values.
  step.SetName(QmString(u""));
  EXPECT_TRUE(step.HasName());
  EXPECT_TRUE(SameText(step.GetName(), u""));
  step.SetName(QmString());
  EXPECT_FALSE(step.HasName());
  EXPECT_NE(step.GetGraphics(), nullptr);
  step.SetNameW(u"again");
  EXPECT_TRUE(SameText(step.GetName(), u"again"));
}

TEST(QmStepName, NameStringIsNullWithoutAName) {
  QmStep step;
  // The output starts with old content to show that GetNameString resets it to null when there is
  // no name, both without a block and with an unnamed one.
  QmString out(u"stale");
  EXPECT_TRUE(step.GetNameString(out).IsNull());
  step.SetNameW(u"");
  EXPECT_TRUE(step.GetNameString(out).IsNull());
  step.SetNameW(u"x");
  EXPECT_TRUE(SameText(step.GetNameString(out).GetText(), u"x"));
  // A copy, not the stored text.
  EXPECT_NE(out.GetText(), step.GetName());
}

// ---- QmStep graphics ---------------------------------------------------------------------

TEST(QmStepGraphics, BlockAccessors) {
  QmStep step;
  EXPECT_EQ(step.GetLayer(), 0);  // not 65535
  // Without an attached block this returns a new default one that the caller must delete. With one
  // attached it returns the step's own block, which the caller must not delete, so compare with
  // GetGraphics() before freeing.
  QmGraphics* loose = step.GetGraphicsOrDefault();
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(step.GetGraphics(), nullptr);  // not attached
  EXPECT_EQ(loose->m_usLayer, kQmNoLayer);
  delete loose;

  QmGraphics* created = step.GetOrCreateGraphics();
  EXPECT_EQ(step.GetGraphics(), created);
  EXPECT_EQ(step.GetOrCreateGraphics(), created);
  EXPECT_EQ(step.GetGraphicsOrDefault(), created);
  // The layer changes from 0 to kQmNoLayer merely because a block now exists; neither value means
  // that a layer was assigned.
  EXPECT_EQ(step.GetLayer(), kQmNoLayer);
  created->m_usLayer = 7;
  EXPECT_EQ(step.GetLayer(), 7);

  auto* replacement = new QmGraphics();
  step.SetGraphics(replacement);  // the old block is destroyed (ASan checks)
  EXPECT_EQ(step.GetGraphics(), replacement);
  // Setting the block already attached must be a no-op: destroying the old block first would leave
  // the step pointing at freed memory.
  step.SetGraphics(replacement);  // same block: kept
  EXPECT_EQ(step.GetGraphics(), replacement);
  step.SetGraphics(nullptr);
  EXPECT_EQ(step.GetGraphics(), nullptr);
}

TEST(QmStepGraphics, CopiesCarryBlockAndAttributes) {
  QmStep source;
  source.SetNameW(u"shaft");
  source.GetGraphics()->m_uiCADIdentifier = 42;
  ASSERT_EQ(source.AddAdditionalData(new QmgAdditionalData(77)), 0u);
  // A nonzero count on the source shows that the copy starts at 0 instead of inheriting references
  // that nobody holds on it.
  source.m_uiCount = 3;

  QmStep copy(source);
  EXPECT_EQ(copy.m_uiCount, 0u);
  ASSERT_NE(copy.GetGraphics(), nullptr);
  EXPECT_NE(copy.GetGraphics(), source.GetGraphics());
  EXPECT_NE(copy.GetName(), source.GetName());
  EXPECT_TRUE(SameText(copy.GetName(), u"shaft"));
  EXPECT_EQ(copy.GetGraphics()->m_uiCADIdentifier, 42u);
  ASSERT_NE(copy.GetAdditionalData(), nullptr);
  EXPECT_NE(copy.GetAdditionalData(), source.GetAdditionalData());
  EXPECT_NE(copy.FindAdditionalDataPointer(77), 0xFFFFFFFFu);
  // The count was raised by hand with no reference behind it, so it is put back before the stack
  // object is destroyed.
  source.m_uiCount = 0;

  QmStep bare;
  QmStep bareCopy(bare);
  EXPECT_EQ(bareCopy.GetGraphics(), nullptr);
  EXPECT_EQ(bareCopy.GetAdditionalData(), nullptr);
}

// The copy works part by part. A block or attribute array that the other step lacks leaves the
// target's own in place; one that it has replaces the target's as a whole.
TEST(QmStepGraphics, CopyGraphicsAndAttributesKeepsWhatTheOtherLacks) {
  QmStep target;
  target.SetNameW(u"mine");
  target.AddAdditionalData(new QmgAdditionalData(5));
  QmgArrayOfAdditionalData* ownData = target.GetAdditionalData();

  QmStep empty;
  target.CopyGraphicsAndAttributes(empty);
  EXPECT_TRUE(SameText(target.GetName(), u"mine"));
  // The same pointer as before shows that the array was left alone, not rebuilt with equal
  // content.
  EXPECT_EQ(target.GetAdditionalData(), ownData);

  QmStep other;
  other.SetNameW(u"theirs");
  other.AddAdditionalData(new QmgAdditionalData(9));
  target.CopyGraphicsAndAttributes(other);
  EXPECT_TRUE(SameText(target.GetName(), u"theirs"));
  EXPECT_NE(target.GetGraphics(), other.GetGraphics());
  EXPECT_NE(target.FindAdditionalDataPointer(9), 0xFFFFFFFFu);
  // Entry 5 is gone after entry 9 arrives: the arrays are not merged.
  EXPECT_EQ(target.FindAdditionalDataPointer(5), 0xFFFFFFFFu);
  EXPECT_NE(target.GetAdditionalData(), other.GetAdditionalData());

  target.CopyGraphicsAndAttributes(target);  // itself: unchanged
  EXPECT_TRUE(SameText(target.GetName(), u"theirs"));
}

// ---- QmPRCBase ------------------------------------------------------------------------------

TEST(QmPRCBaseName, NullAndEmptyTexts) {
  QmPRCBase base;
  EXPECT_FALSE(base.HasName());
  QmString out(u"stale");
  EXPECT_TRUE(base.GetNameString(out).IsNull());
  base.SetName(QmString(u""));
  EXPECT_TRUE(base.HasName());
  EXPECT_TRUE(SameText(base.GetName(), u""));
  base.SetName(QmString());
  EXPECT_FALSE(base.HasName());
  base.SetNameW(u"table");
  EXPECT_TRUE(SameText(base.GetNameString(out).GetText(), u"table"));
  base.SetNameW(nullptr);
  EXPECT_EQ(base.GetName(), nullptr);
}

TEST(QmPRCBaseEquality, ComparesNamesIdentifiersAndTheAttributeArrayItself) {
  QmPRCBase a, b;
  EXPECT_TRUE(a == b);
  a.SetNameW(u"n");
  EXPECT_TRUE(a != b);
  b.SetNameW(u"n");
  EXPECT_TRUE(a == b);
  b.SetNameW(u"N");
  EXPECT_FALSE(a == b);
  b.SetNameW(u"n");
  // Each identifier is changed alone to 3 and back to 0, so the comparison must notice every one
  // of the three, and a failure is not hidden by another field.
  const struct {
    uint32_t QmPRCBase::*field;
  } ids[] = {{&QmPRCBase::m_uiCADIdentifier},
             {&QmPRCBase::m_uiCADPersistentIdentifier},
             {&QmPRCBase::m_uiPRCUniqueIdentifier}};
  for (const auto& id : ids) {
    b.*id.field = 3;
    EXPECT_FALSE(a == b);
    b.*id.field = 0;
    EXPECT_TRUE(a == b);
  }
  // Equal content in separately copied arrays is not equality.
  a.AddAdditionalData(new QmgAdditionalData(4));
  // The clone holds the same entry 4 at another address. Equality compares the array pointers, so
  // two entities that both have additional data are unequal unless they share one array.
  b.SetAdditionalData(a.GetAdditionalData()->Clone(), 0);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == a);
}

TEST(QmPRCBaseCopy, AssignmentAndCopies) {
  QmPRCBase source;
  source.SetNameW(u"model");
  source.m_uiCADIdentifier = 1;
  source.m_uiCADPersistentIdentifier = 2;
  source.m_uiPRCUniqueIdentifier = 3;
  source.AddAdditionalData(new QmgAdditionalData(8));

  QmPRCBase target;
  target.SetNameW(u"old");
  // The count belongs to the object and its holders, not to its value, so the 5 must survive the
  // assignment.
  target.m_uiCount = 5;
  target = source;
  EXPECT_EQ(target.m_uiCount, 5u);  // the count is not assigned
  EXPECT_NE(target.GetName(), source.GetName());
  EXPECT_TRUE(SameText(target.GetName(), u"model"));
  EXPECT_EQ(target.m_uiCADIdentifier, 1u);
  EXPECT_EQ(target.m_uiCADPersistentIdentifier, 2u);
  EXPECT_EQ(target.m_uiPRCUniqueIdentifier, 3u);
  EXPECT_NE(target.FindAdditionalDataPointer(8), 0xFFFFFFFFu);
  target.m_uiCount = 0;

  QmPRCBase& alias = target;
  target = alias;  // self-assignment: unchanged
  EXPECT_TRUE(SameText(target.GetName(), u"model"));

  QmPRCBase unnamed;
  // Assignment takes over a missing name too: the target's "model" is dropped, unlike in
  // CopyGraphicsAndAttributes, where lacking parts are kept.
  target = unnamed;
  EXPECT_EQ(target.GetName(), nullptr);

  QmPRCBase copy(source);
  EXPECT_EQ(copy.m_uiCount, 0u);
  EXPECT_TRUE(SameText(copy.GetName(), u"model"));
  EXPECT_EQ(copy.m_uiPRCUniqueIdentifier, 3u);

  QmPRCBaseWithFileStructure f1, f2;
  f1.SetNameW(u"fs");
  f1.m_auiFileStructureId[0] = 10;
  f1.m_auiFileStructureId[3] = 13;
  // The derived assignment must carry both the base part, seen in the name, and the identifier
  // words, checked at the first and last index.
  f2 = f1;
  EXPECT_EQ(f2.m_auiFileStructureId[0], 10u);
  EXPECT_EQ(f2.m_auiFileStructureId[3], 13u);
  EXPECT_TRUE(SameText(f2.GetName(), u"fs"));
}

TEST(QmPRCBaseCopy, CopyFromStep) {
  QmPRCBase target;
  target.SetNameW(u"keep");
  target.m_uiCADIdentifier = 99;

  QmStep bare;
  // Status 0 does not mean that something was copied: a step without a block also returns it and
  // leaves name and identifiers as they were.
  EXPECT_EQ(target.CopyFromStep(bare), 0u);
  EXPECT_TRUE(SameText(target.GetName(), u"keep"));  // no block: nothing taken
  EXPECT_EQ(target.m_uiCADIdentifier, 99u);

  QmStep step;
  step.SetNameW(u"from step");
  step.GetGraphics()->m_uiCADIdentifier = 4;
  step.GetGraphics()->m_uiCADPersistentIdentifier = 5;
  step.GetGraphics()->m_uiPRCUniqueIdentifier = 6;
  step.AddAdditionalData(new QmgAdditionalData(12));
  EXPECT_EQ(target.CopyFromStep(step), 0u);
  EXPECT_TRUE(SameText(target.GetName(), u"from step"));
  EXPECT_EQ(target.m_uiCADIdentifier, 4u);
  EXPECT_EQ(target.m_uiCADPersistentIdentifier, 5u);
  EXPECT_EQ(target.m_uiPRCUniqueIdentifier, 6u);
  EXPECT_NE(target.FindAdditionalDataPointer(12), 0xFFFFFFFFu);
  EXPECT_NE(target.GetAdditionalData(), step.GetAdditionalData());

  QmStep unnamedBlock;
  unnamedBlock.GetOrCreateGraphics();
  // An unnamed block still counts as a source, so its null name and zero identifier overwrite
  // "from step" and 4. Only the absence of a block protects the target.
  target.CopyFromStep(unnamedBlock);
  EXPECT_EQ(target.GetName(), nullptr);
  EXPECT_EQ(target.m_uiCADIdentifier, 0u);
}

TEST(QmGraphicsBlock, BuiltFromAnEntity) {
  QmPRCBase base;
  base.SetNameW(u"style");
  base.m_uiCADIdentifier = 1;
  base.m_uiCADPersistentIdentifier = 2;
  base.m_uiPRCUniqueIdentifier = 3;
  // Name and identifiers come from the entity, the name as a separate copy; the entity has no
  // layer to give, so the block keeps its default.
  QmGraphics graphics(base);
  EXPECT_TRUE(SameText(graphics.GetName(), u"style"));
  EXPECT_NE(graphics.GetName(), base.GetName());
  EXPECT_EQ(graphics.m_uiCADIdentifier, 1u);
  EXPECT_EQ(graphics.m_uiPRCUniqueIdentifier, 3u);
  EXPECT_EQ(graphics.m_usLayer, kQmNoLayer);

  // The last three arguments land in layer, style and material index in that order. An empty name
  // is stored as null here, as with SetNameW on a new step.
  QmGraphics fromEmpty(0, QmString(u""), 1, 2, 3);
  EXPECT_EQ(fromEmpty.GetName(), nullptr);
  EXPECT_EQ(fromEmpty.m_usLayer, 1);
  EXPECT_EQ(fromEmpty.m_usStyle, 2);
  EXPECT_EQ(fromEmpty.m_oPhysics.m_usMaterialIndex, 3);
  EXPECT_EQ(fromEmpty.m_oPhysics.m_usSecondValue, 0);
}

// ---- root slots --------------------------------------------------------------------------------

TEST(QmEntityRootSlots, RootBodies) {
  QmTopoItem topo;
  EXPECT_FALSE(topo.IsEmpty());
  QmTopoItem child;
  EXPECT_EQ(topo.RemoveChild(&child), 22u);

  // The count starts at 5 to prove that the default body writes 0, so callers may loop up to it
  // without testing the returned null.
  uint32_t count = 5;
  EXPECT_EQ(topo.GetLinkedItems(count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(topo.GetAttributes(), nullptr);
  EXPECT_EQ(topo.FindAttributes(), nullptr);
  EXPECT_FALSE(CallHasAttributes(&topo));
  EXPECT_FALSE(HasCyclicReferenceFathers(&topo));
  EXPECT_FALSE(IsLinkedFrom(&topo, nullptr));
  EXPECT_FALSE(IsLinkedFrom(&topo, &child));

  QmSerialization writer;
  QmDeserialization reader;
  EXPECT_EQ(topo.SerializePRC(writer), 0u);
  EXPECT_EQ(topo.Serialize(writer), 0u);
  QmPRCBase base;
  EXPECT_EQ(base.PrepareSerialization(writer), 0u);

  QmTArray<QmBrepModel*> breps;
  // A null element is put in first, so the zero count afterwards shows that the getter empties the
  // list instead of appending to it.
  breps.Append(nullptr);
  EXPECT_EQ(topo.GetBrepModels(breps), 0u);
  EXPECT_EQ(breps.GetCount(), 0u);
  QmTArray<QmPolyBrepModel*> polys;
  polys.Append(nullptr);
  EXPECT_EQ(topo.GetPolyBrepModels(polys), 0u);
  EXPECT_EQ(polys.GetCount(), 0u);
}

TEST(QmEntityRootSlots, UnregisteredBodiesSayNotImplemented) {
  ScopedServices restore;
  // A default-constructed table has no bodies registered, so this test does not depend on what
  // other code has registered in the process.
  EntityRootServices() = QmEntityRootServices();
  QmStep step;
  QmPRCBase base;
  QmSerialization writer;
  QmDeserialization reader;
  // The plugin writer reports the missing body as -1, while the serialization calls use
  // kQmStatusNotImplemented, so callers cannot test for one common value.
  EXPECT_EQ(step.WriteByPlugin(nullptr), -1);
  EXPECT_EQ(step.PrepareSerializationPRC(writer), kQmStatusNotImplemented);
  EXPECT_EQ(step.DeserializePRC(reader), kQmStatusNotImplemented);
  EXPECT_EQ(step.PrepareSerialization(writer), kQmStatusNotImplemented);
  EXPECT_EQ(step.Deserialize(reader), kQmStatusNotImplemented);
  EXPECT_EQ(base.PrepareSerializationPRC(writer), kQmStatusNotImplemented);
  EXPECT_EQ(base.DeserializePRC(reader), kQmStatusNotImplemented);
  step.SerializeSchema(nullptr);  // nothing to add
}

TEST(QmEntityRootSlots, RegisteredBodiesReceiveTheEntity) {
  ScopedServices restore;
  // Being static, the variable can be used by the lambdas below without a capture.
  static const QmStep* seen = nullptr;
  auto& services = EntityRootServices();
  services.stepWriteByPlugin = [](QmStep& entity, QmModelFileWriterData*) -> int32_t {
    seen = &entity;
    return 17;
  };
  services.stepDeserialize = [](QmStep& entity, QmDeserialization&) -> uint32_t {
    seen = &entity;
    return 0;
  };
  QmTopoItem topo;
  QmDeserialization reader;
  // The services are registered for QmStep but also serve derived entities: 17 comes back
  // unchanged, and the body receives this very object.
  EXPECT_EQ(topo.WriteByPlugin(nullptr), 17);
  EXPECT_EQ(seen, &topo);
  // Cleared so that the next check can pass only if the second service sets it again.
  seen = nullptr;
  EXPECT_EQ(topo.Deserialize(reader), 0u);
  EXPECT_EQ(seen, &topo);
}

// A plain step does not qualify although the topological item does, so deriving from the step root
// is not enough. Null is answered with false, so callers need no check of their own.
TEST(QmEntityRootPredicates, ReferencableKinds) {
  QmTopoItem topo;
  QmStep step;
  QmPRCBase base;
  EXPECT_TRUE(IsReferencableEntity(&topo));
  EXPECT_FALSE(IsReferencableEntity(&step));
  EXPECT_FALSE(IsReferencableEntity(&base));
  EXPECT_FALSE(IsReferencableEntity(nullptr));
}

TEST(QmEntityRootOwnership, CountedReferencesDeleteThroughTheRoot) {
  // Deleted through the virtual destructor when the last reference goes;
  // the block, the name and the additional data with it (ASan's leak check).
  QmgCountedPtr<QmStep> first(new QmTopoItem());
  first->SetNameW(u"edge");
  first->AddAdditionalData(new QmgAdditionalData(3));
  {
    // Copying the pointer adds a reference to the same entity and leaving the scope takes it back,
    // so the count goes from 1 to 2 and back to 1 without deleting anything.
    QmgCountedPtr<QmStep> second = first;
    EXPECT_EQ(first->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  QmgCountedPtr<QmPRCBase> base(new QmPRCBaseWithFileStructure());
  base->SetNameW(u"table");
  first.Reset();
  base.Reset();
}

}  // namespace
