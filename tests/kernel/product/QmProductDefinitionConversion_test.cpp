/*
 * Builds small graphs of product definitions, converts them with
 * BuildRootOccurrencesFromProductDefinitions and checks the occurrence tree that results. The
 * helpers make definitions from a file path and join them with relationships; a test adds just the
 * top definition to a model, converts, then reads roots, children, prototypes and part definitions
 * back. Converting with true as second argument empties the model's definition list and cuts the
 * relationships, so a test keeps its own counted pointer to whatever it inspects afterwards. One
 * test calls AttachPartDefinitionToPrototypeRoot directly, without a model.
 */
#include "product/QmProductDefinitionConversion.h"

#include <gtest/gtest.h>

#include <string>

#include "core/QmGraphics.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupOldLinks.h"
#include "markup/QmMarkupText.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "model/QmFileStructure.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmLinkedItemData.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductOccurrence.h"
#include "product/QmProductRelationship.h"
#include "product/QmProductRelationshipItem.h"
#include "product/QmStepEntityReference.h"
#include "representation/QmCurve.h"
#include "tessellation/QmProductTessellation.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmAnnotationItem.h"

namespace {

// Brackets each test with a kernel start that must return 0 and a kernel stop. The counted
// pointers local to a test body go out of scope before TearDown runs, so their objects are
// released while the kernel is still up.
class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(StartKernel(0, nullptr), 0u); }
  void TearDown() override { StopKernel(); }
};

// The object comes back without a counted pointer around it, so the caller has to hand it to an
// owner at once.
QmProductInformation* FromFile(const char16_t* path) {
  auto* information = new QmProductInformationGeneric();
  information->AssignFilePath(QmString(path));
  return information;
}

// A null path gives a definition without product information, and a null name leaves the name
// unset. The result is not held by anyone yet, which is why the tests put it straight into a
// QmCstPtr.
QmProductDefinition* Definition(const char16_t* path, const char16_t* name = nullptr) {
  auto* definition = new QmProductDefinition(path != nullptr ? FromFile(path) : nullptr);
  if (path == nullptr) definition->SetProductInformation(nullptr);
  if (name != nullptr) definition->SetNameW(name);
  return definition;
}

// Moves along x only, with a scale of 1 on each axis, so that two links to the same child can
// differ by a single number.
QmCartesianTransformation3d* Translation(double x) {
  QmgAxis2Placement p;
  p.m_origin = QmgVector3d(x, 0, 0);
  const double s[3] = {1, 1, 1};
  return new QmCartesianTransformation3d(p, s, false);
}

// The parent holds the new link, and the returned pointer is only borrowed. A conversion that
// releases the definitions empties the parent's relationship list, so a test that reads the link
// afterwards needs its own counted pointer.
QmProductRelationship* Link(QmProductDefinition* parent, QmProductDefinition* child, double x) {
  auto* link = new QmProductRelationship(child, Translation(x), nullptr);
  parent->AddRelationship(link);
  return link;
}

// A null step and a step without a name both give an empty string, so a missing name shows up as a
// failed comparison instead of a null access.
std::u16string NameOf(const QmStep* step) {
  return step != nullptr && step->GetName() != nullptr ? std::u16string(step->GetName()) : std::u16string();
}

}  // namespace

