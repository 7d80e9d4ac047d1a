#pragma once
// Shared by the stripe and face-record tests: a stripe of given point
// numbers and kind, and an array's contents as a vector for comparisons.
#include <cstdint>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmStripe.h"

namespace stripetest {

template <class T>
std::vector<T> Values(const QmTArray<T>& a) {
  return std::vector<T>(a.GetData(), a.GetData() + a.GetCount());
}

inline QmCstPtr<QmStripe> Stripe(const std::vector<int>& points, uint8_t kind = 3) {
  QmCstPtr<QmStripe> s(new QmStripe);
  s->m_ucKind = kind;
  for (int p : points) s->m_aIndexes.Append(p);
  return s;
}

}  // namespace stripetest
