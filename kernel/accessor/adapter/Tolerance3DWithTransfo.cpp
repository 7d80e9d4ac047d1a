/*
 * Scales a base tolerance by the size change that an item's placement brings.
 */
#include "accessor/adapter/Tolerance3DWithTransfo.h"

#include <cmath>

#include "accessor/visitor/ZRVQVisitorRiExtractor.h"

namespace QmKernel::Accessor::Adapter {

double Tolerance3DWithTransfo::GetTolerance(const QmExtractedItem& item) const {
  double m[16];
  item.m_mTransformation.GetCoefficients(m);
  double squares = 0.0;
  // Reads three entries of each of the first three columns; a uniform scale by 2 sums to 12, and
  // sqrt(12 / 3) = 2.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) squares += m[4 * column + row] * m[4 * column + row];
  return m_dTolerance * std::sqrt(squares / 3.0);
}

}  // namespace QmKernel::Accessor::Adapter
