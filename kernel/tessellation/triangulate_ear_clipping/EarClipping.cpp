#include "tessellation/triangulate_ear_clipping/EarClipping.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>
#include <sstream>
#include <utility>

#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/triangulate_ear_clipping/IndexLoops.h"
#include "tessellation/triangulate_ear_clipping/TessellationDumps.h"

namespace kernel::tessellation::triangulate_ear_clipping {

using QmKernel::Tessellation::TriangleIndices;

namespace {

constexpr char16_t kSource[] = u"tessellation/triangulate_ear_clipping/ear_clipping";
// The bridges tried for a hole whose rightmost vertex sees only across
// another loop: the pairs measured per containing loop, and the nearest
// pairs tried.
constexpr size_t kMaxBridgePairs = size_t{1} << 16;
constexpr size_t kMaxBridgeTrials = 64;

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};

double Cross(const QmgVector2d& u, const QmgVector2d& v) { return u.m_dX * v.m_dY - u.m_dY * v.m_dX; }
QmgVector2d Minus(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX - b.m_dX, a.m_dY - b.m_dY}; }

// Whether x lies within share times the length of segment pq from it,
// its foot strictly between p and q.
bool NearSegment(const QmgVector2d& p, const QmgVector2d& q, const QmgVector2d& x, double share) {
  const QmgVector2d d = Minus(q, p), w = Minus(x, p);
  const double length2 = d.m_dX * d.m_dX + d.m_dY * d.m_dY;
  const double along = d.m_dX * w.m_dX + d.m_dY * w.m_dY;
  if (!(along > 0.0) || !(along < length2)) return false;
  const double across = Cross(d, w);
  return across * across < share * share * length2 * length2;
}

// The smaller and the larger of two values, the one that is a number where
// the other is not, as std::fmin and std::fmax answer (inlined: every ear
// test takes eight).
double Least(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return x < y ? x : y;
}
double Most(double x, double y) {
  if (std::isnan(x)) return y;
  if (std::isnan(y)) return x;
  return x > y ? x : y;
}

// The default ear score, twice the ear's area in the plane, known by its
// type: the clipping takes it from the coordinates its ring holds, without
// a call through the score and three through the accessor.
struct TwiceArea {
  const PointAccessor2d* accessor;
  double operator()(uint32_t a, uint32_t b, uint32_t c) const {
    const QmgVector2d& pa = (*accessor)(a);
    return std::fabs(Cross(Minus((*accessor)(b), pa), Minus((*accessor)(c), pa)));
  }
};

TriangleIndices MakeTriangle(uint32_t a, uint32_t b, uint32_t c) {
  return TriangleIndices(0, TriangleIndices::kNone, a, b, c);
}

// Every occurrence {loop, position} of every point of the working loops,
// each point's in the order they were added: a chain of entries from the
// point's slot in an open-addressed table, so that the loops' points cost
// no heap node each.
class VertexOccurrenceMap {
 public:
  using Occurrences = std::vector<std::pair<size_t, size_t>>;

  void AddLoop(const std::vector<uint32_t>& loop, size_t index) {
    const size_t distinct = IsClosed(loop) ? loop.size() - 1 : loop.size();
    for (size_t p = 0; p < distinct; ++p) {
      const std::pair<size_t, size_t> entry{index, p};
      uint32_t* link = &Make(loop[p]).first;
      bool listed = false;
      for (; *link != kEnd && !listed; link = &m_entries[*link].next) listed = m_entries[*link].occurrence == entry;
      if (listed) continue;
      uint32_t made = kEnd;
      if (m_free != kEnd) {
        made = m_free;
        m_free = m_entries[made].next;
        m_entries[made] = Entry{entry, kEnd};
      } else {
        made = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back(Entry{entry, kEnd});
      }
      // The entries may have moved as they grew: the chain walked again.
      link = &Make(loop[p]).first;
      while (*link != kEnd) link = &m_entries[*link].next;
      *link = made;
    }
  }
  void RemoveLoop(const std::vector<uint32_t>& loop, size_t index) {
    for (const uint32_t point : loop) {
      Slot* slot = const_cast<Slot*>(Lookup(point));
      if (slot == nullptr) continue;
      for (uint32_t* link = &slot->first; *link != kEnd;) {
        const uint32_t at = *link;
        if (m_entries[at].occurrence.first != index) {
          link = &m_entries[at].next;
          continue;
        }
        *link = m_entries[at].next;
        m_entries[at].next = m_free;
        m_free = at;
      }
    }
  }
  Occurrences Find(uint32_t point) const {
    Occurrences out;
    if (const Slot* slot = Lookup(point); slot != nullptr)
      for (uint32_t at = slot->first; at != kEnd; at = m_entries[at].next) out.push_back(m_entries[at].occurrence);
    return out;
  }

