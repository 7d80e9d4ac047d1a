// A markup's validation properties from a drawing whose lines and
// triangles are known: lengths, areas, counts and centres worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "accessor/validation/ZrPMIValProps.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupReservedAttributes.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgPolyline.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmMarkupTessReader.h"

namespace {

void Triangle(QmMarkupTessData& tess, const double a[3], const double b[3], const double c[3]) {
  tess.BeginTriangles();
  tess.AppendTriangle(a, b, c);
  tess.EndEntity();
}

// The markup's drawing: the polyline (0,0,0)-(3,0,0)-(3,4,0) and the
// triangle (0,0,0), (4,0,0), (0,3,0); its leader's: (0,0,0)-(0,0,2).
QmCstPtr<QmMarkup> Drawn() {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  markup->m_pTessellation = new QmMarkupTessData;
  markup->m_pTessellation->AddPolyline({QmgVector3d(0, 0, 0), QmgVector3d(3, 0, 0), QmgVector3d(3, 4, 0)});
  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {0, 3, 0};
  Triangle(*markup->m_pTessellation, a, b, c);
  auto* leader = new QmMarkupLeader;
  leader->m_pTessellation = new QmMarkupTessData;
  leader->m_pTessellation->AddPolyline({QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 2)});
  markup->m_aLeaders.Append(leader);
  return markup;
}

void ExpectPoint(const std::optional<std::array<double, 3>>& p, double x, double y, double z) {
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR((*p)[0], x, 1e-9);
  EXPECT_NEAR((*p)[1], y, 1e-9);
  EXPECT_NEAR((*p)[2], z, 1e-9);
}

}  // namespace

TEST(MarkupValidationProperties, DrawnLinesAndTrianglesGiveLengthsAreasCountsAndCentres) {
  QmKernelStarter kernel;
  QmCstPtr<QmMarkup> markup = Drawn();
  ZrPMIValProps record;
  record.m_dLinkedArea = 7.0;  // reset by the call
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  // Lines: 3 + 4 + 2 = 9 in three segments; centre: the segments' middles
  // (1.5,0,0), (3,2,0), (0,0,1) weighted 3, 4, 2, over 9.
  EXPECT_DOUBLE_EQ(record.m_dDrawnLength, 9.0);
  EXPECT_EQ(record.m_uiSegmentCount, 3u);
  ExpectPoint(record.m_oLineCentre, 16.5 / 9.0, 8.0 / 9.0, 2.0 / 9.0);
  // The triangle: area 6, centroid (4/3, 1, 0).
  EXPECT_DOUBLE_EQ(record.m_dDrawnArea, 6.0);
  EXPECT_EQ(record.m_uiTriangleCount, 1u);
  ExpectPoint(record.m_oAreaCentre, 4.0 / 3.0, 1.0, 0.0);
  EXPECT_EQ(record.m_dLinkedArea, 0.0);
  EXPECT_EQ(record.m_dLinkedLength, 0.0);

  // A second triangle (10,0,0), (12,0,0), (10,2,0): area 2, centroid
  // (32/3, 2/3, 0); the area centre is weighted 6 and 2.
  const double a[3] = {10, 0, 0}, b[3] = {12, 0, 0}, c[3] = {10, 2, 0};
  Triangle(*markup->m_pTessellation, a, b, c);
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_DOUBLE_EQ(record.m_dDrawnArea, 8.0);
  EXPECT_EQ(record.m_uiTriangleCount, 2u);
  ExpectPoint(record.m_oAreaCentre, (6.0 * 4.0 / 3.0 + 2.0 * 32.0 / 3.0) / 8.0, (6.0 + 2.0 * 2.0 / 3.0) / 8.0, 0.0);
}

