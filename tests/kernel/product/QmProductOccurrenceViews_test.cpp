// The box of what an occurrence shows in one of its views, the cameras of
// its views fitted to those boxes, and the linked items of the markups
// that refer to an occurrence.
#include <gtest/gtest.h>

#include "QmSampleAssembly.h"
#include "core/QmGraphics.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "product/QmKernelStart.h"
#include "graphic/QmCamera.h"
#include "graphic/QmSceneDisplayParameters.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmPoint.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationItem.h"
#include "view/QmView.h"

namespace {

// Every test here runs inside a started kernel, with the session's graphics tables pointing at the
// fixture's own colours and styles and a freshly built sample. The tear-down undoes this in
// reverse: the sample goes first, while tables and kernel are still there, then the tables are put
// back, then the kernel stops.
class QmProductOccurrenceViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    // The former tables are copied before the next line overwrites them. The new entries point
    // into this fixture, so leaving them in place would give later tests pointers to destroyed
    // members.
    m_oSavedTables = SessionGraphicsTables();
    SessionGraphicsTables() = {&m_oColours, &m_oStyles};
    sample = BuildSampleAssembly();
  }
  void TearDown() override {
    sample = QmSampleAssembly();
    SessionGraphicsTables() = m_oSavedTables;
    StopKernel();
  }
  QmRgbColors m_oColours;
  QmCategory1LineStyles m_oStyles;
  QmSessionGraphicsTables m_oSavedTables;
  QmSampleAssembly sample;
};

// A view of the sample's root holding one note whose drawing runs from
// (1, 1, 1) to (2, 3, 4).
QmCstPtr<QmView> ViewWithANote(QmSampleAssembly& sample) {
  QmCstPtr<QmView> view(new QmView());
  QmCstPtr<QmAnnotationItem> note(new QmAnnotationItem());
  note->m_pMarkup = new QmMarkup();
  note->m_pMarkup->m_pTessellation = new QmMarkupTessData();
  note->m_pMarkup->m_pTessellation->AddPolyline({QmgVector3d(1, 1, 1), QmgVector3d(2, 3, 4)});
  view->m_aAnnotations.Append(note.Get());
  // Adds one more view to the root on each call, so a test that wants a single view must start
  // from a fresh sample.
  sample.m_pRoot->AddView(view.Get());
  return view;
}

TEST_F(QmProductOccurrenceViews, TheViewBoxIsTheBoxOfWhatTheViewShows) {
  QmCstPtr<QmView> view = ViewWithANote(sample);
  const QmgBox box = sample.m_pRoot->ComputeViewBox(view.Get());
  ASSERT_TRUE(box.IsValid());
  // The bounds are one-sided: the box must contain the note's polyline but may be larger. For the
  // corner (2, 3, 4), any maximum y from 3 and any maximum z from 4 upwards passes.
  EXPECT_LE(box.m_min.m_dX, 1.0);
  EXPECT_GE(box.m_max.m_dY, 3.0);
  EXPECT_GE(box.m_max.m_dZ, 4.0);
}

// Compares without a tolerance, which works because the expected camera comes from the same fit on
// the same box. Other members, such as the orthographic flag, are not compared.
bool SamePosition(const QmCamera& a, const QmCamera& b) {
  for (int k = 0; k < 3; ++k)
    if (a.m_adPosition[k] != b.m_adPosition[k] || a.m_adLookAt[k] != b.m_adLookAt[k]) return false;
  return a.m_dZoomFactor == b.m_dZoomFactor;
}