// One bolt is used twice, at x = 1 and x = 2. That must give two child occurrences with a location
// each, but a single prototype that carries the one part definition with the curve and the
// tessellation.
TEST_F(ConversionTest, TwoUsesShareOnePrototypeAndOnePart) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> assembly = Definition(u"/d/a.asm"), bolt = Definition(u"/d/bolt.prt", u"Bolt");
  QmCstPtr<QmCurve> curve = new QmCurve();
  bolt->AddRepresentationItem(curve.Get());
  auto* tessellation = new QmProductTessellation();
  // The level 5 is a marker: reading it back from the part definition later shows that the
  // settings came along with the tessellation.
  tessellation->m_oSettings.m_iLevel = 5;
  AddToCountedPtrArray(tessellation->m_aEntities, curve.Get());
  bolt->m_pProductTessellation.Adopt(tessellation);
  Link(assembly.Get(), bolt.Get(), 1);
  Link(assembly.Get(), bolt.Get(), 2);
  model->AddProductDefinition(assembly.Get());
  // Only the assembly was added. The count of 2 shows that the definitions behind its
  // relationships are registered too, and that the bolt, reached over two links, is listed once.
  ASSERT_EQ(model->GetProductDefinitions().GetCount(), 2u);

  // The result 0 means success. The true asks for the product definitions to be released, hence
  // the empty list checked next; with false they stay in the model.
  EXPECT_EQ(BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr), 0u);
  EXPECT_EQ(model->GetProductDefinitions().GetCount(), 0u);
  ASSERT_EQ(model->GetRootOccurrences().GetCount(), 1u);
  EXPECT_EQ(model->GetRootOccurrenceIndices().GetCount(), 0u);  // added without an index
  QmProductOccurrence* root = model->GetRootOccurrences().GetAt(0);
  ASSERT_NE(root->GetProductInformation(), nullptr);
  EXPECT_EQ(std::u16string(root->GetProductInformation()->GetFilePath().GetText()), u"/d/a.asm");
  EXPECT_EQ(root->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal, 0u);
  ASSERT_EQ(root->GetChildren().GetCount(), 2u);
  QmProductOccurrence* first = root->GetChildren().GetAt(0);
  QmProductOccurrence* second = root->GetChildren().GetAt(1);
  ASSERT_NE(first->GetPrototype(), nullptr);
  // Compared by address: an equal but separate prototype per use would fail here.
  EXPECT_EQ(first->GetPrototype(), second->GetPrototype());
  QmProductOccurrence* prototype = first->GetPrototype();
  ASSERT_NE(prototype->GetPartDefinition(), nullptr);
  EXPECT_EQ(prototype->GetPartDefinition()->m_aRepresentationItems.GetCount(), 1u);
  EXPECT_EQ(first->GetPartDefinition(), nullptr);  // the part sits at the end of the prototype chain
  ASSERT_NE(prototype->GetPartDefinition()->GetProductTessellation(), nullptr);
  EXPECT_EQ(prototype->GetPartDefinition()->GetProductTessellation()->m_oSettings.m_iLevel, 5);
  EXPECT_EQ(prototype->GetPartDefinition()->GetProductTessellation()->m_aEntities.m_uiCount, 1u);
  // The tessellation is moved into the part definition, not shared with it, so the bolt, still
  // held by this test, has lost its pointer.
  EXPECT_EQ(bolt->m_pProductTessellation.Get(), nullptr);
  ASSERT_NE(first->GetLocation(), nullptr);
  ASSERT_NE(second->GetLocation(), nullptr);
  // The prototype is shared but the placement is not: each child keeps the transformation of its
  // own link.
  EXPECT_NE(first->GetLocation(), second->GetLocation());

  QmCountedPtrArray<QmPartDefinition> parts;
  // Both children lead to the same part through their prototype, and the collection must still
  // report it once.
  model->GetPartDefinitions(parts);
  EXPECT_EQ(parts.GetCount(), 1u);
  // Another file: two file structures, the prototype not internal.
  EXPECT_EQ(model->GetFileStructures().GetCount(), 2u);
  EXPECT_EQ(prototype->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal, 0u);
  // The definitions no longer hold one another.
  EXPECT_EQ(assembly->m_aRelationships.GetCount(), 0u);
}

