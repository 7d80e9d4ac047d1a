#pragma once
// Functions of one variable of the PRC mathematical-function records (the
// 900 group) that equation and helix curves carry: polynomial (902),
// trigonometric (903), fraction (904), arctan-cos (905), combination
// (906). Kept field by field for the round trip. Evaluated as
//   902  sum c_i t^i (constant term first)
//   903  amplitude cos(frequency t + phase) + offset
//   904  numerator / denominator
//   906  sum coefficient_i f_i(t)
// The arctan-cos form has no published formula: it is read and written
// but not evaluated (22).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmgSerialization;
class QmgDeserialization;

class QMKGEOM_API QmgMathFunction1d : public QmgMemoryObject {
 public:
  QmgMathFunction1d() = default;
  QmgMathFunction1d(const QmgMathFunction1d&) = delete;
  QmgMathFunction1d& operator=(const QmgMathFunction1d&) = delete;
  ~QmgMathFunction1d();

  // A polynomial with the coefficients (constant term first).
  static QmgMathFunction1d* CreatePolynomial(const double* coefficients, uint32_t count);
  // Reads one function (type code first); null on a read error, an
  // unknown type or nesting deeper than 32 (traced).
  static QmgMathFunction1d* Read(QmgDeserialization& reader, int depth = 0);
  void Write(QmgSerialization& writer) const;
  // A deep copy, or null when no memory.
  QmgMathFunction1d* Clone() const;

  // Taylor coefficients f^(k)(t) / k! for k = 0..order (order <= 9);
  // false where the function has no value (division by 0, the arctan-cos
  // form).
  bool Taylor(double t, uint32_t order, double* coefficients) const;
  // Value and derivatives f^(k)(t) for k = 0..order.
  bool Derivatives(double t, uint32_t order, double* values) const;
  bool IsEvaluable() const;

  uint32_t m_uiType = 902;
  QmgArray<double> m_values;               // coefficients or parameters
  QmgArray<QmgMathFunction1d*> m_children; // owned (fraction, combination)
};
