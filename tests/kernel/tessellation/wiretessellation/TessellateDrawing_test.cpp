#include "tessellation/wiretessellation/TessellateDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgPlane.h"
#include "representation/QmCoordinateSystem.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmProductTessellation.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmDrawing.h"
#include "view/QmDrawingBlock.h"
#include "view/QmDrawingSheet.h"
#include "view/QmDrawingView.h"
#include "view/QmDrwClipFrame.h"
#include "view/QmDrwCurve.h"
#include "view/QmDrwCurve3D.h"
#include "view/QmDrwFilledArea.h"
#include "view/QmDrwPicture.h"
#include "view/QmDrwVertices.h"

namespace {

constexpr double kChord = 0.01;

QmgCountedPtr<QmgCurve> Circle(double cx, double cy, double r) {
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(cx, cy, 0);
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateCircleCurve(placement, r, &c, 0.0, 360.0, 2), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> Polyline(const std::vector<QmgVector3d>& points) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreatePolylineCurve(points.data(), static_cast<uint32_t>(points.size()), 2, &c), 0u);
  return c;
}

QmCstPtr<QmDrwCurve> DrawingCurve(QmgCurve* curve) {
  QmDrwCurve* made = nullptr;
  EXPECT_EQ(QmDrwCurve::Create(curve, made), 0u);
  return QmCstPtr<QmDrwCurve>(made);
}

QmCstPtr<QmDrwFilledArea> Area(std::vector<QmgCurve*> curves) {
  QmDrwFilledArea* made = nullptr;
  EXPECT_EQ(QmDrwFilledArea::Create(curves.data(), static_cast<uint32_t>(curves.size()), 2, 0, made), 0u);
  return QmCstPtr<QmDrwFilledArea>(made);
}

QmStoredW2DTessData* StoredOf(const QmDrawingBlock& block) {
  return dynamic_cast<QmStoredW2DTessData*>(block.GetStoredTessellation());
}

std::vector<uint32_t> Codes(const QmAnyWireTessData& record) {
  return std::vector<uint32_t>(record.m_aCodes.GetData(), record.m_aCodes.GetData() + record.m_aCodes.GetCount());
}

const float* Floats(QmStoredW2DTessData& t) { return t.GetCoordinatesForWrite().GetData(); }

// The n points (x, y) from float offset at lie on the circle, each chord
// within the chord height of it, and the run is closed.
void ExpectCircleRun(const float* xy, uint32_t n, double cx, double cy, double r) {
  ASSERT_GE(n, 8u);
  for (uint32_t k = 0; k < n; ++k) {
    const double x = xy[2 * k] - cx, y = xy[2 * k + 1] - cy;
    EXPECT_NEAR(std::hypot(x, y), r, 1e-5) << k;
    if (k + 1 == n) break;
    const double mx = (xy[2 * k] + xy[2 * k + 2]) / 2 - cx, my = (xy[2 * k + 1] + xy[2 * k + 3]) / 2 - cy;
    EXPECT_LE(r - std::hypot(mx, my), kChord + 1e-5) << k;
  }
  EXPECT_NEAR(xy[0], xy[2 * n - 2], 1e-5);
  EXPECT_NEAR(xy[1], xy[2 * n - 1], 1e-5);
}

// The summed area of one boundary's triangles (vertex codes are float
// offsets from the area's first point at xy).
double TriangleArea(const float* xy, const std::vector<uint32_t>& codes, std::size_t at, uint32_t triangles) {
  double sum = 0;
  for (uint32_t t = 0; t < triangles; ++t) {
    const float* a = xy + codes[at + 3 * t];
    const float* b = xy + codes[at + 3 * t + 1];
    const float* c = xy + codes[at + 3 * t + 2];
    sum += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
  }
  return sum;
}

