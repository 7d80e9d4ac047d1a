// A stable merge of (key, pair) records: n log n whatever the keys.
#include "geomlib/base/GxSortPairsByKey.h"

#include <algorithm>
#include <cmath>

namespace {

struct Keyed {
  double key;
  GxVector2d pair;
};

// A strict weak order that puts the keys that are not numbers last.
bool Before(const Keyed& x, const Keyed& y) {
  if (std::isnan(x.key)) return false;
  return std::isnan(y.key) || x.key < y.key;
}

}  // namespace

GxStatus GxSortPairsByKey(GxTA<double>& keys, GxTA<GxVector2d>& pairs) {
  const uint32_t n = keys.GetCount();
  if (pairs.GetCount() != n) return kGxBadArgument;
  if (n < 2) return kGxSuccess;
  GxTA<Keyed> records;
  records.SetSize(n);
  if (records.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) records[i] = {keys[i], pairs[i]};
  std::stable_sort(records.GetData(), records.GetData() + n, Before);
  for (uint32_t i = 0; i < n; ++i) {
    keys[i] = records[i].key;
    pairs[i] = records[i].pair;
  }
  return kGxSuccess;
}
