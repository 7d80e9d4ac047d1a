// Entity references: the flag groups, the shared coordinate systems, the
// copies, and the cyclic-reference fathers of the extended form.
#include "product/QmStepEntityReference.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmFatherList.h"
#include "product/QmKernelStart.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepExtendedEntityReference.h"
#include "product/QmStepSession.h"
#include "representation/QmCoordinateSystem.h"
#include "accessor/ZRVQVisitor.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"

namespace {

// A coordinate system shifted by x with unit scales. Each call makes a new object, so two calls
// with the same x give equal but distinct systems, which the sharing tests rely on.
QmCstPtr<QmCoordinateSystem> Shifted(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  QmCstPtr<QmCoordinateSystem> cs = new QmCoordinateSystem();
  cs->SetTransformation(new QmCartesianTransformation3d(p, s, false));
  return cs;
}

QmCartesianTransformation3d Shift(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  return QmCartesianTransformation3d(p, s, false);
}

// Gives how often the father is recorded on the entity. An entity without a list and a list
// without this father both answer 0, so tests that care whether the list itself is gone check
// GetCyclicReferenceFathers for null.
uint32_t FatherUses(const QmPRCAllBase* entity, const QmPRCAllBase* father) {
  const QmArrayOfCyclicReferenceFathers* list = GetCyclicReferenceFathers(entity);
  if (list == nullptr) return 0;
  const uint32_t index = list->Find(father);
  return index == 0xFFFFFFFFu ? 0 : list->GetUseCount(index);
}

// For tests that need the session's table of shared entities. Tests that must control when the
// session starts or ends, or that need none, use plain TEST instead.
class QmStepEntityReferenceInSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

TEST(QmStepEntityReference, BehaviourAndKindGroups) {
  struct Case {
    uint32_t start;
    uint32_t value;
    bool answer;
    uint32_t flags;
  };
  // Bit 30 marks that a behaviour was set. It is stored even when the value is refused: 3 has two
  // bits, so the answer is false and just the marker remains. Bit 10 blocks the call entirely,
  // while bit 20 does not: starting from it, the value 2 gives bits 30, 20 and 1.
  const Case behaviours[] = {
      {0, 8, true, (1u << 30) | 8},
      {0, 16, true, (1u << 30) | 16},
      {0, 3, false, 1u << 30},            // not a single behaviour: only the marker
      {0, 0, false, 1u << 30},
      {1u << 10, 8, false, 1u << 10},     // markup flags present: nothing changes
      {1u << 20, 2, true, (1u << 30) | (1u << 20) | 2},
  };
  for (const Case& c : behaviours) {
    QmStepEntityReference r;
    r.SetFlags(c.start);
    EXPECT_EQ(r.SetBehaviour(c.value), c.answer) << c.value;
    EXPECT_EQ(r.GetFlags(), c.flags) << c.value;
  }

  QmStepEntityReference r;
  uint32_t value = 77;
  // Without the marker the getter leaves the caller's value alone, hence the 77. Once the marker
  // is there, it writes the value even when it answers false, hence the 0 below.
  EXPECT_FALSE(r.GetBehaviour(value));
  EXPECT_EQ(value, 77u);
  r.SetBehaviour(3);
  EXPECT_FALSE(r.GetBehaviour(value));  // the marker alone
  EXPECT_EQ(value, 0u);
  r.SetBehaviour(4);
  EXPECT_TRUE(r.GetBehaviour(value));
  EXPECT_EQ(value, 4u);

  // Kind: the lowest bit of the value; the getter reads bits 0-2 only.
  const struct {
    uint32_t value;
    uint32_t flags;
    uint32_t read;  // 99: out value left unchanged
  } kinds[] = {
      {6, (1u << 20) | 2, 2}, {8, (1u << 20) | 8, 99}, {0, 1u << 20, 99}, {0x21, (1u << 20) | 1, 1}};
  // Bit 20 marks a kind as set, and the getter answers true on that marker alone. For 6 (binary
  // 110) the lowest bit, 2, is stored and read back. For 8, bit 3 is stored but lies outside the
  // bits read, so the output stays 99 despite the true answer. A caller must therefore initialise
  // the output.
  for (const auto& k : kinds) {
    QmStepEntityReference ref;
    uint32_t out = 99;
    EXPECT_FALSE(ref.GetKind(out));
    ref.SetKind(k.value);
    EXPECT_EQ(ref.GetFlags(), k.flags) << k.value;
    EXPECT_TRUE(ref.GetKind(out));
    EXPECT_EQ(out, k.read) << k.value;
  }
}

TEST(QmStepEntityReference, ChoiceGroupsKeepTheirBits) {
  QmStepEntityReference r;
  uint32_t value = 0;
  EXPECT_FALSE(r.GetGroup21(value));
  // 0x1FFFFF has bits 0 to 20 set, just below the group, so the call is refused and the flags stay
  // 0.
  EXPECT_FALSE(r.SetGroup21(0x1FFFFF));  // none of bits 21-23
  EXPECT_TRUE(r.SetGroup21((1u << 23) | (1u << 22)));
  EXPECT_EQ(r.GetFlags(), 1u << 22);  // the first set in the source
  // A second choice adds to the first instead of replacing it. With bits 21 and 22 both stored,
  // the getter reports 21, although 22 was set earlier.
  EXPECT_TRUE(r.SetGroup21(1u << 21));
  EXPECT_EQ(r.GetFlags(), (1u << 22) | (1u << 21));  // ORed in, nothing cleared
  EXPECT_TRUE(r.GetGroup21(value));
  EXPECT_EQ(value, 0x200000u);  // the lowest set

  EXPECT_TRUE(r.SetGroup24(1u << 26));
  EXPECT_TRUE(r.GetGroup24(value));
  EXPECT_EQ(value, 0x4000000u);
  // Bit 29 is outside this group. The refusal must also leave nothing behind, which the getter's
  // false answer confirms.
  EXPECT_FALSE(r.SetGroup27(1u << 29));
  EXPECT_FALSE(r.GetGroup27(value));
  EXPECT_TRUE(r.SetGroup27(1u << 28));
  EXPECT_TRUE(r.GetGroup27(value));
  EXPECT_EQ(value, 0x10000000u);
  // Groups do not read each other's bits.
  QmStepEntityReference other;
  other.SetFlags((1u << 24) | (1u << 27));
  EXPECT_FALSE(other.GetGroup21(value));
}

TEST(QmStepEntityReference, CopySharesTheEntityButNotTheCoordinateSystem) {
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    // The kernel is started by hand here, so the inner block makes sure that the references and
    // the coordinate system go before it stops.
    QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
    QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference(part.Get()));
    EXPECT_EQ(part->GetReferenceCount(), 2u);
    // This is the behaviour marker, bit 30, together with the behaviour 4; the copy must carry
    // both.
    reference->SetFlags(0x40000004);
    QmCstPtr<QmCoordinateSystem> cs = Shifted(3);
    ASSERT_NE(reference->SetCoordinateSystem(cs.Get()), nullptr);
    QmCstPtr<QmStepEntityReference> copy(new QmStepEntityReference(*reference));
    EXPECT_EQ(copy->GetEntity(), part.Get());
    EXPECT_EQ(copy->GetFlags(), 0x40000004u);
    EXPECT_EQ(copy->GetCoordinateSystem(), nullptr);
    // One count each for the local pointer, the reference and its copy.
    EXPECT_EQ(part->GetReferenceCount(), 3u);
  }
  StopKernel();
}

