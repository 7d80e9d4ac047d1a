/*
 * Applies a column-major 4 x 4 matrix to a point; elements 3, 7, 11 and 15 are not read, so there
 * is no perspective divide.
 */
#include "markup/TransformPointByMatrix.h"

#include "transformation/QmMatrix.h"

void TransformPointByMatrix(const QmMatrix& m, const double in[3], double out[3], bool withTranslation) {
  const double x = in[0], y = in[1], z = in[2];
  const double* a = m.m_ad;
  out[0] = a[0] * x + a[4] * y + a[8] * z;
  out[1] = a[1] * x + a[5] * y + a[9] * z;
  out[2] = a[2] * x + a[6] * y + a[10] * z;
  if (withTranslation) {
    out[0] += a[12];
    out[1] += a[13];
    out[2] += a[14];
  }
}
