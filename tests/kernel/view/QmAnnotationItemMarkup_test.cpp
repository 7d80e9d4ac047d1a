// An annotation item answers for its markup: the markup's box and whether
// the layer filters show it; an item without markup has neither.
#include <gtest/gtest.h>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "markup/QmMarkup.h"
#include "product/QmFilter.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmAnnotationItem.h"

// One item goes through four states in turn: no markup, markup without a drawing, markup with a
// drawing, then a filter that hides it. Each check relies on the steps before it.
TEST(QmAnnotationItemMarkup, BoxAndShownTestAreTheMarkups) {
  QmCstPtr<QmAnnotationItem> item(new QmAnnotationItem);
  QmCountedPtrArray<QmFilter> filters;
  QmCascadedAttributes father;
  QmgBox box;
  EXPECT_EQ(item->ComputeMarkupBoundingBox(box), 200u);
  EXPECT_FALSE(item->IsMarkupShown(father, filters));

  QmCstPtr<QmMarkup> markup(new QmMarkup);
  item->m_pMarkup = markup.Get();
  markup->GetOrCreateGraphics()->m_usLayer = 3;
  // The code differs from the 200 of an item without markup, so a caller can tell the two failures
  // apart.
  EXPECT_EQ(item->ComputeMarkupBoundingBox(box), 0xFFFFFFFFu) << "no drawing";
  auto* drawing = new QmMarkupTessData;
  const double a[3] = {1, 2, 3}, b[3] = {4, 6, 8};
  drawing->BeginPolyline();
  drawing->AppendPoint(a);
  drawing->AppendPoint(b);
  drawing->EndEntity();
  markup->m_pTessellation = drawing;
  // The expected box comes from the markup itself, so the check is that the item passes it on,
  // whatever its extents.
  QmgBox expected;
  ASSERT_EQ(markup->ComputeBoundingBox(expected), 0u);
  EXPECT_EQ(item->ComputeMarkupBoundingBox(box), 0u);
  EXPECT_EQ(box.m_min, expected.m_min);
  EXPECT_EQ(box.m_max, expected.m_max);

  // With the filter array still empty the markup shows, so the later false can only come from the
  // filter.
  EXPECT_TRUE(item->IsMarkupShown(father, filters));
  QmCstPtr<QmFilter> hiding(new QmFilter);
  hiding->m_bIsActive = true;
  // Not inclusive means the listed layers are hidden: the list holds 3, the markup's layer is 3,
  // so it is not shown.
  hiding->m_oLayerFilter.m_bIsInclusive = false;
  hiding->m_oLayerFilter.m_ausLayers.Append(3);
  filters.Append(hiding.Get());
  EXPECT_FALSE(item->IsMarkupShown(father, filters));
}