TEST(DrawingTessellation, BlockTreeBecomesRecordsOfPolylinesPointsAndFills) {
  QmgAxis2Placement shifted;
  shifted.m_origin = QmgVector3d(10, 0, 0);
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem);
  placement->SetTransformation(new QmCartesianTransformation3d(shifted, false, 1.0));

  QmgCountedPtr<QmgCurve> circle = Circle(0, 0, 5);
  QmCstPtr<QmDrawingBlock> sub(new QmDrawingBlock);
  sub->SetCoordinateSystemPointer(placement.Get());
  sub->AddEntity(DrawingCurve(circle.Get()).Get());

  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {3, 0, 0}});
  QmgCountedPtr<QmgCurve> square = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
  QmgCountedPtr<QmgCurve> hole = Circle(2, 2, 1);
  QmCstPtr<QmDrwVertices> none(new QmDrwVertices);
  QmCstPtr<QmDrwVertices> two(new QmDrwVertices);
  two->AddVertex(QmgVector2d(1, 2));
  two->AddVertex(QmgVector2d(3, 4));

  QmCstPtr<QmDrawingBlock> top(new QmDrawingBlock);
  top->SetCoordinateSystemPointer(placement.Get());  // never written
  ASSERT_EQ(top->AddSubBlock(sub.Get()), 0u);
  ASSERT_EQ(top->AddSubBlock(sub.Get()), 0u);
  top->AddEntity(DrawingCurve(line.Get()).Get());
  top->AddEntity(none.Get());
  top->AddEntity(two.Get());
  top->AddEntity(Area({square.Get(), hole.Get()}).Get());

  QmGraphicParameters parameters;
  parameters.m_dChordHeight = kChord;
  ASSERT_EQ(top->ComputeTessellation(parameters), 0u);
  QmStoredW2DTessData* t = StoredOf(*top);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetWireRecordCount(), 2u);
  // The shared sub-block once, then a reference to it; the line, nothing
  // for no vertices, two points, the fill.
  EXPECT_EQ(Codes(t->m_oDefaultRecord),
            (std::vector<uint32_t>{0x10000000u, 0x10200000u, 2u, 0x100000u | 2u, 0x4000000u | 1u}));
  const float* xy = Floats(*t);
  // The sub-block's record: its matrix in 32 floats, then the circle in its
  // own frame.
  const std::vector<uint32_t> sub0 = Codes(*t->GetWireRecord(0));
  ASSERT_EQ(sub0.size(), 2u);
  EXPECT_EQ(sub0[0], 0x8000020u);
  EXPECT_EQ(t->GetWireRecord(0)->GetStart(), 0u);
  double matrix[16];
  t->GetWireRecord(0)->GetMatrixValues(*t, matrix);
  EXPECT_EQ(matrix[12], 10.0);
  const uint32_t n = sub0[1];
  ExpectCircleRun(xy + 32, n, 0, 0, 5);
  // The line and the points follow.
  const uint32_t after = 32 + 2 * n;
  EXPECT_EQ(std::vector<float>(xy + after, xy + after + 8), (std::vector<float>{0, 0, 3, 0, 1, 2, 3, 4}));

  // The fill record: settings, total, two boundaries with their triangles.
  const QmAnyWireTessData& fill = *t->GetWireRecord(1);
  const std::vector<uint32_t> f = Codes(fill);
  const uint32_t s = fill.GetStart();
  EXPECT_EQ(s, after + 8);
  ASSERT_GE(f.size(), 7u);
  EXPECT_EQ(std::vector<uint32_t>(f.begin(), f.begin() + 4), (std::vector<uint32_t>{2, 0, 0, 2}));
  EXPECT_EQ(f[5], 2u);
  const uint32_t squareTriangles = f[6];
  EXPECT_EQ(squareTriangles, 2u);  // the closing point repeats the first
  const float* points = xy + s + 4;
  EXPECT_NEAR(TriangleArea(points, f, 7, squareTriangles), 16.0, 1e-5);
  const std::size_t holeAt = 7 + 3 * std::size_t{squareTriangles};
  ASSERT_LT(holeAt, f.size());
  const uint32_t holeTriangles = f[holeAt];
  ASSERT_EQ(f.size(), holeAt + 1 + 3 * std::size_t{holeTriangles});
  for (std::size_t k = holeAt + 1; k < f.size(); ++k) EXPECT_GE(f[k], 10u) << "after the square's five points";
  // The inscribed polygon misses at most 2/3 of the chord height along the
  // circumference.
  EXPECT_NEAR(TriangleArea(points, f, holeAt + 1, holeTriangles), M_PI, 2.0 / 3.0 * kChord * 2 * M_PI);
  const uint32_t holePoints = f[4] - 5;
  ExpectCircleRun(points + 10, holePoints, 2, 2, 1);
  // The rectangle of all boundary points.
  EXPECT_EQ(std::vector<float>(xy + s, xy + s + 4), (std::vector<float>{0, 0, 4, 4}));
  EXPECT_EQ(t->GetNumberOfCoordinates(), s + 4 + 2 * f[4]);

  // The tree reads back whole: the sub-block's circle twice, moved by its
  // placement, then the line.
  QmTArray<float> flat;
  QmTArray<unsigned int> sizes;
  ASSERT_EQ(t->GetEntryPolylines(-1, flat, &sizes), 0);
  ASSERT_EQ(sizes.GetCount(), 3u);
  EXPECT_EQ(sizes[0], n);
  EXPECT_EQ(sizes[1], n);
  EXPECT_NEAR(flat[0], 15.0, 1e-5);
  // The caller's chord height is kept.
  EXPECT_EQ(parameters.m_dChordHeight, kChord);
}

