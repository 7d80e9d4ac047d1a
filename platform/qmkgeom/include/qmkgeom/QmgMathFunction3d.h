#pragma once
// Functions of space of the PRC mathematical-function records that
// transform curves carry: linear (911: p' = M p + T, the three vectors
// being the columns of M) and non-linear (912: two functions and
// parameters without a published formula; kept for the round trip, not
// evaluated).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgMemoryObject.h"
#include "qmkgeom/QmgVector3d.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgMathFunction3d : public QmgMemoryObject {
 public:
  QmgMathFunction3d() = default;
  QmgMathFunction3d(const QmgMathFunction3d&) = delete;
  QmgMathFunction3d& operator=(const QmgMathFunction3d&) = delete;
  ~QmgMathFunction3d();

  // A linear function from its matrix columns and translation.
  static QmgMathFunction3d* CreateLinear(const QmgVector3d columns[3], const QmgVector3d& translation);
  // Reads one function (type code first); null on a read error, an
  // unknown type or nesting deeper than 32 (traced).
  static QmgMathFunction3d* Read(QmgDeserialization& reader, int depth = 0);
  void Write(QmgSerialization& writer) const;
  QmgMathFunction3d* Clone() const;

  bool IsEvaluable() const { return m_uiType == 911; }
  // The image of a point, or of a derivative vector (linear part only).
  bool Apply(const QmgVector3d& p, bool isVector, QmgVector3d* out) const;

  uint32_t m_uiType = 911;
  double m_ad[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // 911: columns, translation; 912: d2, reserved
  int32_t m_ai[3] = {0, 0, 0};                            // 912: reserved integers
  QmgMathFunction3d* m_children[2] = {nullptr, nullptr};  // 912: owned
};
