// hidden_lines: the visible and hidden lines of a meshed unit cube seen
// from the direction (1, 2, 3): prints the lengths of the visible and
// hidden stretches and of the outline, in view coordinates, and checks
// that the hidden ones are the three edges at the far corner (the origin).
//
//   hidden_lines
//
// Exit codes: 0 done, 3 a call failed or the lengths are wrong.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "ToolSupport.h"
#include "base/QmStatusText.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgArray.h"
#include "representation/QmBrepModel.h"
#include "tools/hlr/HLRCurvePiece.h"
#include "tools/hlr/HLRMap.h"
#include "tools/hlr/HLRResult.h"
#include "transformation/QmMatrix.h"

namespace {

using QmKernelTools::HLR::HLRCurvePiece;
using QmKernelTools::HLR::HLRMap;
using QmKernelTools::HLR::HLRResult;

// [view]
// The view matrix takes model coordinates into view coordinates: x and y
// lie in the picture, z points from the picture towards the viewer. Here
// the viewer looks from the direction w (model coordinates) and the
// picture's x axis follows r; the matrix's rows are the view's axes
// (column-major storage: coefficient 4 c + r is row r, column c).
QmMatrix ViewFrom(const double w[3], const double r[3]) {
  const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  const double z[3] = {w[0] / wl, w[1] / wl, w[2] / wl};
  const double d = r[0] * z[0] + r[1] * z[1] + r[2] * z[2];
  double x[3] = {r[0] - d * z[0], r[1] - d * z[1], r[2] - d * z[2]};
  const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& c : x) c /= xl;
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  const double e[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, 0, 0, 0, 1};
  return QmMatrix(e);
}
// [view]

// The length of a stretch in the picture; atOrigin tells whether one of its
// points is the image of the model's origin, (0, 0).
double Length(const HLRCurvePiece& piece, bool& atOrigin) {
  QmgArray<QmgVector3d> points;
  atOrigin = false;
  if (QmKGeomGetPolyLinePoints(piece.m_pCurve.Get(), nullptr, &points) != 0) return 0.0;
  double sum = 0.0;
  for (uint32_t k = 0; k < points.Count(); ++k) {
    atOrigin |= std::hypot(points[k].m_dX, points[k].m_dY) < 1e-6;
    if (k > 0) sum += std::hypot(points[k].m_dX - points[k - 1].m_dX, points[k].m_dY - points[k - 1].m_dY);
  }
  return sum;
}

}  // namespace

int main() {
  QmKernelStarter kernel;
  QmCstPtr<QmBrepModel> cube = example::MeshedModelOf(CreateSampleUnitCube());
  if (cube.Get() == nullptr) return 3;
  const double towardsViewer[3] = {1, 2, 3}, pictureX[3] = {1, 0, 0};

  // [hlr]
  HLRMap map;  // one thread at a time
  map.SetView(ViewFrom(towardsViewer, pictureX), QmMatrix(), 0, 0);  // no perspective, no clipping rectangle
  map.SetIncludeHidden(true);
  const QmTArray<int> faceTags;  // no face flagged: no face loops asked
  int32_t status = map.AddModel(cube.Get(), nullptr, 1, faceTags);  // the model's own mesh and placement
  if (status == 0) status = map.Compute();
  std::vector<std::unique_ptr<HLRResult>> results;  // one per model, each the caller's
  if (status == 0) status = map.GetResults(results);
  if (status != 0) {
    std::printf("hidden lines: status %d (%s)\n", status, QmStatusText(status));
    return 3;
  }
  double visible = 0.0, hidden = 0.0, silhouettes = 0.0;
  bool hiddenAtFarCorner = true;
  for (const std::unique_ptr<HLRResult>& result : results) {
    for (const HLRCurvePiece& piece : result->m_aPieces) {
      bool atOrigin = false;
      const double length = Length(piece, atOrigin);
      (piece.m_uState == 1 ? visible : hidden) += length;  // 1 visible, 2 hidden
      if (piece.m_uState == 2) hiddenAtFarCorner &= atOrigin;
      if (piece.m_bSilhouette != 0) silhouettes += length;
    }
  }
  // [hlr]
  std::printf("visible %.6f, hidden %.6f, outline %.6f; %s\n", visible, hidden, silhouettes,
              hiddenAtFarCorner ? "the hidden stretches meet at the origin's image" : "hidden stretches elsewhere");
  return hidden > 0.0 && visible > hidden && hiddenAtFarCorner ? 0 : 3;
}