 private:
  static constexpr uint32_t kEnd = 0xFFFFFFFFu;
  struct Entry {
    std::pair<size_t, size_t> occurrence;
    uint32_t next = kEnd;
  };
  struct Slot {
    uint32_t first = kEnd;  // the chain of the point's entries
    uint32_t point = 0;
    bool used = false;
  };
  size_t Home(uint32_t point) const { return (point * 0x9E3779B1u) & (m_slots.size() - 1); }
  // The point's slot, null where it has none.
  const Slot* Lookup(uint32_t point) const {
    if (m_slots.empty()) return nullptr;
    for (size_t i = Home(point);; i = (i + 1) & (m_slots.size() - 1)) {
      if (!m_slots[i].used) return nullptr;
      if (m_slots[i].point == point) return &m_slots[i];
    }
  }
  // The point's slot, made where it has none.
  Slot& Make(uint32_t point) {
    if (2 * (m_used + 1) > m_slots.size()) Grow();
    for (size_t i = Home(point);; i = (i + 1) & (m_slots.size() - 1)) {
      Slot& slot = m_slots[i];
      if (slot.used && slot.point == point) return slot;
      if (!slot.used) {
        slot.used = true;
        slot.point = point;
        ++m_used;
        return slot;
      }
    }
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, 2 * m_slots.size()));
    old.swap(m_slots);
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      size_t i = Home(slot.point);
      while (m_slots[i].used) i = (i + 1) & (m_slots.size() - 1);
      m_slots[i] = slot;
    }
  }

  std::vector<Slot> m_slots;
  size_t m_used = 0;
  std::vector<Entry> m_entries;
  uint32_t m_free = kEnd;  // the entries taken out, chained for reuse
};

std::string DumpLoops(const std::vector<std::vector<uint32_t>>& loops, const PointAccessor2d& accessor,
                      size_t pass) {
  std::ostringstream text;
  for (size_t i = 0; i < loops.size(); ++i)
    Polyline2d(&loops[i], accessor).Write(text, ("pass" + std::to_string(pass) + "_loop" + std::to_string(i)).c_str());
  return text.str();
}

}  // namespace

struct EarClipping::Context {
  std::vector<std::vector<uint32_t>> loops;
  std::vector<bool> marks;
  VertexOccurrenceMap occurrences;
};

EarClipping::EarClipping(PointAccessor2d accessor) : m_accessor(std::move(accessor)) {
  earScore = TwiceArea{&m_accessor};
}

bool EarClipping::IsValidLoop(const std::vector<uint32_t>& loop) { return loop.size() >= 4 && IsClosed(loop); }