// Counterpart of the two-file case above: parent and child come from one file, so there is one
// file structure and the child's prototype is flagged as internal.
TEST_F(ConversionTest, AChildFromTheSameFileIsInternal) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  // The two paths differ in upper and lower case only, so the test also fixes that the comparison
  // of files ignores case.
  QmCstPtr<QmProductDefinition> assembly = Definition(u"/d/a.asm"), inner = Definition(u"/D/A.ASM");
  inner->AddRepresentationItem(new QmCurve());
  Link(assembly.Get(), inner.Get(), 0);
  model->AddProductDefinition(assembly.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, false, nullptr);
  EXPECT_EQ(model->GetProductDefinitions().GetCount(), 2u);  // not released
  ASSERT_EQ(model->GetFileStructures().GetCount(), 1u);
  QmProductOccurrence* son = model->GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
  ASSERT_NE(son->GetPrototype(), nullptr);
  EXPECT_NE(son->GetPrototype()->m_sLoadState.m_uiFlags & kQmOccurrenceFlagInternal, 0u);
  // The conversion ran with false, so the release is left to the test. The assembly holds the
  // link, the link holds the inner definition, and that one lists the assembly as its user; such a
  // ring does not come apart by reference counting alone.
  model->ReleaseProductDefinitions();
}

// A child marked as a configuration is not split into instance and prototype: the son has no
// prototype and holds the file path of the child definition itself.
TEST_F(ConversionTest, AConfigurationChildCarriesItsOwnInformation) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> container = Definition(u"/d/c.asm"), configuration = Definition(u"/d/conf.asm");
  // Set on the definition before the conversion; this bit is what makes the resulting son answer
  // true to IsConfiguration.
  configuration->m_sLoadState.m_uiFlags |= 0x8;
  Link(container.Get(), configuration.Get(), 0);
  model->AddProductDefinition(container.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr);
  QmProductOccurrence* son = model->GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
  EXPECT_EQ(son->GetPrototype(), nullptr);
  ASSERT_NE(son->GetProductInformation(), nullptr);
  EXPECT_EQ(std::u16string(son->GetProductInformation()->GetFilePath().GetText()), u"/d/conf.asm");
  EXPECT_TRUE(son->IsConfiguration());
}

// Two links lead to the part named Pin. The one named Pin.1 passes its own name to its son, the
// other falls back to the name of the child definition.
TEST_F(ConversionTest, ALinkWithoutNameShowsTheChildsName) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> assembly = Definition(u"/d/a.asm"), part = Definition(u"/d/p.prt", u"Pin");
  QmProductRelationship* named = Link(assembly.Get(), part.Get(), 0);
  QmProductRelationship* unnamed = Link(assembly.Get(), part.Get(), 1);
  named->SetNameW(u"Pin.1");
  // Gives the unnamed link some content of its own, so the fallback is tested on a link that lacks
  // nothing but a name.
  unnamed->SetGraphics(new QmGraphics());
  model->AddProductDefinition(assembly.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr);
  QmProductOccurrence* root = model->GetRootOccurrences().GetAt(0);
  EXPECT_EQ(NameOf(root->GetChildren().GetAt(0)), u"Pin.1");
  EXPECT_EQ(NameOf(root->GetChildren().GetAt(1)), u"Pin");
}

// The filter on the outer link refers to a relationship, which has no place in the occurrence
// tree. The conversion has to rebuild the filter on the son so that its entry refers to the
// occurrence made from that relationship.
TEST_F(ConversionTest, AFilterOnARelationshipNamesTheSon) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> top = Definition(u"/d/top.asm"), sub = Definition(u"/d/sub.asm"),
                                leaf = Definition(u"/d/leaf.prt");
  leaf->AddRepresentationItem(new QmCurve());
  QmProductRelationship* inner = Link(sub.Get(), leaf.Get(), 0);
  inner->GetOrCreateGraphics()->m_uiCADIdentifier = 42;
  auto* filter = new QmFilter();
  filter->m_oEntityFilter.m_bIsInclusive = true;
  filter->m_oEntityFilter.m_apEntities.Append(new QmStepEntityReference(inner));
  // Built by hand because Link passes no filter; the null in the middle leaves this use without a
  // transformation.
  auto* outer = new QmProductRelationship(sub.Get(), nullptr, filter);
  top->AddRelationship(outer);
  model->AddProductDefinition(top.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr);

  QmProductOccurrence* son = model->GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
  QmFilter* rebuilt = son->GetEntityFilter();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_TRUE(rebuilt->m_oEntityFilter.m_bIsInclusive);
  ASSERT_EQ(rebuilt->m_oEntityFilter.m_apEntities.GetCount(), 1u);
  // The entry list holds a base type, so the cast also checks that the rebuilt entry is still an
  // entity reference.
  auto* reference = dynamic_cast<QmStepEntityReference*>(rebuilt->m_oEntityFilter.m_apEntities.GetAt(0));
  ASSERT_NE(reference, nullptr);
  QmCountedPtrArray<QmProductOccurrence>& grandsons = son->GetEffectiveSons();
  ASSERT_EQ(grandsons.GetCount(), 1u);
  // The target has to be the very occurrence that the son shows below it, not merely one that
  // equals it.
  EXPECT_EQ(reference->GetTarget(), grandsons.GetAt(0));
}