TEST(DrawingTessellation, FilledAreaEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::vector<QmgVector3d>> boundaries;  // empty: a null boundary
    std::vector<uint32_t> head;                        // codes 1 to 6 and the first group
    std::vector<float> rectangle;
  };
  const Case cases[] = {
      {"a null boundary", {{}}, {2, 0, 0, 2, 0, 1, 0}, {1, 0, -1, 0}},
      {"two squares", {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}}},
       {2, 0, 0, 2, 8, 2, 2}, {0, 0, 3, 1}},
      {"no area", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}, {2, 0, 0, 2, 3, 1, 0}, {0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmDrwFilledArea> area(new QmDrwFilledArea);
    std::vector<QmgCountedPtr<QmgCurve>> held;
    for (const auto& b : c.boundaries) {
      held.push_back(b.empty() ? QmgCountedPtr<QmgCurve>() : Polyline(b));
      area->m_aBoundary.Append(held.back().Get());
      if (held.back()) held.back()->AddReference();
    }
    QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
    block->AddEntity(area.Get());
    QmGraphicParameters parameters;
    parameters.m_dChordHeight = kChord;
    ASSERT_EQ(block->ComputeTessellation(parameters), 0u);
    QmStoredW2DTessData* t = StoredOf(*block);
    ASSERT_NE(t, nullptr);
    const std::vector<uint32_t> f = Codes(*t->GetWireRecord(0));
    ASSERT_GE(f.size(), c.head.size());
    EXPECT_EQ(std::vector<uint32_t>(f.begin(), f.begin() + static_cast<long>(c.head.size())), c.head);
    EXPECT_EQ(std::vector<float>(Floats(*t), Floats(*t) + 4), c.rectangle);
    if (c.boundaries.size() == 2) {
      // The second square's vertex codes start past the first's four points.
      for (std::size_t k = 7 + 3 * 2 + 1; k < f.size(); ++k) EXPECT_GE(f[k], 8u);
    }
  }
}

QmCstPtr<QmDrawingBlock> Chain(uint32_t blocks, std::vector<QmCstPtr<QmDrawingBlock>>& held) {
  held.clear();
  for (uint32_t i = 0; i < blocks; ++i) held.emplace_back(new QmDrawingBlock);
  for (uint32_t i = 0; i + 1 < blocks; ++i) held[i]->m_apSubBlocks.Append(held[i + 1].Get());
  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {1, 0, 0}});
  held.back()->AddEntity(DrawingCurve(line.Get()).Get());
  return held.front();
}

