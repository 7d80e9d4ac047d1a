#pragma once
// Values ordered by a key (a distance, a parameter): the multi-start
// projections try the nearest candidates first, the adapter curve orders
// its kernel answers by distance and by parameter. One stable merge of
// (key, value) records: n log n whatever the keys.
#include <algorithm>
#include <cmath>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector2d.h"

// Sorts the keys ascending and moves each value with its key; equal keys
// keep their order, keys that are not numbers go last. kGxBadArgument
// when the two arrays differ in length (both untouched), kGxOutOfMemory
// when the work array cannot be made.
template <typename T>
GxStatus GxSortByKey(GxTA<double>& keys, GxTA<T>& values) {
  struct Keyed {
    double key;
    T value;
  };
  const uint32_t n = keys.GetCount();
  if (values.GetCount() != n) return kGxBadArgument;
  if (n < 2) return kGxSuccess;
  GxTA<Keyed> records;
  records.SetSize(n);
  if (records.GetCount() != n) return kGxOutOfMemory;
  for (uint32_t i = 0; i < n; ++i) records[i] = {keys[i], values[i]};
  // A strict weak order with the keys that are not numbers last.
  std::stable_sort(records.GetData(), records.GetData() + n, [](const Keyed& x, const Keyed& y) {
    return !std::isnan(x.key) && (std::isnan(y.key) || x.key < y.key);
  });
  for (uint32_t i = 0; i < n; ++i) {
    keys[i] = records[i].key;
    values[i] = records[i].value;
  }
  return kGxSuccess;
}

// The candidate (u, v) pairs by their distances.
QM_GEOMLIB_API GxStatus GxSortPairsByKey(GxTA<double>& keys, GxTA<GxVector2d>& pairs);