int32_t EarClipping::Triangulate(const std::vector<uint32_t>& loop, Triangles& out) {
  if (!IsValidLoop(loop)) return 20;
  const bool ccw = View(loop).SignedArea() > 0.0;
  if (TessellationDumpSwitch(TessellationDump::kEarClippingLoop)) {
    std::ostringstream text;
    View(loop).Write(text, ccw ? "ccw" : "cw");
    WriteTessellationDump(TessellationDump::kEarClippingLoop, "qm_earclipping_loop_", text.str());
  }
  if (const int32_t status = ClipLoop(loop, ccw, out); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t EarClipping::ClipLoop(const std::vector<uint32_t>& loop, bool ccw, Triangles& out) {
  out.clear();
  if (loop.empty()) return 0;
  const size_t n = loop.size() > 1 && IsClosed(loop) ? loop.size() - 1 : loop.size();
  if (n < 3) return 0;

  // Each node keeps its point's coordinates: the ear tests read them for
  // every reflex node of the ring, and the points do not move meanwhile.
  struct Node {
    uint32_t point = 0;
    QmgVector2d uv;
    bool convex = false;
    bool ear = false;
    bool removed = false;
    uint64_t stamp = 0;
    size_t prev = 0, next = 0;
    // Non-convex: the only nodes that can block an ear.
    bool inReflexList = false;
    bool listed = false;  // in a bucket (or unordered)
  };
  std::vector<Node> ring(n);
  for (size_t i = 0; i < n; ++i) {
    ring[i].point = loop[i];
    ring[i].uv = m_accessor(loop[i]);
    ring[i].prev = (i + n - 1) % n;
    ring[i].next = (i + 1) % n;
  }
  size_t head = 0;
  size_t count = n;

  // Every node that was ever non-convex, in the buckets of a grid over the
  // ring's box (the points do not move): an ear test looks at the nodes of
  // the buckets its box reaches only, and of those at the ones still
  // non-convex. A node without finite coordinates stands apart and is
  // looked at by every test.
  constexpr size_t kNone = static_cast<size_t>(-1);
  double lowU = HUGE_VAL, lowV = HUGE_VAL, highU = -HUGE_VAL, highV = -HUGE_VAL;
  for (const Node& node : ring)
    if (std::isfinite(node.uv.m_dX) && std::isfinite(node.uv.m_dY)) {
      lowU = std::min(lowU, node.uv.m_dX), highU = std::max(highU, node.uv.m_dX);
      lowV = std::min(lowV, node.uv.m_dY), highV = std::max(highV, node.uv.m_dY);
    }
  const size_t side = n < 32 ? 1 : static_cast<size_t>(std::sqrt(static_cast<double>(n)));
  const auto scaleOf = [side](double low, double high) {
    const double extent = high - low;
    return extent > 0.0 && std::isfinite(extent) ? static_cast<double>(side) / extent : 0.0;
  };
  const double scaleU = scaleOf(lowU, highU), scaleV = scaleOf(lowV, highV);
  // The bucket column (row) of a coordinate, never decreasing with it.
  const auto bucketOf = [side](double x, double low, double scale) -> size_t {
    const double t = (x - low) * scale;
    if (!(t > 0.0)) return 0;
    return t >= static_cast<double>(side) ? side - 1 : static_cast<size_t>(t);
  };
  std::vector<size_t> firstIn(side * side, kNone), nextIn(n, kNone), unordered;
  const auto setReflex = [&](size_t i, bool reflex) {
    Node& node = ring[i];
    node.inReflexList = reflex;
    if (!reflex || node.listed) return;
    node.listed = true;
    if (!std::isfinite(node.uv.m_dX) || !std::isfinite(node.uv.m_dY)) {
      unordered.push_back(i);
      return;
    }
    const size_t bucket = bucketOf(node.uv.m_dX, lowU, scaleU) * side + bucketOf(node.uv.m_dY, lowV, scaleV);
    nextIn[i] = firstIn[bucket];
    firstIn[bucket] = i;
  };
  const auto updateConvex = [&](size_t i) {
    const QmgVector2d& p = ring[ring[i].prev].uv;
    const QmgVector2d& c = ring[i].uv;
    const QmgVector2d& q = ring[ring[i].next].uv;
    const double cross = (c.m_dX - p.m_dX) * (q.m_dY - p.m_dY) - (c.m_dY - p.m_dY) * (q.m_dX - p.m_dX);
    // A vertex on the line of its neighbours is not convex, also when
    // rounding of the coordinates leaves a trace of a turn.
    const double scale = std::sqrt(((c.m_dX - p.m_dX) * (c.m_dX - p.m_dX) + (c.m_dY - p.m_dY) * (c.m_dY - p.m_dY)) *
                                   ((q.m_dX - p.m_dX) * (q.m_dX - p.m_dX) + (q.m_dY - p.m_dY) * (q.m_dY - p.m_dY)));
    const double flat = 1e-12 * scale;
    ring[i].convex = ccw ? cross > flat : cross < -flat;
    setReflex(i, !ring[i].convex);
  };
  bool clearance = diagonalClearance > 0.0;
  const auto isEar = [&](size_t i) {
    if (!ring[i].convex) return false;
    const uint32_t ip = ring[ring[i].prev].point, ic = ring[i].point, in = ring[ring[i].next].point;
    const QmgVector2d& p = ring[ring[i].prev].uv;
    const QmgVector2d& c = ring[i].uv;
    const QmgVector2d& q = ring[ring[i].next].uv;
    const double minX = Least(p.m_dX, Least(c.m_dX, q.m_dX)) - tolerance;
    const double maxX = Most(p.m_dX, Most(c.m_dX, q.m_dX)) + tolerance;
    const double minY = Least(p.m_dY, Least(c.m_dY, q.m_dY)) - tolerance;
    const double maxY = Most(p.m_dY, Most(c.m_dY, q.m_dY)) + tolerance;
    const auto blocks = [&](size_t r) {
      if (!ring[r].inReflexList) return false;
      const uint32_t ir = ring[r].point;
      if (ir == ip || ir == ic || ir == in) return false;
      const QmgVector2d& x = ring[r].uv;
      if (x.m_dX < minX || x.m_dX > maxX || x.m_dY < minY || x.m_dY > maxY) return false;
      ++m_uiIntruderTests;
      return QmKGeomPointInTriangle2d(p, c, q, x, tolerance) || (clearance && NearSegment(p, q, x, diagonalClearance));
    };
    size_t fromU = 0, toU = side - 1, fromV = 0, toV = side - 1;
    if (std::isfinite(minX) && std::isfinite(maxX) && std::isfinite(minY) && std::isfinite(maxY)) {
      fromU = bucketOf(minX, lowU, scaleU), toU = bucketOf(maxX, lowU, scaleU);
      fromV = bucketOf(minY, lowV, scaleV), toV = bucketOf(maxY, lowV, scaleV);
    }
    for (size_t a = fromU; a <= toU; ++a)
      for (size_t b = fromV; b <= toV; ++b)
        for (size_t r = firstIn[a * side + b]; r != kNone; r = nextIn[r])
          if (blocks(r)) return false;
    for (const size_t r : unordered)
      if (blocks(r)) return false;
    return true;
  };

  struct Entry {
    size_t node;
    double score;
    uint64_t stamp;
    uint32_t point;
  };
  const auto lower = [](const Entry& a, const Entry& b) {
    if (std::fabs(a.score - b.score) < 1e-12) return a.point > b.point;
    return a.score < b.score;
  };
  const bool twiceArea = earScore.target<TwiceArea>() != nullptr;
  // Room for the first ears and two more a clip.
  std::vector<Entry> entries;
  entries.reserve(3 * n);
  std::priority_queue<Entry, std::vector<Entry>, decltype(lower)> queue(lower, std::move(entries));
  out.reserve(n - 2);
  const auto pushIfEar = [&](size_t i) {
    ring[i].ear = isEar(i);
    if (!ring[i].ear) return false;
    const Node &a = ring[ring[i].prev], &c = ring[ring[i].next];
    const double score = twiceArea ? std::fabs(Cross(Minus(ring[i].uv, a.uv), Minus(c.uv, a.uv)))
                                   : earScore(a.point, ring[i].point, c.point);
    ++ring[i].stamp;
    queue.push({i, score, ring[i].stamp, ring[i].point});
    return true;
  };
  const auto emitFinal = [&]() {
    const size_t b = ring[head].next;
    out.push_back(MakeTriangle(ring[head].point, ring[b].point, ring[ring[b].next].point));
  };

  for (size_t i = 0; i < n; ++i) updateConvex(i);
  for (size_t i = 0; i < n; ++i) pushIfEar(i);
  if (count < 4) {
    emitFinal();
    return 0;
  }
  while (true) {
    if (queue.empty()) {
      // A vertex that stopped blocking (it became convex) can leave ears
      // behind that its neighbours' updates did not see: look again once
      // before giving up.
      bool any = false;
      for (size_t i = head, k = 0; k < count; i = ring[i].next, ++k) any = pushIfEar(i) || any;
      if (!any && clearance) {
        clearance = false;
        for (size_t i = head, k = 0; k < count; i = ring[i].next, ++k) any = pushIfEar(i) || any;
      }
      if (!any) return -1;
    }
    const Entry top = queue.top();
    queue.pop();
    Node& node = ring[top.node];
    if (node.removed || !node.ear || node.stamp != top.stamp) continue;
    const size_t prev = node.prev;
    const size_t next = node.next;
    out.push_back(MakeTriangle(ring[prev].point, node.point, ring[next].point));
    node.removed = true;
    setReflex(top.node, false);
    ring[prev].next = next;
    ring[next].prev = prev;
    if (head == top.node) head = next;
    --count;
    updateConvex(prev);
    updateConvex(next);
    pushIfEar(prev);
    pushIfEar(next);
    if (count < 4) {
      emitFinal();
      return 0;
    }
  }
}

int32_t EarClipping::TriangulateWithHoles(const std::vector<std::vector<uint32_t>>& loops, Triangles& out) {
  if (loops.empty()) return 20;
  if (loops.size() == 1) return Triangulate(loops[0], out);
  for (const auto& loop : loops)
    if (!IsValidLoop(loop)) return 20;
  Context context;
  context.loops = loops;
  for (const auto& loop : context.loops) context.marks.push_back(MarkOf(loop));
  std::vector<uint32_t> merged;
  if (const int32_t status = MergeHoles(context, merged); status != 0) return Traced(status, __LINE__);
  if (const int32_t status = ClipLoop(merged, context.marks[0], out); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t EarClipping::MergeHoles(Context& context, std::vector<uint32_t>& merged) {
  auto& loops = context.loops;
  if (loops.empty()) return 20;
  if (loops.size() == 1) {
    merged = loops[0];
    return 0;
  }
  const bool outer = context.marks[0];
  for (size_t i = 1; i < loops.size(); ++i)
    if (context.marks[i] == outer) return 20;
  for (size_t i = 0; i < loops.size(); ++i) context.occurrences.AddLoop(loops[i], i);
  std::vector<size_t> holes(loops.size() - 1);
  std::iota(holes.begin(), holes.end(), size_t{1});
  std::vector<double> right(loops.size());
  for (size_t i = 1; i < loops.size(); ++i) right[i] = View(loops[i]).BoundingBox().m_max.m_dX;
  std::stable_sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return right[a] > right[b]; });
  for (const size_t h : holes) {
    if (loops[h].empty()) continue;
    if (SpliceAtSharedVertex(context, h, outer)) continue;
    const uint32_t m = loops[h][View(loops[h]).RightmostVertex(tolerance)];
    bool found = false;
    uint32_t v = 0;
    for (size_t j = 0; j < loops.size() && !found; ++j) {
      if (j == h || loops[j].empty()) continue;
      size_t position = 0;
      if (View(loops[j]).FindVisibleVertex(m, tolerance, position) == 0) {
        found = true;
        v = loops[j][position];
      }
    }
    if (!found) return -1;
    bool handled = false;
    BridgeLoops(context, v, m, outer, handled);
    if (!handled) return -1;
  }
  for (const auto& loop : loops)
    if (!loop.empty()) {
      merged = loop;
      return 0;
    }
  return -1;
}

bool EarClipping::SpliceAtSharedVertex(Context& context, size_t hole, bool outer) {
  // A hole that touches another loop in a vertex (the same point index)
  // joins it there: the walk passes the vertex twice and needs no bridge
  // (a bridge from the touching vertex would have to start at the vertex
  // itself, which the visible-vertex search never picks).
  const std::vector<uint32_t> h = context.loops[hole];
  const size_t m = h.size() - 1;
  for (size_t ph = 0; ph < m; ++ph) {
    for (const auto& [j, pj] : VertexOccurrenceMap::Occurrences(context.occurrences.Find(h[ph]))) {
      if (j == hole || context.loops[j].empty()) continue;
      // The hole must leave the vertex into the other loop's inside.
      if (!IsInCone(context.loops[j], pj, h[ph], h[(ph + 1) % m], outer)) continue;
      auto& target = context.loops[j];
      context.occurrences.RemoveLoop(target, j);
      const bool spliced = SpliceLoop(target, h, pj, ph);
      context.occurrences.AddLoop(target, j);
      if (!spliced) continue;
      context.occurrences.RemoveLoop(context.loops[hole], hole);
      context.loops[hole].clear();
      return true;
    }
  }
  return false;
}

bool EarClipping::IsInCone(const std::vector<uint32_t>& loop, size_t position, uint32_t a, uint32_t b,
                           bool outer) const {
  const size_t m = IsClosed(loop) ? loop.size() - 1 : loop.size();
  if (m < 3 || position >= loop.size()) return false;
  position %= m;
  const uint32_t ic = loop[position];
  const QmgVector2d& c = m_accessor(ic);
  const QmgVector2d& f = m_accessor(ic == a ? b : a);
  const QmgVector2d& p = m_accessor(loop[(position + m - 1) % m]);
  const QmgVector2d& q = m_accessor(loop[(position + 1) % m]);
  const QmgVector2d d = Minus(f, c);
  const double c1 = Cross(Minus(q, c), Minus(p, c));
  const double c2 = Cross(Minus(q, c), d);
  const double c3 = Cross(d, Minus(p, c));
  if (!outer) return c1 > 0.0 ? (c2 <= 0.0 || c3 <= 0.0) : (c2 <= 0.0 && c3 <= 0.0);
  return c1 < 0.0 ? (c2 >= 0.0 || c3 >= 0.0) : (c2 >= 0.0 && c3 >= 0.0);
}

bool EarClipping::IsSegmentFreeOfAllLoops(const Context& context, uint32_t a, uint32_t b) const {
  const QmgVector2d pa = m_accessor(a);
  const QmgVector2d pb = m_accessor(b);
  for (const auto& loop : context.loops)
    if (!loop.empty() && !View(loop).IsSegmentFree(pa, pb, tolerance)) return false;
  return true;
}

bool EarClipping::BridgeLoops(Context& context, uint32_t a, uint32_t b, bool outer, bool& handled) {
  // Copies: the lists change when the loops are rewritten.
  const VertexOccurrenceMap::Occurrences listA = context.occurrences.Find(a);
  const VertexOccurrenceMap::Occurrences listB = context.occurrences.Find(b);
  if (listA.empty() || listB.empty()) return false;
  bool checked = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& oa : listA) {
      for (const auto& ob : listB) {
        auto first = oa;
        auto second = ob;
        if (first.first == second.first) continue;
        const bool ma = context.marks[first.first];
        const bool mb = context.marks[second.first];
        if (pass == 0) {
          if (ma == mb) continue;
          if (ma != outer) std::swap(first, second);
        } else if (ma == outer || mb == outer) {
          continue;
        }
        if (!IsInCone(context.loops[first.first], first.second, a, b, outer) ||
            !IsInCone(context.loops[second.first], second.second, a, b, outer))
          continue;
        if (!checked) {
          checked = true;
          if (!IsSegmentFreeOfAllLoops(context, a, b)) {
            handled = true;
            return false;
          }
        }
        auto& la = context.loops[first.first];
        auto& lb = context.loops[second.first];
        context.occurrences.RemoveLoop(la, first.first);
        if (SpliceLoop(la, lb, first.second, second.second)) {
          context.occurrences.AddLoop(la, first.first);
          context.occurrences.RemoveLoop(lb, second.first);
          lb.clear();
          handled = true;
          return true;
        }
        context.occurrences.AddLoop(la, first.first);
      }
    }
  }
  return false;
}

