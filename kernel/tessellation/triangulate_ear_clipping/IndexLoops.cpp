/*
 * Joins, splices and splits polylines by matching point indices, and empties a consumed polyline
 * in place, so positions in a vector of polylines hold until the empty ones are erased at the end.
 * ChainLoops works in two phases. It first joins open polylines where exactly two ends meet,
 * keeping a map from end points to polyline positions in step with the joins. It then splices
 * pairs that share a point where four ends met at the start, using position tables that must be
 * rebuilt after a splice.
 */
#include "tessellation/triangulate_ear_clipping/IndexLoops.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace kernel::tessellation::triangulate_ear_clipping {
namespace {

void RemoveEmpty(std::vector<IndexPolyline>& polylines) {
  polylines.erase(std::remove_if(polylines.begin(), polylines.end(),
                                 [](const IndexPolyline& p) { return p.empty(); }),
                  polylines.end());
}

void EraseOne(std::vector<size_t>& list, size_t value) {
  const auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

// A loop and the positions in it of the points asked about (the others
// are never looked up, and most of a loop's points are not asked about).
struct LoopRecord {
  IndexPolyline loop;
  std::unordered_map<uint32_t, std::vector<size_t>> positions;

  // Must run after a change of the loop, since the positions are plain offsets into it. The
  // closing entry is left out, so a loop that starts at an asked point lists it once, not twice.
  void Rebuild(const std::set<uint32_t>& asked) {
    positions.clear();
    const size_t distinct = IsClosed(loop) ? loop.size() - 1 : loop.size();
    for (size_t p = 0; p < distinct; ++p)
      if (asked.count(loop[p]) != 0) positions[loop[p]].push_back(p);
  }
};

}  // namespace

bool IsClosed(const IndexPolyline& polyline) { return polyline.size() >= 2 && polyline.front() == polyline.back(); }

// The shared point is kept once: a = 1 2 and b = 3 2 give 1 2 3. On false both are unchanged.
// Joining a polyline to itself is refused, because the final clear would empty the result.
bool JoinPolylines(IndexPolyline& a, IndexPolyline& b) {
  if (&a == &b) return false;
  if (b.empty()) return true;
  if (a.empty()) {
    a.swap(b);
    b.clear();
    return true;
  }
  if (a.back() == b.front()) {
    a.insert(a.end(), b.begin() + 1, b.end());
  } else if (a.back() == b.back()) {
    a.insert(a.end(), b.rbegin() + 1, b.rend());
  } else {
    return false;
  }
  b.clear();
  return true;
}

bool PrependPolyline(IndexPolyline& a, IndexPolyline& b) {
  if (&a == &b) return false;
  if (b.empty()) return true;
  if (!a.empty()) {
    // Nothing to do here: b already runs towards the front of a. Otherwise b is reversed only once
    // a match is certain, so a refusal leaves it as it was.
    if (a.front() == b.back()) {
    } else if (a.front() == b.front()) {
      std::reverse(b.begin(), b.end());
    } else {
      return false;
    }
    b.insert(b.end(), a.begin() + 1, a.end());
  }
  a.swap(b);
  b.clear();
  return true;
}

// An emptied or empty polyline counts as joined and leaves current where it is, so 1 2, an empty
// one and 2 3 still become 1 2 3.
bool JoinConsecutivePolylines(std::vector<IndexPolyline>& polylines) {
  if (polylines.size() < 2) return false;
  const size_t before = polylines.size();
  size_t current = 0;
  for (size_t i = 1; i < polylines.size(); ++i)
    if (!JoinPolylines(polylines[current], polylines[i])) current = i;
  RemoveEmpty(polylines);
  return polylines.size() != before;
}

void ReverseIndices(IndexPolyline& polyline) {
  if (polyline.size() >= 2) std::reverse(polyline.begin(), polyline.end());
}

bool SpliceLoop(IndexPolyline& a, const IndexPolyline& b, size_t pa, size_t pb) {
  if (!IsClosed(b) || a.empty() || pa >= a.size() || pb >= b.size()) return false;
  if (IsClosed(a) && pa == a.size() - 1) pa = 0;
  const size_t m = b.size() - 1;
  if (pb == m) pb = 0;
  const uint32_t va = a[pa];
  const uint32_t vb = b[pb];
  IndexPolyline inserted;
  inserted.reserve(m + 3);
  if (va != vb) inserted.push_back(vb);
  // Walks b once around from pb, wrapping past its end. With a = 0 1 2 0, b = 5 6 7 5 and pa = pb
  // = 1, the inserted run is 6 7 5 6 1 and a becomes 0 1 6 7 5 6 1 2 0. The run ends at va, so the
  // rest of a follows on from the same point as before.
  for (size_t k = 1; k < m; ++k) inserted.push_back(b[(pb + k) % m]);
  inserted.push_back(vb);
  if (va != vb) inserted.push_back(va);
  a.insert(a.begin() + static_cast<std::ptrdiff_t>(pa) + 1, inserted.begin(), inserted.end());
  return true;
}

// Both parts keep the direction of the loop: 0 1 2 3 0 split at 0 and 2 gives 0 1 2 0 and 2 3 0 2.
// The outputs must not be the loop itself, which is still read after first is written. They stay
// untouched on false.
bool SplitLoop(const IndexPolyline& loop, size_t i, size_t j, IndexPolyline& first, IndexPolyline& second) {
  if (!IsClosed(loop) || loop.size() < 2 || i >= loop.size() || j >= loop.size()) return false;
  const size_t m = loop.size() - 1;
  if (i == m) i = 0;
  if (j == m) j = 0;
  const size_t lo = std::min(i, j);
  const size_t hi = std::max(i, j);
  // The last case is the pair of neighbours across the closing entry, positions 0 and m - 1.
  if (lo == hi || lo + 1 == hi || (lo == 0 && hi + 1 == m)) return false;
  first.assign(loop.begin() + static_cast<std::ptrdiff_t>(lo), loop.begin() + static_cast<std::ptrdiff_t>(hi) + 1);
  first.push_back(loop[lo]);
  second.assign(loop.begin() + static_cast<std::ptrdiff_t>(hi), loop.begin() + static_cast<std::ptrdiff_t>(m));
  second.insert(second.end(), loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(lo) + 1);
  second.push_back(loop[hi]);
  return true;
}

bool ChainLoops(std::vector<IndexPolyline>& polylines) {
  if (polylines.size() < 2) return false;
  const size_t before = polylines.size();
  std::map<uint32_t, std::vector<size_t>> ends;
  for (size_t i = 0; i < polylines.size(); ++i) {
    const IndexPolyline& p = polylines[i];
    if (p.empty() || IsClosed(p)) continue;
    ends[p.front()].push_back(i);
    ends[p.back()].push_back(i);
  }
  std::vector<uint32_t> stack;
  // Noted before the joins, because these take entries out of the map and the four ends could no
  // longer be counted afterwards.
  std::set<uint32_t> fourWay;
  for (const auto& [point, list] : ends) {
    if (list.size() == 2) stack.push_back(point);
    if (list.size() == 4) fourWay.insert(point);
  }
  // Every join empties one polyline, so the walk ends after at most as many
  // joins as there are polylines; each pushes at most two points.
  while (!stack.empty()) {
    const uint32_t w = stack.back();
    stack.pop_back();
    const auto found = ends.find(w);
    // A point can be on the stack twice. Once its two ends are joined its list is gone, and the
    // second entry is dropped here.
    if (found == ends.end() || found->second.size() != 2) continue;
    const size_t ia = found->second[0];
    const size_t ib = found->second[1];
    if (ia == ib) continue;  // both ends of one polyline: it closes here
    IndexPolyline& a = polylines[ia];
    IndexPolyline& b = polylines[ib];
    if (a.empty() || b.empty()) continue;
    // Has to run before the join, while front and back still are the ends under which the polyline
    // is listed.
    const auto unlist = [&](const IndexPolyline& p, size_t index) {
      for (const uint32_t e : {p.front(), p.back()}) {
        auto it = ends.find(e);
        if (it == ends.end()) continue;
        EraseOne(it->second, index);
        if (it->second.empty()) ends.erase(it);
      }
    };
    const uint32_t aFront = a.front(), aBack = a.back(), bFront = b.front(), bBack = b.back();
    unlist(a, ia);
    unlist(b, ib);
    bool joined = false;
    if (aBack == w)
      joined = JoinPolylines(a, b);
    else if (aFront == w)
      joined = PrependPolyline(a, b);
    if (!joined) {
      // Put both back as they were.
      ends[aFront].push_back(ia);
      ends[aBack].push_back(ia);
      ends[bFront].push_back(ib);
      ends[bBack].push_back(ib);
      continue;
    }
    // A closed loop is not listed again, so no later join can attach anything to it.
    if (IsClosed(a)) continue;
    for (const uint32_t e : {a.front(), a.back()}) {
      std::vector<size_t>& list = ends[e];
      list.push_back(ia);
      if (list.size() == 2) stack.push_back(e);
    }
  }
  RemoveEmpty(polylines);
  if (!fourWay.empty()) {
    std::vector<LoopRecord> records(polylines.size());
    for (size_t i = 0; i < polylines.size(); ++i) {
      records[i].loop = polylines[i];
      records[i].Rebuild(fourWay);
    }
    for (const uint32_t w : fourWay) {
      size_t found[2] = {0, 0};
      size_t count = 0;
      for (size_t i = 0; i < records.size() && count < 2; ++i)
        if (records[i].positions.count(w) != 0) found[count++] = i;
      // With a count of 1 the point lies in a single polyline, so there is no pair to splice.
      if (count != 2) continue;
      LoopRecord& first = records[found[0]];
      LoopRecord& second = records[found[1]];
      const auto& p1 = first.positions[w];
      const auto& p2 = second.positions[w];
      // Loops 1 2 3 1 and 3 4 5 3 meeting at 3 become 1 2 3 4 5 3 1. A point that one of them
      // passes twice is left alone, as the place to splice would be ambiguous.
      if (p1.size() != 1 || p2.size() != 1) continue;
      if (SpliceLoop(first.loop, second.loop, p1[0], p2[0])) {
        // The insertion shifted the positions behind it and brought in the points of the second
        // loop, which is emptied so that later points find them only in the first.
        first.Rebuild(fourWay);
        second.loop.clear();
        second.positions.clear();
      }
    }
    polylines.clear();
    for (LoopRecord& r : records)
      if (!r.loop.empty()) polylines.push_back(std::move(r.loop));
  }
  // Empty polylines dropped on the way count as a change too.
  return polylines.size() != before;
}

}  // namespace kernel::tessellation::triangulate_ear_clipping
