/*
 * Computes the centre mark as consecutive point pairs, one stroke per pair: 4 points for the bare
 * cross, 12 with the dashes.
 */
#include "markup/QmKRiCircleCenter.h"

#include <cmath>

QM_CHECK_BASE_IDENTITY(QmKRiCircleCenter, QmKRiCircleCenter, QmKRiLink);

QmKRiCircleCenter::~QmKRiCircleCenter() = default;

std::vector<QmgVector3d> QmKRiCircleCenter::ComputeMarkPoints(double diameter, double unitFactor) {
  const double u = unitFactor != 0.0 && std::isfinite(unitFactor) ? unitFactor : 1.0;
  const double a = 5.0 / u, g = 2.0 / u, r = diameter * 0.5;
  std::vector<QmgVector3d> points = {{-a, 0, 0}, {a, 0, 0}, {0, -a, 0}, {0, a, 0}};
  // A circle beyond the range of the drawing's coordinates gets the cross
  // alone.
  if (a + g <= r && r <= 3.0e38) {
    // Diameter 20 with factor 1 gives r = 10 and dashes from 7 to 10; at diameter 14 they have
    // zero length.
    const double s = a + g;
    const QmgVector3d dashes[8] = {{s, 0, 0}, {r, 0, 0}, {0, s, 0}, {0, r, 0},
                                   {-s, 0, 0}, {-r, 0, 0}, {0, -s, 0}, {0, -r, 0}};
    points.insert(points.end(), dashes, dashes + 8);
  }
  return points;
}
