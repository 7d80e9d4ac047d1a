// A drawing block's conversion into its markup tessellation: each entity
// of the block as one entity of the code stream, the request prepared for
// drawings, a tessellation kept once made, and the failures that keep
// nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgLine.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgPolyline.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessWalker.h"
#include "tessellation/QmTessData.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

namespace {

struct TraceScope {
  TraceScope() { QmKGeomClearTrace(); }
  ~TraceScope() { QmKGeomClearTrace(); }
};

// A polyline of dimension 2 (a drawing curve's) or 3.
QmgCountedPtr<QmgCurve> Polyline(std::vector<QmgVector3d> points, uint32_t dimension = 2) {
  QmgCountedPtr<QmgCurve> out;
  EXPECT_EQ(QmgPolyline::Create(points.data(), uint32_t(points.size()), dimension, &out), 0u);
  return out;
}

QmCstPtr<QmDrawingBlock> NewBlock() {
  QmDrawingBlock* block = nullptr;
  EXPECT_EQ(QmDrawingBlock::Create(block), 0u);
  return QmCstPtr<QmDrawingBlock>(block);
}

// The block takes the new entity (made with count 0).
template <class Entity>
void Add(QmDrawingBlock& block, Entity* entity) {
  ASSERT_NE(entity, nullptr);
  QmCstPtr<Entity> held(entity);
  ASSERT_EQ(block.AddEntity(entity), 0u);
}

struct Walked {
  int kind;
  std::vector<float> floats;
  std::vector<uint32_t> ints;
};

std::vector<Walked> Walk(const QmMarkupTessData& tess) {
  std::vector<Walked> out;
  QmMarkupTessWalker walker(tess.GetCodes(), tess.GetCodeCount(), tess.GetFloatCount());
  QmMarkupTessEntity e;
  while (walker.Next(e)) {
    Walked w{e.m_iKind, {}, {}};
    for (uint32_t i = 0; i < e.m_uiFloatCount; ++i) w.floats.push_back(tess.GetFloats()[e.m_uiFloatPos + i]);
    for (uint32_t i = 0; i < e.m_uiIntegerCount; ++i) w.ints.push_back(tess.GetCodes()[e.IntegerPos() + i]);
    out.push_back(w);
  }
  EXPECT_EQ(walker.GetStatus(), 0);
  return out;
}

// A block of a polyline curve, a line, a 3D curve seen through a plane
// lifted by 5, two vertices, a picture and a triangle filled area: one
// polyline, one points entity, one picture and one pattern entity each,
// in the entities' order; the tessellation is marked calculated and kept,
// and the request's result array is emptied.
TEST(QmDrawingBlockConversion, EachEntityBecomesOneEntityOfTheStream) {
  TraceScope trace;
  QmCstPtr<QmDrawingBlock> block = NewBlock();
  QmgCountedPtr<QmgCurve> polyline = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}});
  QmDrwCurve* curve = nullptr;
  ASSERT_EQ(QmDrwCurve::Create(polyline.Get(), curve), 0u);
  Add(*block, curve);
  QmgCountedPtr<QmgCurve> line;
  const QmgInterval span(0.0, 2.0);
  ASSERT_EQ(QmgLine::Create(QmgVector3d(1, 1, 0), QmgVector3d(1, 0, 0), &line, &span, 2), 0u);
  QmDrwCurve* straight = nullptr;
  ASSERT_EQ(QmDrwCurve::Create(line.Get(), straight), 0u);
  Add(*block, straight);
  QmgAxis2Placement lifted;
  lifted.m_origin = QmgVector3d(0, 0, 5);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(lifted, &plane), 0u);
  QmgCountedPtr<QmgCurve> high = Polyline({{1, 2, 5}, {3, 2, 5}}, 3);
  QmDrwCurve3D* seen = nullptr;
  ASSERT_EQ(QmDrwCurve3D::Create(high.Get(), plane.Get(), seen), 0u);
  Add(*block, seen);
  QmTArray<QmgVector2d> points;
  points.Append(QmgVector2d(7, 8));
  points.Append(QmgVector2d(9, 10));
  QmDrwVertices* vertices = nullptr;
  ASSERT_EQ(QmDrwVertices::Create(&points, vertices), 0u);
  Add(*block, vertices);
  auto* picture = new QmDrwPicture;
  picture->m_iPictureIndex = 3;
  Add(*block, picture);
  QmgCountedPtr<QmgCurve> loop = Polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  QmgCurve* boundary = loop.Get();
  QmDrwFilledArea* area = nullptr;
  ASSERT_EQ(QmDrwFilledArea::Create(&boundary, 1, 2, 7, area), 0u);
  Add(*block, area);

  QmTessellationRequest request;
  QmCstPtr<QmTessData> stale(new QmTessData);
  request.m_oParameters.GetFaceTessellations()->Add(stale.Get());
  ASSERT_EQ(block->ConvertTessellation(request), 0u);
  EXPECT_EQ(request.m_oParameters.GetFaceTessellations()->GetCount(), 0u);
  auto* tess = dynamic_cast<QmMarkupTessData*>(block->GetTessellation());
  ASSERT_NE(tess, nullptr);
  EXPECT_EQ(tess->m_ucBehaviour & 0x02u, 0x02u);

  const std::vector<Walked> w = Walk(*tess);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0].kind, QmMarkupTessEntity::kPolyline);
  EXPECT_EQ(w[0].floats, (std::vector<float>{0, 0, 0, 4, 0, 0, 4, 3, 0}));
  // The line sampled from (1, 1) to (3, 1).
  EXPECT_EQ(w[1].kind, QmMarkupTessEntity::kPolyline);
  ASSERT_GE(w[1].floats.size(), 6u);
  EXPECT_EQ((std::vector<float>(w[1].floats.begin(), w[1].floats.begin() + 3)), (std::vector<float>{1, 1, 0}));
  EXPECT_EQ((std::vector<float>(w[1].floats.end() - 3, w[1].floats.end())), (std::vector<float>{3, 1, 0}));
  // The 3D curve in its plane's coordinates.
  EXPECT_EQ(w[2].kind, QmMarkupTessEntity::kPolyline);
  EXPECT_EQ(w[2].floats, (std::vector<float>{1, 2, 0, 3, 2, 0}));
  EXPECT_EQ(w[3].kind, static_cast<int>(QmMarkupTessCode::kPoints));
  EXPECT_EQ(w[3].floats, (std::vector<float>{7, 8, 0, 9, 10, 0}));
  EXPECT_EQ(w[4].kind, static_cast<int>(QmMarkupTessCode::kPicture));
  EXPECT_EQ(w[5].kind, static_cast<int>(QmMarkupTessCode::kPattern));
  // Pattern index, kind, flag, then the loop of four points.
  EXPECT_EQ(w[5].ints, (std::vector<uint32_t>{7, 2, 0, 4}));
  EXPECT_EQ(w[5].floats.size(), 12u);

  // Kept: a second conversion changes nothing; once removed it is made
  // again.
  const uint32_t codes = tess->GetCodeCount();
  ASSERT_EQ(block->ConvertTessellation(request), 0u);
  EXPECT_EQ(block->GetTessellation(), tess);
  EXPECT_EQ(tess->GetCodeCount(), codes);
  const QmCstPtr<QmMarkupTessData> first(tess);
  ASSERT_EQ(block->RemoveTessellation(true), 0u);
  ASSERT_EQ(block->ConvertTessellation(request), 0u);
  ASSERT_NE(block->GetTessellation(), nullptr);
  EXPECT_NE(block->GetTessellation(), first.Get());
  EXPECT_EQ(static_cast<QmMarkupTessData*>(block->GetTessellation())->GetCodeCount(), codes);
}