bool EarClipping::SplitLoopBySegment(Context& context, uint32_t a, uint32_t b, bool outer, bool& handled) {
  const VertexOccurrenceMap::Occurrences listA = context.occurrences.Find(a);
  const VertexOccurrenceMap::Occurrences listB = context.occurrences.Find(b);
  if (listA.empty() || listB.empty()) return false;
  bool checked = false;
  for (const auto& oa : listA) {
    for (const auto& ob : listB) {
      if (oa.first != ob.first) continue;
      const size_t index = oa.first;
      const std::vector<uint32_t>& loop = context.loops[index];
      const size_t m = loop.size() - 1;
      const size_t lo = std::min(oa.second, ob.second);
      const size_t hi = std::max(oa.second, ob.second);
      if (hi == lo + 1 || (lo == 0 && hi + 1 == m) || lo == hi) continue;
      if (!IsInCone(loop, oa.second, a, b, outer) || !IsInCone(loop, ob.second, a, b, outer)) continue;
      if (!checked) {
        checked = true;
        if (!IsSegmentFreeOfAllLoops(context, a, b)) {
          handled = true;
          return false;
        }
      }
      std::vector<uint32_t> first, second;
      if (!SplitLoop(loop, oa.second, ob.second, first, second)) continue;
      bool markFirst = true, markSecond = true;
      if (context.marks[index] != outer) {
        if (first.size() < second.size()) {
          markFirst = MarkOf(first);
          markSecond = !markFirst;
        } else {
          markSecond = MarkOf(second);
          markFirst = !markSecond;
        }
        if (!markFirst) {
          std::swap(first, second);
          std::swap(markFirst, markSecond);
        }
      }
      context.occurrences.RemoveLoop(context.loops[index], index);
      context.loops[index] = std::move(first);
      context.marks[index] = markFirst;
      context.loops.push_back(std::move(second));
      context.marks.push_back(markSecond);
      context.occurrences.AddLoop(context.loops[index], index);
      context.occurrences.AddLoop(context.loops.back(), context.loops.size() - 1);
      handled = true;
      return true;
    }
  }
  return false;
}

