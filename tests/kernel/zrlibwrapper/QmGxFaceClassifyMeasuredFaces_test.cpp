// The library's classification of parameter points of measured parts'
// faces (tests/data/faces), made by the bridge: every point of a grid over
// the face's box that lies clear of the boundary is inside exactly when
// the face's loops, sampled densely into a polygon of its parameter plane
// (a gap closed straight, as at a side shrunk to a point), wind round it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../tessellation/tessellationi/FaceFromText.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxOwningTopology.h"
#include "topology/QmBrepData.h"
#include "zrlibwrapper/QmCreateGxBrep.h"

namespace {

struct BrepDeleter {
  void operator()(GxBrep* brep) const { delete brep; }
};

// The face's loops as closed polygons of its parameter plane.
std::vector<std::vector<QmgVector2d>> LoopPolygons(const QmFace& face) {
  constexpr int kSamples = 4000;
  std::vector<std::vector<QmgVector2d>> polygons;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    std::vector<QmgVector2d> polygon;
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* coEdge = loop->GetCoEdge(k);
      const QmgCurve* uv = coEdge->GetUVCurve();
      if (uv == nullptr) continue;
      const QmgInterval range = uv->GetInterval();
      for (int i = 0; i <= kSamples; ++i) {
        const double s = static_cast<double>(i) / kSamples;
        const double t = coEdge->GetUVOrientation() != 0 ? range.m_dMin + s * (range.m_dMax - range.m_dMin)
                                                          : range.m_dMax - s * (range.m_dMax - range.m_dMin);
        QmgVector3d p;
        if (uv->Evaluate(t, 0.0, 0, &p) == 0) polygon.emplace_back(p.m_dX, p.m_dY);
      }
    }
    if (polygon.size() > 2) polygons.push_back(std::move(polygon));
  }
  return polygons;
}

// The winding number of the polygons round (u, v), and the distance from
// (u, v) to their sides.
int Winding(const std::vector<std::vector<QmgVector2d>>& polygons, double u, double v, double& distance) {
  double turns = 0.0;
  distance = 1e300;
  for (const std::vector<QmgVector2d>& polygon : polygons)
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const QmgVector2d& a = polygon[i];
      const QmgVector2d& b = polygon[(i + 1) % polygon.size()];
      double d = std::atan2(b.m_dY - v, b.m_dX - u) - std::atan2(a.m_dY - v, a.m_dX - u);
      if (d > std::numbers::pi) d -= 2.0 * std::numbers::pi;
      if (d < -std::numbers::pi) d += 2.0 * std::numbers::pi;
      turns += d;
      const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY, ll = dx * dx + dy * dy;
      const double s = ll > 0.0 ? std::clamp(((u - a.m_dX) * dx + (v - a.m_dY) * dy) / ll, 0.0, 1.0) : 0.0;
      distance = std::min(distance, std::hypot(u - a.m_dX - s * dx, v - a.m_dY - s * dy));
    }
  return static_cast<int>(std::lround(turns / (2.0 * std::numbers::pi)));
}

