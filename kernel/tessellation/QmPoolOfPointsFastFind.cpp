#include "tessellation/QmPoolOfPointsFastFind.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

QM_CHECK_BASE_IDENTITY(QmPoolOfPointsFastFind, QmPoolOfPointsFastFind, QmPoolOfPoints);

QmPoolOfPointsFastFind::~QmPoolOfPointsFastFind() = default;

namespace {
// Index entries are float indexes, ordered by the coordinate of the axis,
// then by the index.
struct AxisOrder {
  const float* data;
  int axis;
  bool operator()(uint32_t a, uint32_t b) const {
    const float ca = data[a + axis], cb = data[b + axis];
    return ca != cb ? ca < cb : a < b;
  }
};

// Where the float index stands in the ordered entries, and whether it is
// there already.
const uint32_t* Position(const uint32_t* begin, const uint32_t* end, const AxisOrder& order, uint32_t floatIndex,
                         bool& present) {
  const uint32_t* at = begin != nullptr ? std::lower_bound(begin, end, floatIndex, order) : nullptr;
  present = at != nullptr && at != end && *at == floatIndex;
  return at;
}

// The same read from the entries' coordinates kept beside them (keys[k]
// that of entries[k], coordinate the float index's own): an entry is read
// only where its coordinate ties, not at every step.
const uint32_t* PositionByKeys(const uint32_t* entries, const float* keys, size_t count, float coordinate,
                               uint32_t floatIndex, bool& present) {
  size_t first = 0, length = count;
  while (length > 0) {
    const size_t half = length / 2, middle = first + half;
    const bool before = keys[middle] != coordinate ? keys[middle] < coordinate : entries[middle] < floatIndex;
    if (before) {
      first = middle + 1;
      length -= half + 1;
    } else {
      length = half;
    }
  }
  present = first != count && entries[first] == floatIndex;
  return entries + first;
}

// The first entry whose coordinate of the axis is not below the value: the
// steps of std::lower_bound, each choice made without a branch.
const uint32_t* FirstNotBelow(const uint32_t* first, const uint32_t* last, const float* data, int axis, double value) {
  size_t length = static_cast<size_t>(last - first);
  while (length > 0) {
    const size_t half = length / 2;
    // All ones when the middle entry is below: the step past it, and the
    // length after it (length - half - 1, which wraps for an even length).
    const size_t below = size_t{0} - static_cast<size_t>(double{data[first[half] + axis]} < value);
    first += (half + 1) & below;
    length = half + ((length - 2 * half - 1) & below);
  }
  return first;
}

// The same over the entries' coordinates kept beside them: the first one
// not below the value.
size_t FirstKeyNotBelow(const float* keys, size_t length, double value) {
  const float* first = keys;
  while (length > 0) {
    const size_t half = length / 2;
    const size_t below = size_t{0} - static_cast<size_t>(double{first[half]} < value);
    first += (half + 1) & below;
    length = half + ((length - 2 * half - 1) & below);
  }
  return static_cast<size_t>(first - keys);
}

// Whether a coordinate of the point at the float index is not a number:
// such a point lies within no tolerance of anything, and its coordinate
// has no place in an order, so it is never entered in the indexes.
bool HasNaN(const float* data, uint32_t floatIndex) {
  return std::isnan(data[floatIndex]) || std::isnan(data[floatIndex + 1]) || std::isnan(data[floatIndex + 2]);
}

// The squared distance the search measures: single-precision differences,
// squares and sum.
double SquaredDistance(const float* p, const float q[3]) {
  const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return double(dx * dx + dy * dy + dz * dz);
}

// The entries of one axis from a coordinate on, in order: the index and
// the list beside it read as one.
struct AxisWalk {
  const uint32_t* m_pIndex;
  const uint32_t* m_pIndexEnd;
  const uint32_t* m_pRecent;
  const uint32_t* m_pRecentEnd;
  AxisOrder m_oOrder;
  bool AtEnd() const { return m_pIndex == m_pIndexEnd && m_pRecent == m_pRecentEnd; }
  bool FromIndex() const {
    return m_pRecent == m_pRecentEnd || (m_pIndex != m_pIndexEnd && m_oOrder(*m_pIndex, *m_pRecent));
  }
  uint32_t Entry() const { return FromIndex() ? *m_pIndex : *m_pRecent; }
  void Next() {
    if (FromIndex())
      ++m_pIndex;
    else
      ++m_pRecent;
  }
};
}  // namespace