// Overrides stored on an outer link end in two places. One that aims at an inner relationship
// becomes the graphics of the occurrence made from it, and one that aims at an item of geometry
// becomes an entity reference on the outer link's son.
TEST_F(ConversionTest, GraphicsOverridesOfALinkReachTheSonsBelowIt) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> top = Definition(u"/d/top.asm"), sub = Definition(u"/d/sub.asm"),
                                leaf = Definition(u"/d/leaf.prt");
  QmCstPtr<QmCurve> curve = new QmCurve();
  leaf->AddRepresentationItem(curve.Get());
  QmProductRelationship* inner = Link(sub.Get(), leaf.Get(), 0);
  QmCstPtr<QmProductRelationship> outer = Link(top.Get(), sub.Get(), 0);  // outlives the release
  // Through the outer link: the inner link's son shows style 5, the curve
  // style 6; an entry without graphics overrides nothing.
  auto overrideOf = [](QmPRCAllBase* target, uint16_t style) {
    // A style of 0 means that no graphics are created at all, which differs from graphics holding
    // the style 0.
    auto* entry = new QmStepEntityReference(target);
    if (style != 0) entry->GetOrCreateGraphics()->m_usStyle = style;
    return entry;
  };
  outer->InsertItem1(overrideOf(inner, 5));
  outer->InsertItem2(overrideOf(curve.Get(), 6));
  outer->InsertItem2(overrideOf(leaf.Get(), 0));
  model->AddProductDefinition(top.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr);

  QmProductOccurrence* son = model->GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
  QmCountedPtrArray<QmProductOccurrence>& grandsons = son->GetEffectiveSons();
  ASSERT_EQ(grandsons.GetCount(), 1u);
  ASSERT_NE(grandsons.GetAt(0)->GetGraphics(), nullptr);
  // Style 5 was given for the inner relationship and sits directly on the occurrence below the
  // son.
  EXPECT_EQ(grandsons.GetAt(0)->GetGraphics()->m_usStyle, 5);
  const QmArrayBase<QmCstPtr<QmStepEntityReference>>& references = *son->GetOwnEntityReferences();
  // Of the three entries, the one for the relationship went to the grandson and the one for the
  // leaf has no graphics, so only the curve's is left here.
  ASSERT_EQ(references.m_uiCount, 1u);
  const QmStepEntityReference* reference = references.m_pData[0].Get();
  EXPECT_EQ(reference->GetTarget(), curve.Get());
  ASSERT_NE(reference->GetGraphics(), nullptr);
  EXPECT_EQ(reference->GetGraphics()->m_usStyle, 6);
  // The link's own entries are left as they were.
  EXPECT_EQ(outer->m_aItems1.GetCount(), 1u);
  EXPECT_EQ(outer->m_aItems2.GetCount(), 2u);
}