TEST(DrawingTessellation, BlockTreesTooDeepOrLoopingGiveAStatus) {
  std::vector<QmCstPtr<QmDrawingBlock>> held;
  QmGraphicParameters parameters;
  parameters.m_dChordHeight = kChord;
  QmCstPtr<QmDrawingBlock> deepest = Chain(kQmMaxDrawingBlockDepth, held);
  EXPECT_EQ(deepest->ComputeTessellation(parameters), 0u);
  EXPECT_NE(StoredOf(*deepest), nullptr);
  QmCstPtr<QmDrawingBlock> tooDeep = Chain(kQmMaxDrawingBlockDepth + 1, held);
  EXPECT_EQ(tooDeep->ComputeTessellation(parameters), 20u);
  EXPECT_EQ(tooDeep->GetStoredTessellation(), nullptr);
  // A block that holds itself (as a file can say) is refused, not walked.
  QmCstPtr<QmDrawingBlock> looping = Chain(3, held);
  held[2]->m_apSubBlocks.Append(held[0].Get());
  EXPECT_EQ(looping->ComputeTessellation(parameters), 20u);
  held[2]->m_apSubBlocks.Clear();  // let the chain go
  // Shared sub-blocks many levels deep cost their blocks, not the 2^40
  // walks of their expansion.
  std::vector<QmCstPtr<QmDrawingBlock>> doubled;
  for (int i = 0; i < 40; ++i) doubled.emplace_back(new QmDrawingBlock);
  for (int i = 0; i + 1 < 40; ++i) {
    doubled[i]->m_apSubBlocks.Append(doubled[i + 1].Get());
    doubled[i]->m_apSubBlocks.Append(doubled[i + 1].Get());
  }
  QmCstPtr<QmDrawingBlock> top = doubled.front();
  QmStoredW2DTessData tessellation;
  EXPECT_EQ(AttachBlockPictures(*top, tessellation), 0u);
}

TEST(DrawingTessellation, BadEntitiesFailTheirBlockAndTheDrawingGoesOn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QmCstPtr<QmDrwCurve> noCurve(new QmDrwCurve);
  QmCstPtr<QmDrwVertices> nanVertex(new QmDrwVertices);
  nanVertex->AddVertex(QmgVector2d(nan, 0));
  QmgCountedPtr<QmgCurve> nanPolyline;
  const QmgVector3d nanPoints[2] = {{0, 0, 0}, {nan, 1, 0}};
  const bool nanMade = QmKGeomCreatePolylineCurve(nanPoints, 2, 2, &nanPolyline) == 0;
  QmCstPtr<QmDrwCurve3D> noPlane;
  {
    QmgCountedPtr<QmgCurve> line3;
    ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 1), 3, &line3), 0u);
    QmDrwCurve3D* made = nullptr;
    ASSERT_EQ(QmDrwCurve3D::Create(line3.Get(), nullptr, made), 0u);
    noPlane = made;
  }
  std::vector<QmDrwEntity*> bad = {noCurve.Get(), nanVertex.Get(), noPlane.Get()};
  QmCstPtr<QmDrwCurve> nanCurve;
  if (nanMade) {
    nanCurve = DrawingCurve(nanPolyline.Get());
    bad.push_back(nanCurve.Get());
  }
  QmgCountedPtr<QmgCurve> good = Polyline({{0, 0, 0}, {1, 0, 0}});
  for (QmDrwEntity* entity : bad) {
    SCOPED_TRACE(entity->GetType());
    QmDrawing* drawing = nullptr;
    ASSERT_EQ(QmDrawing::Create(drawing), 0u);
    QmCstPtr<QmDrawing> held(drawing);
    QmDrawingSheet* first = nullptr;
    QmDrawingSheet* second = nullptr;
    ASSERT_EQ(QmDrawingSheet::Create(nullptr, first), 0u);
    ASSERT_EQ(QmDrawingSheet::Create(nullptr, second), 0u);
    drawing->AddSheet(first);
    drawing->AddSheet(second);
    first->AddEntity(DrawingCurve(good.Get()).Get());
    first->AddEntity(entity);
    second->AddEntity(DrawingCurve(good.Get()).Get());
    QmProductTessellation job;
    job.m_oSettings.m_oParameters.m_dChordHeight = kChord;
    // The first sheet's failure is the drawing's result; the second sheet
    // is tessellated all the same.
    EXPECT_EQ(TessellateDrawing(*drawing, false, job), 0xFFFFFFFFu);
    EXPECT_EQ(first->GetBlock()->GetStoredTessellation(), nullptr);
    QmStoredW2DTessData* t = StoredOf(*second->GetBlock());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Codes(t->m_oDefaultRecord), (std::vector<uint32_t>{2u}));
  }
}

