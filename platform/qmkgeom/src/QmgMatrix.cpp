/*
 * Compares and streams a 3 by 3 matrix of doubles, row by row in both directions.
 */
#include "qmkgeom/QmgMatrix.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

bool QmgMatrix::operator==(const QmgMatrix& o) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(m_ad[i][j] == o.m_ad[i][j])) return false;
  return true;
}

void QmgMatrix::Serialize(QmgSerialization& writer) const {
  for (const auto& row : m_ad)
    for (double v : row) writer.WriteDouble(v);
}

bool QmgMatrix::Deserialize(QmgDeserialization& reader) {
  // Reading into a local keeps this matrix unchanged when the stream ends early.
  QmgMatrix m;
  for (auto& row : m.m_ad)
    for (double& v : row)
      if (!reader.ReadDouble(&v)) return false;
  *this = m;
  return true;
}