TEST_F(QmStepEntityReferenceInSession, CoordinateSystemsAreSharedThroughTheSession) {
  QmStepSession* session = GetGlobalSession();
  QmStepEntityReference a, b;
  // Null and the identity are stored as none.
  EXPECT_EQ(a.SetCoordinateSystem(nullptr), nullptr);
  QmCstPtr<QmCoordinateSystem> identity(new QmCoordinateSystem);
  EXPECT_EQ(a.SetCoordinateSystem(identity.Get()), nullptr);
  // A shift of 1e-14 is not exactly the identity but falls within the tolerance, so it too is
  // stored as none and adds no entry to the table.
  QmCstPtr<QmCoordinateSystem> nearIdentity = Shifted(1e-14);
  EXPECT_EQ(a.SetCoordinateSystem(nearIdentity.Get()), nullptr);
  EXPECT_EQ(session->GetSharedEntityCount(), 0u);

  // Equal systems share one entry.
  QmCstPtr<QmCoordinateSystem> first = Shifted(5), second = Shifted(5);
  QmCoordinateSystem* stored = a.SetCoordinateSystem(first.Get());
  // The first system given becomes the shared entry itself, without a copy. The second, an equal
  // but separate object, is dropped in favour of that entry, so callers must go on with the
  // returned pointer, not with the one they passed.
  EXPECT_EQ(stored, first.Get());
  EXPECT_EQ(b.SetCoordinateSystem(second.Get()), stored);
  EXPECT_EQ(session->GetSharedEntityCount(), 1u);
}