TEST_F(QmProductOccurrenceViews, CamerasAreFittedToTheirViewBoxes) {
  for (const bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic);
    // The second round needs its own assembly, otherwise the root would still carry the view and
    // the fitted camera of the first round.
    sample = BuildSampleAssembly();
    QmCstPtr<QmView> view = ViewWithANote(sample);
    QmCstPtr<QmCamera> camera(new QmCamera());
    camera->m_bOrthographic = orthographic;
    auto* scene = new QmSceneDisplayParameters();
    // The scene refers to the very camera held by the test, so a fit made through the root shows
    // up in the local pointer.
    scene->m_pCamera = camera;
    view->SetSceneDisplayParameters(scene);
    // What a fit to the view's box gives.
    QmCstPtr<QmCamera> expected(new QmCamera(*camera));
    const QmgBox box = sample.m_pRoot->ComputeViewBox(view.Get());
    const double corners[6] = {box.m_min.m_dX, box.m_min.m_dY, box.m_min.m_dZ,
                               box.m_max.m_dX, box.m_max.m_dY, box.m_max.m_dZ};
    // The fit is applied to a copy, so the view's own camera still has its starting values when
    // the root is asked to fit it.
    FitCameraToBox(expected, corners, true);
    const QmCamera untouched(*camera);
    sample.m_pRoot->FitViewCameras(true, true);
    // Only orthographic cameras when asked.
    EXPECT_EQ(SamePosition(*camera, *expected), orthographic);
    if (!orthographic) {
      // A perspective camera must come through the first call unchanged and be fitted by the
      // second. Both flags differ between the two calls, so the test fixes what each pair does,
      // not the part played by one flag.
      EXPECT_TRUE(SamePosition(*camera, untouched));
      sample.m_pRoot->FitViewCameras(false, false);
      EXPECT_TRUE(SamePosition(*camera, *expected));
    }
  }
}

TEST_F(QmProductOccurrenceViews, TheLinkedItemsOfMarkupsThatReferToAnOccurrence) {
  QmProductOccurrence* lid = sample.m_pLid.Get();
  ASSERT_NE(lid, nullptr);
  QmCstPtr<QmPoint> target(new QmPoint());
  QmCstPtr<QmMarkup> markup(new QmMarkup());
  QmCstPtr<QmMarkupLinkedItem> shown(new QmMarkupLinkedItem()), plain(new QmMarkupLinkedItem()),
      elsewhere(new QmMarkupLinkedItem());
  // Three items cover the cases: one with graphics on the lid, one without graphics on the lid,
  // and one with graphics on another occurrence. The lid must report the first alone, so both the
  // graphics and the occurrence count.
  shown->GetOrCreateGraphics();
  elsewhere->GetOrCreateGraphics();
  for (const QmCstPtr<QmMarkupLinkedItem>& item : {shown, plain, elsewhere}) markup->m_aLinkedItems.Append(item.Get());
  shown->SetReferencedItems(target.Get(), lid, markup.Get());
  plain->SetReferencedItems(target.Get(), lid, markup.Get());
  elsewhere->SetReferencedItems(target.Get(), sample.m_pColumnA.Get(), markup.Get());
  QmTArray<QmMarkupLinkedItem*> items;
  QmTArray<QmPRCAllBase*> owners;
  // The result is a status, not a number of items: it is 0 although one item is found. The finds
  // go into the two arrays, with the item's markup at the same index as the item.
  EXPECT_EQ(lid->CollectReferencingLinkedItems(items, owners), 0u);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items[0], shown.Get());
  ASSERT_EQ(owners.GetCount(), 1u);
  EXPECT_EQ(owners[0], markup.Get());
  // A root occurrence (no parent) gives nothing.
  QmTArray<QmMarkupLinkedItem*> none;
  QmTArray<QmPRCAllBase*> noOwners;
  EXPECT_EQ(sample.m_pRoot->CollectReferencingLinkedItems(none, noOwners), 0u);
  EXPECT_EQ(none.GetCount(), 0u);
  // The targets keep the markup among their fathers while the markup holds its items, a cycle of
  // counts. Clearing the references with the same owner breaks it before the local pointers go.
  for (const QmCstPtr<QmMarkupLinkedItem>& item : {shown, plain, elsewhere})
    item->SetReferencedItems(nullptr, nullptr, markup.Get());
}

}  // namespace
