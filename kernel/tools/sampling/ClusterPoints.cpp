#include "tools/sampling/ClusterPoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/QmuMallocException.h"
#include "topology/tools/QmToolStatus.h"

namespace QmKernelTools {

namespace {

constexpr const char16_t* kUnit = u"tools/sampling/clusterpoints";

template <class T>
struct ClusterRecord {
  T m_aCoordinates[3];
  int32_t m_iIndex;
  // The index of the point that leads the record's current window.
  int32_t m_iGroup;
};

// Orders records on one axis, the earlier input point first among equal
// coordinates; not-a-number sorts after every number.
template <class T>
struct stAxisOrder {
  int axis;
  bool operator()(const ClusterRecord<T>& a, const ClusterRecord<T>& b) const {
    const T ca = a.m_aCoordinates[axis];
    const T cb = b.m_aCoordinates[axis];
    const bool nanA = std::isnan(ca);
    const bool nanB = std::isnan(cb);
    if (nanA != nanB) return nanB;
    if (!nanA && ca != cb) return ca < cb;
    return a.m_iIndex < b.m_iIndex;
  }
};

// Sorts the run on the axis and sweeps it: the first record leads, a record
// beyond the leader's coordinate plus the tolerance leads the next window.
// (A coordinate that is not a number is never within a window.)
template <class T>
void stSortAndSweep(ClusterRecord<T>* begin, ClusterRecord<T>* end, int axis, T tolerance) {
  std::sort(begin, end, stAxisOrder<T>{axis});
  T bound = T(0);
  int32_t leader = -1;
  for (ClusterRecord<T>* r = begin; r != end; ++r) {
    const T c = r->m_aCoordinates[axis];
    if (leader < 0 || !(c <= bound)) {
      leader = r->m_iIndex;
      bound = c + tolerance;
    }
    r->m_iGroup = leader;
  }
}

// Applies the step to every maximal run of records with one group field.
template <class T, class Step>
void stForEachGroup(ClusterRecord<T>* begin, ClusterRecord<T>* end, Step step) {
  while (begin != end) {
    ClusterRecord<T>* last = begin + 1;
    while (last != end && last->m_iGroup == begin->m_iGroup) ++last;
    step(begin, last);
    begin = last;
  }
}

// n entries, all zero.
template <class E>
void stResize(QmTArray<E>& array, uint32_t n) {
  if (array.GetCapacity() < n) array.SetCapacity(n);
  array.m_uiCount = n;
  if (n != 0) std::memset(static_cast<void*>(array.GetData()), 0, sizeof(E) * n);
}

template <class T>
int stClusterPoints(int n, const T* coordinates, T tolerance, unsigned* clusterCount, QmTArray<T>& representatives,
                    QmTArray<int>& map) {
  if (clusterCount == nullptr) return static_cast<int>(QmToolTrace(kQmToolBadArgument, kUnit, __LINE__));
  *clusterCount = 0;
  representatives.m_uiCount = 0;
  if (n < 1) return 0;
  // A missing array, or more points than the representatives' array can
  // hold the coordinates of.
  if (coordinates == nullptr || static_cast<uint64_t>(n) * 3 > UINT32_MAX)
    return static_cast<int>(QmToolTrace(kQmToolBadArgument, kUnit, __LINE__));
  try {
    std::vector<ClusterRecord<T>> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      records[i] = {{coordinates[3 * size_t(i)], coordinates[3 * size_t(i) + 1], coordinates[3 * size_t(i) + 2]}, i, i};
    ClusterRecord<T>* all = records.data();
    stSortAndSweep(all, all + n, 0, tolerance);
    stForEachGroup(all, all + n, [&](ClusterRecord<T>* xBegin, ClusterRecord<T>* xEnd) {
      stSortAndSweep(xBegin, xEnd, 1, tolerance);
      stForEachGroup(xBegin, xEnd, [&](ClusterRecord<T>* yBegin, ClusterRecord<T>* yEnd) {
        stSortAndSweep(yBegin, yEnd, 2, tolerance);
      });
    });
    stResize(map, static_cast<uint32_t>(n));
    uint32_t count = 0;
    for (const ClusterRecord<T>& r : records) {
      if (r.m_iGroup == r.m_iIndex)
        map[r.m_iIndex] = static_cast<int>(count++);
      else
        map[r.m_iIndex] = map[r.m_iGroup];
    }
    stResize(representatives, 3 * count);
    uint32_t at = 0;
    for (const ClusterRecord<T>& r : records)
      if (r.m_iGroup == r.m_iIndex)
        for (int k = 0; k < 3; ++k) representatives[at++] = r.m_aCoordinates[k];
    *clusterCount = count;
    return 0;
  } catch (const std::bad_alloc&) {
  } catch (const QmuMallocException&) {
  }
  *clusterCount = 0;
  representatives.m_uiCount = 0;
  return static_cast<int>(QmToolTrace(kQmToolOutOfMemory, kUnit, __LINE__));
}

}  // namespace

int ClusterPoints(int n, const float* coordinates, float tolerance, unsigned* clusterCount,
                  QmTArray<float>& representatives, QmTArray<int>& map) {
  return stClusterPoints(n, coordinates, tolerance, clusterCount, representatives, map);
}

int ClusterPoints(int n, const double* coordinates, double tolerance, unsigned* clusterCount,
                  QmTArray<double>& representatives, QmTArray<int>& map) {
  return stClusterPoints(n, coordinates, tolerance, clusterCount, representatives, map);
}

}  // namespace QmKernelTools
