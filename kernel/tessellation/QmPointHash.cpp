/*
 * Finds for each triple of floats the triple that stands for it, in two ways.
 * MergeCoincidentTriples rounds to grid cells and merges whatever shares a cell, using bucket
 * chains; MergeTriplesWithinTolerance uses cells only to find candidates and decides by distance.
 * Both take the points in number order and store only representatives, so a remap entry names a
 * point that maps to itself and no chain of entries has to be followed.
 */
#include "tessellation/QmPointHash.h"

#include <cmath>
#include <unordered_map>
#include <vector>

uint32_t PointHashBucketCount(uint32_t points) {
  if (points < 5003) return 5003;
  if (points < 17003) return 17003;
  return 53003;
}

namespace {
struct Cell {
  double x, y, z;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// The bucket only shortens the search: the caller compares whole cells, so a collision or a
// fallback to 0 costs time but merges nothing wrongly. With 5003 buckets the cell (0, 50, 0) gives
// 5050 and bucket 47, and so does (0, -50, 0).
uint32_t BucketOf(const Cell& c, uint32_t buckets) {
  const double n = static_cast<double>(buckets);
  const double h = std::fabs(std::fmod(101.0 * c.y + 17.0 * c.x + c.z, n));
  if (!std::isfinite(h) || h > n) return 0;
  const float truncated = std::trunc(static_cast<float>(h));
  if (!(truncated >= 0.0f) || truncated >= static_cast<float>(buckets)) return 0;
  const uint32_t bucket = static_cast<uint32_t>(truncated);
  return bucket < buckets ? bucket : 0;
}
}  // namespace

uint32_t MergeCoincidentTriples(const QmTArray<float>& floats, float tolerance, QmTArray<uint32_t>& remap) {
  const uint32_t n = floats.GetCount() / 3;
  remap.SetCapacity(0);
  remap.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) remap.Append(i);
  if (!(tolerance > 0.0f) || !std::isfinite(tolerance) || n < 2) return 1;
  const float scale = 1.0f / tolerance;
  const uint32_t buckets = PointHashBucketCount(n);
  // Chains of record numbers ending in -1: head is indexed by bucket, next by record. The lists
  // next, cells and owners grow together, one entry for each distinct cell, and must stay in step.
  std::vector<int64_t> head(buckets, -1);
  std::vector<int64_t> next;
  std::vector<Cell> cells;
  std::vector<uint32_t> owners;
  bool merged = false;
  const float* data = floats.GetData();
  for (uint32_t i = 0; i < n; ++i) {
    // Values too large for a 64-bit cell all land in one extreme cell.
    auto quantise = [scale](float v) {
      const float q = scale * v;
      if (!std::isfinite(q) || std::fabs(q) >= 9.2e18f) return std::isnan(q) ? 0.0 : (q < 0 ? -9.2e18 : 9.2e18);
      // With the tolerance 0.5, the values 0.3 and 0.7 give 0.6 and 1.4 and share cell 1, while
      // 0.2 gives 0.4 and falls into cell 0.
      return static_cast<double>(std::llround(q));
    };
    const Cell cell{quantise(data[3 * i]), quantise(data[3 * i + 1]), quantise(data[3 * i + 2])};
    const uint32_t bucket = BucketOf(cell, buckets);
    int64_t found = -1;
    for (int64_t r = head[bucket]; r >= 0; r = next[static_cast<size_t>(r)])
      if (cells[static_cast<size_t>(r)] == cell) {
        found = r;
        break;
      }
    if (found >= 0) {
      remap[i] = owners[static_cast<size_t>(found)];
      merged = true;
      continue;
    }
    cells.push_back(cell);
    owners.push_back(i);
    next.push_back(head[bucket]);
    head[bucket] = static_cast<int64_t>(cells.size() - 1);
  }
  return merged ? 0 : 1;
}

uint32_t MergeTriplesWithinTolerance(const QmTArray<float>& floats, float tolerance, QmTArray<uint32_t>& remap) {
  const uint32_t n = floats.GetCount() / 3;
  remap.SetCapacity(0);
  remap.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) remap.Append(i);
  if (!(tolerance > 0.0f) || !std::isfinite(tolerance) || n < 2) return 1;
  const double t = tolerance;
  const float* data = floats.GetData();
  // Cells of the tolerance's size; coordinates beyond the cell range, or
  // not finite, share one extreme cell (compared by distance all the same).
  auto cellOf = [t](float v) -> int64_t {
    // A cell is as wide as the tolerance, so points within it are at most one cell apart on each
    // axis, and the 27 cells around a point are enough to search.
    const double q = std::floor(static_cast<double>(v) / t);
    // The limits of 4e18 leave room in 64 bits for the steps of one cell made below. The negated
    // comparison also catches NaN.
    if (!(q > -4.0e18)) return std::isnan(q) ? 0 : -4000000000000000000ll;
    if (!(q < 4.0e18)) return 4000000000000000000ll;
    return static_cast<int64_t>(q);
  };
  auto key = [](int64_t x, int64_t y, int64_t z) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
           static_cast<uint64_t>(z);
  };
  struct Kept {
    int64_t x, y, z;
    uint32_t point;
  };
  std::unordered_map<uint64_t, std::vector<Kept>> cells;
  bool merged = false;
  for (uint32_t i = 0; i < n; ++i) {
    const float* p = data + 3 * i;
    const int64_t cx = cellOf(p[0]), cy = cellOf(p[1]), cz = cellOf(p[2]);
    uint32_t found = i;
    for (int64_t dx = -1; dx <= 1 && found == i; ++dx)
      for (int64_t dy = -1; dy <= 1 && found == i; ++dy)
        for (int64_t dz = -1; dz <= 1 && found == i; ++dz) {
          const auto it = cells.find(key(cx + dx, cy + dy, cz + dz));
          if (it == cells.end()) continue;
          for (const Kept& k : it->second) {
            // Different cells can have the same key, so the cell itself is compared too.
            if (k.x != cx + dx || k.y != cy + dy || k.z != cz + dz) continue;
            const float* q = data + 3 * k.point;
            // A NaN coordinate makes the squared distance NaN and the test below false, so such a
            // point is never merged here.
            const double ex = double(p[0]) - q[0], ey = double(p[1]) - q[1], ez = double(p[2]) - q[2];
            if (ex * ex + ey * ey + ez * ez <= t * t && k.point < found) found = k.point;
          }
        }
    if (found != i) {
      remap[i] = found;
      merged = true;
      continue;
    }
    cells[key(cx, cy, cz)].push_back(Kept{cx, cy, cz, i});
  }
  return merged ? 0 : 1;
}
