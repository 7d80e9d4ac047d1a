/*
 * Checks how a coordinate system combines its own transformation with those of its parents, how
 * transformations are applied to it and cloned with it, and how representation items share
 * placements through the session. Small helpers build the transformations and turn kernel matrices
 * into refm matrices, whose products serve as the expected values. Ownership is checked through
 * reference counts and pointer identity, so one more counted pointer in a test can change the
 * behaviour it measures. Tests that place items need a running kernel, because the table of shared
 * placements belongs to the session.
 */
#include "representation/QmCoordinateSystem.h"

#include <gtest/gtest.h>

#include "base/QmStrongAssertFailed.h"
#include "core/QmGraphics.h"
#include "kernel/transformation/ReferenceMatrix.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "representation/QmReferenceOnCSYSItem.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmMatrix.h"

namespace {

// The result is a new object that nobody counts yet, so the caller has to put it into a counted
// pointer or hand it to MakeCs.
QmCartesianTransformation3d* Translation(double x, double y, double z) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, y, z);
  const double s[3] = {1, 1, 1};
  return new QmCartesianTransformation3d(p, s, false);
}

// Turns counter-clockwise about z and scales equally along the three axes. Turn(0.5, 2.0) takes
// the x unit vector to about (1.755, 0.959, 0). The caller takes over the uncounted object, as
// with Translation.
QmCartesianTransformation3d* Turn(double angle, double scale) {
  QmgAxis2Placement p;
  p.m_xAxis = QmgVector3d(std::cos(angle), std::sin(angle), 0);
  p.m_yAxis = QmgVector3d(-std::sin(angle), std::cos(angle), 0);
  const double s[3] = {scale, scale, scale};
  return new QmCartesianTransformation3d(p, s, false);
}

refm::Mat GlobalOf(const QmCoordinateSystem& cs) {
  QmMatrix m;
  // A non-fatal check, since gtest allows the ASSERT macros only in functions that return void.
  // After a failure the matrix is still converted and the test goes on.
  EXPECT_EQ(cs.GetGlobalMatrix(m), 0);
  return refm::FromKernel(m);
}

refm::Mat MatrixOf(const QmTransformation3d& t) {
  QmMatrix m;
  EXPECT_EQ(t.GetMatrix(m), 0);
  return refm::FromKernel(m);
}

// A coordinate system made on the heap and held by a counted pointer.
QmCstPtr<QmCoordinateSystem> MakeCs(QmTransformation3d* t) {
  QmCstPtr<QmCoordinateSystem> cs = new QmCoordinateSystem();
  // A null t is allowed and gives a coordinate system without a transformation of its own, which
  // acts as the identity under its parent.
  cs->SetTransformation(t);
  return cs;
}

// A plain representation item: it keeps the base's placement operations.
class TestItem : public QmRepresentationItem {};

// Each test gets its own kernel start and stop, so the table of shared entities begins empty and
// the tests can check absolute entry counts and indexes. Session() dereferences the global session
// and is valid only between SetUp and TearDown.
class WithSession : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
  QmStepSession& Session() { return *GetGlobalSession(); }
};

}  // namespace

TEST(QmCoordinateSystem, Identity) {
  const QmCoordinateSystem cs;
  EXPECT_EQ(cs.GetType(), 1000062u);
  EXPECT_EQ(cs.GetPRCType(), 240u);
  EXPECT_TRUE(cs.IsKindOf(1000050));
  EXPECT_FALSE(cs.GetTransformation());
  EXPECT_EQ(cs.GetCoordinateSystem(), nullptr);
  QmCstPtr<QmTransformation3d> g = cs.GetGlobalTransformation();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetReferenceCount(), 1u);  // handed out with count 0
  EXPECT_EQ(g->GetType(), 1000061u);
  // Compared with 0 instead of a tolerance: without an own transformation or a parent the matrix
  // has to be exactly the identity.
  EXPECT_EQ(refm::MaxDiff(GlobalOf(cs), refm::Identity()), 0);
}

