#pragma once
// An oriented box: three axes (nine doubles) and one interval along each
// (six doubles), 15 doubles in all. New: identity axes, empty intervals.
// Stream form (the library's own): the axes as three Vector3d, then the
// three intervals.
#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgVector3d.h"

class QMKGEOM_API QmgOrientedBox {
 public:
  QmgOrientedBox() = default;
  bool IsEmpty() const { return m_intervals[0].IsEmpty() || m_intervals[1].IsEmpty() || m_intervals[2].IsEmpty(); }
  bool operator==(const QmgOrientedBox& o) const;
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  QmgVector3d m_axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  QmgInterval m_intervals[3];
};
