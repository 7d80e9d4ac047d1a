// The standard method's mesh of a free-form face trimmed inside its
// surface's domain (the sample patch trimmed by a circle of its
// parameters): its triangles stay inside the trimming loop, though the
// interior grid spans the loop's whole box, and within the chord height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgSurface.h"
#include "representation/QmBrepModel.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/QmTessDeviation.h"
#include "tessellation/tessellation_helper/QmItemTreeTessellation.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"

namespace {

// The sample's trimming circle in the surface's parameters.
constexpr double kCentre = 0.5, kRadius = 0.4;

// The sample trimmed patch tessellated by the standard method at a chord
// height and an angle (degrees), with the topology context's
// outer-loop-first behaviour (the gap-free mode) and the request's flags
// given; null when that fails.
std::unique_ptr<QmCstPtr<QmBrepModel>> MeshTrimmedPatch(double chord, double angle, bool outerLoopFirst = false,
                                                        uint32_t flags = 0) {
  QmBrepModel* created = nullptr;
  QmBrepData* body = CreateSampleTrimmedPatch();
  if (body == nullptr) return nullptr;
  body->GetTopoContext()->SetOuterLoopFirst(outerLoopFirst);
  if (QmBrepModel::Create(body, 0, created) != 0u) return nullptr;
  auto model = std::make_unique<QmCstPtr<QmBrepModel>>(created);
  QmTessHelperParameters p;
  p.m_oParameters.m_dChordHeight = chord;
  p.m_oParameters.m_dAngle = angle;
  p.m_oParameters.m_uiFlags |= flags;
  p.m_uiMethod = 0;
  if (TessellateBrepModelItem(**model, p) != 0u || (*model)->GetTessellation() == nullptr) return nullptr;
  return model;
}

struct DenseDeviation {
  double largest = 0.0;
  uint32_t triangles = 0, failed = 0;
};

// The largest distance to the surface of the points of each triangle on a
// barycentric grid of eighths (45 a triangle, corners left out), each
// projected onto the surface: from its triangle's centre's foot, or onto
// the whole surface where that finds nothing. Finer than the library's
// own measure (centres and edge midpoints), it sees a chord that bulges
// off its middle.
DenseDeviation MeasureDensely(const Qm3DTessData& tess, const QmgSurface& surface, double scale) {
  DenseDeviation out;
  QmTArray<unsigned int> points, normals;
  if (tess.CollectFaceTriangles(0, points, normals, nullptr) != 0u) {
    ++out.failed;
    return out;
  }
  const QmTArray<float>& xyz = tess.GetCoordinatesHolder()->m_aValues;
  const double tolerance = 1e-9;
  const QmgDomain domain = surface.GetDomain();
  const double size = surface.GetCharacteristicSize();
  auto nearest = [&](const QmgVector3d& p, QmgSurfacePointResult& foot) {
    QmgArray<QmgSurfacePointResult> feet;
    if (surface.ProjectPoint(p, true, nullptr, &tolerance, 0, &feet) != 0u || feet.Count() == 0) return false;
    foot = feet[0];
    return true;
  };
  constexpr int kParts = 8;
  for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
    QmgVector3d corner[3];
    for (int c = 0; c < 3; ++c) {
      const uint32_t i = points[k + c];
      if (i + 2 >= xyz.GetCount()) {
        ++out.failed;
        return out;
      }
      corner[c] = QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]) * (1.0 / scale);
    }
    ++out.triangles;
    QmgSurfacePointResult centre;
    if (!nearest((corner[0] + corner[1] + corner[2]) * (1.0 / 3.0), centre)) {
      ++out.failed;
      continue;
    }
    for (int a = 0; a <= kParts; ++a)
      for (int b = 0; a + b <= kParts; ++b) {
        const int c = kParts - a - b;
        if (a == kParts || b == kParts || c == kParts) continue;
        const QmgVector3d p = (corner[0] * a + corner[1] * b + corner[2] * c) * (1.0 / kParts);
        uint8_t found = 0;
        QmgSurfacePointResult foot;
        if (surface.ProjectPointLocalOfSize(size, &domain, p, QmgVector2d(centre.m_dU, centre.m_dV), &tolerance,
                                            &found, &foot) != 0u ||
            found == 0) {
          if (!nearest(p, foot)) {
            ++out.failed;
            continue;
          }
        }
        QmgVector3d on;
        if (surface.Evaluate(QmgVector2d(foot.m_dU, foot.m_dV), &on) != 0u) {
          ++out.failed;
          continue;
        }
        out.largest = std::max(out.largest, std::sqrt((p - on).SquaredLength()) * scale);
      }
  }
  return out;
}