void QmPoolOfPointsFastFind::DeferIndex() {
  m_bBuildWaiting = false;
  m_aWaiting.clear();
  m_aEntered.clear();
  m_bEnteredKnown = true;
  m_oCells = Cells();
  for (std::vector<uint32_t>& recent : m_aRecent) recent.clear();
  for (std::vector<float>& keys : m_aRecentKeys) keys.clear();
  for (std::vector<float>& keys : m_aIndexKeys) keys.clear();
  for (QmTArray<uint32_t>* index : {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ}) index->SetCapacity(0);
  m_bIndexDeferred = true;
}

void QmPoolOfPointsFastFind::FillIndexKeys(int axis) {
  const QmTArray<uint32_t>* indexes[3] = {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ};
  const QmTArray<uint32_t>& index = *indexes[axis];
  std::vector<float>& keys = m_aIndexKeys[axis];
  keys.resize(index.GetCount());
  const float* data = m_pCoordinates != nullptr ? m_pCoordinates->GetData() : nullptr;
  for (uint32_t k = 0; k < index.GetCount(); ++k) keys[k] = data[index[k] + axis];
}

void QmPoolOfPointsFastFind::RebuildIndex() {
  m_bIndexDeferred = false;
  // The points may have moved: the grid is made again when a search needs
  // it.
  TakeAllPoints();
  m_bBuildWaiting = false;
  BuildIndex(GetNumberOfPoints());
}

void QmPoolOfPointsFastFind::TakeAllPoints() {
  m_aWaiting.clear();
  m_aEntered.assign(GetNumberOfPoints(), 1);
  m_bEnteredKnown = true;
  m_oCells = Cells();
}