// The edge cases: an empty vertex set alone gives an empty tessellation
// marked calculated; a block holding one already keeps it; a 3D curve
// without a plane fails the conversion and nothing is kept: -1 from the
// entity when the request gives the chord height, else the failure of
// the block's box, which needs the plane as well.
TEST(QmDrawingBlockConversion, EmptyKeptAndFailingBlocks) {
  TraceScope trace;
  QmTessellationRequest request;
  {
    QmCstPtr<QmDrawingBlock> block = NewBlock();
    QmDrwVertices* none = nullptr;
    ASSERT_EQ(QmDrwVertices::Create(nullptr, none), 0u);
    Add(*block, none);
    ASSERT_EQ(block->ConvertTessellation(request), 0u);
    auto* tess = dynamic_cast<QmMarkupTessData*>(block->GetTessellation());
    ASSERT_NE(tess, nullptr);
    EXPECT_EQ(tess->GetCodeCount(), 0u);
    EXPECT_EQ(tess->GetFloatCount(), 0u);
    EXPECT_EQ(tess->m_ucBehaviour & 0x02u, 0x02u);
  }
  {
    QmCstPtr<QmDrawingBlock> block = NewBlock();
    QmgCountedPtr<QmgCurve> polyline = Polyline({{0, 0, 0}, {1, 0, 0}});
    QmDrwCurve* curve = nullptr;
    ASSERT_EQ(QmDrwCurve::Create(polyline.Get(), curve), 0u);
    Add(*block, curve);
    QmCstPtr<QmMarkupTessData> held(new QmMarkupTessData);
    ASSERT_EQ(block->SetTessellation(held.Get()), 0u);
    EXPECT_EQ(block->ConvertTessellation(request), 0u);
    EXPECT_EQ(block->GetTessellation(), held.Get());
    EXPECT_EQ(held->GetCodeCount(), 0u);
  }
  {
    QmCstPtr<QmDrawingBlock> block = NewBlock();
    QmgCountedPtr<QmgCurve> polyline = Polyline({{0, 0, 0}, {1, 0, 0}});
    QmDrwCurve* first = nullptr;
    ASSERT_EQ(QmDrwCurve::Create(polyline.Get(), first), 0u);
    Add(*block, first);
    QmgCountedPtr<QmgCurve> high = Polyline({{1, 2, 5}, {3, 2, 5}}, 3);
    QmDrwCurve3D* unplaced = nullptr;
    ASSERT_EQ(QmDrwCurve3D::Create(high.Get(), nullptr, unplaced), 0u);
    Add(*block, unplaced);
    const uint32_t boxFailure = block->ConvertTessellation(request);
    EXPECT_NE(boxFailure, 0u);
    EXPECT_EQ(block->GetTessellation(), nullptr);
    QmTessellationRequest given;
    given.m_oParameters.m_dChordHeight = 0.3;
    EXPECT_EQ(block->ConvertTessellation(given), 0xFFFFFFFFu);
    EXPECT_EQ(block->GetTessellation(), nullptr);
  }
}

}  // namespace