TEST(QmCoordinateSystem, GlobalTransformationAppliesTheOwnTransformationFirst) {
  // Builds the chain root, mid, bare, leaf, each the parent of the next. bare has no
  // transformation, to show that such a link passes its parent's placement on unchanged.
  QmCstPtr<QmCoordinateSystem> root = MakeCs(Turn(0.5, 2.0));
  QmCstPtr<QmCoordinateSystem> mid = MakeCs(Translation(1, 2, 3));
  QmCstPtr<QmCoordinateSystem> bare = MakeCs(nullptr);
  QmMatrix shear;
  // The matrix starts as the identity and element 4 lies off its diagonal. The result is a shear,
  // which needs the general transformation class.
  shear.m_ad[4] = 0.25;
  QmCstPtr<QmCoordinateSystem> leaf = MakeCs(new QmGeneralTransformation3d(shear));
  // The parent is set through the pointer variant because no session runs here;
  // SetCoordinateSystem would need one for a placement other than the identity.
  mid->SetCoordinateSystemPointer(root.Get());
  bare->SetCoordinateSystemPointer(mid.Get());
  leaf->SetCoordinateSystemPointer(bare.Get());
  const refm::Mat r = MatrixOf(*root->GetTransformation());
  const refm::Mat t = MatrixOf(*mid->GetTransformation());
  // The parent's matrix stands on the left, so a point goes through mid's translation first. The
  // origin moves to (1, 2, 3) and is then turned and doubled to about (-0.163, 4.469, 6). The
  // opposite order would leave it at (1, 2, 3).
  EXPECT_LT(refm::MaxDiff(GlobalOf(*mid), refm::Multiply(r, t)), 1e-14);
  EXPECT_LT(refm::MaxDiff(GlobalOf(*bare), refm::Multiply(r, t)), 1e-14);
  EXPECT_LT(refm::MaxDiff(GlobalOf(*leaf), refm::Multiply(refm::Multiply(r, t), refm::FromKernel(shear))), 1e-14);
  // The root's own global transformation is a clone, not its own object.
  QmCstPtr<QmTransformation3d> g = root->GetGlobalTransformation();
  EXPECT_NE(g.Get(), root->GetTransformation().Get());
  // A chain that loops has no global transformation.
  root->SetCoordinateSystemPointer(leaf.Get());
  // The two getters report a loop differently: the transformation getter returns null, which a
  // caller has to check, while the matrix getter throws.
  EXPECT_EQ(leaf->GetGlobalTransformation(), nullptr);
  QmMatrix unused;
  EXPECT_THROW(leaf->GetGlobalMatrix(unused), QmStrongAssertFailed);
  // Opens the loop before the pointers go out of scope. A parent link counts a parent that is
  // itself counted, so a closed loop would keep all four objects alive.
  root->SetCoordinateSystemPointer(nullptr);
}

TEST(QmCoordinateSystem, IsEqualComparesGlobalTransformations) {
  const QmCoordinateSystem fresh;
  QmCstPtr<QmCoordinateSystem> identity = MakeCs(new QmCartesianTransformation3d());
  QmCstPtr<QmCoordinateSystem> near = MakeCs(Translation(1e-13, 0, 0));
  QmCstPtr<QmCoordinateSystem> off = MakeCs(Translation(1e-9, 0, 0));
  QmCstPtr<QmCoordinateSystem> general = MakeCs(new QmGeneralTransformation3d());
  // A tolerance of zero still accepts an object compared with itself.
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(&fresh, &fresh, 0.0));
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(&fresh, identity.Get(), 1e-12));
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(identity.Get(), near.Get(), 1e-12));
  // The shift of 1e-9 is a thousand times the tolerance, while the 1e-13 of near is a tenth of it.
  EXPECT_FALSE(QmCoordinateSystem::IsEqual(&fresh, off.Get(), 1e-12));
  // The values are compared and not the classes: a general identity matrix equals a coordinate
  // system that has no transformation at all.
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(&fresh, general.Get(), 1e-12));
  // Null is not taken as the identity here, although fresh places nothing. Null equals only null.
  EXPECT_FALSE(QmCoordinateSystem::IsEqual(&fresh, nullptr, 1e-12));
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(nullptr, nullptr, 1e-12));
  // Names do not take part.
  identity->SetNameW(u"frame");
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(&fresh, identity.Get(), 1e-12));
  // A parent counts: the same own transformation under another parent differs.
  QmCstPtr<QmCoordinateSystem> a = MakeCs(Translation(1, 0, 0));
  QmCstPtr<QmCoordinateSystem> b = MakeCs(Translation(1, 0, 0));
  EXPECT_TRUE(QmCoordinateSystem::IsEqual(a.Get(), b.Get(), 1e-12));
  // The parent adds 1e-9 to b's global x, which is enough to exceed the tolerance although a and b
  // still have equal own transformations.
  b->SetCoordinateSystemPointer(off.Get());
  EXPECT_FALSE(QmCoordinateSystem::IsEqual(a.Get(), b.Get(), 1e-12));
}

