#pragma once
// 3 x 3 matrix of doubles, row by row (inertia tensors); identity when new.
// Stream form (the library's own): nine Doubles, row by row.
#include "qmkgeom/QmKGeomExport.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgMatrix {
 public:
  QmgMatrix() = default;
  bool operator==(const QmgMatrix& o) const;
  void Serialize(QmgSerialization& writer) const;
  bool Deserialize(QmgDeserialization& reader);

  double m_ad[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
};
