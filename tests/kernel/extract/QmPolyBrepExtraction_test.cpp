// Faces of an item's stored tessellation as items of their own.
#include <gtest/gtest.h>

#include "core/QmCstPtr.h"
#include "extract/QmExtractParameters.h"
#include "extract/QmExtractedItems.h"
#include "extract/QmPolyBrepExtraction.h"
#include "kernel/tessellation/StoredTessFaces.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

// A poly B-rep model over two faces of the grid points (i, j, 0), point
// (i, j) numbered 10 j + i: two triangles, then three.
QmCstPtr<QmPolyBrepModel> Model() {
  QmCstPtr<QmStoredSCalcTessData> t(new QmStoredSCalcTessData);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i)
      for (float v : {float(i), float(j), 0.0f}) t->GetCoordinatesForWrite().Append(v);
  for (float v : {0.0f, 0.0f, 1.0f}) t->GetNormalsForWrite().Append(v);
  AppendTriangleFace(*t, {{0, 1, 11}, {0, 11, 10}});
  AppendTriangleFace(*t, {{2, 3, 13}, {2, 13, 12}, {3, 4, 14}});
  QmCstPtr<QmPolyBrepModel> model;
  EXPECT_EQ(QmPolyBrepModel::Create(QmCstPtr<QmAnyTessData>(t.Get()), 1000030, model), 0u);
  return model;
}

TEST(PolyBrepExtraction, AFaceGivesItsTrianglesOrItselfAndBadSelectionsNothing) {
  QmKernelStarter kernel;
  QmCstPtr<QmPolyBrepModel> model = Model();
  ASSERT_NE(model.Get(), nullptr);
  QmExtractedItems out;
  QmBrepExtractParameters selection;
  selection.m_aucBrepSwitches[0] = 0;
  selection.m_aucBrepSwitches[1] = 0;
  selection.m_aiIndexes[0] = 1;
  ASSERT_EQ(ExtractPolyBrepParameters(model.Get(), selection, nullptr, out), 0);
  ASSERT_EQ(out.GetCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(out.GetAt(i)->IsKindOf(qm::ident::QmBrepModel::id));
  selection.m_aucBrepSwitches[1] = 1;
  ASSERT_EQ(ExtractPolyBrepParameters(model.Get(), selection, nullptr, out), 0);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_TRUE(out.GetAt(0)->IsKindOf(qm::ident::QmPolyBrepModel::id));
  // A face past the faces, a loop without its edge, no face: nothing.
  const int32_t bad[][3] = {{7, -1, -1}, {0, 1, -1}, {-1, -1, -1}};
  for (const auto& b : bad) {
    for (int k = 0; k < 3; ++k) selection.m_aiIndexes[k] = b[k];
    EXPECT_EQ(ExtractPolyBrepParameters(model.Get(), selection, nullptr, out), -1) << b[0] << b[1];
    EXPECT_EQ(out.GetCount(), 0u);
  }
  // Items without a poly B-rep model, and no item.
  QmCstPtr<QmPoint> point(new QmPoint);
  EXPECT_EQ(ExtractPolyBrepParameters(point.Get(), selection, nullptr, out), -1);
  EXPECT_EQ(ExtractPolyBrepParameters(nullptr, selection, nullptr, out), static_cast<int32_t>(kQmExtractWrongItem));
}

}  // namespace
