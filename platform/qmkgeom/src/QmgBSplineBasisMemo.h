#pragma once
// The basis functions of one direction of a B-spline at the parameter they
// were last found at, kept for the next evaluation that asks the same: the
// mesher's walks along iso lines and its repeated evaluations of one place
// ask for the same basis again and again, which costs a division for each
// of the degree (degree + 1) / 2 steps of its triangle.
//
// The basis depends on the degree, the parameter and the 2 degree knots
// around its span alone, so the memo is keyed on their bits and holds
// whatever knot vector they come from: no surface's lifetime or changes
// concern it. The values held are the ones the evaluation formed, so a
// basis taken from the memo is the one it would form again, to the bit.
#include <cstdint>
#include <cstring>

#include "qmkgeom/QmgBSplineBasis.h"

class QmgBSplineBasisMemo {
 public:
  // What a basis holds, each kind the values and more (rows of degree + 1
  // from table()): the values alone, with their first derivatives from the
  // triangle's last quotients, or with their derivatives up to order 2
  // from the scheme of differences (whose first derivatives are rounded
  // otherwise).
  enum Kind : uint32_t { kValues = 0, kWithFirst = 1, kUpToSecond = 2 };

  // Whether the memo holds a basis of the kind (kValues: of any kind) of
  // the degree at x on the span of the knot vector u.
  bool Holds(Kind kind, uint32_t degree, double x, const double* u, uint32_t span) const {
    if (m_degree != degree || (kind != kValues && kind != m_kind)) return false;
    return std::memcmp(&m_x, &x, sizeof x) == 0 &&
           std::memcmp(m_knots, u + span + 1 - degree, 2 * degree * sizeof(double)) == 0;
  }

  // The memo's rows, for a new basis of the kind to be written into them
  // for the degree at x on the span of u (degree at most
  // kQmgBSplineMaxDegree).
  double* Hold(Kind kind, uint32_t degree, double x, const double* u, uint32_t span) {
    m_degree = degree;
    m_kind = kind;
    m_x = x;
    std::memcpy(m_knots, u + span + 1 - degree, 2 * degree * sizeof(double));
    return m_table;
  }

  const double* Table() const { return m_table; }

 private:
  uint32_t m_degree = 0;  // 0: empty
  Kind m_kind = kValues;
  double m_x = 0.0;
  double m_knots[2 * kQmgBSplineMaxDegree] = {};
  double m_table[3 * (kQmgBSplineMaxDegree + 1)] = {};
};