TEST(TrimmedFreeFormFaceMesh, TrianglesStayInsideTheTrimAndWithinTheChordHeight) {
  // The most triangles of each request: the grid splits a straying cell's
  // column and row by the bends of its sides, not both by the cell's whole
  // sag (which gave 808 and 4094 triangles at 0.01 and 0.001), and by the
  // fewest parts that bring it near the height, not by parts sized to half
  // of it each way (296 and 2810). Its first lines are placed by the chord
  // criterion, not at the probe's halvings (260, 390 and 1864), and its
  // cells measured across their triangles by the diagonal the
  // triangulation keeps (168, 246 and 1234 now).
  struct Case {
    double chord;
    uint32_t mostTriangles;
  };
  for (const Case c : {Case{0.01, 185}, Case{0.00637, 259}, Case{0.001, 1360}}) {
    const double chord = c.chord;
    QmBrepModel* created = nullptr;
    QmBrepData* body = CreateSampleTrimmedPatch();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(QmBrepModel::Create(body, 0, created), 0u);
    QmCstPtr<QmBrepModel> model(created);
    QmTessHelperParameters p;
    p.m_oParameters.m_dChordHeight = chord;
    p.m_oParameters.m_dAngle = 20.0;
    p.m_uiMethod = 0;
    ASSERT_EQ(TessellateBrepModelItem(*model, p), 0u) << chord;
    const auto* tess = static_cast<const Qm3DTessData*>(model->GetTessellation());
    ASSERT_NE(tess, nullptr) << chord;
    ASSERT_EQ(tess->GetNumberOfFaces(), 1u) << chord;
    QmTArray<QmFace*> faces;
    model->GetBrepData()->GetFaces(faces, nullptr);
    const QmgSurface& surface = *faces[0]->GetSurface();

    QmTArray<unsigned int> points, normals;
    ASSERT_EQ(tess->CollectFaceTriangles(0, points, normals, nullptr), 0u) << chord;
    ASSERT_GT(points.GetCount(), 0u) << chord;
    const QmTArray<float>& xyz = tess->GetCoordinatesHolder()->m_aValues;
    const double scale = model->GetScale();
    uint32_t outside = 0;
    double farthest = 0.0;
    for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
      QmgVector3d centre;
      for (int c = 0; c < 3; ++c) {
        const uint32_t i = points[k + c];
        ASSERT_LT(i + 2, xyz.GetCount()) << chord;
        centre = centre + QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]) * (1.0 / (3.0 * scale));
      }
      const double tolerance = 1e-9;
      QmgArray<QmgSurfacePointResult> feet;
      ASSERT_EQ(surface.ProjectPoint(centre, false, nullptr, &tolerance, 0, &feet), 0u) << chord;
      ASSERT_GT(feet.Count(), 0u) << chord;
      const double r = std::hypot(feet[0].m_dU - kCentre, feet[0].m_dV - kCentre);
      farthest = std::fmax(farthest, r);
      if (r > kRadius) ++outside;
    }
    EXPECT_EQ(outside, 0u) << chord << ": triangles " << points.GetCount() / 3 << ", farthest centre at radius "
                           << farthest;

    // The largest distance of the triangles' centres and edge midpoints to
    // the surface keeps within the request: the interior is spaced for the
    // surface's twist as well as its curvature.
    QmTessDeviation deviation;
    ASSERT_EQ(QmMeasureTessDeviation(*tess, 0, surface, scale, deviation), 0u) << chord;
    EXPECT_EQ(deviation.m_uiBadTriangles, 0u) << chord;
    EXPECT_EQ(deviation.m_uiFailed, 0u) << chord;
    EXPECT_GT(deviation.m_uiMeasured, 0u) << chord;
    EXPECT_LE(deviation.m_dLargest, chord) << chord;
    EXPECT_LE(points.GetCount() / 3, c.mostTriangles) << chord;
  }
}

