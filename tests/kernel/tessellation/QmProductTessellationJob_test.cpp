// What the items read of a product tessellation job through the services
// (its form, its mode, the list they add their stored tessellations to),
// and the poly B-rep data operations the legacy items call: the entity
// count, the box of the data's points and a copy that owns its pool.
#include <gtest/gtest.h>

#include "representation/QmRepresentationItemServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmPoolOfPointsFastFind.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

TEST(QmProductTessellationJob, ItemsReadTheJobThroughTheServices) {
  const QmRepresentationItemServices& items = RepresentationItemServices();
  ASSERT_NE(items.tessellationForm, nullptr);
  ASSERT_NE(items.addProducedTessellation, nullptr);
  ASSERT_NE(BrepTessellators().jobMode, nullptr);
  QmProductTessellation job;
  EXPECT_EQ(items.tessellationForm(job), 0u);
  EXPECT_EQ(BrepTessellators().jobMode(job), 0);
  job.m_uiTessellationForm = 2;
  job.m_oSettings.m_uiOptions = 3;
  EXPECT_EQ(items.tessellationForm(job), 2u);
  EXPECT_EQ(BrepTessellators().jobMode(job), 3);
  QmCstPtr<QmStoredSRawTessData> stored(new QmStoredSRawTessData);
  items.addProducedTessellation(job, *stored);
  items.addProducedTessellation(job, *stored);
  ASSERT_EQ(job.m_aEntities.m_uiCount, 2u);
  EXPECT_EQ(job.m_aEntities.m_pData[1].Get(), stored.Get());
  EXPECT_EQ(stored->GetReferenceCount(), 3u);
}

TEST(QmPolyBrepDataServices, CountBoxAndCopyWithItsOwnPool) {
  const QmRepresentationItemServices& items = RepresentationItemServices();
  ASSERT_NE(items.polyBrepEntityCount, nullptr);
  ASSERT_NE(items.polyBrepBox, nullptr);
  ASSERT_NE(items.copyPolyBrepData, nullptr);
  const struct {
    const char* what;
    QmPoolOfPoints* (*make)();
  } pools[] = {
      {"plain pool", []() { return new QmPoolOfPoints; }},
      {"pool with normals", []() -> QmPoolOfPoints* { return new QmNormalizedPoolOfPoints; }},
      {"pool with a search index", []() -> QmPoolOfPoints* { return new QmPoolOfPointsFastFind; }},
  };
  for (const auto& c : pools) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmPoolOfPoints> pool(c.make());
    pool->AddPoint(-1.0f, 0.0f, 2.0f);
    pool->AddPoint(3.0f, 4.0f, 5.0f);
    QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), 0.001));
    data->m_aTriangles.Append(QmPolyBrepTriangle());
    data->m_aFans.Append(QmTriangleFan());
    EXPECT_EQ(items.polyBrepEntityCount(*data), 2u);
    QmgBox box;
    ASSERT_EQ(items.polyBrepBox(*data, box), 0u);
    EXPECT_EQ(box.m_min.m_dX, -1.0);
    EXPECT_EQ(box.m_max.m_dZ, 5.0);

    QmCstPtr<QmPolyBrepData> copy(items.copyPolyBrepData(*data));
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(copy->GetNumberOfEntities(), 2u);
    QmPoolOfPoints* own = copy->GetPoolOfPoints();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, pool.Get());
    EXPECT_EQ(typeid(*own), typeid(*pool));
    // The copy's points are its own: a point added to the source's pool
    // does not appear in it.
    pool->AddPoint(9.0f, 9.0f, 9.0f);
    EXPECT_EQ(own->GetNumberOfPoints(), 2u);
  }
}

}  // namespace