TEST(DrawingTessellation, DrawingWalkTessellatesBlocksAndClipFramesAndReusesThem) {
  QmDrawing* drawing = nullptr;
  ASSERT_EQ(QmDrawing::Create(drawing), 0u);
  QmCstPtr<QmDrawing> held(drawing);
  QmDrawingSheet* sheet = nullptr;
  ASSERT_EQ(QmDrawingSheet::Create(nullptr, sheet), 0u);
  drawing->AddSheet(sheet);
  QmgCountedPtr<QmgCurve> border = Polyline({{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}, {0, 0, 0}});
  sheet->AddEntity(DrawingCurve(border.Get()).Get());
  QmDrawingView* view = nullptr;
  ASSERT_EQ(QmDrawingView::Create(0, view), 0u);
  sheet->AddView(view);
  // Content that runs past the frame: the frame is a tessellation of its
  // own and the content is written whole.
  QmgCountedPtr<QmgCurve> across = Polyline({{-20, 10, 0}, {60, 10, 0}});
  view->AddEntity(DrawingCurve(across.Get()).Get());
  QmgCountedPtr<QmgCurve> plane;
  {
    QmgAxis2Placement frame3;
    frame3.m_origin = QmgVector3d(0, 0, 5);
    QmgCountedPtr<QmgSurface> surface;
    ASSERT_EQ(QmgPlane::Create(frame3, &surface), 0u);
    QmgCountedPtr<QmgCurve> line3;
    ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 2, 5), QmgVector3d(3, 4, 5), 3, &line3), 0u);
    QmDrwCurve3D* made = nullptr;
    ASSERT_EQ(QmDrwCurve3D::Create(line3.Get(), surface.Get(), made), 0u);
    view->AddEntity(made);
  }
  QmgCountedPtr<QmgCurve> contour = Circle(20, 20, 15);
  QmDrwClipFrame* frame = new QmDrwClipFrame;
  ASSERT_EQ(frame->SetCurve(contour.Get()), 0u);
  ASSERT_EQ(view->SetClipFrame(frame), 0u);

  QmProductTessellation job;
  job.m_oSettings.m_oParameters.m_dChordHeight = kChord;
  ASSERT_EQ(TessellateDrawing(*drawing, false, job), 0u);
  QmStoredW2DTessData* viewBlock = StoredOf(*view->GetBlock());
  ASSERT_NE(viewBlock, nullptr);
  EXPECT_EQ(Codes(viewBlock->m_oDefaultRecord), (std::vector<uint32_t>{2u, 2u}));
  // The 3D curve in the plane's frame: two floats a point.
  EXPECT_EQ(std::vector<float>(Floats(*viewBlock), Floats(*viewBlock) + 8),
            (std::vector<float>{-20, 10, 60, 10, 1, 2, 3, 4}));
  ASSERT_NE(StoredOf(*sheet->GetBlock()), nullptr);
  QmStoredW2DTessData* clip = view->GetClipFrame()->m_pStoredTessellation.Get();
  ASSERT_NE(clip, nullptr);
  const std::vector<uint32_t> clipCodes = Codes(clip->m_oDefaultRecord);
  ASSERT_EQ(clipCodes.size(), 1u);
  EXPECT_EQ(clip->GetNumberOfCoordinates(), 2 * clipCodes[0]);
  ExpectCircleRun(Floats(*clip), clipCodes[0], 20, 20, 15);
  EXPECT_EQ(job.m_aEntities.m_uiCount, 0u);

  // Once more, not forced: the stored tessellations go to the job as they
  // are; at mode 2 the drawing geometry goes.
  QmProductTessellation again;
  again.m_oSettings.m_uiOptions = 2;
  ASSERT_EQ(TessellateDrawing(*drawing, false, again), 0u);
  EXPECT_EQ(again.m_aEntities.m_uiCount, 3u);
  EXPECT_EQ(StoredOf(*view->GetBlock()), viewBlock);
  EXPECT_EQ(view->GetClipFrame()->m_pStoredTessellation.Get(), clip);
  // Forced: computed again, and the geometry released.
  ASSERT_EQ(TessellateDrawing(*drawing, true, again), 0u);
  EXPECT_NE(StoredOf(*view->GetBlock()), viewBlock);
  EXPECT_EQ(view->GetClipFrame()->m_pContour.Get(), nullptr);
  EXPECT_TRUE(view->GetBlock()->HasNoGeometry());
  EXPECT_EQ(view->GetBlock()->GetEntity(0), nullptr);
}

