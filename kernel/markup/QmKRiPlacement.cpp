/*
 * Stores a plane's axis system as plain arrays and turns it on request into a matrix from plane
 * coordinates to model space; nothing is cached, so changed axes count at the next call.
 */
#include "markup/QmKRiPlacement.h"

#include <cmath>

#include "markup/QmMarkupTessParam.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "transformation/QmMatrix.h"

QmKRiPlacement::QmKRiPlacement(const QmgAxis2Placement& axes, const QmCstPtr<QmgCountedObjectWithType>& item)
    : m_pItem(item),
      m_adOrigin{axes.m_origin.m_dX, axes.m_origin.m_dY, axes.m_origin.m_dZ},
      m_adXAxis{axes.m_xAxis.m_dX, axes.m_xAxis.m_dY, axes.m_xAxis.m_dZ},
      m_adYAxis{axes.m_yAxis.m_dX, axes.m_yAxis.m_dY, axes.m_yAxis.m_dZ} {}

QmKRiPlacement::~QmKRiPlacement() = default;

namespace {

bool Normalise(double v[3]) {
  const double n2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // Negated so that NaN is refused too; a vector no longer than 1e-12 stays unscaled.
  if (!(n2 > 1e-24) || !std::isfinite(n2)) return false;
  const double n = std::sqrt(n2);
  for (int i = 0; i < 3; ++i) v[i] /= n;
  return true;
}

}  // namespace

void QmKRiPlacement::ComputeMatrix(QmMatrix& out, const QmMarkupTessParam& parameters) const {
  out = QmMatrix();
  double x[3] = {m_adXAxis[0], m_adXAxis[1], m_adXAxis[2]};
  double y[3] = {m_adYAxis[0], m_adYAxis[1], m_adYAxis[2]};
  double z[3];
  // If an axis is null or the two are parallel, no column is written and the rotation stays the
  // default one.
  if (Normalise(x) && Normalise(y)) {
    z[0] = x[1] * y[2] - x[2] * y[1];
    z[1] = x[2] * y[0] - x[0] * y[2];
    z[2] = x[0] * y[1] - x[1] * y[0];
    if (Normalise(z)) {
      for (int r = 0; r < 3; ++r) {
        out[r] = x[r];
        out[4 + r] = y[r];
        out[8 + r] = z[r];
      }
    }
  }
  out.SetTranslation(m_adOrigin[0], m_adOrigin[1], m_adOrigin[2]);
  // Multiplied from the left, so the plane's own axes act first.
  if (const QmMatrix* standard = parameters.GetStandardTransformation()) out = *standard * out;
}