TEST_F(QmStepEntityReferenceInSession, ApplyingATransformationStoresASharedSystem) {
  QmStepSession* session = GetGlobalSession();
  QmStepEntityReference a, b;
  const QmCartesianTransformation3d identity;
  // The identity succeeds with 0 but creates no coordinate system, so a reference without
  // placement stays without one.
  EXPECT_EQ(a.ApplyTransformation(identity), 0u);
  EXPECT_EQ(a.GetCoordinateSystem(), nullptr);
  // The identity as a general transformation changes nothing either.
  const QmGeneralTransformation3d generalIdentity;
  EXPECT_EQ(a.ApplyTransformation(generalIdentity), 0u);
  EXPECT_EQ(a.GetCoordinateSystem(), nullptr);
  EXPECT_EQ(session->GetSharedEntityCount(), 0u);

  const QmCartesianTransformation3d shift = Shift(2);
  EXPECT_EQ(a.ApplyTransformation(shift), 0u);
  EXPECT_EQ(b.ApplyTransformation(shift), 0u);
  ASSERT_NE(a.GetCoordinateSystem(), nullptr);
  // Two references moved by the same shift end up on one entry, compared here by address.
  EXPECT_EQ(a.GetCoordinateSystem(), b.GetCoordinateSystem());
  EXPECT_EQ(session->GetSharedEntityCount(), 1u);

  // A second application transforms a copy; the shared entry stays.
  QmCoordinateSystem* before = a.GetCoordinateSystem();
  // The shifts add up, 2 + 2 = 4, for this reference alone. The entry for 2 is also used by the
  // other reference, so changing it in place would move that one as well. The table then has two
  // entries, one for 2 and one for 4.
  EXPECT_EQ(a.ApplyTransformation(shift), 0u);
  EXPECT_NE(a.GetCoordinateSystem(), before);
  EXPECT_EQ(b.GetCoordinateSystem(), before);
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(before, Shifted(2).Get(), 1e-12));
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(a.GetCoordinateSystem(), Shifted(4).Get(), 1e-12));
  EXPECT_EQ(session->GetSharedEntityCount(), 2u);
}

TEST(QmStepEntityReference, APlacementOutlivesTheSessionsTable) {
  // Declared before the kernel starts and outside the inner block, so that it is still alive after
  // the session has ended.
  QmStepEntityReference reference;
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    QmCstPtr<QmCoordinateSystem> cs = Shifted(7);
    ASSERT_NE(reference.SetCoordinateSystem(cs.Get()), nullptr);
  }
  // The table lets its entries go with the session; the reference keeps
  // its own hold.
  StopKernel();
  ASSERT_NE(reference.GetCoordinateSystem(), nullptr);
  // The local pointer went with the block and the table's hold with the session, which leaves the
  // reference's own count.
  EXPECT_EQ(reference.GetCoordinateSystem()->GetReferenceCount(), 1u);
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(reference.GetCoordinateSystem(), Shifted(7).Get(), 1e-12));
  // Without a session the identity of either kind still changes nothing.
  EXPECT_EQ(reference.ApplyTransformation(QmGeneralTransformation3d()), 0u);
  EXPECT_EQ(reference.ApplyTransformation(QmCartesianTransformation3d()), 0u);
}