TEST(MarkupValidationProperties, OutlinesAndEntitiesMeasureTheTrianglesOtherwise) {
  QmKernelStarter kernel;
  QmCstPtr<QmMarkup> markup = Drawn();
  ZrPMIValProps record;
  // As outlines the triangle is its perimeter, 4 + 5 + 3, in three
  // segments, and no area.
  ASSERT_EQ(markup->ComputeValidationProperties(record, true, false), 0u);
  EXPECT_DOUBLE_EQ(record.m_dDrawnLength, 9.0 + 12.0);
  EXPECT_EQ(record.m_uiSegmentCount, 6u);
  EXPECT_EQ(record.m_dDrawnArea, 0.0);
  EXPECT_FALSE(record.m_oAreaCentre.has_value());
  // As entities: the lines as curves (the same lengths), the triangle as a
  // planar face whose meshed area is 6 about its centroid.
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, true), 0u);
  EXPECT_NEAR(record.m_dDrawnLength, 9.0, 1e-9);
  EXPECT_EQ(record.m_uiSegmentCount, 3u);
  EXPECT_NEAR(record.m_dDrawnArea, 6.0, 1e-6);
  ASSERT_TRUE(record.m_oAreaCentre.has_value());
  EXPECT_NEAR((*record.m_oAreaCentre)[0], 4.0 / 3.0, 1e-6);
  EXPECT_NEAR((*record.m_oAreaCentre)[1], 1.0, 1e-6);
}

TEST(MarkupValidationProperties, LinkedCurvesAndThePositionWithoutLines) {
  QmKernelStarter kernel;
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  // A linked curve 5 long: (0,0,0)-(3,4,0).
  const QmgVector3d points[2] = {QmgVector3d(0, 0, 0), QmgVector3d(3, 4, 0)};
  QmgCountedPtr<QmgCurve> polyline;
  ASSERT_EQ(QmgPolyline::Create(points, 2, 3, &polyline), 0u);
  QmCurve* curve = nullptr;
  ASSERT_EQ(QmCurve::Create(polyline.Get(), nullptr, nullptr, curve), 0u);
  QmCstPtr<QmMarkupLinkedItem> linked(new QmMarkupLinkedItem);
  linked->SetEntity(curve);
  markup->AddLinkedItem(linked.Get());
  // A position in a plane at (1, 2, 5), and no drawing: the line centre is
  // the plane's origin, nothing else is measured.
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(1, 2, 5);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(placement, &plane), 0u);
  auto* position = new QmMarkupPosition2d;
  position->m_pPlane = plane;
  markup->SetPosition(position);

  ZrPMIValProps record;
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_NEAR(record.m_dLinkedLength, 5.0, 1e-9);
  EXPECT_EQ(record.m_dLinkedArea, 0.0);
  EXPECT_EQ(record.m_dDrawnLength, 0.0);
  EXPECT_EQ(record.m_uiSegmentCount, 0u);
  ExpectPoint(record.m_oLineCentre, 1.0, 2.0, 5.0);
  EXPECT_FALSE(record.m_oAreaCentre.has_value());

  // A drawing too short to count leaves the fallback in place.
  markup->m_pTessellation = new QmMarkupTessData;
  markup->m_pTessellation->AddPolyline({QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1e-14)});
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_EQ(record.m_uiSegmentCount, 0u);
  ExpectPoint(record.m_oLineCentre, 1.0, 2.0, 5.0);
  markup->RemoveLinkedItem(linked.Get());
}

