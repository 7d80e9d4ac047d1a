// Layers through a display filter: an inclusive layer item keeps the
// listed layers, an exclusive one the others; an inactive or missing
// filter keeps every layer.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "product/QmFilter.h"

namespace {

TEST(QmLayerFilter, IsLayerAccepted) {
  struct Case {
    bool active;
    bool inclusive;
    bool listed;  // layer 4 in the list {2, 4}
    bool accepted;
  };
  const Case cases[] = {
      {true, true, true, true},   {true, true, false, false}, {true, false, true, false},
      {true, false, false, true}, {false, true, false, true}, {false, false, true, true},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmFilter> filter(new QmFilter);
    filter->m_bIsActive = c.active;
    filter->m_oLayerFilter.m_bIsInclusive = c.inclusive;
    filter->m_oLayerFilter.m_ausLayers.Append(2);
    filter->m_oLayerFilter.m_ausLayers.Append(4);
    const uint16_t layer = c.listed ? 4 : 3;
    EXPECT_EQ(IsLayerAccepted(filter.Get(), layer), c.accepted)
        << c.active << c.inclusive << c.listed;
    // The item alone, asked for the layers that are not wanted, answers
    // the other way round.
    EXPECT_EQ(filter->m_oLayerFilter.IsAccepted(layer, false), !filter->m_oLayerFilter.IsAccepted(layer, true));
  }
  EXPECT_TRUE(IsLayerAccepted(nullptr, 7));
  // An empty list: an inclusive item keeps nothing, an exclusive one all.
  QmLayerFilterItem empty;
  empty.m_bIsInclusive = true;
  EXPECT_FALSE(empty.IsAccepted(1, true));
  empty.m_bIsInclusive = false;
  EXPECT_TRUE(empty.IsAccepted(1, true));
}

}  // namespace