TEST(QmStepEntityReference, WithoutASessionNothingIsShared) {
  // The test is meaningless with a session running, so it stops here if an earlier test left one
  // behind.
  ASSERT_EQ(GetGlobalSession(), nullptr);
  QmStepEntityReference r;
  QmCstPtr<QmCoordinateSystem> cs = Shifted(1);
  EXPECT_EQ(r.SetCoordinateSystem(cs.Get()), nullptr);
  // Storing a real shift needs the session's table. Without it the call reports 0xFFFFFFFF and
  // leaves the reference without placement, while the setter above signals the same by returning
  // null.
  EXPECT_EQ(r.ApplyTransformation(Shift(1)), 0xFFFFFFFFu);
  EXPECT_EQ(r.GetCoordinateSystem(), nullptr);
}

// Counts the reference visits the library's own visit entries hand on.
class ReferenceVisitor : public ZRVQVisitor {
 public:
  int entered = 0, left = 0;
  // What entering answers: 0 lets the visit go on to the leave call, and a test can set another
  // value to stop it.
  uint32_t enterAnswer = 0;
  uint32_t EnterEntityReference(ZRVQVisitArgument<QmStepEntityReference>::Type) override {
    ++entered;
    return enterAnswer;
  }
  uint32_t LeaveEntityReference(ZRVQVisitArgument<QmStepEntityReference>::Type) override {
    ++left;
    // An answer unlike 0, so that the result of Accept shows that it came from the leave call.
    return 7;
  }
};

TEST(QmStepEntityReference, AcceptEntersThenLeaves) {
  QmStepEntityReference reference;
  ZRVQVisitor plain;
  EXPECT_EQ(reference.Accept(plain), 0u);  // the base visitor goes on
  ReferenceVisitor visitor;
  // When entering answers 0, the result is that of leaving. When it answers 300, that value is
  // returned and leaving is skipped, so code that pairs the two calls cannot count on the second.
  EXPECT_EQ(reference.Accept(visitor), 7u);
  EXPECT_EQ(visitor.entered, 1);
  EXPECT_EQ(visitor.left, 1);
  visitor.enterAnswer = 300;  // the visitor stops: no leave
  EXPECT_EQ(reference.Accept(visitor), 300u);
  EXPECT_EQ(visitor.entered, 2);
  EXPECT_EQ(visitor.left, 1);
  // Without the visit entries the reference answers 0 and visits nothing;
  // the table comes back afterwards.
  const QmEntityReferenceVisitServices saved = EntityReferenceVisitServices();
  // The table is shared by the whole process, so it is emptied just for this check. The checks in
  // between are non-fatal ones, so the line that restores it is reached even when they fail.
  EntityReferenceVisitServices() = QmEntityReferenceVisitServices{};
  EXPECT_EQ(reference.Accept(visitor), 0u);
  EXPECT_EQ(visitor.entered, 2);
  EntityReferenceVisitServices() = saved;
}

