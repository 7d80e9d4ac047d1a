#pragma once
// Shared by the curve item and drawing curve tests: a composite curve of a
// line, an arc with a placement of its own and a line, itself given a
// placement (moved to (100, 0, 0) and turned a quarter about z), and the
// distance of a point to a curve by the curve's own projection.
#include <gtest/gtest.h>

#include <cstdint>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"

namespace tesstest {

inline QmgCountedPtr<QmgCurve> PlacedComposite(uint32_t dimension) {
  constexpr double kPi = 3.14159265358979323846;
  QmgCountedPtr<QmgCurve> first, arc, last;
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), dimension, &first), 0u);
  QmgAxis2Placement centre;
  centre.m_origin = QmgVector3d(1, 1, 0);
  EXPECT_EQ(QmKGeomCreateArcCurve(centre, 1.0, -kPi / 2, 0.0, dimension, &arc), 0u);
  EXPECT_EQ(QmKGeomCreateLineCurve(QmgVector3d(2, 1, 0), QmgVector3d(2, 2, 0), dimension, &last), 0u);
  QmgCurve* parts[3] = {first.Get(), arc.Get(), last.Get()};
  const bool senses[3] = {true, true, true};
  QmgCountedPtr<QmgCompositeCurve> composite;
  EXPECT_EQ(QmgCompositeCurve::Create(parts, senses, 3, &composite), 0u);
  if (!composite) return QmgCountedPtr<QmgCurve>();
  QmgAxis2Placement placement;
  placement.m_origin = QmgVector3d(100, 0, 0);
  placement.m_xAxis = QmgVector3d(0, 1, 0);
  placement.m_yAxis = QmgVector3d(-1, 0, 0);
  placement.m_zAxis = QmgVector3d(0, 0, 1);
  EXPECT_EQ(composite->SetPlacement(placement), 0u);
  return QmgCountedPtr<QmgCurve>(composite.Get());
}

// The distance from the point to the nearest point of the curve (a large
// value when the projection finds none).
inline double DistanceToCurve(const QmgCurve& curve, const QmgVector3d& point) {
  QmgArray<QmgCurvePointResult> feet;
  const QmgInterval interval = curve.GetInterval();
  if (curve.ProjectPoint(&interval, point, true, nullptr, nullptr, 0, &feet) != 0 || feet.Count() == 0) return 1e300;
  return feet[0].m_dValue;
}

}  // namespace tesstest