void QmPoolOfPointsFastFind::BuildIndex(uint32_t points) {
  for (std::vector<uint32_t>& recent : m_aRecent) recent.clear();
  for (std::vector<float>& keys : m_aRecentKeys) keys.clear();
  QmTArray<uint32_t>* indexes[3] = {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ};
  const float* data = m_pCoordinates != nullptr ? m_pCoordinates->GetData() : nullptr;
  // Each index is the points ordered by one number per point, the
  // coordinate's bits turned to increase with it (both zeros alike), then
  // by index: a stable radix sort of the numbers over the points in index
  // order, 11 bits a pass, a pass skipped where every number has the same
  // digit, and a plain sort of the number and index together for small
  // pools.
  auto number = [data](uint32_t i, int a) {
    const float coordinate = data[3 * i + a] == 0.0f ? 0.0f : data[3 * i + a];
    const uint32_t bits = std::bit_cast<uint32_t>(coordinate);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
  };
  constexpr uint32_t kRadixFrom = 1024;
  if (points < kRadixFrom) {
    std::vector<uint64_t> keys(points);
    for (int a = 0; a < 3; ++a) {
      QmTArray<uint32_t>& index = *indexes[a];
      index.SetCapacity(0);
      index.SetCapacity(points);
      for (uint32_t i = 0; i < points; ++i) keys[i] = (uint64_t{number(i, a)} << 32) | (3 * i);
      std::sort(keys.begin(), keys.end());
      for (const uint64_t k : keys)
        if (!HasNaN(data, static_cast<uint32_t>(k))) index.Append(static_cast<uint32_t>(k));
      FillIndexKeys(a);
    }
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr uint32_t kBuckets = 1u << kDigitBits;
  std::vector<uint32_t> keys(points), order(points), nextKeys(points), nextOrder(points);
  std::vector<uint32_t> counts(kBuckets);
  for (int a = 0; a < 3; ++a) {
    QmTArray<uint32_t>& index = *indexes[a];
    index.SetCapacity(0);
    index.SetCapacity(points);
    for (uint32_t i = 0; i < points; ++i) {
      keys[i] = number(i, a);
      order[i] = 3 * i;
    }
    for (int shift = 0; shift < 32; shift += kDigitBits) {
      std::fill(counts.begin(), counts.end(), 0u);
      for (uint32_t i = 0; i < points; ++i) ++counts[(keys[i] >> shift) & (kBuckets - 1)];
      if (points == 0 || counts[(keys[0] >> shift) & (kBuckets - 1)] == points) continue;
      uint32_t start = 0;
      for (uint32_t& c : counts) {
        const uint32_t n = c;
        c = start;
        start += n;
      }
      for (uint32_t i = 0; i < points; ++i) {
        const uint32_t at = counts[(keys[i] >> shift) & (kBuckets - 1)]++;
        nextKeys[at] = keys[i];
        nextOrder[at] = order[i];
      }
      keys.swap(nextKeys);
      order.swap(nextOrder);
    }
    for (const uint32_t e : order)
      if (!HasNaN(data, e)) index.Append(e);
    FillIndexKeys(a);
  }
}

void QmPoolOfPointsFastFind::AddToIndex(uint32_t floatIndex) {
  if (m_bIndexDeferred) return;  // the next search enters it with the rest
  if (m_pCoordinates == nullptr || uint64_t{floatIndex} + 2 >= m_pCoordinates->GetCount()) return;
  if (m_bEnteredKnown && floatIndex % 3 == 0) {
    // A point entered before is there already.
    const uint32_t point = floatIndex / 3;
    if (m_aEntered.size() <= point) m_aEntered.resize(size_t{point} + 1, 0);
    if (m_aEntered[point] != 0) return;
    m_aEntered[point] = 1;
    m_aWaiting.push_back(floatIndex);
    return;
  }
  m_bEnteredKnown = false;
  EnterWaiting();
  EnterInIndex(floatIndex);
}

void QmPoolOfPointsFastFind::EnterWaiting() {
  if (m_bBuildWaiting) {
    m_bBuildWaiting = false;
    BuildIndex(m_uiBuildPoints);
  }
  for (const uint32_t floatIndex : m_aWaiting)
    if (m_pCoordinates != nullptr && uint64_t{floatIndex} + 2 < m_pCoordinates->GetCount()) EnterInIndex(floatIndex);
  m_aWaiting.clear();
}

void QmPoolOfPointsFastFind::EnterInIndex(uint32_t floatIndex) {
  const float* data = m_pCoordinates->GetData();
  if (HasNaN(data, floatIndex)) return;
  QmTArray<uint32_t>* indexes[3] = {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ};
  // A small index takes the point in place.
  constexpr uint32_t kDirectBelow = 256;
  const bool direct = m_aRecent[0].empty() && m_oIndexByX.GetCount() < kDirectBelow;
  for (int a = 0; a < 3; ++a) {
    const AxisOrder order{data, a};
    QmTArray<uint32_t>& index = *indexes[a];
    bool present = false;
    const uint32_t* begin = index.GetData();
    const std::vector<float>& indexKeys = m_aIndexKeys[a];
    const uint32_t* in =
        begin != nullptr && indexKeys.size() == index.GetCount()
            ? PositionByKeys(begin, indexKeys.data(), indexKeys.size(), data[floatIndex + a], floatIndex, present)
            : Position(begin, begin + index.GetCount(), order, floatIndex, present);
    if (present) continue;
    if (direct) {
      // The entries after the position move up by one in a single block.
      const uint32_t position = in != nullptr ? static_cast<uint32_t>(in - begin) : 0;
      index.Append(floatIndex);
      uint32_t* entries = index.GetData();
      const uint32_t last = index.GetCount() - 1;
      std::copy_backward(entries + position, entries + last, entries + last + 1);
      entries[position] = floatIndex;
      std::vector<float>& keys = m_aIndexKeys[a];
      if (keys.size() + 1 == index.GetCount()) keys.insert(keys.begin() + position, data[floatIndex + a]);
      continue;
    }
    std::vector<uint32_t>& recent = m_aRecent[a];
    const std::vector<float>& recentKeys = m_aRecentKeys[a];
    const uint32_t* at = !recent.empty() && recentKeys.size() == recent.size()
                             ? PositionByKeys(recent.data(), recentKeys.data(), recent.size(), data[floatIndex + a],
                                              floatIndex, present)
                             : Position(recent.data(), recent.data() + recent.size(), order, floatIndex, present);
    if (present) continue;
    const ptrdiff_t position = at != nullptr ? at - recent.data() : 0;
    recent.insert(recent.begin() + position, floatIndex);
    std::vector<float>& keys = m_aRecentKeys[a];
    if (keys.size() + 1 == recent.size()) keys.insert(keys.begin() + position, data[floatIndex + a]);
  }
  // The lists join the index once they hold about four times the square
  // root of its count: a merge moves the whole index and its keys, an
  // entry into a list moves only the list's entries after it, in one
  // block.
  const size_t held = m_aRecent[0].size();
  if (held > 32 && held * held > 16 * size_t{m_oIndexByX.GetCount()}) MergeRecent();
}

void QmPoolOfPointsFastFind::MergeRecent() {
  const float* data = m_pCoordinates != nullptr ? m_pCoordinates->GetData() : nullptr;
  QmTArray<uint32_t>* indexes[3] = {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ};
  for (int a = 0; a < 3; ++a) {
    std::vector<uint32_t>& recent = m_aRecent[a];
    if (recent.empty()) continue;
    QmTArray<uint32_t>& index = *indexes[a];
    std::vector<float>& indexKeys = m_aIndexKeys[a];
    std::vector<float>& recentKeys = m_aRecentKeys[a];
    const uint32_t count = index.GetCount();
    const size_t held = recent.size();
    // The index grows once by the list's length and both are merged in
    // place from their ends, the keys beside them alike where they are
    // those of the entries (else they are read again after).
    const bool withKeys = indexKeys.size() == count && recentKeys.size() == held;
    index.SetCapacity(count + static_cast<uint32_t>(held));
    for (size_t k = 0; k < held; ++k) index.Append(0);
    uint32_t* entries = index.GetData();
    if (withKeys) indexKeys.resize(count + held);
    const AxisOrder order{data, a};
    size_t i = count, r = held, w = count + held;
    while (r > 0) {
      // The list's entry goes after the index's unless it comes before it
      // in the order (the coordinate, then the float index).
      const bool fromIndex =
          i > 0 && (withKeys ? (recentKeys[r - 1] != indexKeys[i - 1] ? recentKeys[r - 1] < indexKeys[i - 1]
                                                                      : recent[r - 1] < entries[i - 1])
                             : order(recent[r - 1], entries[i - 1]));
      --w;
      if (fromIndex) {
        --i;
        entries[w] = entries[i];
        if (withKeys) indexKeys[w] = indexKeys[i];
      } else {
        --r;
        entries[w] = recent[r];
        if (withKeys) indexKeys[w] = recentKeys[r];
      }
    }
    recent.clear();
    recentKeys.clear();
    if (!withKeys) FillIndexKeys(a);
  }
}

void QmPoolOfPointsFastFind::OnPointsChanged(const QmMatrix*) { RebuildIndex(); }

int QmPoolOfPointsFastFind::AnswerByCells(const float query[3], double tolerance, uint32_t& floatIndex) {
  // Tolerances whose square stays well within the floats' range, so that a
  // point off the query by more than the tolerance along an axis measures
  // beyond it.
  if (!m_bEnteredKnown || !(tolerance >= 1e-15 && tolerance <= 1e15)) return 2;
  // A few points are walked sooner than a grid is made over them.
  constexpr uint32_t kCellsFrom = 8;
  if (GetNumberOfPoints() < kCellsFrom) return 2;
  if (m_oCells.m_pGrid == nullptr || m_oCells.m_pOver != m_pCoordinates) {
    m_oCells.m_pGrid = std::make_unique<QmPoolPointGrid>(m_pCoordinates);
    m_oCells.m_pOver = m_pCoordinates;
  }
  // The reach holds every point within the tolerance with room for the
  // rounding of the query's cell bounds.
  const double largest = std::max({std::fabs(double{query[0]}), std::fabs(double{query[1]}), std::fabs(double{query[2]})});
  const double reach = tolerance * (1.0 + 1e-4) + 1e-14 * largest;
  m_aNear.clear();
  if (!m_oCells.m_pGrid->CollectNear(query, reach, m_aNear)) return 2;
  const float* data = m_pCoordinates->GetData();
  const double squared = tolerance * tolerance;
  bool near = false;
  uint32_t first = 0xFFFFFFFFu;
  // The nearest point, whether another lies as near, and whether some near
  // point lies past the walk's bounds along an axis (its difference there
  // measured in double, at or beyond the tolerance).
  double best = squared;
  uint32_t nearest = 0xFFFFFFFFu;
  bool tied = false, past = false;
  for (const uint32_t e : m_aNear) {
    if (e / 3 >= m_aEntered.size() || m_aEntered[e / 3] == 0) continue;
    const double d2 = SquaredDistance(data + e, query);
    if (!(d2 <= squared)) continue;
    near = true;
    if (d2 == 0.0) {
      // A point off the query by less than a float square holds measures
      // nothing too: the walk ends at the first it meets in coordinate
      // order, which only the walk knows.
      if (!(data[e] == query[0] && data[e + 1] == query[1] && data[e + 2] == query[2])) return 2;
      if (e < first) first = e;
    }
    for (int a = 0; a < 3; ++a) {
      const double c = data[e + a];
      past = past || !(c >= double{query[a]} - tolerance) || !(c - double{query[a]} < tolerance);
    }
    if (nearest == 0xFFFFFFFFu || d2 < best) {
      best = d2;
      nearest = e;
      tied = false;
    } else if (d2 == best) {
      tied = true;
    }
  }
  if (!near) return 0;
  if (first != 0xFFFFFFFFu) {
    floatIndex = first;
    return 1;
  }
  // Every near point within the walk's bounds on every axis is visited:
  // the walk answers the nearest, unless another is as near (then the one
  // it meets last).
  if (past || tied) return 2;
  floatIndex = nearest;
  return 1;
}

bool QmPoolOfPointsFastFind::FindPoint(const QmgVector3d& point, double tolerance, uint32_t& floatIndex) {
  floatIndex = 0xFFFFFFFFu;
  if (m_pCoordinates == nullptr || m_pCoordinates->GetData() == nullptr) return false;
  if (m_bIndexDeferred) {
    // The index takes the points there are now, built when a search first
    // takes the walk.
    m_bIndexDeferred = false;
    TakeAllPoints();
    m_bBuildWaiting = true;
    m_uiBuildPoints = GetNumberOfPoints();
  }
  const float q[3] = {static_cast<float>(point.m_dX), static_cast<float>(point.m_dY), static_cast<float>(point.m_dZ)};
  // The walk visits every entry of the axis it ends on within the
  // tolerance, so every point within it on all axes; the first point at
  // the very place it meets is the first in float order (its entries come
  // first on every axis), and ends the walk; without one, it answers the
  // nearest it met.
  switch (AnswerByCells(q, tolerance, floatIndex)) {
    case 0:
      return false;
    case 1:
      return true;
    default:
      break;
  }
  EnterWaiting();
  const float* data = m_pCoordinates->GetData();
  const QmTArray<uint32_t>* indexes[3] = {&m_oIndexByX, &m_oIndexByY, &m_oIndexByZ};
  AxisWalk walks[3] = {{nullptr, nullptr, nullptr, nullptr, {data, 0}},
                       {nullptr, nullptr, nullptr, nullptr, {data, 1}},
                       {nullptr, nullptr, nullptr, nullptr, {data, 2}}};
  for (int a = 0; a < 3; ++a) {
    const QmTArray<uint32_t>& index = *indexes[a];
    const std::vector<uint32_t>& recent = m_aRecent[a];
    if (index.GetData() == nullptr && recent.empty()) return false;
    const double low = double{q[a]} - tolerance;
    AxisWalk& walk = walks[a];
    // The entries' coordinates kept beside them, unless the index was
    // changed from outside.
    const std::vector<float>& indexKeys = m_aIndexKeys[a];
    const std::vector<float>& recentKeys = m_aRecentKeys[a];
    if (index.GetData() != nullptr) {
      walk.m_pIndexEnd = index.GetData() + index.GetCount();
      walk.m_pIndex = indexKeys.size() == index.GetCount()
                          ? index.GetData() + FirstKeyNotBelow(indexKeys.data(), indexKeys.size(), low)
                          : FirstNotBelow(index.GetData(), walk.m_pIndexEnd, data, a, low);
    }
    if (!recent.empty()) {
      walk.m_pRecentEnd = recent.data() + recent.size();
      walk.m_pRecent = recentKeys.size() == recent.size()
                           ? recent.data() + FirstKeyNotBelow(recentKeys.data(), recentKeys.size(), low)
                           : FirstNotBelow(recent.data(), walk.m_pRecentEnd, data, a, low);
    }
    if (walk.AtEnd()) return false;
  }
  double best = tolerance * tolerance;
  bool found = false;
  for (bool walking = true; walking;) {
    for (int a = 0; a < 3 && walking; ++a) {
      const uint32_t entry = walks[a].Entry();
      if (!(double{data[entry + a]} - double{q[a]} < tolerance)) {
        walking = false;
        break;
      }
      const double d2 = SquaredDistance(data + entry, q);
      if (d2 <= best) {
        floatIndex = entry;
        best = d2;
        found = true;
        if (d2 == 0.0) walking = false;
      }
      walks[a].Next();
      if (walks[a].AtEnd()) walking = false;
    }
  }
  return found;
}