TEST(DrawingTessellation, NestedViewsThatLoopGiveAStatusAfterTheirContent) {
  QmDrawingView* a = nullptr;
  QmDrawingView* b = nullptr;
  ASSERT_EQ(QmDrawingView::Create(0, a), 0u);
  ASSERT_EQ(QmDrawingView::Create(0, b), 0u);
  QmCstPtr<QmDrawingView> heldA(a), heldB(b);
  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {1, 0, 0}});
  a->AddEntity(DrawingCurve(line.Get()).Get());
  b->AddEntity(DrawingCurve(line.Get()).Get());
  a->m_pStoredReference = b;
  b->m_pStoredReference = a;
  QmProductTessellation job;
  EXPECT_EQ(TessellateDrawingView(*a, false, job), 20u);
  EXPECT_NE(StoredOf(*a->GetBlock()), nullptr);
  EXPECT_NE(StoredOf(*b->GetBlock()), nullptr);
  b->m_pStoredReference.Reset();
  EXPECT_EQ(TessellateDrawingView(*a, false, job), 0u);
}

TEST(DrawingTessellation, PicturesAreAttachedAndCheckedAgainstTheBlockTree) {
  QmCstPtr<QmDrwPicture> own(new QmDrwPicture);
  QmCstPtr<QmDrwPicture> below(new QmDrwPicture);
  QmCstPtr<QmDrawingBlock> sub(new QmDrawingBlock);
  sub->AddEntity(below.Get());
  QmCstPtr<QmDrawingBlock> top(new QmDrawingBlock);
  top->AddSubBlock(sub.Get());
  top->AddEntity(own.Get());
  QmGraphicParameters parameters;
  ASSERT_EQ(top->ComputeTessellation(parameters), 0u);
  QmStoredW2DTessData* t = StoredOf(*top);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Codes(t->m_oDefaultRecord), (std::vector<uint32_t>{0x10000000u, 0x4200000u | 1u}));
  EXPECT_EQ(Codes(*t->GetWireRecord(0)), (std::vector<uint32_t>{0x4200000u}));
  EXPECT_EQ(AttachBlockPictures(*top, *t), 0u);  // the counts agree

  struct Case {
    const char* what;
    uint32_t pictures;  // already in the tessellation
    std::vector<uint32_t> rootCodes;
    uint32_t expected;
  };
  const Case cases[] = {
      {"codes that match", 0, {0x10000000u, 0x4200000u | 1u}, 0},
      {"other pictures there", 1, {0x10000000u, 0x4200000u | 1u}, 0xFFFFFFFFu},
      {"a picture that is not there", 0, {0x10000000u, 0x4200000u | 2u}, 200},
      {"a sub-block the block does not have", 0, {0x10000000u, 0x10200000u}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmStoredW2DTessData copy;
    for (uint32_t code : c.rootCodes) copy.m_oDefaultRecord.AppendCode(code);
    uint32_t index = 0;
    copy.AddWireRecord(&index);
    copy.GetWireRecord(0)->AppendCode(0x4200000u);
    for (uint32_t i = 0; i < c.pictures; ++i) copy.AddReferencedObject(own.Get(), nullptr);
    EXPECT_EQ(AttachBlockPictures(*top, copy), c.expected);
    if (c.expected == 0) {
      ASSERT_EQ(copy.GetReferencedObjectCount(), 2u);
      EXPECT_EQ(copy.GetReferencedObject(0), below.Get());  // the sub-block's first
      EXPECT_EQ(copy.GetReferencedObject(1), own.Get());
    }
  }
}

