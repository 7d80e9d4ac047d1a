#pragma once
// Fixtures of the comparison's tests: a strip of unit squares as a face
// tessellation, and an old and a new single-face model each in a face tree
// of its own, with the run's tessellation parameters installed.
#include <gtest/gtest.h>

#include <memory>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/CompareBrepFaces.h"
#include "tools/compare/PrepareCompareFace.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareRunState.h"
#include "transformation/QmCartesianTransformation3d.h"

namespace QmKernelTools::Compare::Testing {

// A tessellation set of one face: 2 x squares triangles of area 1/2 along
// x over [0, squares] x [0, 1] at z = 0, on a pool of its own.
inline QmCstPtr<QmArrayOfTessData> StripTessellation(uint32_t squares) {
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  QmCstPtr<QmSolidFaceTessData> tess(new QmSolidFaceTessData(pool.Get(), 1, 0xFFFF, 0xFFFF));
  for (uint32_t i = 0; i <= squares; ++i) {
    pool->AddPoint(static_cast<float>(i), 0.0f, 0.0f);
    pool->AddPoint(static_cast<float>(i), 1.0f, 0.0f);
  }
  for (uint32_t i = 0; i < squares; ++i) {
    const uint32_t a = 6 * i, b = a + 3, c = a + 6, d = a + 9;
    tess->m_aTriangles.Append(QmFaceTriangle{{{a, 0}, {c, 0}, {b, 0}}});
    tess->m_aTriangles.Append(QmFaceTriangle{{{b, 0}, {c, 0}, {d, 0}}});
  }
  QmCstPtr<QmArrayOfTessData> set(new QmArrayOfTessData);
  set->SetPoolOfPoints(pool.Get());
  set->Add(tess.Get());
  return set;
}

using BodyMaker = QmBrepData* (*)();

// Side 0 is the old model, side 1 the new one, scaled and moved as asked.
class TwoSidedCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    CompareRunState().m_pParameters = &parameters;
  }
  void TearDown() override {
    roots[0].reset();
    roots[1].reset();
    for (auto& m : models) {
      if (m) m->SetCoordinateSystemPointer(nullptr);
      m = nullptr;
    }
    CompareRunState() = QmCompareRunState();
    StopKernel();
  }
  void Build(BodyMaker make, double newScale, const QmgVector3d& newOffset) {
    for (int k = 0; k < 2; ++k) {
      QmBrepModel* created = nullptr;
      ASSERT_EQ(QmBrepModel::Create(make(), 0, created), 0u);
      models[k] = created;
      if (k == 1) {
        ASSERT_EQ(created->SetScale(&newScale), 0u);
        if (!(newOffset == QmgVector3d(0, 0, 0))) {
          QmgAxis2Placement p;
          p.m_origin = newOffset;
          placement.SetTransformation(new QmCartesianTransformation3d(p, false, 1.0));
          created->SetCoordinateSystemPointer(&placement);
        }
      }
      QmTArray<QmBrepModel*> items;
      items.Append(created);
      QmTArray<QmCompareFaceData*> records;
      ASSERT_EQ(BuildCompareFaceData(items, records), 0);
      ASSERT_EQ(BuildCompareFaceTree(records, roots[k]), 0);
      faces[k] = records[0];
    }
  }

  QmGraphicParameters parameters{500.0, 20.0, 5};
  QmCstPtr<QmBrepModel> models[2];
  QmCoordinateSystem placement;
  std::unique_ptr<QmCompareFaceNode> roots[2];
  QmCompareFaceData* faces[2] = {nullptr, nullptr};
};

}  // namespace QmKernelTools::Compare::Testing