TEST(QmCoordinateSystem, ApplyTransformationComposesInItsOwnFrame) {
  QmCstPtr<QmCoordinateSystem> cs = MakeCs(Turn(0.3, 1.0));
  const refm::Mat s = MatrixOf(*cs->GetTransformation());
  QmCstPtr<QmTransformation3d> t1 = Translation(1, 0, 0);
  QmCstPtr<QmTransformation3d> t2 = Translation(0, 2, 0);
  // Kept as a raw pointer on purpose. A counted one would be a second holder, and
  // ApplyTransformation would then replace the object instead of changing it in place.
  QmTransformation3d* own = cs->GetTransformation().Get();
  EXPECT_EQ(cs->ApplyTransformation(*t1), 0u);
  EXPECT_EQ(cs->ApplyTransformation(*t2), 0u);
  // Sole holder, both Cartesian: changed in place.
  EXPECT_EQ(cs->GetTransformation().Get(), own);
  // Each call multiplies on the right, giving S x T1 x T2, so the moves run along the axes of the
  // turned frame. The origin ends at S applied to (1, 2, 0), about (0.364, 2.206, 0), not at (1,
  // 2, 0).
  EXPECT_LT(refm::MaxDiff(MatrixOf(*own), refm::Multiply(s, refm::Multiply(MatrixOf(*t1), MatrixOf(*t2)))), 1e-14);
  // A Cartesian identity changes nothing.
  const refm::Mat before = MatrixOf(*own);
  QmCartesianTransformation3d identity;
  EXPECT_EQ(cs->ApplyTransformation(identity), 0u);
  // An exact comparison, so not even rounding from a multiplication by the identity may show up.
  EXPECT_EQ(refm::MaxDiff(MatrixOf(*own), before), 0);
  // Shared: a new transformation replaces it and the other holder keeps its own.
  QmCstPtr<QmTransformation3d> other = cs->GetTransformation();
  EXPECT_EQ(cs->ApplyTransformation(*t1), 0u);
  EXPECT_NE(cs->GetTransformation().Get(), other.Get());
  EXPECT_EQ(refm::MaxDiff(MatrixOf(*other), before), 0);
  EXPECT_LT(refm::MaxDiff(MatrixOf(*cs->GetTransformation()), refm::Multiply(before, MatrixOf(*t1))), 1e-14);
  // A general transformation composes into a general one.
  QmMatrix shear;
  shear.m_ad[8] = 0.5;
  const QmGeneralTransformation3d g(shear);
  const refm::Mat beforeGeneral = MatrixOf(*cs->GetTransformation());
  EXPECT_EQ(cs->ApplyTransformation(g), 0u);
  // The class of the own transformation can change with the call, so code must not keep assuming a
  // Cartesian one after applying a general transformation.
  EXPECT_EQ(cs->GetTransformation()->GetType(), 1000575u);
  EXPECT_LT(refm::MaxDiff(MatrixOf(*cs->GetTransformation()), refm::Multiply(beforeGeneral, refm::FromKernel(shear))),
            1e-14);
  // Without a transformation: a clone of t.
  QmCstPtr<QmCoordinateSystem> empty = MakeCs(nullptr);
  EXPECT_EQ(empty->ApplyTransformation(*t1), 0u);
  ASSERT_TRUE(empty->GetTransformation());
  EXPECT_NE(empty->GetTransformation().Get(), t1.Get());
  EXPECT_EQ(refm::MaxDiff(MatrixOf(*empty->GetTransformation()), MatrixOf(*t1)), 0);
}

