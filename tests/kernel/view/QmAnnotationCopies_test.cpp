// The three copies of the annotation tree (remapping clone, shallow clone,
// deep clone through a clone registry), the attachment of view sets to
// their views, the tree queries, and the copies of a view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "accessor/ZRVQVisitor.h"
#include "base/QmTArray.h"
#include "core/QmCloneRegistry.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmDftRow.h"
#include "markup/QmDrwRow.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupNoa.h"
#include "markup/QmRow.h"
#include "product/QmFilter.h"
#include "product/QmStepEntityReference.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgPlane.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationEntity.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeDepth.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmReferenceFrame.h"
#include "view/QmView.h"

namespace {

// Checks copies of annotation trees and views mainly by comparing addresses: a copied object must
// have a new one, a shared object the old one. Tree builds a source in which one markup is held
// twice, so one copy per markup can be told from one per holder. Clone takes replacements from
// parallel arrays, CloneShallow shares children, and DeepClone notes each copy in a registry that
// related calls must share. Copies come back uncounted and are wrapped by Held, and Owned arrays
// release what the collecting calls put in them. Later tests cover the link between view and view
// set, cycles and depth in sets, and copies of views.
template <class E>
struct Owned : QmArrayBase<E> {
  ~Owned() { ClearCountedPtrArray(*this); }
};

// Counts a new copy for the length of the scope, so it is released even when an assertion ends the
// test early. Null gives an empty pointer, which ASSERT_TRUE then reports.
template <class T>
QmCstPtr<T> Held(T* object) {
  return QmCstPtr<T>(object);
}

// Returns a counted pointer: a caller that passes it on as a temporary leaves the set it was added
// to as the only holder of the item.
QmCstPtr<QmAnnotationItem> ItemOf(QmMarkup* markup) {
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  item->m_pMarkup = markup;
  return item;
}

// A small tree: root { item(m1), view set of the view { item(m2) },
// tolerance set { item(m1) }, tree element (2 links), reference frame
// (2 links, a drawing row and a plain row) }.
struct Tree {
  Tree() {
    m1 = new QmMarkup;
    m2 = new QmMarkup;
    view = new QmView;
    view->SetNameW(u"Front");
    root = new QmAnnotationSet;
    item1 = ItemOf(m1.Get());
    root->AddAnnotation(item1.Get());
    viewSet = new QmAnnotationViewSet;
    item2 = ItemOf(m2.Get());
    viewSet->AddAnnotation(item2.Get());
    // This also enters the set in the view's annotations, so the source view starts with exactly
    // one.
    viewSet->SetView(view.Get());
    root->AddAnnotation(viewSet.Get());
    tolSet = new QmAnnotationTolSet;
    // A second item for m1. Two holders of one markup let the deep copy test see whether the
    // markup is copied once or per item.
    tolSet->AddAnnotation(ItemOf(m1.Get()).Get());
    root->AddAnnotation(tolSet.Get());
    element = new QmAnnotationTreeElement;
    element->m_aLinkedItems.Append(new QmMarkupLinkedItem);
    element->m_aLinkedItems.Append(new QmMarkupLinkedItem);
    root->AddAnnotation(element.Get());
    frame = new QmReferenceFrame;
    frame->m_aLinkedItems.Append(new QmMarkupLinkedItem);
    frame->m_aLinkedItems.Append(new QmMarkupLinkedItem);
    // One drawing row and one plain row, because a deep copy treats them differently: it copies
    // the first and shares the second.
    frame->m_aRows.Append(new QmDrwRow);
    frame->m_aRows.Append(new QmRow);
    root->AddAnnotation(frame.Get());
  }
  QmCstPtr<QmMarkup> m1, m2;
  QmCstPtr<QmView> view;
  QmCstPtr<QmAnnotationSet> root;
  QmCstPtr<QmAnnotationItem> item1, item2;
  QmCstPtr<QmAnnotationViewSet> viewSet;
  QmCstPtr<QmAnnotationTolSet> tolSet;
  QmCstPtr<QmAnnotationTreeElement> element;
  QmCstPtr<QmReferenceFrame> frame;
};

// Null if the child is of another kind. The index must be in range, so the tests check the count
// of entries first.
template <class T>
T* ChildAs(const QmAnnotationSet& set, uint32_t index) {
  return dynamic_cast<T*>(set.m_apEntries.GetAt(index));
}

// Null both when the child is no item and when the item has no markup.
QmMarkup* MarkupOf(const QmAnnotationSet& set, uint32_t index) {
  auto* item = ChildAs<QmAnnotationItem>(set, index);
  return item != nullptr ? item->GetMarkup() : nullptr;
}

TEST(QmAnnotationCopies, CloneRemapsMarkupsAndViewsThroughTheArrays) {
  Tree tree;
  QmCstPtr<QmMarkup> n1(new QmMarkup), n2(new QmMarkup);
  QmCstPtr<QmView> otherView(new QmView);
  // The two arrays are read in parallel: the entry at an index of the new array replaces the entry
  // at the same index of the old one, so m1 becomes n1 and m2 becomes n2.
  QmTArray<QmMarkup*> oldMarkups, newMarkups;
  oldMarkups.Append(tree.m1.Get());
  oldMarkups.Append(tree.m2.Get());
  newMarkups.Append(n1.Get());
  newMarkups.Append(n2.Get());
  QmTArray<QmView*> oldViews, newViews;
  oldViews.Append(tree.view.Get());
  newViews.Append(otherView.Get());

  auto copy = Held(dynamic_cast<QmAnnotationSet*>(tree.root->Clone(&oldMarkups, &newMarkups, &oldViews, &newViews)));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->m_apEntries.GetCount(), 5u);
  EXPECT_EQ(MarkupOf(*copy, 0), n1.Get());
  auto* viewSet = ChildAs<QmAnnotationViewSet>(*copy, 1);
  ASSERT_NE(viewSet, nullptr);
  EXPECT_NE(viewSet, tree.viewSet.Get());
  EXPECT_EQ(viewSet->GetView(), otherView.Get());
  EXPECT_EQ(MarkupOf(*viewSet, 0), n2.Get());
  // Replacing the view also attaches the copied set to it, so the link holds from both sides.
  ASSERT_EQ(otherView->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(otherView->GetAnnotations().GetAt(0), viewSet);
  auto* tolSet = ChildAs<QmAnnotationTolSet>(*copy, 2);
  ASSERT_NE(tolSet, nullptr);
  // m1 also sits in the tolerance set, and the same lookup gives n1 there too.
  EXPECT_EQ(MarkupOf(*tolSet, 0), n1.Get());
  EXPECT_EQ(tolSet->m_asNames.m_uiCount, 0u);
  // Tree elements get new linked items, one per source item.
  auto* element = ChildAs<QmAnnotationTreeElement>(*copy, 3);
  ASSERT_NE(element, nullptr);
  ASSERT_EQ(element->m_aLinkedItems.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_NE(element->m_aLinkedItems.GetAt(i), tree.element->m_aLinkedItems.GetAt(i));
  auto* frame = ChildAs<QmReferenceFrame>(*copy, 4);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->m_aLinkedItems.GetCount(), 2u);
  ASSERT_EQ(frame->m_aRows.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_NE(frame->m_aRows.GetAt(i), tree.frame->m_aRows.GetAt(i));
    // Here both rows are new objects of the same type, the plain one included; a deep copy would
    // share the plain row.
    EXPECT_EQ(frame->m_aRows.GetAt(i)->GetType(), tree.frame->m_aRows.GetAt(i)->GetType());
  }

  // The source is untouched: its view still holds only its own view set.
  EXPECT_EQ(MarkupOf(*tree.root, 0), tree.m1.Get());
  EXPECT_EQ(tree.viewSet->GetView(), tree.view.Get());
  ASSERT_EQ(tree.view->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(tree.view->GetAnnotations().GetAt(0), tree.viewSet.Get());
}

TEST(QmAnnotationCopies, ItemCloneFallsBackToACopyOfTheMarkup) {
  QmCstPtr<QmMarkup> markup(new QmMarkup), replacement(new QmMarkup), stranger(new QmMarkup);
  markup->SetNameW(u"Note");
  // found and foundNew match one to one, longer has an entry too many, and other lacks the markup
  // that is looked up.
  QmTArray<QmMarkup*> found, foundNew, longer, other;
  found.Append(markup.Get());
  foundNew.Append(replacement.Get());
  longer.Append(replacement.Get());
  longer.Append(stranger.Get());
  other.Append(stranger.Get());
  struct Case {
    const char* name;
    const QmTArray<QmMarkup*>* oldMarkups;
    const QmTArray<QmMarkup*>* newMarkups;
    bool replaced;
  };
  // A replacement is used only if both arrays are given, their counts agree and the markup is in
  // the old one. In "counts differ" the first entry of longer would fit, but counts of 1 and 2
  // rule the arrays out. All other cases copy the markup.
  const Case cases[] = {
      {"found", &found, &foundNew, true},
      {"counts differ", &found, &longer, false},
      {"not found", &other, &foundNew, false},
      {"no new array", &found, nullptr, false},
      {"no arrays", nullptr, nullptr, false},
  };
  QmCstPtr<QmAnnotationItem> item = ItemOf(markup.Get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto copy = Held(dynamic_cast<QmAnnotationItem*>(item->Clone(c.oldMarkups, c.newMarkups, nullptr, nullptr)));
    ASSERT_TRUE(copy);
    if (c.replaced) {
      EXPECT_EQ(copy->GetMarkup(), replacement.Get());
    } else {
      // The fallback is a third object, neither the source's markup nor the unused replacement;
      // sharing the source's would let a change to one item show in the other.
      ASSERT_NE(copy->GetMarkup(), nullptr);
      EXPECT_NE(copy->GetMarkup(), markup.Get());
      EXPECT_NE(copy->GetMarkup(), replacement.Get());
      EXPECT_STREQ(reinterpret_cast<const char*>(copy->GetMarkup()->GetName()),
                   reinterpret_cast<const char*>(markup->GetName()))
          << "the copy keeps the name";
    }
  }
  // A markup of a derived kind is copied as that kind.
  QmCstPtr<QmMarkupNoa> note(new QmMarkupNoa);
  // Read back from the copy below, to show that the derived kind's own fields come across and not
  // only its type.
  note->m_usNoteValue = 7;
  QmCstPtr<QmAnnotationItem> noteItem = ItemOf(note.Get());
  auto copy = Held(dynamic_cast<QmAnnotationItem*>(noteItem->Clone(nullptr, nullptr, nullptr, nullptr)));
  ASSERT_NE(copy->GetMarkup(), nullptr);
  EXPECT_NE(copy->GetMarkup(), note.Get());
  const auto* noteCopy = dynamic_cast<const QmMarkupNoa*>(copy->GetMarkup());
  ASSERT_NE(noteCopy, nullptr);
  EXPECT_EQ(noteCopy->m_usNoteValue, 7);
  // No markup: none in the copy.
  auto bare = Held(dynamic_cast<QmAnnotationItem*>(QmAnnotationItem().Clone(&found, &foundNew, nullptr, nullptr)));
  EXPECT_EQ(bare->GetMarkup(), nullptr);
}

TEST(QmAnnotationCopies, ViewSetCloneWithoutViewArraysCopiesTheView) {
  Tree tree;
  auto copy = Held(dynamic_cast<QmAnnotationViewSet*>(tree.viewSet->Clone(nullptr, nullptr, nullptr, nullptr)));
  ASSERT_TRUE(copy);
  // The set does not count its view, so without this pointer nothing would release the new one.
  QmCstPtr<QmView> newView(copy->GetView());  // handed to the caller
  ASSERT_TRUE(newView);
  EXPECT_NE(newView.Get(), tree.view.Get());
  EXPECT_EQ(std::u16string(newView->GetName()), u"Front");
  ASSERT_EQ(newView->GetAnnotations().GetCount(), 1u);
  // A copied view starts without annotations, so the one entry is the cloned set that attached
  // itself.
  EXPECT_EQ(newView->GetAnnotations().GetAt(0), copy.Get());
  EXPECT_EQ(tree.view->GetAnnotations().GetCount(), 1u);
}

TEST(QmAnnotationCopies, ShallowCloneSharesChildrenAndStaysOutOfTheView) {
  Tree tree;
  auto set = Held(tree.root->CloneShallow());
  auto* setCopy = dynamic_cast<QmAnnotationSet*>(set.Get());
  ASSERT_NE(setCopy, nullptr);
  ASSERT_EQ(setCopy->m_apEntries.GetCount(), 5u);
  // The copied set is a new object, but its entries are the source's own children.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(setCopy->m_apEntries.GetAt(i), tree.root->m_apEntries.GetAt(i));

  auto item = Held(dynamic_cast<QmAnnotationItem*>(tree.item1->CloneShallow()));
  EXPECT_EQ(item->GetMarkup(), tree.m1.Get());

  auto viewSet = Held(dynamic_cast<QmAnnotationViewSet*>(tree.viewSet->CloneShallow()));
  ASSERT_TRUE(viewSet);
  EXPECT_EQ(viewSet->GetView(), tree.view.Get());
  EXPECT_EQ(viewSet->m_apEntries.GetAt(0), tree.item2.Get());
  // The copy knows the view but the view does not list the copy; otherwise a temporary copy would
  // show up as a second annotation set of the view.
  ASSERT_EQ(tree.view->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(tree.view->GetAnnotations().GetAt(0), tree.viewSet.Get());

  auto element = Held(dynamic_cast<QmAnnotationTreeElement*>(tree.element->CloneShallow()));
  // Linked items are neither shared nor copied by a shallow clone: the list starts empty. The rows
  // of a reference frame, below, are shared.
  EXPECT_EQ(element->m_aLinkedItems.GetCount(), 0u);
  auto frame = Held(dynamic_cast<QmReferenceFrame*>(tree.frame->CloneShallow()));
  EXPECT_EQ(frame->m_aLinkedItems.GetCount(), 0u);
  ASSERT_EQ(frame->m_aRows.GetCount(), 2u);
  EXPECT_EQ(frame->m_aRows.GetAt(0), tree.frame->m_aRows.GetAt(0));
  auto tolSet = Held(dynamic_cast<QmAnnotationTolSet*>(tree.tolSet->CloneShallow()));
  EXPECT_EQ(tolSet->m_apEntries.GetAt(0), tree.tolSet->m_apEntries.GetAt(0));
}

TEST(QmAnnotationCopies, DeepCloneUsesTheRegistry) {
  Tree tree;
  QmCloneRegistry registry;
  // The view is copied before the tree on purpose. The view set asks the registry for the view's
  // copy, and without one it would keep pointing at the source view.
  QmCstPtr<QmView> viewCopy(tree.view->DeepClone(registry));
  ASSERT_TRUE(viewCopy);
  EXPECT_EQ(registry.GetClone(tree.view.Get()), viewCopy.Get());
  EXPECT_EQ(viewCopy->GetAnnotations().GetCount(), 0u);

  auto copy = Held(dynamic_cast<QmAnnotationSet*>(tree.root->DeepClone(registry)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(registry.GetClone(tree.root.Get()), copy.Get());
  // The registry answers the second call. Held adds and drops one count on an object that copy
  // already holds, so it is not released here.
  EXPECT_EQ(Held(tree.root->DeepClone(registry)).Get(), copy.Get()) << "a second deep copy gives the first";
  ASSERT_EQ(copy->m_apEntries.GetCount(), 5u);
  // The markup is copied once: both items that hold m1 hold the same copy.
  QmMarkup* m1Copy = MarkupOf(*copy, 0);
  ASSERT_NE(m1Copy, nullptr);
  EXPECT_NE(m1Copy, tree.m1.Get());
  EXPECT_EQ(registry.GetClone(tree.m1.Get()), m1Copy);
  auto* tolSet = ChildAs<QmAnnotationTolSet>(*copy, 2);
  ASSERT_NE(tolSet, nullptr);
  // The tolerance set's item finds m1 already in the registry and takes that copy. Two copies
  // would break the identity the source has.
  EXPECT_EQ(MarkupOf(*tolSet, 0), m1Copy);
  // The view set joins the view's recorded copy; the source view keeps its own.
  auto* viewSet = ChildAs<QmAnnotationViewSet>(*copy, 1);
  ASSERT_NE(viewSet, nullptr);
  EXPECT_EQ(viewSet->GetView(), viewCopy.Get());
  // The view's copy had no annotations until the tree was copied, so this entry comes from the
  // copied view set.
  ASSERT_EQ(viewCopy->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(viewCopy->GetAnnotations().GetAt(0), viewSet);
  ASSERT_EQ(tree.view->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(tree.view->GetAnnotations().GetAt(0), tree.viewSet.Get());
  // A plain tree element has no deep copy: the child stays shared.
  EXPECT_EQ(copy->m_apEntries.GetAt(3), tree.element.Get());
  // The frame: new linked items registered for redirection; the drawing
  // row copied, the plain row shared.
  auto* frame = ChildAs<QmReferenceFrame>(*copy, 4);
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame, tree.frame.Get());
  ASSERT_EQ(frame->m_aLinkedItems.GetCount(), 2u);
  EXPECT_NE(frame->m_aLinkedItems.GetAt(0), tree.frame->m_aLinkedItems.GetAt(0));
  // Pending links are filed under the copy, not the source, with one entry for each of the frame's
  // two linked items.
  EXPECT_EQ(registry.m_mapPendingLinks[frame].size(), 2u);
  ASSERT_EQ(frame->m_aRows.GetCount(), 2u);
  EXPECT_NE(frame->m_aRows.GetAt(0), tree.frame->m_aRows.GetAt(0));
  EXPECT_NE(dynamic_cast<QmDrwRow*>(frame->m_aRows.GetAt(0)), nullptr);
  EXPECT_EQ(frame->m_aRows.GetAt(1), tree.frame->m_aRows.GetAt(1));

  // Kinds without a deep copy give null.
  EXPECT_EQ(QmAnnotationEntity().DeepClone(registry), nullptr);
  EXPECT_EQ(QmAnnotationTreeElement().DeepClone(registry), nullptr);
}

TEST(QmAnnotationCopies, ADeepCopyOfAReferenceFrameCopiesItsDrawingRows) {
  const struct {
    const char* name;
    // A lambda converts to this pointer only if it returns exactly QmRow*, hence the casts in the
    // cases that make a derived row.
    QmRow* (*make)();
    bool copied;
  } cases[] = {
      {"drawing row", [] { return static_cast<QmRow*>(new QmDrwRow); }, true},
      {"draft row", [] { return static_cast<QmRow*>(new QmDftRow); }, true},
      {"draft row with a drawing row",
       [] {
         auto* draft = new QmDftRow;
         // A row within a row: copying only the outer one would leave source and copy sharing the
         // inner one.
         draft->m_pNestedRow = new QmDrwRow;
         return static_cast<QmRow*>(draft);
       },
       true},
      {"plain row", [] { return new QmRow; }, false},
  };
  for (const auto& c : cases) {
    QmCstPtr<QmReferenceFrame> frame(new QmReferenceFrame);
    // Counted here as well as in the frame, so its address stays valid for the comparisons.
    QmCstPtr<QmRow> row(c.make());
    frame->m_aRows.Append(row.Get());
    QmCloneRegistry registry;
    auto copy = Held(dynamic_cast<QmReferenceFrame*>(frame->DeepClone(registry)));
    ASSERT_TRUE(copy) << c.name;
    ASSERT_EQ(copy->m_aRows.GetCount(), 1u) << c.name;
    const QmRow* copied = copy->m_aRows.GetAt(0);
    // For the plain row the expected result is the very same object, so the two frames share it.
    EXPECT_EQ(copied != row.Get(), c.copied) << c.name;
    EXPECT_EQ(copied->GetType(), row->GetType()) << c.name;
    ASSERT_EQ(frame->m_aRows.GetCount(), 1u) << c.name;
    EXPECT_EQ(frame->m_aRows.GetAt(0), row.Get()) << c.name;  // the source keeps its own
    // A draft row's drawing row is copied with it, in a deep copy and in
    // a copy by Clone alike: the copies never share it with the source.
    if (const auto* draft = dynamic_cast<const QmDftRow*>(row.Get()); draft && draft->m_pNestedRow) {
      const auto* copiedDraft = dynamic_cast<const QmDftRow*>(copied);
      ASSERT_NE(copiedDraft, nullptr);
      ASSERT_TRUE(copiedDraft->m_pNestedRow);
      EXPECT_NE(copiedDraft->m_pNestedRow.Get(), draft->m_pNestedRow.Get());
      // Clone takes another route than DeepClone and uses no registry, so the nested row is
      // checked for it separately.
      auto clone = Held(dynamic_cast<QmReferenceFrame*>(frame->Clone(nullptr, nullptr, nullptr, nullptr)));
      ASSERT_TRUE(clone);
      const auto* clonedDraft = dynamic_cast<const QmDftRow*>(clone->m_aRows.GetAt(0));
      ASSERT_NE(clonedDraft, nullptr);
      ASSERT_TRUE(clonedDraft->m_pNestedRow);
      EXPECT_NE(clonedDraft->m_pNestedRow.Get(), draft->m_pNestedRow.Get());
    }
  }
}

TEST(QmAnnotationCopies, DeepCloneOfAViewSetWithoutViewCopyKeepsThePointerOnly) {
  Tree tree;
  QmCloneRegistry registry;
  auto copy = Held(dynamic_cast<QmAnnotationViewSet*>(tree.viewSet->DeepClone(registry)));
  ASSERT_TRUE(copy);
  // The registry has no copy of the view, so the copied set falls back to the source view. It does
  // not join that view's annotations, which stay at one.
  EXPECT_EQ(copy->GetView(), tree.view.Get());
  ASSERT_EQ(tree.view->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(tree.view->GetAnnotations().GetAt(0), tree.viewSet.Get());
  // A derived markup is copied as its kind and recorded as the clone.
  QmCstPtr<QmMarkupNoa> note(new QmMarkupNoa);
  // The source item is a temporary and is gone after this line. The markup lives on through note,
  // so it can still be looked up by address.
  auto item = Held(dynamic_cast<QmAnnotationItem*>(ItemOf(note.Get())->DeepClone(registry)));
  EXPECT_NE(item->GetMarkup(), note.Get());
  EXPECT_NE(dynamic_cast<QmMarkupNoa*>(item->GetMarkup()), nullptr);
  EXPECT_EQ(registry.GetClone(note.Get()), item->GetMarkup());
}

TEST(QmAnnotationViewSets, SetViewKeepsBothSidesConsistent) {
  QmCstPtr<QmView> first(new QmView), second(new QmView);
  QmCstPtr<QmAnnotationViewSet> set(new QmAnnotationViewSet);
  set->SetView(first.Get());
  // Setting the same view again must not enter the set twice.
  set->SetView(first.Get());
  EXPECT_EQ(first->GetAnnotations().GetCount(), 1u);
  // One count is the local pointer's and one the view's. The view counts its sets, while a set
  // points back without counting, so the two do not keep each other alive.
  EXPECT_EQ(set->GetReferenceCount(), 2u);
  set->SetView(second.Get());
  // Moving to another view takes the set out of the first one's annotations.
  EXPECT_EQ(first->GetAnnotations().GetCount(), 0u);
  ASSERT_EQ(second->GetAnnotations().GetCount(), 1u);
  EXPECT_EQ(second->GetAnnotations().GetAt(0), set.Get());
  set->SetView(nullptr);
  EXPECT_EQ(second->GetAnnotations().GetCount(), 0u);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
  // A view that goes first leaves no pointer behind in a set held elsewhere.
  set->SetView(second.Get());
  // This was the last count on the view. As it goes, it clears the pointer in the set, which lives
  // on through the local pointer.
  second.Reset();
  EXPECT_EQ(set->GetView(), nullptr);
  // Works only because the pointer was cleared: SetView would otherwise try to leave a view that
  // no longer exists.
  set->SetView(first.Get());
  EXPECT_EQ(first->GetAnnotations().GetCount(), 1u);
}

TEST(QmAnnotationViewSets, CopiesThatKeepAViewPointerLetGoOfAViewThatIsGone) {
  const struct {
    const char* name;
    bool deep;
    bool copyGoesFirst;
  } cases[] = {
      {"shallow copy", false, false},
      {"deep copy without a copy of the view", true, false},
      {"shallow copy released before the view", false, true},
      {"deep copy released before the view", true, true},
  };
  for (const auto& c : cases) {
    QmCstPtr<QmView> view(new QmView);
    QmCstPtr<QmAnnotationViewSet> set(new QmAnnotationViewSet);
    set->SetView(view.Get());
    QmCloneRegistry registry;
    // The registry is empty, so the deep copy keeps the source view just as the shallow one does.
    auto copy = Held(dynamic_cast<QmAnnotationViewSet*>(c.deep ? set->DeepClone(registry) : set->CloneShallow()));
    ASSERT_TRUE(copy) << c.name;
    EXPECT_EQ(copy->GetView(), view.Get()) << c.name;
    // Only the source set is listed. The copy has to lose its pointer when the view goes, although
    // it is not among the annotations.
    EXPECT_EQ(view->GetAnnotations().GetCount(), 1u) << c.name;
    if (c.copyGoesFirst) {
      // In this order the copy goes while the view still lives, so the view has to forget it as
      // well.
      copy.Reset();
      set.Reset();
      view.Reset();  // must not reach the released copy
      continue;
    }
    // The view still counts the source set, so the set goes only with the view on the next line.
    set.Reset();
    view.Reset();
    EXPECT_EQ(copy->GetView(), nullptr) << c.name;
    // The copy can be moved to another view and copied again.
    QmCstPtr<QmView> other(new QmView);
    copy->SetView(other.Get());
    ASSERT_EQ(other->GetAnnotations().GetCount(), 1u) << c.name;
    EXPECT_EQ(other->GetAnnotations().GetAt(0), copy.Get()) << c.name;
    // Without view arrays the clone makes a new view for itself, which shows that the moved copy
    // behaves like any other set.
    auto again = Held(dynamic_cast<QmAnnotationViewSet*>(copy->Clone(nullptr, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(again) << c.name;
    ASSERT_NE(again->GetView(), nullptr) << c.name;
    EXPECT_NE(again->GetView(), other.Get()) << c.name;
    QmCstPtr<QmView> madeView(again->GetView());  // the copy's new view is the caller's
    // Leaves the new view while both are alive, so that each can then be released on its own.
    again->SetView(nullptr);
  }
}

TEST(QmAnnotationSets, ASetNeverHoldsItselfOrASetAboveIt) {
  // root { middle { inner { item } }, tolerance set }
  struct Fixture {
    // All four additions are legal. The cases below then try to close a circle in this tree.
    Fixture() {
      root->AddAnnotation(middle.Get());
      middle->AddAnnotation(inner.Get());
      inner->AddAnnotation(item.Get());
      root->AddAnnotation(tolSet.Get());
    }
    QmCstPtr<QmAnnotationSet> root{new QmAnnotationSet}, middle{new QmAnnotationSet}, inner{new QmAnnotationSet};
    QmCstPtr<QmAnnotationTolSet> tolSet{new QmAnnotationTolSet};
    QmCstPtr<QmAnnotationItem> item{new QmAnnotationItem};
  };
  const struct {
    const char* name;
    // Holder and entity are picked by functions because each case builds its own fixture, so a
    // refusal that left traces could not affect the next case.
    QmAnnotationSet* (*holder)(Fixture&);
    QmAnnotationSet* (*entity)(Fixture&);
  } cases[] = {
      {"the root into itself", [](Fixture& f) { return f.root.Get(); }, [](Fixture& f) { return f.root.Get(); }},
      {"the root into its child", [](Fixture& f) { return f.middle.Get(); }, [](Fixture& f) { return f.root.Get(); }},
      {"the root into its grandchild", [](Fixture& f) { return f.inner.Get(); },
       [](Fixture& f) { return f.root.Get(); }},
      {"a parent into its child", [](Fixture& f) { return f.inner.Get(); },
       [](Fixture& f) { return f.middle.Get(); }},
      {"the root into a tolerance set", [](Fixture& f) { return static_cast<QmAnnotationSet*>(f.tolSet.Get()); },
       [](Fixture& f) { return f.root.Get(); }},
  };
  for (const auto& c : cases) {
    Fixture f;
    QmAnnotationSet* holder = c.holder(f);
    const uint32_t before = holder->m_apEntries.GetCount();
    // 0xFFFFFFFF is the refusal. An accepted entry would make a set its own descendant, and the
    // walks below would go round in it.
    EXPECT_EQ(holder->AddAnnotation(c.entity(f)), 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(holder->m_apEntries.GetCount(), before) << c.name;
    // Taking over the content of a set above is refused the same way.
    if (holder != c.entity(f)) {
      // Tried only for two different sets, since a set that takes its own content is no error and
      // returns 0.
      EXPECT_EQ(holder->TakeContent(*c.entity(f)), 0xFFFFFFFFu) << c.name;
      EXPECT_EQ(holder->m_apEntries.GetCount(), before) << c.name;
      // The refused source must keep its children: the check has to come before anything is moved.
      EXPECT_NE(c.entity(f)->m_apEntries.GetCount(), 0u) << c.name;
    }
    // The walks end.
    QmCstPtr<QmAnnotationItem> unrelated(new QmAnnotationItem);
    QmTArray<uint32_t> path;
    // The item is in no set, so the search has to go through the whole tree before it can say no;
    // a circle would show here.
    EXPECT_FALSE(f.root->FindPath(unrelated.Get(), path)) << c.name;
    EXPECT_FALSE(f.root->RemoveAnnotation(unrelated.Get(), true)) << c.name;
    Owned<QmCstPtr<QmMarkup>> markups;
    Owned<QmCstPtr<QmAnnotationEntity>> entities;
    f.root->CollectMarkups(markups, &entities);
    // The five are root, middle, inner, the item and the tolerance set.
    EXPECT_EQ(entities.m_uiCount, 5u) << c.name;
    EXPECT_TRUE(Held(f.root->Clone(nullptr, nullptr, nullptr, nullptr))) << c.name;
    QmCloneRegistry registry;
    EXPECT_TRUE(Held(f.root->DeepClone(registry))) << c.name;
    ZRVQVisitor visitor;
    EXPECT_EQ(f.root->Accept(visitor), 0u) << c.name;
  }
  // A set may sit below two parents, and a sibling may take a sibling.
  Fixture f;
  QmCstPtr<QmAnnotationSet> other(new QmAnnotationSet);
  // inner is now below both middle and other. Having two parents is allowed as long as no circle
  // forms.
  EXPECT_EQ(other->AddAnnotation(f.inner.Get()), 0u);
  EXPECT_EQ(f.tolSet->AddAnnotation(f.middle.Get()), 0u);
  // other holds inner, so taking over its content would put inner into itself.
  EXPECT_EQ(f.inner->TakeContent(*other), 0xFFFFFFFFu);
}

TEST(QmAnnotationSets, AVeryDeepTreeIsWalkedToTheDepthLimitAndReleasedWithoutRecursion) {
  // A chain of sets, the item in the deepest; the depth is that of the
  // deepest set, the root being 1.
  const struct {
    uint32_t depth;
    bool reached;
  } cases[] = {
      {kQmAnnotationTreeMaxDepth, true},
      {kQmAnnotationTreeMaxDepth + 1, false},
      {100000, false},
  };
  for (const auto& c : cases) {
    QmCstPtr<QmMarkup> markup(new QmMarkup);
    QmCstPtr<QmAnnotationItem> item = ItemOf(markup.Get());
    QmCstPtr<QmAnnotationSet> root(new QmAnnotationSet);
    QmAnnotationSet* deepest = root.Get();
    // Starts at 1 because the root is already level 1: a depth of 3 needs two more sets.
    for (uint32_t level = 1; level < c.depth; ++level) {
      QmCstPtr<QmAnnotationSet> next(new QmAnnotationSet);
      ASSERT_EQ(deepest->AddAnnotation(next.Get()), 0u);
      // The counted pointer ends with the round; the parent set keeps the new one alive, so the
      // raw pointer stays valid.
      deepest = next.Get();
    }
    deepest->AddAnnotation(item.Get());

    QmTArray<uint32_t> path;
    EXPECT_EQ(root->FindPath(item.Get(), path), c.reached) << c.depth;
    // The path has one index for each set passed, so an item in a set at depth 3 gives 3 entries.
    // A search that finds nothing leaves the path empty.
    EXPECT_EQ(path.GetCount(), c.reached ? c.depth : 0u) << c.depth;
    {
      Owned<QmCstPtr<QmMarkup>> markups;
      root->CollectMarkups(markups, nullptr);
      // Collecting gives no error for a tree that is too deep; the markup below the limit is
      // simply not in the result.
      EXPECT_EQ(markups.m_uiCount, c.reached ? 1u : 0u) << c.depth;
    }
    ZRVQVisitor visitor;
    // Accept, by contrast, reports the limit through its result.
    EXPECT_EQ(root->Accept(visitor), c.reached ? 0u : kQmAnnotationTreeTooDeep) << c.depth;
    // Copies end at the limit too; below it they share the source's sets.
    EXPECT_TRUE(Held(root->Clone(nullptr, nullptr, nullptr, nullptr))) << c.depth;
    {
      // Registry and copy end with this block, before the item's count is checked, so neither can
      // still hold sets shared with the source.
      QmCloneRegistry registry;
      EXPECT_TRUE(Held(root->DeepClone(registry))) << c.depth;
    }
    // Within the limit this also removes the sets left empty, so the chain is already gone before
    // the root is released. In the two deeper cases the item is not reached and the chain remains.
    EXPECT_EQ(root->RemoveAnnotation(item.Get(), true), c.reached) << c.depth;
    // Releasing the root releases the whole chain.
    root.Reset();
    // Only the local pointer is left, which proves that the deepest set was released, even at
    // 100000 levels, where nested releases could exhaust the stack.
    EXPECT_EQ(item->GetReferenceCount(), 1u) << c.depth;
  }
}

TEST(QmAnnotationSets, AddRemoveFindAndCollect) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmAnnotationSet> root(new QmAnnotationSet), middle(new QmAnnotationSet), inner(new QmAnnotationSet);
  QmCstPtr<QmAnnotationItem> deep = ItemOf(markup.Get()), sibling = ItemOf(markup.Get());
  EXPECT_EQ(root->AddAnnotation(middle.Get()), 0u);
  // A set holds a child directly only once. Null is refused with the same value, and neither
  // changes the entries.
  EXPECT_EQ(root->AddAnnotation(middle.Get()), 0xFFFFFFFFu);
  EXPECT_EQ(root->AddAnnotation(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(root->m_apEntries.GetCount(), 1u);
  middle->AddAnnotation(inner.Get());
  inner->AddAnnotation(deep.Get());

  QmTArray<uint32_t> path;
  EXPECT_TRUE(root->FindPath(deep.Get(), path));
  ASSERT_EQ(path.GetCount(), 3u);
  // The indices run from the root down: middle in root, inner in middle, deep in inner, each the
  // first entry.
  EXPECT_EQ(path[0], 0u);
  EXPECT_EQ(path[1], 0u);
  EXPECT_EQ(path[2], 0u);
  // A direct child is preferred over a deeper occurrence.
  root->AddAnnotation(deep.Get());
  QmTArray<uint32_t> direct;
  EXPECT_TRUE(root->FindPath(deep.Get(), direct));
  ASSERT_EQ(direct.GetCount(), 1u);
  // deep is now also the second entry of the root, so the path is the single index 1 and not the
  // older 0, 0, 0.
  EXPECT_EQ(direct[0], 1u);
  QmTArray<uint32_t> none;
  EXPECT_FALSE(root->FindPath(sibling.Get(), none));
  EXPECT_EQ(none.GetCount(), 0u);

  {
    Owned<QmCstPtr<QmMarkup>> markups;
    Owned<QmCstPtr<QmAnnotationEntity>> entities;
    root->CollectMarkups(markups, &entities);
    // deep is met twice, in inner and directly in the root, but its markup is collected once.
    EXPECT_EQ(markups.m_uiCount, 1u);
    EXPECT_EQ(entities.m_uiCount, 4u);  // root, middle, inner, deep (once)
    Owned<QmCountedPtrEntry<QmMarkup>> pairs;
    root->CollectMarkupPairs(pairs, nullptr);
    // Pairs are also gathered once per markup, not once per item that holds it.
    ASSERT_EQ(pairs.m_uiCount, 1u);
    EXPECT_EQ(pairs.m_pData[0].m_ucFlag, 1u);
  }

  // Removal: the direct child first; then the deep one, with and without
  // removing the sets it leaves empty.
  EXPECT_TRUE(root->RemoveAnnotation(deep.Get(), true));
  EXPECT_EQ(root->m_apEntries.GetCount(), 1u);
  // One call removes one occurrence: the root's direct entry went, and the same item in inner is
  // still there.
  EXPECT_EQ(inner->m_apEntries.GetCount(), 1u);
  EXPECT_TRUE(root->RemoveAnnotation(deep.Get(), false));
  EXPECT_EQ(inner->m_apEntries.GetCount(), 0u);
  // With false the emptied inner stays in middle, and middle in the root.
  EXPECT_EQ(root->m_apEntries.GetCount(), 1u);
  inner->AddAnnotation(deep.Get());
  middle->AddAnnotation(sibling.Get());
  EXPECT_TRUE(root->RemoveAnnotation(deep.Get(), true));
  // inner was left empty and went. middle had two entries, inner and sibling, so it keeps one and
  // the clean-up stops there.
  EXPECT_EQ(middle->m_apEntries.GetCount(), 1u) << "middle keeps its other child";
  EXPECT_EQ(middle->m_apEntries.GetAt(0), sibling.Get());
  EXPECT_TRUE(root->RemoveAnnotation(sibling.Get(), true));
  // Removing the last item empties middle, which is removed in turn. The root stays, empty, as the
  // set the call was made on.
  EXPECT_EQ(root->m_apEntries.GetCount(), 0u) << "the emptied chain goes";
  EXPECT_FALSE(root->RemoveAnnotation(sibling.Get(), true));
}

TEST(QmAnnotationSets, TakeContentMovesChildrenAndCopiesGraphics) {
  QmCstPtr<QmAnnotationSet> source(new QmAnnotationSet), target(new QmAnnotationSet);
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  source->AddAnnotation(item.Get());
  source->SetNameW(u"Datums");
  // An entry of the target's own, to show that taking content replaces what was there: the count
  // below is 1, not 2.
  target->AddAnnotation(QmCstPtr<QmAnnotationItem>(new QmAnnotationItem).Get());
  EXPECT_EQ(target->TakeContent(*source), 0u);
  ASSERT_EQ(target->m_apEntries.GetCount(), 1u);
  EXPECT_EQ(target->m_apEntries.GetAt(0), item.Get());
  EXPECT_EQ(source->m_apEntries.GetCount(), 0u);
  EXPECT_EQ(std::u16string(target->GetName()), u"Datums");
  // Name and graphics come across, but the graphics as a separate object, so a later change to one
  // set does not reach the other.
  EXPECT_NE(target->GetGraphics(), source->GetGraphics());
  // Taking its own content must do nothing: clearing the target before moving the entries would
  // lose them all here.
  EXPECT_EQ(target->TakeContent(*target), 0u);
  EXPECT_EQ(target->m_apEntries.GetCount(), 1u);
}

TEST(QmViews, CopyHasNewMembersAndNoAnnotations) {
  QmCstPtr<QmView> view(new QmView);
  view->m_bFlagA = true;
  view->m_bFlagD = true;
  view->m_uiTailValue = 7;
  view->SetFlagB(true);
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(0.0, 0.0, 5.0);
  ASSERT_EQ(view->SetPlaneFromPlacement(placement), 0u);
  QmCstPtr<QmMarkupLinkedItem> link(new QmMarkupLinkedItem);
  view->AddLinkedItem(link.Get());
  // Null is ignored, as the count of 1 in the copy shows.
  view->AddLinkedItem(nullptr);
  auto* parameters = new QmSceneDisplayParameters;
  parameters->m_pCamera = new QmCamera;
  view->SetSceneDisplayParameters(parameters);
  // Once handed to a view, the parameters show this value instead of a number of holders. The
  // copy's own parameters must show it too.
  EXPECT_EQ(parameters->GetReferenceCount(), 0xFFFFFFFFu);
  QmCstPtr<QmFilter> filter(new QmFilter);
  view->m_aDisplayFilters.Append(filter.Get());
  QmCstPtr<QmAnnotationItem> annotation(new QmAnnotationItem);
  view->AddAnnotation(annotation.Get());
  // Added twice and listed once.
  view->AddAnnotation(annotation.Get());
  EXPECT_EQ(view->GetAnnotations().GetCount(), 1u);
  EXPECT_TRUE(view->HasPlaneOrCamera());

  QmCstPtr<QmView> copy(new QmView(*view));
  EXPECT_TRUE(copy->m_bFlagA);
  EXPECT_TRUE(copy->GetFlagB());
  EXPECT_TRUE(copy->m_bFlagC);
  EXPECT_TRUE(copy->m_bFlagD);
  EXPECT_EQ(copy->m_uiTailValue, 7u);
  ASSERT_NE(copy->GetPlane(), nullptr);
  // The plane is a new object with the same placement, so moving one view's plane leaves the
  // other's alone.
  EXPECT_NE(copy->GetPlane(), view->GetPlane());
  EXPECT_EQ(copy->GetPlane()->GetPlacement().m_origin, placement.m_origin);
  ASSERT_EQ(copy->GetViewLinkedItems().GetCount(), 1u);
  EXPECT_NE(copy->GetViewLinkedItems().GetAt(0), link.Get());
  ASSERT_NE(copy->GetSceneDisplayParameters(), nullptr);
  EXPECT_NE(copy->GetSceneDisplayParameters(), parameters);
  EXPECT_EQ(copy->GetSceneDisplayParameters()->GetReferenceCount(), 0xFFFFFFFFu);
  ASSERT_EQ(copy->m_aDisplayFilters.GetCount(), 1u);
  EXPECT_NE(copy->m_aDisplayFilters.GetAt(0), filter.Get());
  // Annotations are not copied with the view. The cloning of annotation trees attaches copied view
  // sets itself, so carrying the old ones over would mix the two.
  EXPECT_EQ(copy->GetAnnotations().GetCount(), 0u);
  EXPECT_TRUE(copy->HasPlaneOrCamera());

  // Collecting the markups of the annotations.
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  // The item got no markup until now; the view finds it through the annotation that was added
  // earlier.
  annotation->m_pMarkup = markup.Get();
  Owned<QmCstPtr<QmMarkup>> markups;
  EXPECT_EQ(view->CollectMarkups(markups), 0u);
  EXPECT_EQ(markups.m_uiCount, 1u);
}

TEST(QmViews, ACopiedViewHasItsOwnMarkupTessellation) {
  QmCstPtr<QmView> view(new QmView);
  view->m_pTessellation = new QmMarkupTessData;
  // One point adds three floats, which gives the 3 here and, after a second point in the copy
  // alone, the 6 below.
  view->m_pTessellation->AddPointFloats(1.0f, 2.0f, 3.0f);
  QmCstPtr<QmView> copy(new QmView(*view));
  ASSERT_TRUE(copy->m_pTessellation);
  EXPECT_NE(copy->m_pTessellation.Get(), view->m_pTessellation.Get());
  // The copy is the only holder, so its tessellation goes when the copy does.
  EXPECT_EQ(copy->m_pTessellation->GetReferenceCount(), 1u);
  EXPECT_EQ(copy->m_pTessellation->GetFloatCount(), 3u);
  // A change through one view does not show in the other.
  copy->m_pTessellation->AddPointFloats(4.0f, 5.0f, 6.0f);
  EXPECT_EQ(view->m_pTessellation->GetFloatCount(), 3u);
  EXPECT_EQ(copy->m_pTessellation->GetFloatCount(), 6u);
  // A view without one gives a copy without one.
  QmCstPtr<QmView> bare(new QmView);
  EXPECT_FALSE(QmCstPtr<QmView>(new QmView(*bare))->m_pTessellation);
}

TEST(QmViews, DeepCloneRedirectsCopiesOnly) {
  QmCstPtr<QmView> view(new QmView);
  QmCstPtr<QmFilter> filter(new QmFilter);
  QmCstPtr<QmStepEntityReference> reference(new QmStepEntityReference);
  // Gives the filter a reference of its own, so its copy has something to enter among the pending
  // links.
  filter->m_oEntityFilter.m_apEntities.Append(reference.Get());
  view->m_aDisplayFilters.Append(filter.Get());
  view->AddLinkedItem(QmCstPtr<QmMarkupLinkedItem>(new QmMarkupLinkedItem).Get());
  QmCloneRegistry registry;
  QmCstPtr<QmView> copy(view->DeepClone(registry));
  ASSERT_TRUE(copy);
  EXPECT_EQ(registry.GetClone(view.Get()), copy.Get());
  // The view's one linked item waits for redirection under the copied view. The filter's reference
  // is filed separately, under the copied filter.
  EXPECT_EQ(registry.m_mapPendingLinks[copy.Get()].size(), 1u);
  QmFilter* filterCopy = copy->m_aDisplayFilters.GetAt(0);
  ASSERT_EQ(registry.m_mapPendingLinks[filterCopy].size(), 1u);
  // The registered reference is the copy's own, not the source filter's.
  EXPECT_NE(registry.m_mapPendingLinks[filterCopy][0].Get(), reference.Get());
  // Redirecting the registered objects later must not alter the source, so the source filter still
  // has to hold its own reference.
  EXPECT_EQ(filter->m_oEntityFilter.m_apEntities.GetAt(0), reference.Get());
  EXPECT_EQ(Held(view->DeepClone(registry)).Get(), copy.Get());
}

TEST(QmViews, PlaneFailuresLeaveNoPlane) {
  QmView view;
  // Starts with a valid plane, so the failure below has something to remove.
  ASSERT_EQ(view.SetPlaneFromPlacement(QmgAxis2Placement()), 0u);
  // Empties the trace, so that the two failing calls alone account for the total checked below.
  QmKGeomClearTrace();
  QmgAxis2Placement broken;
  // A NaN in one axis and a zero length in the other leave no usable direction for a plane.
  broken.m_zAxis = QmgVector3d(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0);
  broken.m_xAxis = QmgVector3d(0.0, 0.0, 0.0);
  EXPECT_EQ(view.SetPlaneFromPlacement(broken), 200u);
  // The earlier plane is gone: a failed call does not keep the old one.
  EXPECT_EQ(view.GetPlane(), nullptr);
  EXPECT_EQ(view.SetPlane(nullptr), 200u);
  EXPECT_GE(QmKGeomTraceTotal(), 2u);
  EXPECT_FALSE(view.HasPlaneOrCamera());
  // Parameters without a camera are not enough.
  view.SetSceneDisplayParameters(new QmSceneDisplayParameters);
  EXPECT_FALSE(view.HasPlaneOrCamera());
  // Null is accepted here and takes the parameters away, unlike SetPlane, which answers null with
  // an error.
  view.SetSceneDisplayParameters(nullptr);
  EXPECT_EQ(view.GetSceneDisplayParameters(), nullptr);
}

}  // namespace