TEST(DrawingTessellation, EmptyBlocksAndFramesGetEmptyTessellations) {
  QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
  QmGraphicParameters parameters;
  ASSERT_EQ(block->ComputeTessellation(parameters), 0u);
  QmStoredW2DTessData* t = StoredOf(*block);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_oDefaultRecord.GetCodeCount(), 0u);
  QmDrwClipFrame frame;
  ASSERT_EQ(frame.SetRectangle(0, 0, 10, 10), 0u);
  ASSERT_EQ(TessellateClipFrame(frame, parameters), 0u);
  ASSERT_NE(frame.m_pStoredTessellation.Get(), nullptr);
  EXPECT_EQ(frame.m_pStoredTessellation->m_oDefaultRecord.GetCodeCount(), 0u);
  // A chord height 0 is derived from the block's box (diagonal / (600 x 10))
  // and the box comes back to the caller.
  QmgCountedPtr<QmgCurve> circle = Circle(0, 0, 30);
  block->AddEntity(DrawingCurve(circle.Get()).Get());
  ASSERT_EQ(block->ComputeTessellation(parameters), 0u);
  EXPECT_EQ(parameters.m_dChordHeight, 0.0);
  EXPECT_NEAR(parameters.m_oReferenceBox.m_max.m_dX, 30.0, 1e-9);
  t = StoredOf(*block);
  const uint32_t n = t->m_oDefaultRecord.GetCode(0);
  const float* xy = Floats(*t);
  const double chord = std::sqrt(2.0 * 60 * 60) / 6000.0;
  for (uint32_t k = 0; k + 1 < n; ++k) {
    const double mx = (xy[2 * k] + xy[2 * k + 2]) / 2, my = (xy[2 * k + 1] + xy[2 * k + 3]) / 2;
    EXPECT_LE(30 - std::hypot(mx, my), chord + 1e-5) << k;
  }
}

}  // namespace

namespace {

// A job asking for the PRC form (the block's markup tessellation) of a
// block without one converts the block's entities into it, replacing a
// stored form from an earlier job, and the geometry goes at release level
// 2. A block whose entities cannot be converted (a 3D curve without its
// plane) fails and keeps its geometry, whatever the release level; a
// block holding its markup tessellation has the form asked for.
TEST(DrawingTessellation, APRCFormRequestNeverDropsGeometryWithoutATessellation) {
  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {1, 0, 0}});
  QmProductTessellation prc;
  prc.m_uiTessellationForm = 2;
  prc.m_oSettings.m_uiOptions = 2;
  prc.m_oSettings.m_oParameters.m_dChordHeight = kChord;
  for (const bool storedFirst : {false, true}) {
    SCOPED_TRACE(storedFirst);
    QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
    ASSERT_EQ(block->AddEntity(DrawingCurve(line.Get()).Get()), 0u);
    if (storedFirst) {
      QmProductTessellation stored;
      stored.m_oSettings.m_oParameters.m_dChordHeight = kChord;
      ASSERT_EQ(block->Tessellate(0, stored), 0u);
      ASSERT_NE(StoredOf(*block), nullptr);
    }
    ASSERT_EQ(block->Tessellate(0, prc), 0u);
    auto* made = dynamic_cast<QmMarkupTessData*>(block->GetTessellation());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFloatCount(), 6u);  // the curve's two points
    EXPECT_EQ(StoredOf(*block), nullptr);
    if (!storedFirst) {
      EXPECT_EQ(block->GetEntity(0), nullptr) << "the geometry goes";
    }
  }
  QmgCountedPtr<QmgCurve> line3;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 1, 1), 3, &line3), 0u);
  QmDrwCurve3D* unplaced = nullptr;
  ASSERT_EQ(QmDrwCurve3D::Create(line3.Get(), nullptr, unplaced), 0u);
  QmCstPtr<QmDrwCurve3D> noPlane(unplaced);
  QmCstPtr<QmDrawingBlock> block(new QmDrawingBlock);
  ASSERT_EQ(block->AddEntity(DrawingCurve(line.Get()).Get()), 0u);
  ASSERT_EQ(block->AddEntity(noPlane.Get()), 0u);
  for (bool force : {false, true}) {
    SCOPED_TRACE(force);
    EXPECT_NE(block->Tessellate(force ? 1u : 0u, prc), 0u);
    EXPECT_EQ(block->GetTessellation(), nullptr);
    EXPECT_NE(block->GetEntity(0), nullptr) << "the curve is kept";
  }
  ASSERT_EQ(block->SetTessellation(new QmMarkupTessData), 0u);
  EXPECT_EQ(block->Tessellate(0, prc), 0u);
  EXPECT_EQ(block->GetEntity(0), nullptr);
}

}  // namespace