// Same setup as the test before, but the overrides are linked items: the graphics sit in the
// item's data instead of on the item, and the target may be given through a chain.
TEST_F(ConversionTest, LinkedItemsOfALinkOverrideLikeEntityReferences) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> top = Definition(u"/d/top.asm"), sub = Definition(u"/d/sub.asm"),
                                leaf = Definition(u"/d/leaf.prt");
  QmCstPtr<QmCurve> curve = new QmCurve();
  QmCstPtr<QmCurve> other = new QmCurve();
  leaf->AddRepresentationItem(curve.Get());
  leaf->AddRepresentationItem(other.Get());
  QmProductRelationship* inner = Link(sub.Get(), leaf.Get(), 0);
  QmCstPtr<QmProductRelationship> outer = Link(top.Get(), sub.Get(), 0);
  // A relationship item whose data carries graphics; a chained item names
  // the last target; an item without data overrides nothing.
  auto itemOf = [](QmPRCAllBase* target, uint16_t style) {
    // Returned as a counted pointer so that the item lives until the end of the statement that
    // inserts it, by which time the link has its own reference.
    QmCstPtr<QmLinkedItem> item(new QmProductRelationshipItem);
    item->SetTarget(target);
    if (style != 0) {
      QmCstPtr<QmLinkedItemData> data(new QmLinkedItemData);
      data->GetOrCreateGraphics()->m_usStyle = style;
      item->SetData(data.Get());
    }
    return item;
  };
  outer->InsertItem1(itemOf(inner, 5).Get());
  // The chained item names the inner link first and the other curve last. Its style 7 must
  // therefore reach the other curve, while the inner link's son keeps the 5 from the item before.
  QmCstPtr<QmLinkedItem> chained = itemOf(inner, 7);
  chained->SetNext(itemOf(other.Get(), 0).Get());
  outer->InsertItem1(chained.Get());
  outer->InsertItem2(itemOf(curve.Get(), 6).Get());
  outer->InsertItem2(itemOf(leaf.Get(), 0).Get());
  model->AddProductDefinition(top.Get());
  BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr);

  QmProductOccurrence* son = model->GetRootOccurrences().GetAt(0)->GetChildren().GetAt(0);
  QmCountedPtrArray<QmProductOccurrence>& grandsons = son->GetEffectiveSons();
  ASSERT_EQ(grandsons.GetCount(), 1u);
  ASSERT_NE(grandsons.GetAt(0)->GetGraphics(), nullptr);
  // A 7 here would mean that the chained item had been applied to its first target.
  EXPECT_EQ(grandsons.GetAt(0)->GetGraphics()->m_usStyle, 5);
  ASSERT_NE(son->GetOwnEntityReferences(), nullptr);
  const QmArrayBase<QmCstPtr<QmStepEntityReference>>& references = *son->GetOwnEntityReferences();
  // One reference is for the curve and one for the other curve, the end of the chain. The item for
  // the leaf has no data and leaves none.
  ASSERT_EQ(references.m_uiCount, 2u);
  // The items are kept by address: compare as a set.
  uint16_t styleOfCurve = 0, styleOfOther = 0;
  // Both styles start at 0, so a curve without a reference fails the comparison with 6 or 7 below.
  for (uint32_t i = 0; i < references.m_uiCount; ++i) {
    const QmStepEntityReference* reference = references.m_pData[i].Get();
    ASSERT_NE(reference->GetGraphics(), nullptr);
    if (reference->GetTarget() == curve.Get()) styleOfCurve = reference->GetGraphics()->m_usStyle;
    if (reference->GetTarget() == other.Get()) styleOfOther = reference->GetGraphics()->m_usStyle;
  }
  EXPECT_EQ(styleOfCurve, 6);
  EXPECT_EQ(styleOfOther, 7) << "a chain aims at its last target";
}

