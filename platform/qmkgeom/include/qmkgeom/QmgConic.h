#pragma once
// Base of the conic kinds (circle, ellipse, parabola, hyperbola): curves
// in the xy plane of their placement, centre at its origin, normal along
// its z axis.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCurve.h"

class QMKGEOM_API QmgConic : public QmgCurve {
 public:
  ~QmgConic() override;
  bool IsAnalytic() const override { return true; }
  // Own parameter (angle for circles and ellipses) at the start and end of
  // the interval, in degrees.
  double GetFirstAngle() const;
  double GetSecondAngle() const;

 protected:
  explicit QmgConic(uint32_t dimension) : QmgCurve(dimension) {}
  QmgConic(const QmgConic& other) = default;
};
