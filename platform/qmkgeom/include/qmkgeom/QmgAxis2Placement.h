#pragma once
// A placement: x, y and z axes, then the origin, then the scale factors
// along the three axes. New placements are the identity (scale 1, 1, 1).
// Stream form (the library's own): the five vectors in that order, each
// three Doubles.
#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgVector3d.h"

class QMKGEOM_API QmgAxis2Placement {
 public:
  QmgAxis2Placement() = default;
  ~QmgAxis2Placement() = default;

  // Refreshes after edits of the axes: each axis is normalised (when its
  // squared length exceeds 1e-24).
  void Update();
  void CopyFrom(const QmgAxis2Placement& other) { *this = other; }
  bool IsIdentity() const;
  // The 4 x 4 matrix, row by row: rows 0 to 2 are the axes times their
  // scale with the origin in the last column; row 3 is (0, 0, 0, 1).
  void GetMatrix(double coefficients[16]) const;
  bool operator==(const QmgAxis2Placement& o) const {
    return m_xAxis == o.m_xAxis && m_yAxis == o.m_yAxis && m_zAxis == o.m_zAxis &&
           m_origin == o.m_origin && m_scale == o.m_scale;
  }
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  QmgVector3d m_xAxis{1.0, 0.0, 0.0};
  QmgVector3d m_yAxis{0.0, 1.0, 0.0};
  QmgVector3d m_zAxis{0.0, 0.0, 1.0};
  QmgVector3d m_origin{0.0, 0.0, 0.0};
  QmgVector3d m_scale{1.0, 1.0, 1.0};
};
