// Cascaded attributes: graphics carried from fathers to sons with their
// heritage bits, overrides and reference paths, and the colour setter of
// the graphics block, over session tables of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "core/QmStep.h"
#include "core/QmTopoItem.h"
#include "core/QmWideText.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "product/QmLinkedItem.h"
#include "product/QmLinkedItemData.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBody.h"

namespace {

// Session tables owned by the test.
struct Tables {
  QmRgbColors colours;
  QmCategory1LineStyles styles;
  QmSessionGraphicsTables saved = SessionGraphicsTables();
  // The initialiser of saved has already run when this body starts, so the earlier tables are kept
  // before the test's own go in. The destructor puts them back even when a failed ASSERT leaves
  // the test early, so no pointer to these locals stays behind.
  Tables() { SessionGraphicsTables() = {&colours, &styles}; }
  ~Tables() { SessionGraphicsTables() = saved; }
  // Returns the table index of the added style, the value a graphics block stores in m_usStyle.
  // Fields not set here keep the defaults of QmCategory1LineStyle.
  uint16_t Style(uint32_t colour, uint32_t pattern, float width) {
    QmCategory1LineStyle s;
    s.m_uiColourOrMaterial = colour;
    s.SetLinePatternIndex(pattern);
    s.m_fWidth = width;
    return styles.AddLineStyle(s);
  }
};

// With layer 65535 a son keeps his father's layer. As a style index 65535 lies outside the small
// tables used here, so no style is taken from it.
QmGraphics Block(uint16_t behaviour, uint16_t layer = 65535, uint16_t style = 65535) {
  QmGraphics g;
  g.m_usBehaviour = behaviour;
  g.m_usLayer = layer;
  g.m_usStyle = style;
  return g;
}

// The state of a chain of graphics, root first (a null entry: no block).
QmCascadedAttributes Cascade(const std::vector<const QmGraphics*>& chain, bool filter = false) {
  QmCascadedAttributes state;
  for (const QmGraphics* g : chain) {
    // Each node gets a fresh state, so what it ends with comes from ApplyGraphics, and the father
    // being read is never the object being written. An empty chain gives the default state.
    QmCascadedAttributes son;
    son.ApplyGraphics(g, state, filter, false);
    state = son;
  }
  return state;
}

TEST(QmCascadedAttributes, DefaultsAndReset) {
  QmCascadedAttributes s;
  EXPECT_TRUE(s.m_bShow);
  EXPECT_FALSE(s.m_bRemoved);
  EXPECT_EQ(s.m_usLayer, 65535);
  EXPECT_EQ(s.m_oLineStyle.m_fWidth, 0.1f);
  EXPECT_EQ(s.m_oLineStyle.m_uiColourOrMaterial, 0xFFFFFFFFu);
  EXPECT_EQ(s.m_oLineStyle.m_ucTransparency, 255);
  for (uint8_t b : s.m_aucState) EXPECT_EQ(b, 0);
  s.m_bShow = false;
  s.m_aucState[QmCascadedAttributes::kSonShow] = 1;
  s.m_sName = QmString(u"kept");
  s.Reset();
  EXPECT_TRUE(s.m_bShow);
  EXPECT_EQ(s.m_aucState[QmCascadedAttributes::kSonShow], 0);
  EXPECT_EQ(s.m_sName.Compare(u"kept"), 0);
}

TEST(QmCascadedAttributes, ShowFollowsTheHeritageRule) {
  // 0x0001 is the block's own show bit. 0x0004 imposes the node's value on its sons; 0x0002
  // imposes it too, unless the son carries 0x0002 himself.
  const QmGraphics shown = Block(0x0001);
  const QmGraphics hidden = Block(0x0000);
  const QmGraphics hiddenFatherWins = Block(0x0004);
  const QmGraphics hiddenSonWins = Block(0x0002);
  const QmGraphics shownSonWins = Block(0x0003);
  // The last chain shows that heritage travels with the state: 0x0004 on the first node hides the
  // second, and the third stays hidden although the second has no heritage bit of its own.
  const struct {
    const char* what;
    std::vector<const QmGraphics*> chain;
    bool shown;
  } cases[] = {
      {"father hidden with father heritage", {&hiddenFatherWins, &shown}, false},
      {"father hidden without heritage", {&hidden, &shown}, true},
      {"ancestor son heritage hidden, plain son", {&hiddenSonWins, &shown}, false},
      {"ancestor son heritage hidden, son with 0x0002", {&hiddenSonWins, &shownSonWins}, true},
      {"no graphics keeps the father's", {&hidden, nullptr}, false},
      {"father heritage seen, grandson with its own", {&hiddenFatherWins, &shown, &shown}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Cascade(c.chain).m_bShow, c.shown) << c.what;
}

TEST(QmCascadedAttributes, RemovalIsInheritedWhateverTheBits) {
  const QmGraphics removed = Block(0x2001);
  const QmGraphics plain = Block(0x0003);
  // 0x2000 marks the removed entity. Below it come a plain son, a node without a block and another
  // plain son, so removal has to pass through both kinds of node.
  EXPECT_TRUE(Cascade({&removed, &plain, nullptr, &plain}).m_bRemoved);
  EXPECT_FALSE(Cascade({&plain}).m_bRemoved);
}

TEST(QmCascadedAttributes, LayerSkipsTheNoLayerValue) {
  const QmGraphics onLayer = Block(0x0001, 7);
  const QmGraphics noLayer = Block(0x0001, 65535);
  const QmGraphics otherLayer = Block(0x0001, 9);
  EXPECT_EQ(Cascade({&onLayer, &noLayer}).m_usLayer, 7);
  EXPECT_EQ(Cascade({&onLayer, &otherLayer}).m_usLayer, 9);
  // 0x0040 is the father heritage of the layer: with it the father's 3 stands against the son's 9,
  // where the father without it gave way.
  const QmGraphics fatherLayer = Block(0x0041, 3);
  EXPECT_EQ(Cascade({&fatherLayer, &otherLayer}).m_usLayer, 3);
}

TEST(QmCascadedAttributes, StyleAttributesAreIndependent) {
  Tables t;
  const uint16_t first = t.Style(2, 4, 0.5f);
  const uint16_t second = t.Style(3, 6, 0.25f);
  // The first node keeps its line pattern for its sons (0x0400).
  const QmGraphics father = Block(0x0401, 65535, first);
  const QmGraphics son = Block(0x0001, 65535, second);
  QmCascadedAttributes s = Cascade({&father, &son});
  EXPECT_EQ(s.m_oLineStyle.GetLinePatternIndex(), 4u);  // inherited pattern
  EXPECT_EQ(s.m_oLineStyle.m_fWidth, 0.25f);           // own width
  EXPECT_EQ(s.m_oLineStyle.m_uiColourOrMaterial, 3u);  // own colour
  // A style index outside the table is ignored.
  const QmGraphics outside = Block(0x0001, 65535, 40);
  // The table holds two styles, so index 40 names none of them and the colour stays the father's
  // 2.
  EXPECT_EQ(Cascade({&father, &outside}).m_oLineStyle.m_uiColourOrMaterial, 2u);
  // Forced, son heritage of colour sets all three son flags.
  QmCascadedAttributes root, forced;
  const QmGraphics sonColour = Block(0x0009, 65535, first);
  forced.ApplyGraphics(&sonColour, root, false, true);
  EXPECT_EQ(forced.m_aucState[QmCascadedAttributes::kSonColour], 1);
  EXPECT_EQ(forced.m_aucState[QmCascadedAttributes::kSonLinePattern], 1);
  EXPECT_EQ(forced.m_aucState[QmCascadedAttributes::kSonLineWidth], 1);
  QmCascadedAttributes next;
  next.ApplyGraphics(&son, forced, false, true);
  EXPECT_EQ(next.m_oLineStyle.m_uiColourOrMaterial, 2u);  // the son cannot win
}

TEST(QmCascadedAttributes, ActivePathFilterFreezesHiddenEntities) {
  QmCascadedAttributes root;
  root.m_aucState[QmCascadedAttributes::kFilterActive] = 1;
  root.m_aucState[QmCascadedAttributes::kFilterKeepsMarked] = 1;
  QmCascadedAttributes unmarked;
  // A null block cannot carry the 0x4000 mark, so a filter that keeps marked entities hides this
  // node, and the frozen byte hands that decision to the nodes below.
  unmarked.ApplyGraphics(nullptr, root, true, false);
  EXPECT_FALSE(unmarked.m_bShow);
  EXPECT_EQ(unmarked.m_aucState[QmCascadedAttributes::kShowFrozen], 1);
  // 0x4003 joins the mark, the son heritage of show and the show bit. It still loses below a
  // frozen father, while the same block directly below the root is shown, so the frozen byte makes
  // the difference.
  const QmGraphics markedShown = Block(0x4003);
  QmCascadedAttributes below;
  below.ApplyGraphics(&markedShown, unmarked, true, false);
  EXPECT_FALSE(below.m_bShow);  // frozen
  QmCascadedAttributes kept;
  kept.ApplyGraphics(&markedShown, root, true, false);
  EXPECT_TRUE(kept.m_bShow);
  // Without the filter flag argument the filter is not applied.
  QmCascadedAttributes unfiltered;
  unfiltered.ApplyGraphics(nullptr, root, false, false);
  EXPECT_TRUE(unfiltered.m_bShow);
}

TEST(QmCascadedAttributes, OverridesReplaceTheEntityGraphics) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  entity->SetGraphics(new QmGraphics(Block(0x4001, 5)));
  entity->SetNameW(u"own");
  QmgCountedPtr<QmStepEntityReference> plain(new QmStepEntityReference);
  plain->SetTarget(entity.Get());
  QmgCountedPtr<QmStepEntityReference> coloured(new QmStepEntityReference);
  coloured->SetTarget(entity.Get());
  coloured->SetGraphics(new QmGraphics(Block(0x0000, 8)));
  coloured->SetNameW(u"override");

  QmEntityReferenceList list;
  list.Append(coloured.Get());
  QmCascadedAttributes father;
  // With false the state borrows the list, which therefore has to outlive it. An entry appended
  // later is seen by the next computation from this father.
  father.SetOverrides(&list, false);
  QmCascadedAttributes s;
  s.ComputeFromFather(entity.Get(), father, false, false);
  // The entity's own block would give a shown entity on layer 5. Show, layer and name all come
  // from the reference instead.
  EXPECT_FALSE(s.m_bShow);
  EXPECT_EQ(s.m_usLayer, 8);
  EXPECT_EQ(s.m_sName.Compare(u"override"), 0);

  // An override without graphics: as if the entity had none.
  list.Append(plain.Get());
  // The list now holds two references to the same entity, and the later one decides: the layer is
  // 65535, neither the 8 of the first reference nor the entity's own 5.
  QmCascadedAttributes none;
  none.ComputeFromFather(entity.Get(), father, false, false);
  EXPECT_TRUE(none.m_bShow);
  EXPECT_EQ(none.m_usLayer, 65535);

  // An owned copy of the overrides holds references of its own.
  QmCascadedAttributes owner;
  owner.SetOverrides(new QmEntityReferenceList(list), true);
  // One reference belongs to the local pointer and one to the owning state; the copy below adds a
  // third because it duplicates the list.
  EXPECT_EQ(coloured->GetReferenceCount(), 2u);
  QmCascadedAttributes copy(owner);
  EXPECT_TRUE(copy.m_bOwnsOverrides);
  EXPECT_NE(copy.m_pOverrides, owner.m_pOverrides);
  EXPECT_EQ(coloured->GetReferenceCount(), 3u);
  // Copying a borrowing state copies the pointer, so both states read the same list and it has to
  // outlive them both.
  QmCascadedAttributes shared(father);
  EXPECT_EQ(shared.m_pOverrides, &list);
  EXPECT_FALSE(shared.m_bOwnsOverrides);
}

TEST(QmCascadedAttributes, TopologyReferencesOverrideTheirItemsAndFaces) {
  QmgCountedPtr<QmTopoItem> item(new QmTopoItem);
  QmgCountedPtr<QmReferenceOnTopoItem> items(new QmReferenceOnTopoItem);
  items->m_aItems.Append(item.Get());
  QmgCountedPtr<QmStepEntityReference> r(new QmStepEntityReference);
  // The reference targets the QmReferenceOnTopoItem, not the item. The override reaches the item
  // because m_aItems lists it.
  r->SetTarget(items.Get());
  r->SetGraphics(new QmGraphics(Block(0x0001, 12)));
  QmEntityReferenceList list;
  list.Append(r.Get());
  QmCascadedAttributes father;
  father.SetOverrides(&list, false);
  QmCascadedAttributes s;
  s.ComputeFromFather(item.Get(), father, false, false);
  EXPECT_EQ(s.m_usLayer, 12);

  // A face override matches face index and the first shared entity.
  QmgCountedPtr<QmBody> body(new QmBody);
  QmgCountedPtr<QmReferenceOnTopoItem> face(new QmReferenceOnTopoItem);
  face->m_pBody = body.Get();
  face->m_uiKind = 1000009;
  QmgCountedPtr<QmReferenceOnTopoItem> faceOverride(new QmReferenceOnTopoItem);
  faceOverride->m_pBody = body.Get();
  faceOverride->m_uiKind = 1000009;
  // The override names its face in m_aIndexes, whereas the index of the face being computed is
  // passed as an argument.
  faceOverride->m_aIndexes.Append(3);
  QmgCountedPtr<QmStepEntityReference> fr(new QmStepEntityReference);
  fr->SetTarget(faceOverride.Get());
  fr->SetGraphics(new QmGraphics(Block(0x0000, 21)));
  QmEntityReferenceList faces;
  faces.Append(fr.Get());
  QmCascadedAttributes faceFather;
  faceFather.SetOverrides(&faces, false);
  faceFather.m_sName = QmString(u"father");
  const QmGraphics own = Block(0x0001, 2);
  // Index 3 on the shared body matches and gives the override's layer 21. Changing the index to 4,
  // or the body to another object, breaks the match and leaves the own layer 2.
  const struct {
    uint32_t index;
    bool sameBody;
    uint16_t layer;
  } cases[] = {{3, true, 21}, {4, true, 2}, {3, false, 2}};
  for (const auto& c : cases) {
    QmgCountedPtr<QmBody> other(new QmBody);
    face->m_pBody = c.sameBody ? body.Get() : other.Get();
    QmCascadedAttributes f;
    f.ComputeFromFatherWithPath(&own, face.Get(), c.index, faceFather, false, false);
    EXPECT_EQ(f.m_usLayer, c.layer) << c.index << c.sameBody;
    EXPECT_EQ(f.m_sName.Compare(u"father"), 0);
  }
  // No own graphics: nothing is looked up.
  QmCascadedAttributes bare;
  bare.ComputeFromFatherWithPath(nullptr, face.Get(), 3, faceFather, false, false);
  EXPECT_EQ(bare.m_usLayer, 65535);
}

TEST(QmCascadedAttributes, PendingPathsCarryGraphicsToTheirEnd) {
  // A node whose link leads, through a next item, to the entity.
  QmgCountedPtr<QmStep> entity(new QmStep);
  QmgCountedPtr<QmLinkedItem> head(new QmLinkedItem), tail(new QmLinkedItem);
  head->SetNext(tail.Get());
  tail->SetTarget(entity.Get());
  QmgCountedPtr<QmLinkedItemData> data(new QmLinkedItemData);
  data->SetGraphics(new QmGraphics(Block(0x0000, 4)));
  // The graphics sit on the head while the target sits on the tail, so they have to be carried
  // along the path until the entity is met.
  head->SetData(data.Get());

  QmLinkedItemList a, b;
  a.Append(head.Get());
  b.Append(head.Get());
  QmCascadedAttributes father;
  // Both lists start at the same head and are lent to the father by address. The computation
  // empties them through these pointers, so they must be filled again before another use.
  father.m_pPathA = &a;
  father.m_pPathB = &b;
  QmCascadedAttributes s;
  s.ComputeFromFather(entity.Get(), father, false, false);
  EXPECT_FALSE(s.m_bShow);
  EXPECT_EQ(s.m_usLayer, 4);
  EXPECT_EQ(a.GetCount(), 0u);  // the path is consumed
  EXPECT_EQ(b.GetCount(), 0u);

  // A node without linked items starts no path.
  QmCascadedAttributes root, child;
  QmLinkedItemList ca, cb;
  EXPECT_EQ(child.ComputePendingPath(entity.Get(), &ca, &cb, root), 0u);
  EXPECT_EQ(child.m_pPathA, nullptr);
}

TEST(QmCascadedAttributes, FillGraphicsWritesTheState) {
  Tables t;
  QmCascadedAttributes s;
  QmGraphics block;
  s.Reset();
  s.FillGraphics(block);
  EXPECT_EQ(block.m_usBehaviour, 0x0001);
  EXPECT_EQ(block.m_usStyle, 0);  // the default style, added once
  EXPECT_EQ(t.styles.GetCount(), 1u);
  s.FillGraphics(block);
  EXPECT_EQ(t.styles.GetCount(), 1u);

  // Heritage seen is what the graphics' own bits say: father heritage of
  // show and of line pattern here, none for layer, colour or width.
  const QmGraphics father = Block(0x2405, 6, 0);
  // 0x2405 is made of 0x2000 for removed, 0x0400 and 0x0004 for the two heritages, and 0x0001 for
  // shown. Its style index 0 is the entry added by the first fill above.
  QmCascadedAttributes from;
  from.ApplyGraphics(&father, QmCascadedAttributes(), false, false);
  from.m_sName = QmString(u"name");
  // The 0x4000 mark is in the block beforehand and has to survive the fill, which rebuilds the
  // other expected bits from the state.
  QmGraphics out = Block(0x4000);
  from.FillGraphics(out);
  EXPECT_EQ(out.m_usBehaviour, 0x4000 | 0x2000 | 0x0400 | 0x0004 | 0x0001);
  EXPECT_EQ(out.m_usLayer, 6);
  EXPECT_TRUE(WideTextEqual(out.GetName(), u"name"));
}

TEST(QmCascadedAttributes, EqualityIgnoresStateAndPaths) {
  QmCascadedAttributes a, b;
  // The state bytes record how values were inherited, not the values themselves, so two states
  // with the same outcome compare equal.
  b.m_aucState[QmCascadedAttributes::kFatherShow] = 1;
  EXPECT_EQ(a, b);
  b.m_sName = QmString(u"x");
  EXPECT_NE(a, b);
  a.m_sName = QmString(u"x");
  EXPECT_EQ(a, b);
  a.m_usLayer = 2;
  EXPECT_NE(a, b);
}

TEST(QmCascadedAttributes, SetActivePathFlagCreatesGraphics) {
  QmgCountedPtr<QmStep> entity(new QmStep);
  // The entity starts without a block, so setting the flag has to make one: 0x4001 is the mark
  // plus the show bit of a new block. Clearing takes away 0x4000 and keeps the block.
  SetActivePathFlag(entity.Get(), true);
  ASSERT_NE(entity->GetGraphics(), nullptr);
  EXPECT_EQ(entity->GetGraphics()->m_usBehaviour, 0x4001);
  SetActivePathFlag(entity.Get(), false);
  EXPECT_EQ(entity->GetGraphics()->m_usBehaviour, 0x0001);
}

TEST(QmGraphicsColour, SetColourFindsOrAddsColourAndStyle) {
  Tables t;
  QmGraphics g;
  // The fourth argument asks for a heritage bit and the fifth picks it: true adds 0x0008, false
  // adds 0x0010. The bits add up, so 0x0009 becomes 0x0019, and a call with a false fourth
  // argument leaves them as they are.
  g.SetColour(1.0f, 0.0f, 0.0f, true, true);
  const uint16_t first = g.m_usStyle;
  EXPECT_EQ(g.m_usBehaviour, 0x0009);
  g.SetColour(1.0f, 0.0f, 0.0f, true, false);
  EXPECT_EQ(g.m_usStyle, first);  // the same colour and style again
  EXPECT_EQ(g.m_usBehaviour, 0x0019);  // both heritage bits now
  EXPECT_EQ(t.colours.GetCount(), 1u);
  const QmCategory1LineStyle* style = t.styles.GetStyle(first);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->m_uiColourOrMaterial, 0u);
  EXPECT_EQ(style->m_fWidth, 0.1f);
  EXPECT_EQ(style->m_ucTransparency, 255);
  EXPECT_EQ(style->GetLinePatternIndex(), 0u);
  // A new colour leads to another style entry. Changing the old one in place would recolour each
  // block that stores its index.
  g.SetColour(0.0f, 1.0f, 0.0f, false, false);
  EXPECT_NE(g.m_usStyle, first);
  EXPECT_EQ(g.m_usBehaviour, 0x0019);
  // Without session tables nothing changes.
  SessionGraphicsTables() = {};
  // The empty tables last until the end of the test, where the destructor of t puts the saved ones
  // back.
  QmGraphics untouched;
  untouched.SetColour(1, 1, 1, true, true);
  EXPECT_EQ(untouched, QmGraphics());
}

}  // namespace