// The part must end on the last occurrence of the prototype chain. The instance loses the part it
// had, and the graphics of the new part go over to the occurrence that receives it.
TEST_F(ConversionTest, AttachingThePartDefinitionWalksThePrototypeChain) {
  QmCstPtr<QmProductOccurrence> instance = new QmProductOccurrence(), prototype = new QmProductOccurrence();
  QmCstPtr<QmPartDefinition> old = new QmPartDefinition(), part = new QmPartDefinition();
  // Gives the instance a part to lose; without it the null check after the call would hold from
  // the start.
  instance->SetPartDefinition(old.Get());
  instance->SetPrototype(prototype.Get());
  part->GetOrCreateGraphics()->m_usLayer = 3;
  AttachPartDefinitionToPrototypeRoot(*instance, part.Get());
  EXPECT_EQ(instance->GetPartDefinition(), nullptr);
  EXPECT_EQ(prototype->GetPartDefinition(), part.Get());
  ASSERT_NE(prototype->GetGraphics(), nullptr);
  EXPECT_EQ(prototype->GetGraphics()->m_usLayer, 3);
  EXPECT_EQ(part->GetGraphics(), nullptr);  // moved
}

namespace {

// Despite its name, the parent is stored as the next item of the chain: an entry for a
// relationship is followed by the entry for the item inside the child.
QmOldMarkupLinkedItem* Entry(QmPRCAllBase* target, QmLinkedItem* parent = nullptr) {
  auto* entry = new QmOldMarkupLinkedItem;
  entry->SetTarget(target);
  if (parent != nullptr) entry->SetNext(parent);
  return entry;
}

// A text in an annotation item of the definition, with the entries given,
// and one leader per leader entry (null: a leader naming no entry).
QmMarkupText* TextWithEntries(QmProductDefinition& definition, std::initializer_list<QmOldMarkupLinkedItem*> entries,
                              std::initializer_list<QmOldMarkupLinkedItem*> leaderEntries) {
  // The text goes back as a plain pointer, and both callers wrap it in a counted pointer before a
  // conversion releases the definition it belongs to.
  auto* text = new QmMarkupText;
  for (QmOldMarkupLinkedItem* e : entries) QmMarkupOldLinks::AddOldLinkedItem(*text, e);
  for (QmOldMarkupLinkedItem* e : leaderEntries) {
    // A leader is made for a null entry as well, so the position in m_aLeaders matches the
    // position in leaderEntries.
    QmCstPtr<QmMarkupLeader> leader = new QmMarkupLeader;
    QmMarkupOldLinks::SetLeaderOldLink(*leader, e);
    text->m_aLeaders.Append(leader.Get());
  }
  QmCstPtr<QmAnnotationItem> item = new QmAnnotationItem;
  item->m_pMarkup = text;
  definition.AddAnnotationEntity(item.Get());
  return text;
}

}  // namespace

// A part-level markup gets one linked item per entry, in entry order and
// without context; its leaders follow their entries, a leader naming none
// keeps what it had.
TEST_F(ConversionTest, APartLevelMarkupGetsALinkedItemPerEntry) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> part = Definition(u"/d/p.prt");
  QmCstPtr<QmCurve> first = new QmCurve(), second = new QmCurve();
  part->AddRepresentationItem(first.Get());
  part->AddRepresentationItem(second.Get());
  QmCstPtr<QmOldMarkupLinkedItem> a = Entry(first.Get()), b = Entry(second.Get());
  // The first leader names b, the second entry, so it must end at linked item 1 and not at the
  // item that shares its own index.
  QmCstPtr<QmMarkupText> text = TextWithEntries(*part, {a.Get(), b.Get()}, {b.Get(), nullptr});
  model->AddProductDefinition(part.Get());
  ASSERT_EQ(BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr), 0u);

  ASSERT_EQ(text->m_aLinkedItems.GetCount(), 2u);
  EXPECT_EQ(text->m_aLinkedItems.GetAt(0)->GetEntity(), first.Get());
  EXPECT_EQ(text->m_aLinkedItems.GetAt(1)->GetEntity(), second.Get());
  EXPECT_EQ(text->m_aLinkedItems.GetAt(0)->GetOccurrence(), nullptr);
  EXPECT_EQ(text->m_aLinkedItems.GetAt(1)->m_pOwner, text.Get());
  EXPECT_EQ(text->m_aLeaders.GetAt(0)->m_pLinkedItem, text->m_aLinkedItems.GetAt(1));
  EXPECT_EQ(text->m_aLeaders.GetAt(1)->m_pLinkedItem, nullptr);
  // Index 0 is right in both rounds: once the first item is removed, the second moves to the
  // front.
  for (uint32_t i = 0; i < 2; ++i) text->RemoveLinkedItem(text->m_aLinkedItems.GetAt(0));
}