TEST(QmCoordinateSystem, ApplyTransformationKeepsTheProductOfANonUniformScale) {
  QmgAxis2Placement identity;
  // The scale differs between the axes, so its product with a turn need not be a set of
  // perpendicular axes with scales.
  const double s[3] = {2, 1, 1};
  struct Case {
    const char* name;
    bool shared;
  };
  for (const Case& c : {Case{"sole holder", false}, Case{"shared", true}}) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmCoordinateSystem> cs = MakeCs(new QmCartesianTransformation3d(identity, s, false));
    QmCstPtr<QmTransformation3d> other;
    // Raises the count to two, so that both the in-place path and the copying path are tested with
    // the same numbers.
    if (c.shared) other = cs->GetTransformation();
    const refm::Mat before = MatrixOf(*cs->GetTransformation());
    QmCstPtr<QmTransformation3d> turn = Turn(0.7853981633974483, 1.0);
    EXPECT_EQ(cs->ApplyTransformation(*turn), 0u);
    // S x T has no Cartesian form: a general transformation holds it.
    EXPECT_EQ(cs->GetTransformation()->GetType(), 1000575u);
    EXPECT_LT(refm::MaxDiff(GlobalOf(*cs), refm::Multiply(before, MatrixOf(*turn))), 1e-14);
  }
  // A singular transformation places nothing: 200 and no change.
  QmCstPtr<QmCoordinateSystem> cs = MakeCs(Turn(0.3, 1.0));
  QmTransformation3d* own = cs->GetTransformation().Get();
  const refm::Mat before = MatrixOf(*own);
  // The zero in the third scale flattens z and makes the determinant 0. flatMatrix gets the same
  // effect from a zero on its diagonal, so both classes go through the check.
  const double flat[3] = {1, 1, 0};
  QmMatrix flatMatrix;
  flatMatrix.m_ad[10] = 0;
  const QmCartesianTransformation3d flatCartesian(identity, flat, false);
  const QmGeneralTransformation3d flatGeneral(flatMatrix);
  // The casts give both list elements one pointer type, without which the list type could not be
  // deduced.
  for (const QmTransformation3d* t : {static_cast<const QmTransformation3d*>(&flatCartesian),
                                      static_cast<const QmTransformation3d*>(&flatGeneral)}) {
    EXPECT_EQ(cs->ApplyTransformation(*t), 200u);
    EXPECT_EQ(cs->GetTransformation().Get(), own);
    EXPECT_EQ(refm::MaxDiff(MatrixOf(*own), before), 0);
  }
  QmCstPtr<QmCoordinateSystem> empty = MakeCs(nullptr);
  // The singular check also covers the path that would only clone t: a refused transformation must
  // not end up as the first one.
  EXPECT_EQ(empty->ApplyTransformation(flatCartesian), 200u);
  EXPECT_FALSE(empty->GetTransformation());
}

TEST(QmCoordinateSystem, ClonesShareTheTransformationAndLeaveTheSourceUnchanged) {
  QmCstPtr<QmCoordinateSystem> parent = MakeCs(Translation(0, 0, 5));
  QmCstPtr<QmCoordinateSystem> cs = MakeCs(Turn(1.0, 3.0));
  cs->SetCoordinateSystemPointer(parent.Get());
  cs->SetNameW(u"source");
  cs->GetOrCreateGraphics()->m_usBehaviour |= 0x8000;
  QmTransformation3d* t = cs->GetTransformation().Get();
  // t is a raw pointer and adds nothing to this count. It is the baseline to which the count has
  // to return once the clones are gone.
  const uint32_t count = t->GetReferenceCount();
  // The first pass uses Clone, the second DeepClone. Both have to share the transformation and the
  // parent, so the deep variant does not copy these two either.
  for (int deep = 0; deep < 2; ++deep) {
    QmCstPtr<QmCoordinateSystem> clone = deep ? cs->DeepClone() : cs->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetType(), 1000062u);
    EXPECT_EQ(clone->GetTransformation().Get(), t);
    EXPECT_EQ(t->GetReferenceCount(), count + 1);
    EXPECT_EQ(clone->GetCoordinateSystem(), parent.Get());
    EXPECT_EQ(std::u16string(clone->GetName()), u"source");
    // A copy is not a marked geometric-set member; the source still is.
    EXPECT_EQ(clone->GetGraphics()->m_usBehaviour & 0x8000, 0);
    EXPECT_NE(cs->GetGraphics()->m_usBehaviour & 0x8000, 0);
    QmCstPtr<QmTransformation3d> move = Translation(1, 1, 1);
    // The transformation is shared at this point, so the clone gets a new one and gives up its
    // hold on t. This is what makes sharing between clones harmless for the source.
    EXPECT_EQ(clone->ApplyTransformation(*move), 0u);
    EXPECT_NE(clone->GetTransformation().Get(), t);
  }
  EXPECT_EQ(cs->GetTransformation().Get(), t);
  EXPECT_EQ(t->GetReferenceCount(), count);
}