// Topology references into the triangle (0,0,0), (4,0,0), (0,3,0) made a
// one-face B-rep: its face has area 6, its outline edge length 12.
TEST(MarkupValidationProperties, ALinkedFaceGivesItsAreaAndALinkedEdgeItsLength) {
  QmKernelStarter kernel;
  QmMarkupTessData drawing;
  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {0, 3, 0};
  Triangle(drawing, a, b, c);
  QmMarkupTessReader reader(&drawing, false, 1.0, false);
  QmCstPtr<QmRepresentationItem> item;
  ASSERT_TRUE(reader.CreateRepresentationItem(item));
  auto* set = dynamic_cast<QmSet*>(item.Get());
  ASSERT_TRUE(set != nullptr && set->m_aItems.GetCount() == 1);
  auto* model = dynamic_cast<QmBrepModel*>(set->m_aItems.GetAt(0));
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetBrepData(), nullptr);
  QmCstPtr<QmReferenceOnTopoItem> reference(new QmReferenceOnTopoItem);
  reference->m_pBody = model->GetBrepData();
  reference->m_uiKind = qm::ident::TypeOf<qm::ident::QmFace>();
  reference->m_aIndexes.Append(0u);
  QmCstPtr<QmMarkupLinkedItem> linked(new QmMarkupLinkedItem);
  linked->SetEntity(reference.Get());
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  markup->AddLinkedItem(linked.Get());
  ZrPMIValProps record;
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_NEAR(record.m_dLinkedArea, 6.0, 1e-6);
  EXPECT_EQ(record.m_dLinkedLength, 0.0);
  // A face index past the B-rep's faces adds nothing.
  reference->m_aIndexes[0] = 5;
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_EQ(record.m_dLinkedArea, 0.0);
  // The edge of face 0, loop 0, co-edge 0: the whole outline, 4 + 5 + 3;
  // an index past the loop's co-edges adds nothing.
  reference->m_uiKind = qm::ident::TypeOf<qm::ident::QmEdge>();
  reference->m_aIndexes[0] = 0;
  reference->m_aIndexes.Append(0u);
  reference->m_aIndexes.Append(0u);
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_NEAR(record.m_dLinkedLength, 12.0, 1e-6);
  EXPECT_EQ(record.m_dLinkedArea, 0.0);
  reference->m_aIndexes[2] = 9;
  ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
  EXPECT_EQ(record.m_dLinkedLength, 0.0);
  markup->RemoveLinkedItem(linked.Get());
}

// A poly-B-rep model whose tessellation has two face records: the square
// (0,0,0)-(2,0,0)-(2,1,0)-(0,1,0) of area 2 and the triangle (0,0,1),
// (1,0,1), (0,1,1) of area 0.5. The linked item names faces by index.
TEST(MarkupValidationProperties, FacesOfAPolyBrepModelNamedByIndexGiveTheirArea) {
  QmKernelStarter kernel;
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  const float points[7][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  for (const auto& p : points)
    for (float v : p) tess->GetCoordinatesForWrite().Append(v);
  QmFaceTessData* records = tess->SetNumberOfFaces(2);
  const std::vector<std::vector<uint32_t>> corners = {{0, 1, 2, 0, 2, 3}, {4, 5, 6}};
  for (uint32_t f = 0; f < 2; ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(static_cast<uint32_t>(corners[f].size() / 3));
    records[f].m_uiStartTriangulated = tess->m_aTriangulatedIndexes.GetCount();
    for (uint32_t v : corners[f]) {
      tess->m_aTriangulatedIndexes.Append(0);
      tess->m_aTriangulatedIndexes.Append(3 * v);
    }
  }
  QmCstPtr<QmPolyBrepModel> model(new QmPolyBrepModel);
  model->m_pTessellation = tess;
  struct Case {
    std::vector<int32_t> indexes;
    double area;
  };
  for (const Case& c : {Case{{0}, 2.0}, Case{{1}, 0.5}, Case{{0, 1}, 2.5}, Case{{1, 7, -1}, 0.5}, Case{{}, 0.0}}) {
    SCOPED_TRACE(c.indexes.size());
    QmCstPtr<QmMarkupLinkedItem> linked(new QmMarkupLinkedItem);
    linked->SetEntity(model.Get());
    if (!c.indexes.empty()) {
      QmTArray<int32_t> values;
      for (int32_t i : c.indexes) values.Append(i);
      QmMarkupReservedAttributes::AddReservedIntegers(linked.Get(), values, QmMarkupReservedAttributes::kFaceIndexes);
    }
    QmCstPtr<QmMarkup> markup(new QmMarkup);
    markup->AddLinkedItem(linked.Get());
    ZrPMIValProps record;
    ASSERT_EQ(markup->ComputeValidationProperties(record, false, false), 0u);
    EXPECT_NEAR(record.m_dLinkedArea, c.area, 1e-6);
    markup->RemoveLinkedItem(linked.Get());
  }
}