// An assembly-level markup whose entry runs through a relationship to an
// item of the child: its linked item at that entry's position refers to
// the item with the child's prototype as context, and the leader that
// named the entry points at it. An entry through a link to a definition
// converted before is not handed down again.
TEST_F(ConversionTest, AnAssemblyMarkupEntryThroughALinkGetsTheChildsPrototypeAsContext) {
  QmCstPtr<QmModelFile> model = new QmModelFile();
  QmCstPtr<QmProductDefinition> assembly = Definition(u"/d/a.asm"), bolt = Definition(u"/d/bolt.prt");
  QmCstPtr<QmCurve> edge = new QmCurve(), other = new QmCurve();
  bolt->AddRepresentationItem(edge.Get());
  // Only the first of the two uses is named by an entry. The second leads to the same bolt, so it
  // checks that a repeated definition adds no further linked item.
  QmProductRelationship* firstUse = Link(assembly.Get(), bolt.Get(), 1);
  Link(assembly.Get(), bolt.Get(), 2);
  assembly->AddRepresentationItem(other.Get());
  QmCstPtr<QmOldMarkupLinkedItem> top = Entry(edge.Get());
  // Read from the link inwards: this entry names the relationship, and the next one in its chain
  // names the edge in the bolt.
  QmCstPtr<QmOldMarkupLinkedItem> throughLink = Entry(firstUse, top.Get());
  QmCstPtr<QmOldMarkupLinkedItem> local = Entry(other.Get());
  QmCstPtr<QmMarkupText> text =
      TextWithEntries(*assembly, {local.Get(), throughLink.Get()}, {throughLink.Get(), local.Get()});
  model->AddProductDefinition(assembly.Get());
  ASSERT_EQ(BuildRootOccurrencesFromProductDefinitions(*model, true, nullptr), 0u);

  ASSERT_EQ(model->GetRootOccurrences().GetCount(), 1u);
  const QmProductOccurrence* root = model->GetRootOccurrences().GetAt(0);
  ASSERT_EQ(root->GetChildren().GetCount(), 2u);
  const QmProductOccurrence* prototype = root->GetChildren().GetAt(0)->GetPrototype();
  ASSERT_NE(prototype, nullptr);
  ASSERT_EQ(text->m_aLinkedItems.GetCount(), 2u);
  const QmMarkupLinkedItem* toEdge = text->m_aLinkedItems.GetAt(1);
  ASSERT_NE(toEdge, nullptr);
  EXPECT_EQ(toEdge->GetEntity(), edge.Get());
  // The context is the prototype shared by both uses, not the child occurrence made from the first
  // link.
  EXPECT_EQ(toEdge->GetOccurrence(), prototype);
  EXPECT_EQ(text->m_aLeaders.GetAt(0)->m_pLinkedItem, toEdge);
  const QmMarkupLinkedItem* toOther = text->m_aLinkedItems.GetAt(0);
  ASSERT_NE(toOther, nullptr);
  EXPECT_EQ(toOther->GetEntity(), other.Get());
  // An entry of the assembly's own gets the root as context, whereas the part-level markup above
  // has none.
  EXPECT_EQ(toOther->GetOccurrence(), root);
  EXPECT_EQ(text->m_aLeaders.GetAt(1)->m_pLinkedItem, toOther);
  for (uint32_t i = 0; i < 2; ++i) text->RemoveLinkedItem(text->m_aLinkedItems.GetAt(0));
}