TEST(QmReferenceOnCSYSItem, DeepCloneCopiesOnlyTheReference) {
  QmCstPtr<QmReferenceOnCSYSItem> ref = new QmReferenceOnCSYSItem();
  EXPECT_EQ(ref->GetType(), 1000576u);
  EXPECT_EQ(ref->GetPRCType(), 208u);
  // The object converts to QmCoordinateSystem in C++, as the cast below shows, yet its kind chain
  // does not contain 1000062. A search by that kind therefore does not find these references.
  EXPECT_FALSE(ref->IsKindOf(1000062));
  EXPECT_TRUE(ref->IsKindOf(1000050));
  ref->m_aullReference[0] = 0x1122334455667788ull;
  ref->m_aullReference[1] = 42;
  // The transformation, the name and the parent are set only to show that a deep clone leaves
  // things behind; with an empty source the null checks below would prove nothing.
  ref->SetTransformation(Translation(1, 2, 3));
  ref->SetNameW(u"ref");
  QmCstPtr<QmCoordinateSystem> parent = MakeCs(Translation(0, 1, 0));
  ref->SetCoordinateSystemPointer(parent.Get());
  QmCstPtr<QmReferenceOnCSYSItem> clone = ref->DeepClone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->GetType(), 1000576u);
  EXPECT_EQ(clone->m_aullReference[0], 0x1122334455667788ull);
  EXPECT_EQ(clone->m_aullReference[1], 42u);
  EXPECT_FALSE(clone->GetTransformation());
  EXPECT_EQ(clone->GetCoordinateSystem(), nullptr);
  EXPECT_EQ(clone->GetGraphics(), nullptr);
  // Through the base: the same override.
  QmCstPtr<QmCoordinateSystem> viaBase = static_cast<const QmCoordinateSystem&>(*ref).DeepClone();
  EXPECT_EQ(viaBase->GetType(), 1000576u);
}

TEST_F(WithSession, PlacementWithinTheToleranceOfASharedOneBecomesThatEntry) {
  // The three placements differ in x only, by 1e-13 and by 1e-9, one on each side of the tolerance
  // used for the lookup.
  QmCstPtr<QmCoordinateSystem> first = MakeCs(Translation(1, 2, 3));
  QmCstPtr<QmCoordinateSystem> near = MakeCs(Translation(1 + 1e-13, 2, 3));
  QmCstPtr<QmCoordinateSystem> far = MakeCs(Translation(1 + 1e-9, 2, 3));
  TestItem a, b, c;
  EXPECT_EQ(a.SetCoordinateSystem(first.Get()), first.Get());
  // The third count is the test's own pointer, first.
  EXPECT_EQ(first->GetReferenceCount(), 3u);  // the table holds one, the item one
  // The return value is the entry in use, not necessarily the argument, so a caller has to go on
  // with what it gets back.
  EXPECT_EQ(b.SetCoordinateSystem(near.Get()), first.Get());
  EXPECT_EQ(b.GetCoordinateSystem(), first.Get());
  EXPECT_EQ(near->GetReferenceCount(), 1u);  // not added
  EXPECT_EQ(c.SetCoordinateSystem(far.Get()), far.Get());
  EXPECT_EQ(Session().GetSharedEntityCount(), 2u);
  // The identity, also within the tolerance or as a general matrix, is no placement.
  QmCstPtr<QmCoordinateSystem> id1 = MakeCs(new QmCartesianTransformation3d());
  QmCstPtr<QmCoordinateSystem> id2 = MakeCs(Translation(0, 1e-13, 0));
  QmCstPtr<QmCoordinateSystem> id3 = MakeCs(new QmGeneralTransformation3d());
  for (QmCoordinateSystem* id : {id1.Get(), id2.Get(), id3.Get()}) {
    // The first pass also shows that setting an identity clears an existing placement, as a still
    // has the entry of first. The later passes start from null.
    EXPECT_EQ(a.SetCoordinateSystem(id), nullptr);
    EXPECT_EQ(a.GetCoordinateSystem(), nullptr);
  }
  EXPECT_EQ(b.SetCoordinateSystem(nullptr), nullptr);
  // The entries of first and far remain. Clearing a's placement takes nothing out of the table,
  // and the identities have added nothing.
  EXPECT_EQ(Session().GetSharedEntityCount(), 2u);
  // An item copy shares its placement.
  const TestItem copy(c);
  EXPECT_EQ(copy.GetCoordinateSystem(), far.Get());
}