TEST(QmStepExtendedEntityReference, FathersOnTheEntityAndTheOccurrence) {
  QmCstPtr<QmPartDefinition> part(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> owner(new QmPartDefinition);

  // No entity: -1, but the occurrence is recorded when asked.
  {
    QmStepExtendedEntityReference r(nullptr, occurrence.Get());
    // The answer speaks for the entity: with none it is 0xFFFFFFFF, although the occurrence has
    // been given its record. A caller must not take that answer to mean that nothing was recorded,
    // and still has to remove the father later.
    EXPECT_EQ(r.AddReferenceFather(owner.Get(), true), 0xFFFFFFFFu);
    EXPECT_EQ(FatherUses(occurrence.Get(), owner.Get()), 1u);
    EXPECT_EQ(r.RemoveReferenceFather(owner.Get(), true), 0u);
    EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);  // emptied list removed
  }
  // A non-referencable entity records nothing on itself.
  {
    QmCstPtr<QmStepEntityReference> notReferencable(new QmStepEntityReference);
    QmStepExtendedEntityReference r(notReferencable.Get(), occurrence.Get());
    // With false the occurrence is left out, and this entity cannot keep fathers, so nothing is
    // recorded anywhere.
    EXPECT_EQ(r.AddReferenceFather(owner.Get(), false), 0xFFFFFFFFu);
    EXPECT_EQ(GetCyclicReferenceFathers(notReferencable.Get()), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);  // not asked
    EXPECT_EQ(r.RemoveReferenceFather(owner.Get(), false), 0xFFFFFFFFu);
  }
  // A referencable entity: each addition is one more use.
  {
    QmStepExtendedEntityReference r(part.Get(), occurrence.Get());
    EXPECT_EQ(r.AddReferenceFather(owner.Get(), true), 0u);
    EXPECT_EQ(r.AddReferenceFather(owner.Get(), false), 0u);
    EXPECT_EQ(FatherUses(part.Get(), owner.Get()), 2u);
    EXPECT_EQ(FatherUses(occurrence.Get(), owner.Get()), 1u);
    // Ours plus one for each of the two lists makes 3. The second use on the part raises the use
    // count in its list, not the owner's reference count.
    EXPECT_EQ(owner->GetReferenceCount(), 3u);  // one reference per father list
    // Removal mirrors addition one use at a time. The part goes from 2 uses to 1 and keeps its
    // list; the next removal takes the last use and the list with it.
    EXPECT_EQ(r.RemoveReferenceFather(owner.Get(), true), 0u);
    EXPECT_EQ(FatherUses(part.Get(), owner.Get()), 1u);
    EXPECT_EQ(r.RemoveReferenceFather(owner.Get(), false), 0u);
    EXPECT_EQ(GetCyclicReferenceFathers(part.Get()), nullptr);
    // The entity has no fathers any more.
    EXPECT_EQ(r.RemoveReferenceFather(owner.Get(), false), 0xFFFFFFFFu);
    EXPECT_EQ(owner->GetReferenceCount(), 1u);
  }
}

TEST(QmStepExtendedEntityReference, ReferencedItemsMoveTheOwnersFatherRecords) {
  QmCstPtr<QmPartDefinition> first(new QmPartDefinition), second(new QmPartDefinition);
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  QmCstPtr<QmPartDefinition> owner(new QmPartDefinition);
  QmCstPtr<QmStepExtendedEntityReference> item(new QmStepExtendedEntityReference);
  // The owner is passed in on each call because its father records must follow the targets. Calls
  // on one item have to name the same owner, or the old records would not be found under it.
  item->SetReferencedItems(first.Get(), occurrence.Get(), owner.Get());
  EXPECT_EQ(FatherUses(first.Get(), owner.Get()), 1u);
  EXPECT_EQ(FatherUses(occurrence.Get(), owner.Get()), 1u);
  item->SetReferencedItems(second.Get(), occurrence.Get(), owner.Get());
  EXPECT_EQ(GetCyclicReferenceFathers(first.Get()), nullptr);
  EXPECT_EQ(FatherUses(second.Get(), owner.Get()), 1u);
  // The occurrence is the same before and after, and its use count stays at 1 instead of growing
  // to 2, so the old record is taken off as the new one is made.
  EXPECT_EQ(FatherUses(occurrence.Get(), owner.Get()), 1u);
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  // Setting both to null is how an item is detached. It drops its holds on the targets and removes
  // the owner from their lists, after which the owner and the occurrence are back to the single
  // count of the local pointers.
  item->SetReferencedItems(nullptr, nullptr, owner.Get());
  EXPECT_EQ(item->GetEntity(), nullptr);
  EXPECT_EQ(item->GetOccurrence(), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(second.Get()), nullptr);
  EXPECT_EQ(GetCyclicReferenceFathers(occurrence.Get()), nullptr);
  EXPECT_EQ(owner->GetReferenceCount(), 1u);
  EXPECT_EQ(occurrence->GetReferenceCount(), 1u);
}

}  // namespace