TEST(QmGxFaceClassifyMeasuredFaces, GridPointsClearOfTheBoundaryAreInsideWhereTheLoopsWindRoundThem) {
  // The rays along the parameter directions that meet no edge on their
  // way to the box's bound (at the shrunk side; at the wavy edge's lowest
  // point, where the box ends) once answered outside for points well
  // inside; on the unevenly stretched strip the trimmed cache's side test
  // took the sign of the 3D offset from the nearest point in the
  // parameters, which runs almost along the edge, and answered inside for
  // a point outside.
  const char* const files[] = {
      "bspline-patch-with-a-shrunk-side.face",
      "cylinder-above-a-wavy-edge-at-its-box.face",
      "bspline-strip-stretched-unevenly.face",
  };
  constexpr int kGrid = 6;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/" + file);
    ASSERT_TRUE(faces.model);
    QmBrepData* body = faces.model->GetBrepData();
    ASSERT_NE(body, nullptr);
    GxBrep* made = nullptr;
    ASSERT_EQ(CreateGxBrepFromBrepData(body, 0, &made), 0u);
    const std::unique_ptr<GxBrep, BrepDeleter> brep(made);
    GxTA<GxFace*> library;
    brep->GetFaceList()->GetChildrenAs(library);
    QmTArray<QmFace*> kernel;
    body->GetFaces(kernel, nullptr);
    ASSERT_EQ(library.GetCount(), 1u);
    ASSERT_EQ(kernel.m_uiCount, 1u);
    const std::vector<std::vector<QmgVector2d>> polygons = LoopPolygons(*kernel.m_pData[0]);
    const GxExtent2d box = library[0]->GetParameterBox();
    const double clear = 1e-3 * std::hypot(box.UMax() - box.UMin(), box.VMax() - box.VMin());
    int checked = 0, inside = 0;
    for (int i = 0; i < kGrid; ++i)
      for (int j = 0; j < kGrid; ++j) {
        const double u = box.UMin() + (box.UMax() - box.UMin()) * (i + 0.5) / kGrid;
        const double v = box.VMin() + (box.VMax() - box.VMin()) * (j + 0.5) / kGrid;
        double distance = 0.0;
        const bool expected = Winding(polygons, u, v, distance) != 0;
        if (distance < clear) continue;
        ++checked;
        inside += expected ? 1 : 0;
        // The rays first: they build the face's trimmed cache, from which
        // mode 0 answers.
        for (const uint32_t mode : {1u, 0u}) {
          GxClassRecord record;
          ASSERT_EQ(library[0]->ClassifyParameterPoint(u, v, mode, 1, &record, nullptr, nullptr), kGxSuccess);
          EXPECT_EQ(record.m_uiKind, expected ? kGxClassInside : kGxClassUnclassified)
              << "mode " << mode << " at (" << u << ", " << v << "), " << distance << " from the boundary";
        }
      }
    EXPECT_GT(checked, kGrid * kGrid / 2);
    EXPECT_GT(inside, 0);
  }
}

// A corner a few millimetres across whose library face holds the part's
// tolerance (2.2 mm): a point of it lies within the tolerance of a vertex,
// every ray starts there, and the pieces beyond could not be decided from
// their ends (one of them 0.00048 from the boundary answered a failure).
// Every point of the face's box is classified, a point no ray decides
// answering the boundary record its rays start with.
TEST(QmGxFaceClassifyMeasuredFaces, APointWithinTheToleranceOfTheBoundaryIsAnswered) {
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) +
                                                  "/faces/bspline-corner-within-the-body-tolerance.face");
  ASSERT_TRUE(faces.model);
  GxBrep* made = nullptr;
  ASSERT_EQ(CreateGxBrepFromBrepData(faces.model->GetBrepData(), 0, &made), 0u);
  const std::unique_ptr<GxBrep, BrepDeleter> brep(made);
  GxTA<GxFace*> library;
  brep->GetFaceList()->GetChildrenAs(library);
  ASSERT_EQ(library.GetCount(), 1u);
  ASSERT_GT(library[0]->GetTolerance(), 1e-3);
  const GxExtent2d box = library[0]->GetParameterBox();
  std::vector<std::pair<double, double>> points = {{0.7467559625, 0.5700557917}};
  constexpr int kGrid = 5;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      points.emplace_back(box.UMin() + (box.UMax() - box.UMin()) * (i + 0.5) / kGrid,
                          box.VMin() + (box.VMax() - box.VMin()) * (j + 0.5) / kGrid);
  for (const auto& [u, v] : points)
    for (const uint32_t mode : {1u, 0u}) {
      GxClassRecord record;
      EXPECT_EQ(library[0]->ClassifyParameterPoint(u, v, mode, 1, &record, nullptr, nullptr), kGxSuccess)
          << "mode " << mode << " at (" << u << ", " << v << ")";
    }
  GxClassRecord record;
  ASSERT_EQ(library[0]->ClassifyParameterPoint(0.7467559625, 0.5700557917, 1, 1, &record, nullptr, nullptr),
            kGxSuccess);
  EXPECT_TRUE(record.m_uiKind == kGxClassAtVertex || record.m_uiKind == kGxClassOnEdge) << record.m_uiKind;
}

}  // namespace