TEST(QmRepresentationItem, APlacementOutlivesTheSessionsTable) {
  // Declared outside the block, so that both items live on after the session has ended.
  TestItem item, moved;
  {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    QmCstPtr<QmCoordinateSystem> cs = MakeCs(Translation(1, 2, 3));
    ASSERT_NE(item.SetCoordinateSystem(cs.Get()), nullptr);
    QmCstPtr<QmTransformation3d> shift = Translation(0, 0, 5);
    // moved has no placement yet, so this creates one in the table that no pointer of the test
    // holds. Only the item's count can keep it alive later.
    ASSERT_EQ(moved.ApplyTransformation(*shift), 0u);
    // The session's table is cleared with the session: the items' own
    // holds keep their placements.
    const uint32_t count = item.GetCoordinateSystem()->GetReferenceCount();
    StopKernel();
    // Before the stop, cs, the item and the table hold one count each, 3 in all. Clearing the
    // table leaves 2, and the end of the block takes cs away, so that the item alone remains.
    EXPECT_EQ(item.GetCoordinateSystem()->GetReferenceCount(), count - 1);
  }
  ASSERT_NE(item.GetCoordinateSystem(), nullptr);
  QmMatrix m;
  ASSERT_EQ(item.GetCoordinateSystem()->GetGlobalMatrix(m), 0);
  EXPECT_EQ(m.GetTranslation(), QmgVector3d(1, 2, 3));
  ASSERT_NE(moved.GetCoordinateSystem(), nullptr);
  ASSERT_EQ(moved.GetCoordinateSystem()->GetGlobalMatrix(m), 0);
  EXPECT_EQ(m.GetTranslation(), QmgVector3d(0, 0, 5));
  // A copy holds the placement too; the last holder lets it go.
  const TestItem copy(item);
  EXPECT_EQ(copy.GetCoordinateSystem(), item.GetCoordinateSystem());
  EXPECT_EQ(item.GetCoordinateSystem()->GetReferenceCount(), 2u);
  // A coordinate system nobody counts is not counted by the item either.
  QmCoordinateSystem local;
  item.SetCoordinateSystemPointer(&local);
  // local lives on the stack. Counting it would make the release of the last count delete an
  // object that was not made with new.
  EXPECT_EQ(local.GetReferenceCount(), 0u);
  // item gave up its count when it changed to local, so copy is the only holder left.
  EXPECT_EQ(copy.GetCoordinateSystem()->GetReferenceCount(), 1u);
  // local is declared after item and destroyed before it, so the uncounted pointer has to be
  // cleared while local still exists.
  item.SetCoordinateSystemPointer(nullptr);
}

TEST(QmRepresentationItem, SettingAPlacementNeedsTheSession) {
  // Makes sure that no earlier test left a session running, since the throw below depends on there
  // being none.
  ASSERT_EQ(GetGlobalSession(), nullptr);
  QmCstPtr<QmCoordinateSystem> cs = MakeCs(Translation(1, 0, 0));
  TestItem item;
  // A placement other than the identity has to go into the session's table, and without a session
  // this fails by throwing. ApplyTransformation reports the same situation by its return value.
  EXPECT_THROW(item.SetCoordinateSystem(cs.Get()), QmStrongAssertFailed);
  EXPECT_EQ(item.SetCoordinateSystem(nullptr), nullptr);
  // The identity needs no table.
  QmCoordinateSystem identity;
  EXPECT_EQ(item.SetCoordinateSystem(&identity), nullptr);
  // Transforming without a session leaves the placement unchanged.
  QmCstPtr<QmTransformation3d> t = Translation(0, 0, 1);
  EXPECT_EQ(item.ApplyTransformation(*t), 0xFFFFFFFFu);
  EXPECT_EQ(item.GetCoordinateSystem(), nullptr);
}