TEST(TrimmedFreeFormFaceMesh, EveryPointOfEveryTriangleKeepsTheChordHeight) {
  // Measured densely, not only at centres and edge midpoints: a long edge
  // from the trimming loop to the grid bulges off its middle, and a grid
  // spaced to the height's very edge leaves such an edge just beyond it.
  for (const double angle : {5.0, 10.0, 20.0})
    for (const double chord : {0.004, 0.006, 0.008, 0.0111974, 0.014, 0.02}) {
      const auto model = MeshTrimmedPatch(chord, angle);
      ASSERT_NE(model, nullptr) << chord << " " << angle;
      const auto* tess = static_cast<const Qm3DTessData*>((*model)->GetTessellation());
      ASSERT_EQ(tess->GetNumberOfFaces(), 1u);
      QmTArray<QmFace*> faces;
      (*model)->GetBrepData()->GetFaces(faces, nullptr);
      const DenseDeviation d = MeasureDensely(*tess, *faces[0]->GetSurface(), (*model)->GetScale());
      EXPECT_EQ(d.failed, 0u) << chord << " " << angle;
      EXPECT_GT(d.triangles, 0u) << chord << " " << angle;
      EXPECT_LE(d.largest, chord) << "chord " << chord << ", angle " << angle << ": " << d.triangles
                                  << " triangles, worst " << d.largest / chord << " of the chord";
    }
}

// The triangles that face against the face's side of the surface at the
// foot of their centre.
uint32_t TrianglesFacingAgainst(const Qm3DTessData& tess, const QmFace& face, double scale) {
  const QmgSurface& surface = *face.GetSurface();
  QmTArray<unsigned int> points, normals;
  if (tess.CollectFaceTriangles(0, points, normals, nullptr) != 0u) return UINT32_MAX;
  const QmTArray<float>& xyz = tess.GetCoordinatesHolder()->m_aValues;
  const auto at = [&](uint32_t i) { return QmgVector3d(xyz[i], xyz[i + 1], xyz[i + 2]) * (1.0 / scale); };
  uint32_t against = 0;
  for (uint32_t k = 0; k + 2 < points.GetCount(); k += 3) {
    const QmgVector3d a = at(points[k]), b = at(points[k + 1]), c = at(points[k + 2]);
    const double tolerance = 1e-9;
    QmgArray<QmgSurfacePointResult> feet;
    QmgVector3d normal;
    if (surface.ProjectPoint((a + b + c) * (1.0 / 3.0), true, nullptr, &tolerance, 0, &feet) != 0u ||
        feet.Count() == 0 || surface.EvaluateNormal(QmgVector2d(feet[0].m_dU, feet[0].m_dV), &normal) != 0u) {
      ++against;
      continue;
    }
    if (face.GetSurfaceSense() == 0) normal = normal * -1.0;
    if (!((b - a).Cross(c - a).Dot(normal) > 0.0)) ++against;
  }
  return against;
}

TEST(TrimmedFreeFormFaceMesh, NoTriangleFacesAgainstTheSurfaceInAnyMode) {
  // A grid point a few hundred-thousandths inside the trimming circle, nearer
  // its chords than the surface stands off them, made a triangle facing in
  // with a chord of the circle (angle 10 at chord 0.003, angles 20 and 30 at
  // the default request), whichever mode built the loop.
  struct Mode {
    const char* name;
    bool outerLoopFirst;
    uint32_t flags;
  };
  const Mode modes[] = {{"default", false, 0}, {"outer loop first", true, 0}, {"projected loops", false, 0x8}};
  for (const Mode& mode : modes)
    for (const double angle : {5.0, 10.0, 20.0, 30.0})
      for (const double chord : {0.0, 0.001, 0.002, 0.003, 0.004, 0.006, 0.00637, 0.008, 0.01, 0.0111974, 0.014,
                                 0.02}) {  // 0: the default request
        SCOPED_TRACE(testing::Message() << mode.name << ", chord " << chord << ", angle " << angle);
        const auto model = MeshTrimmedPatch(chord, angle, mode.outerLoopFirst, mode.flags);
        ASSERT_NE(model, nullptr);
        const auto* tess = static_cast<const Qm3DTessData*>((*model)->GetTessellation());
        ASSERT_EQ(tess->GetNumberOfFaces(), 1u);
        QmTArray<QmFace*> faces;
        (*model)->GetBrepData()->GetFaces(faces, nullptr);
        EXPECT_EQ(TrianglesFacingAgainst(*tess, *faces[0], (*model)->GetScale()), 0u);
      }
}

}  // namespace
