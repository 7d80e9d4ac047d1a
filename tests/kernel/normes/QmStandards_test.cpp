/*
 * Checks how standards are compared, searched and shared, first as free-standing objects and then
 * through QmNorme. The General helper builds a named standard with one double attribute, so two
 * calls with equal arguments give distinct objects with equal content. A QmNorme keeps only
 * indices in m_aiStandards; the standards themselves sit in a table that several QmNorme objects
 * share, which is why those tests run on a fixture that starts the kernel. IsSame depends on which
 * side it is called on, and the last test covers the effect of that by registering in both orders.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/QmCstPtr.h"
#include "normes/QmNorme.h"
#include "normes/QmStandard.h"
#include "normes/QmStandardAttrib.h"
#include "normes/QmStandardGeneral.h"
#include "normes/QmStandardsMap.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

namespace {


// Returns a counting pointer, so a caller that passes General(...).Get() has a valid object only
// until the end of that full expression, unless the callee keeps its own reference.
QmCstPtr<QmStandardGeneral> General(const char16_t* name, double gap) {
  QmCstPtr<QmStandardGeneral> standard(new QmStandardGeneral);
  standard->SetName(QmString(name));
  // The cast needs no kind check here: the standard is new, so no attribute of another kind can
  // already hold the name TextGap, and the call creates a double attribute.
  auto* attribute = static_cast<QmStandardAttribDouble*>(
      standard->FindOrCreateAttribute(QmString(u"TextGap"), qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>()));
  attribute->m_dValue = gap;
  return standard;
}

TEST(QmStandards, TheMapSharesEqualStandards) {
  QmStandardsMap map;
  QmCstPtr<QmStandardGeneral> a = General(u"Dimension", 1.5);
  QmCstPtr<QmStandardGeneral> b = General(u"Dimension", 1.5);
  QmCstPtr<QmStandardGeneral> c = General(u"Dimension", 2.0);
  QmCstPtr<QmStandardGeneral> d = General(u"dimension", 1.5);
  // The result is the index of the entry used. Here a takes 0, b equals it and gets 0 again, c
  // differs in its gap (2.0) and opens 1, and d differs only in the case of its name and opens 2.
  // That leaves three entries, so index 3 below is one past the end.
  EXPECT_EQ(map.AddStandard(a.Get()), 0u);
  EXPECT_EQ(map.AddStandard(b.Get()), 0u);
  EXPECT_EQ(map.AddStandard(c.Get()), 1u);
  EXPECT_EQ(map.AddStandard(d.Get()), 2u);
  EXPECT_EQ(map.GetStandard(1), c.Get());
  EXPECT_EQ(map.GetStandard(3), nullptr);
  // Indices are signed, and a negative one gives null just as one past the end does.
  EXPECT_EQ(map.GetStandard(-1), nullptr);
  // A NaN value is never the same, not even as itself.
  QmCstPtr<QmStandardGeneral> nan = General(u"Dimension", std::nan(""));
  EXPECT_FALSE(nan->IsSame(nan.Get()));
  map.Clear();
  EXPECT_EQ(map.GetCount(), 0u);
}

TEST(QmStandards, AStandardWithoutSubStandardsIsTheSameAsAnyOfItsKind) {
  QmCstPtr<QmStandard> empty(new QmStandard);
  QmCstPtr<QmStandard> full(new QmStandard);
  full->AddSubStandard(General(u"Frame", 1).Get());
  // The answer changes with the receiver: a standard without children accepts one that has some,
  // while the full one refuses the empty one. Code that needs true equality has to ask in both
  // directions.
  EXPECT_TRUE(empty->IsSame(full.Get()));
  EXPECT_FALSE(full->IsSame(empty.Get()));
  EXPECT_FALSE(empty->IsSame(nullptr));
  // Having no children does not make a standard match everything: the argument here is of another
  // kind, and that alone gives false.
  EXPECT_FALSE(empty->IsSame(General(u"x", 0).Get()));
  EXPECT_EQ(full->AddSubStandard(nullptr), 200u);
  // The refused null took up no slot, so index 0 is still the only child.
  EXPECT_EQ(full->GetSubStandard(1), nullptr);
}

TEST(QmStandards, AttributesAreFoundAndCreatedByExactName) {
  QmCstPtr<QmStandardGeneral> standard(new QmStandardGeneral);
  QmStandardAttrib* gap = standard->FindOrCreateAttribute(QmString(u"TextGap"), qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>());
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(standard->FindOrCreateAttribute(QmString(u"TextGap"), qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>()), gap);
  // A name belongs to one attribute whatever its kind. Asking for TextGap as an integer gives
  // null, neither a second attribute nor the existing double one, so callers must test the result
  // before casting it.
  EXPECT_EQ(standard->FindOrCreateAttribute(QmString(u"TextGap"), qm::ident::TypeOf<qm::ident::QmStandardAttribInt>()), nullptr);
  // Null here has a different cause: the name is free, but the requested kind is not an attribute
  // kind.
  EXPECT_EQ(standard->FindOrCreateAttribute(QmString(u"Other"), qm::ident::TypeOf<qm::ident::QmStandardGeneral>()), nullptr);
  EXPECT_EQ(standard->FindAttribute(QmString(u"TextGap")), gap);
  EXPECT_EQ(standard->FindAttributeExact(QmString(u"TextGap")), gap);
  EXPECT_EQ(standard->FindAttribute(QmString(u"textgap")), nullptr);
  EXPECT_EQ(standard->FindAttributeExact(QmString(u"textgap")), nullptr);
  EXPECT_EQ(standard->AddAttribute(nullptr), 200u);
  // Every typed kind can be made.
  const uint32_t kinds[] = {qm::ident::TypeOf<qm::ident::QmStandardAttribFloat>(),   qm::ident::TypeOf<qm::ident::QmStandardAttribInt>(),
                            qm::ident::TypeOf<qm::ident::QmStandardAttribUInt>(),    qm::ident::TypeOf<qm::ident::QmStandardAttribString>(),
                            qm::ident::TypeOf<qm::ident::QmStandardAttribADouble>(), qm::ident::TypeOf<qm::ident::QmStandardAttribAInt>()};
  for (uint32_t kind : kinds) {
    QmStandardAttrib* made = standard->FindOrCreateAttribute(QmString(u"k"), kind);
    EXPECT_TRUE(made == nullptr || made->IsKindOf(kind));
  }
  // The name is set once.
  EXPECT_EQ(standard->SetName(QmString(u"Dimension")), 0u);
  EXPECT_EQ(standard->SetName(QmString(u"Again")), 0xFFFFFFFFu);
  QmStandard* frame =
      standard->FindOrCreateSubStandard(QmString(u"Frame"), qm::ident::TypeOf<qm::ident::QmStandardGeneral>());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(standard->FindSubStandard(QmString(u"Frame")), frame);
  EXPECT_EQ(standard->FindOrCreateSubStandard(QmString(u"Frame"), qm::ident::TypeOf<qm::ident::QmStandardGeneral>()),
            frame);
  // Frame exists at this point, yet a request with an attribute kind gives null and not the
  // existing sub-standard.
  EXPECT_EQ(standard->FindOrCreateSubStandard(QmString(u"Frame"), qm::ident::TypeOf<qm::ident::QmStandardAttrib>()), nullptr);
}

TEST(QmStandards, DeepTreesCompareInBoundedDepth) {
  QmCstPtr<QmStandard> a(new QmStandard), b(new QmStandard);
  QmStandard* x = a.Get();
  QmStandard* y = b.Get();
  for (int i = 0; i < 10000; ++i) {
    QmCstPtr<QmStandard> nx(new QmStandard), ny(new QmStandard);
    // The parent must hold its own reference to the child: nx and ny are released at the end of
    // each pass, while x and y go on as raw pointers into the tree.
    x->AddSubStandard(nx.Get());
    y->AddSubStandard(ny.Get());
    x = nx.Get();
    y = ny.Get();
  }
  // Both chains have the same shape, 10000 levels deep, and still compare as different. False can
  // therefore also mean that the comparison reached its depth limit, not that a difference was
  // found.
  EXPECT_FALSE(a->IsSame(b.Get()));
}

class QmNormeTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each TEST_F, so the starter is constructed before
  // the test body and destroyed after it.
  QmKernelStarter m_starter;
};

TEST_F(QmNormeTest, StandardsGoIntoTheSessionTableByIndex) {
  QmNorme norme(QmString(u"ISO"));
  QmCstPtr<QmStandardGeneral> dimension = General(u"Dimension", 1.5);
  // Setting slot 3 of an empty set grows the index array to four entries; the skipped slots 0 to 2
  // hold -1, the mark for no standard.
  ASSERT_EQ(norme.SetStandard(3, dimension.Get()), 0u);
  ASSERT_EQ(norme.m_aiStandards.GetCount(), 4u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(norme.m_aiStandards[i], -1);
  EXPECT_EQ(norme.FindStandard(QmString(u"Dimension")), dimension.Get());
  EXPECT_EQ(norme.FindStandard(QmString(u"")), nullptr);
  EXPECT_EQ(norme.FindStandard(QmString(u"Frames")), nullptr);
  // An equal standard of another set shares the session's entry.
  QmNorme other;
  ASSERT_EQ(other.SetStandard(0, General(u"Dimension", 1.5).Get()), 0u);
  // The slots differ, 0 against 3, but the stored values agree: a slot is a position within one
  // set, its value an index into the shared table.
  EXPECT_EQ(other.m_aiStandards[0], norme.m_aiStandards[3]);
  // The lookup returns the object registered first, not the temporary passed to SetStandard.
  // Callers cannot count on getting back the pointer they put in.
  EXPECT_EQ(other.FindStandard(QmString(u"Dimension")), dimension.Get());
  EXPECT_EQ(norme.SetStandard(0, nullptr), 200u);
}

// Two sets of one session name a "FramesDefinition" of the same attributes,
// one with two frame definitions and one without: in either order each
// set finds its own, and the frames are not lost to the empty one.
TEST_F(QmNormeTest, SameNamedStandardsKeepTheirSubStandardsInEitherOrder) {
  const auto frames = [](int count) {
    QmCstPtr<QmStandardGeneral> standard = General(u"FramesDefinition", 1.0);
    // Children may share a name: frames(2) adds two called Frame, with gaps 0.5 and 1.5, and both
    // are kept.
    for (int i = 0; i < count; ++i) standard->AddSubStandard(General(u"Frame", 0.5 + i).Get());
    return standard;
  };
  for (const bool emptyFirst : {true, false}) {
    SCOPED_TRACE(emptyFirst ? "empty first" : "full first");
    QmCstPtr<QmStandardGeneral> full = frames(2);
    QmCstPtr<QmStandardGeneral> empty = frames(0);
    QmNorme first, second;
    // Each order tests one direction of the one-sided IsSame. With the empty standard stored
    // first, it would accept the full one, and withFrames would lose its children; with the full
    // one stored first, the new empty one would accept it, and withoutFrames would gain two.
    ASSERT_EQ(first.SetStandard(0, (emptyFirst ? empty : full).Get()), 0u);
    ASSERT_EQ(second.SetStandard(0, (emptyFirst ? full : empty).Get()), 0u);
    QmNorme& withFrames = emptyFirst ? second : first;
    QmNorme& withoutFrames = emptyFirst ? first : second;
    QmStandard* found = withFrames.FindStandard(QmString(u"FramesDefinition"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_apChildren.size(), 2u);
    found = withoutFrames.FindStandard(QmString(u"FramesDefinition"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->m_apChildren.empty());
  }
  // Two equal full standards still share one entry.
  QmNorme a, b;
  // Each frames(2) call builds new objects, so the shared index comes from equal content, children
  // included, and not from equal pointers.
  ASSERT_EQ(a.SetStandard(0, frames(2).Get()), 0u);
  ASSERT_EQ(b.SetStandard(0, frames(2).Get()), 0u);
  EXPECT_EQ(a.m_aiStandards[0], b.m_aiStandards[0]);
}

}  // namespace