TEST_F(WithSession, TransformingAnItemMovesItsPlacement) {
  TestItem item;
  QmCstPtr<QmTransformation3d> t = Translation(1, 0, 0);
  QmCartesianTransformation3d identity;
  EXPECT_EQ(item.ApplyTransformation(identity), 0u);
  EXPECT_EQ(item.GetCoordinateSystem(), nullptr);

  EXPECT_EQ(item.ApplyTransformation(*t), 0u);
  QmCoordinateSystem* p1 = item.GetCoordinateSystem();
  ASSERT_NE(p1, nullptr);
  ASSERT_TRUE(p1->GetTransformation());
  EXPECT_NE(p1->GetTransformation().Get(), t.Get());  // a clone of t
  EXPECT_EQ(refm::MaxDiff(GlobalOf(*p1), MatrixOf(*t)), 0);
  // The first placement made in this session gets index 0.
  EXPECT_EQ(Session().GetSharedEntity(0), p1);

  // With a placement: the table entry itself stays as it was.
  const refm::Mat p1Before = GlobalOf(*p1);
  QmCstPtr<QmTransformation3d> turn = Turn(0.5, 1.0);
  EXPECT_EQ(item.ApplyTransformation(*turn), 0u);
  QmCoordinateSystem* p2 = item.GetCoordinateSystem();
  ASSERT_NE(p2, nullptr);
  EXPECT_NE(p2, p1);
  // Other items may use the same entry, so the move has to be worked out on a separate coordinate
  // system and must not touch p1.
  EXPECT_EQ(refm::MaxDiff(GlobalOf(*p1), p1Before), 0);
  EXPECT_LT(refm::MaxDiff(GlobalOf(*p2), refm::Multiply(p1Before, MatrixOf(*turn))), 1e-14);
  // Another item moved the same way ends on the same entry.
  TestItem other;
  other.ApplyTransformation(*t);
  // The result of each move is looked up before it is added, so equal moves lead to the same
  // pointers and the table stays at two entries.
  EXPECT_EQ(other.GetCoordinateSystem(), p1);
  other.ApplyTransformation(*turn);
  EXPECT_EQ(other.GetCoordinateSystem(), p2);
  EXPECT_EQ(Session().GetSharedEntityCount(), 2u);
  // Moving back to where it started leaves no placement.
  QmCstPtr<QmTransformation3d> back = Translation(-1, 0, 0);
  TestItem moved;
  moved.ApplyTransformation(*t);
  EXPECT_EQ(moved.GetCoordinateSystem(), p1);
  moved.ApplyTransformation(*back);
  // The translations 1 and -1 along x multiply to the identity, which is stored as no placement.
  EXPECT_EQ(moved.GetCoordinateSystem(), nullptr);
}

TEST_F(WithSession, ApplyMatrixBakesTheMatrixIntoThePlacement) {
  TestItem item;
  QmCstPtr<QmCoordinateSystem> cs = MakeCs(Turn(0.25, 2.0));
  item.SetCoordinateSystem(cs.Get());
  const refm::Mat g = GlobalOf(*cs);
  const refm::Mat m = refm::Multiply(refm::Translation(3, 2, 1), refm::Rotation(1, 0, 0, 0.5));
  item.ApplyMatrix(refm::ToKernel(m));
  ASSERT_NE(item.GetCoordinateSystem(), nullptr);
  // The matrix goes on the left, M x G, so the item moves in the outer frame. ApplyTransformation
  // puts its argument on the right and works in the item's own frame; the two calls cannot be
  // exchanged.
  EXPECT_LT(refm::MaxDiff(GlobalOf(*item.GetCoordinateSystem()), refm::Multiply(m, g)), 1e-14);
  // Without a placement the matrix becomes the placement.
  TestItem bare;
  bare.ApplyMatrix(refm::ToKernel(m));
  ASSERT_NE(bare.GetCoordinateSystem(), nullptr);
  EXPECT_LT(refm::MaxDiff(GlobalOf(*bare.GetCoordinateSystem()), m), 1e-14);
  // The identity matrix leaves no placement.
  TestItem plain;
  plain.ApplyMatrix(QmMatrix());
  EXPECT_EQ(plain.GetCoordinateSystem(), nullptr);
}