int32_t EarClipping::BridgeHoleIntoContainingLoop(Context& context, size_t hole) {
  const std::vector<uint32_t> holeLoop = context.loops[hole];
  if (holeLoop.empty()) return 0;
  const uint32_t m = holeLoop[View(holeLoop).RightmostVertex(tolerance)];
  const QmgVector2d point = m_accessor(m);
  const bool orientation = !context.marks[hole];
  for (size_t j = 0; j < context.loops.size(); ++j) {
    if (j == hole || context.loops[j].empty()) continue;
    if (View(context.loops[j]).Classify(point, tolerance) == 0) continue;
    size_t position = 0;
    if (View(context.loops[j]).FindVisibleVertex(m, tolerance, position) != 0) continue;
    bool handled = false;
    if (BridgeLoops(context, context.loops[j][position], m, orientation, handled) && handled) return 0;
  }
  // The bridge from the rightmost vertex crosses another loop (a hole
  // between loops that lie beside it): the nearest pairs of a hole vertex
  // and a vertex of a loop holding the hole are tried instead, the first
  // whose bridge crosses no loop joining them.
  if (!bridgeAroundLoops) return -1;
  struct Candidate {
    double squaredDistance;
    size_t loop;
    uint32_t from, to;
  };
  std::vector<Candidate> candidates;
  const size_t holeVertices = holeLoop.size() - 1;
  for (size_t j = 0; j < context.loops.size(); ++j) {
    const std::vector<uint32_t>& target = context.loops[j];
    if (j == hole || target.size() < 2 || View(target).Classify(point, tolerance) == 0) continue;
    // At most kMaxBridgePairs pairs per loop: every vertex of the loop
    // against evenly spread vertices of the hole.
    const size_t step = std::max<size_t>(1, holeVertices * (target.size() - 1) / kMaxBridgePairs);
    for (size_t h = 0; h < holeVertices; h += step)
      for (size_t k = 0; k + 1 < target.size(); ++k) {
        if (target[k] == holeLoop[h]) continue;
        const QmgVector2d& a = m_accessor(holeLoop[h]);
        const QmgVector2d& b = m_accessor(target[k]);
        const double dx = a.m_dX - b.m_dX, dy = a.m_dY - b.m_dY;
        candidates.push_back({dx * dx + dy * dy, j, holeLoop[h], target[k]});
      }
  }
  const size_t tried = std::min(candidates.size(), kMaxBridgeTrials);
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(tried), candidates.end(),
                    [](const Candidate& a, const Candidate& b) {
                      if (a.squaredDistance != b.squaredDistance) return a.squaredDistance < b.squaredDistance;
                      return a.from != b.from ? a.from < b.from : a.to < b.to;
                    });
  for (size_t i = 0; i < tried; ++i) {
    if (context.loops[hole].empty()) return 0;
    bool handled = false;
    if (BridgeLoops(context, candidates[i].to, candidates[i].from, orientation, handled) && handled) return 0;
  }
  return -1;
}