namespace {

// Levels of blocks, each holding the level below twice (2^levels paths),
// every level shifted by its placement and holding a curve: the box, the
// point estimate, the geometry release and the checks cost the blocks,
// whether the chord height is given or derived from the box; the box is
// that of the expansion (the curves shifted once per level). 20 levels are
// tessellated; 64 levels give a status (the expansion's totals do not fit)
// in bounded time.
TEST(DrawingTessellation, SharedBlocksAreWalkedInBoundedTime) {
  QmgAxis2Placement shifted;
  shifted.m_origin = QmgVector3d(1, 0, 0);
  QmCstPtr<QmCoordinateSystem> placement(new QmCoordinateSystem);
  placement->SetTransformation(new QmCartesianTransformation3d(shifted, false, 1.0));
  QmgCountedPtr<QmgCurve> line = Polyline({{0, 0, 0}, {1, 1, 0}});
  for (const uint32_t levelCount : {20u, 64u}) {
    SCOPED_TRACE(levelCount);
    std::vector<QmCstPtr<QmDrawingBlock>> levels;
    for (uint32_t i = 0; i < levelCount; ++i) {
      levels.emplace_back(new QmDrawingBlock);
      levels.back()->AddEntity(DrawingCurve(line.Get()).Get());
      if (i != 0) levels.back()->SetCoordinateSystemPointer(placement.Get());
    }
    for (uint32_t i = 0; i + 1 < levelCount; ++i) {
      ASSERT_EQ(levels[i]->AddSubBlock(levels[i + 1].Get()), 0u);
      ASSERT_EQ(levels[i]->AddSubBlock(levels[i + 1].Get()), 0u);
    }
    QmDrawingBlock& top = *levels.front();
    QmgBox box;
    ASSERT_EQ(top.ComputeBoundingBox(box, 0), 0u);
    EXPECT_NEAR(box.m_min.m_dX, 0.0, 1e-9);
    EXPECT_NEAR(box.m_max.m_dX, levelCount, 1e-9);
    EXPECT_NEAR(box.m_max.m_dY, 1.0, 1e-9);
    QmGraphicParameters given;
    given.m_dChordHeight = kChord;
    // Each block's two points counted once.
    EXPECT_EQ(top.GetTessellationPointCount(given), 2 * levelCount);
    for (double chord : {kChord, 0.0}) {
      SCOPED_TRACE(chord);
      QmGraphicParameters parameters;
      parameters.m_dChordHeight = chord;
      const uint32_t status = top.ComputeTessellation(parameters);
      if (levelCount == 64) {
        EXPECT_EQ(status, 20u);
        continue;
      }
      ASSERT_EQ(status, 0u);
      ASSERT_NE(StoredOf(top), nullptr);
      EXPECT_EQ(StoredOf(top)->GetWireRecordCount(), levelCount - 1);
    }
    EXPECT_EQ(top.ReleaseEntityGeometry(), 0u);
    EXPECT_TRUE(top.HasNoGeometry());
    EXPECT_EQ(levels.back()->GetEntity(0), nullptr);
    EXPECT_FALSE(levels.back()->Holds(&top));
    EXPECT_TRUE(top.Holds(levels.back().Get()));
  }
}

}  // namespace
