#pragma once
// Test support of the hidden-line tests: meshed sample bodies, views, and
// the handed-out pieces read back as picture polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/QmCstPtr.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRResult.h"
#include "transformation/QmMatrix.h"

namespace hlrtest {

using QmKernelTools::HLR::HLRCurvePiece;
using QmKernelTools::HLR::HLRMap;
using QmKernelTools::HLR::HLRResult;

struct P2 {
  double x, y;
};

// One handed-out piece: its polyline in the picture and its record.
struct Stretch {
  std::vector<P2> points;
  const HLRCurvePiece* piece;
  double Length() const {
    double sum = 0.0;
    for (size_t k = 1; k < points.size(); ++k)
      sum += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
    return sum;
  }
};

inline QmCstPtr<QmBrepModel> Meshed(QmBrepData* body) {
  QmCstPtr<QmBrepModel> model(new QmBrepModel);
  model->SetBrepData(body);
  QmTessellationRequest request;
  const uint32_t meshed = model->TessellateBody(request, nullptr);
  EXPECT_TRUE(meshed == 0 || meshed == kQmTessRequestUnmet) << meshed;
  return model;
}

// The view whose z axis points to the viewer along w (model coordinates),
// its x axis along r made orthogonal to w.
inline QmMatrix ViewFrom(double wx, double wy, double wz, double rx, double ry, double rz) {
  const double wl = std::sqrt(wx * wx + wy * wy + wz * wz);
  const double w[3] = {wx / wl, wy / wl, wz / wl};
  const double d = rx * w[0] + ry * w[1] + rz * w[2];
  double u[3] = {rx - d * w[0], ry - d * w[1], rz - d * w[2]};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= ul;
  const double v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
  const double e[16] = {u[0], v[0], w[0], 0, u[1], v[1], w[1], 0, u[2], v[2], w[2], 0, 0, 0, 0, 1};
  return QmMatrix(e);
}

inline QmMatrix Translation(double x, double y, double z) {
  QmMatrix m;
  m.SetTranslation(x, y, z);
  return m;
}

inline std::vector<Stretch> StretchesOf(const HLRResult& result) {
  std::vector<Stretch> out;
  for (const HLRCurvePiece& piece : result.m_aPieces) {
    QmgArray<QmgVector3d> points;
    EXPECT_EQ(QmKGeomGetPolyLinePoints(piece.m_pCurve.Get(), nullptr, &points), 0u);
    Stretch s{{}, &piece};
    for (uint32_t k = 0; k < points.Count(); ++k) s.points.push_back({points[k].m_dX, points[k].m_dY});
    out.push_back(s);
  }
  return out;
}

// Visible and hidden lengths of a result.
inline void Lengths(const HLRResult& result, double& visible, double& hidden) {
  visible = hidden = 0.0;
  for (const Stretch& s : StretchesOf(result)) (s.piece->m_uState == 1 ? visible : hidden) += s.Length();
}

// A started kernel; the results a test asked for are destroyed with it.
class HLRTest : public prctest::StartedKernelTest {
 protected:
  // The models (item, placement) added with object ids 0, 1, ...; the
  // computation's status checked; the results.
  std::vector<HLRResult*> Run(HLRMap& map, const std::vector<std::pair<QmRepresentationItem*, const QmMatrix*>>& models,
                              int32_t expectedCompute = 0) {
    for (size_t k = 0; k < models.size(); ++k)
      EXPECT_EQ(map.AddModel(models[k].first, models[k].second, static_cast<uint32_t>(k), QmTArray<int>()), 0);
    EXPECT_EQ(map.Compute(), expectedCompute);
    return Results(map);
  }
  std::vector<HLRResult*> Results(const HLRMap& map) {
    std::vector<std::unique_ptr<HLRResult>> results;
    EXPECT_EQ(map.GetResults(results), 0);
    std::vector<HLRResult*> out;
    for (std::unique_ptr<HLRResult>& result : results) {
      out.push_back(result.get());
      m_aResults.push_back(std::move(result));
    }
    return out;
  }
  void TearDown() override {
    m_aResults.clear();
    prctest::StartedKernelTest::TearDown();
  }
  std::vector<std::unique_ptr<HLRResult>> m_aResults;
};

}  // namespace hlrtest