int32_t EarClipping::TriangulateWithSegments(const std::vector<std::vector<uint32_t>>& loops,
                                             const std::vector<EnforcedSegment>& segments, Triangles& out) {
  if (loops.empty()) {
    out.clear();
    return 0;
  }
  // A segment from a vertex to itself (a loop vertex that is its cell's
  // point) is no edge: where the vertex stands twice in the loops it would
  // split them between its two places, leaving edges of no length.
  std::vector<EnforcedSegment> sorted;
  sorted.reserve(segments.size());
  for (const EnforcedSegment& s : segments)
    if (s.loopPoint != s.cellPoint) sorted.push_back(s);
  if (sorted.empty()) return TriangulateWithHoles(loops, out);
  for (const auto& loop : loops)
    if (!IsValidLoop(loop)) return 20;
  Context context;
  context.loops = loops;
  for (const auto& loop : context.loops) context.marks.push_back(MarkOf(loop));
  const bool outer = context.marks[0];
  std::stable_sort(sorted.begin(), sorted.end(), [](const EnforcedSegment& a, const EnforcedSegment& b) {
    if (std::fabs(a.squaredDistance - b.squaredDistance) < 1e-12) return a.loopPoint < b.loopPoint;
    return a.squaredDistance > b.squaredDistance;
  });
  std::vector<bool> done(sorted.size(), false);
  for (size_t i = 0; i < context.loops.size(); ++i) context.occurrences.AddLoop(context.loops[i], i);
  // Every success marks one segment done, so the passes end after at most
  // one success per segment.
  for (size_t pass = 0;; ++pass) {
    if (TessellationDumpSwitch(TessellationDump::kEarClippingSegments))
      WriteTessellationDump(TessellationDump::kEarClippingSegments, "qm_earclipping_segments_",
                            DumpLoops(context.loops, m_accessor, pass));
    bool progressed = false;
    for (size_t s = 0; s < sorted.size() && !progressed; ++s) {
      if (done[s]) continue;
      bool handled = false;
      progressed = SplitLoopBySegment(context, sorted[s].loopPoint, sorted[s].cellPoint, outer, handled);
      if (handled) done[s] = true;
    }
    for (size_t s = 0; s < sorted.size() && !progressed; ++s) {
      if (done[s]) continue;
      bool handled = false;
      progressed = BridgeLoops(context, sorted[s].loopPoint, sorted[s].cellPoint, outer, handled);
      if (handled) done[s] = true;
    }
    if (!progressed) break;
  }
  for (size_t i = 0; i < context.loops.size(); ++i) {
    if (context.loops[i].empty() || context.marks[i] || (i == 0)) continue;
    if (const int32_t status = BridgeHoleIntoContainingLoop(context, i); status != 0) return Traced(status, __LINE__);
  }
  out.clear();
  if (const int32_t status = ClipLoop(context.loops[0], outer, out); status != 0) return Traced(status, __LINE__);
  for (size_t i = 1; i < context.loops.size(); ++i) {
    if (context.loops[i].empty()) continue;
    Triangles part;
    if (const int32_t status = ClipLoop(context.loops[i], outer, part); status != 0) return Traced(status, __LINE__);
    out.insert(out.end(), part.begin(), part.end());
  }
  return 0;
}

}  // namespace kernel::tessellation::triangulate_ear_clipping
