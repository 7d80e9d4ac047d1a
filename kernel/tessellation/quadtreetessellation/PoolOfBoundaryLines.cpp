/*
 * Keeps each line as a map sorted by u + v, where an entry's two marks describe the segment from
 * it to the next entry. Adding a point splits a segment and copies its marks to the new entry,
 * consuming a side clears them, and reading the chains afterwards gives what is still one-sided.
 * The far end's marks stay clear, which the chain reading relies on to finish. The pool owns the
 * lines and the memory behind their entries, checks line indices, and links pairs of lines as
 * twins so that a point of one can be placed on the other.
 */
#include "tessellation/quadtreetessellation/PoolOfBoundaryLines.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

#include "qmkgeom/QmKGeomTrace.h"

namespace kernel::tessellation::quadtreetessellation {
namespace {
constexpr char16_t kSource[] = u"tessellation/quadtreetessellation/pool_of_boundarylines";

constexpr QmKGeomUnitTrace<int32_t> Traced{kSource};
}  // namespace

BoundaryLine::BoundaryLine(const PoolOfEvaluatedSurfacePoint* pool, uint32_t a, uint32_t b, bool right, bool left,
                           std::pmr::memory_resource* nodes)
    : m_pPool(pool), m_entries(EntryMap::allocator_type(nodes)) {
  m_entries[Key(a)] = Entry{a, static_cast<uint8_t>(right), static_cast<uint8_t>(left)};
  // The marks sit on a, so a must have the smaller u + v for them to describe a-b. If both keys
  // are equal, emplace adds nothing and the line keeps a alone.
  m_entries.emplace(Key(b), Entry{b, 0, 0});
}

BoundaryLine::BoundaryLine(const PoolOfEvaluatedSurfacePoint* pool, uint32_t a, uint32_t b, uint32_t c,
                           bool right1, bool left1, bool right2, bool left2, std::pmr::memory_resource* nodes)
    : m_pPool(pool), m_entries(EntryMap::allocator_type(nodes)) {
  m_entries[Key(a)] = Entry{a, static_cast<uint8_t>(right1), static_cast<uint8_t>(left1)};
  m_entries.emplace(Key(b), Entry{b, static_cast<uint8_t>(right2), static_cast<uint8_t>(left2)});
  m_entries.emplace(Key(c), Entry{c, 0, 0});
}

// When the old line already uses this resource its nodes are taken over as they stand; otherwise
// the map has to build new nodes here, entry by entry.
BoundaryLine::BoundaryLine(BoundaryLine&& line, std::pmr::memory_resource* nodes)
    : m_pPool(line.m_pPool),
      m_entries(std::move(line.m_entries), EntryMap::allocator_type(nodes)),
      m_uiKind(line.m_uiKind),
      m_iTwin(line.m_iTwin) {}

double BoundaryLine::Key(uint32_t point) const {
  // Without a pool, or for an index beyond it, the index itself is the key, so such a line is
  // ordered by point number.
  if (m_pPool == nullptr || point >= m_pPool->Size()) return static_cast<double>(point);
  const QmgVector2d& uv = (*m_pPool)[point].uv;
  return uv.m_dX + uv.m_dY;
}

BoundaryLine::EntryMap::iterator BoundaryLine::Find(uint32_t point) {
  auto it = m_entries.find(Key(point));
  // Two points with the same u + v share one key, and only the one stored counts as found: (0.25,
  // 0.5) does not answer for (0.5, 0.25), although both give 0.75.
  return it != m_entries.end() && it->second.point == point ? it : m_entries.end();
}

BoundaryLine::EntryMap::const_iterator BoundaryLine::Find(uint32_t point) const {
  auto it = m_entries.find(Key(point));
  return it != m_entries.end() && it->second.point == point ? it : m_entries.end();
}

int32_t BoundaryLine::AddPoint(uint32_t point) {
  // Checked before Key, which would otherwise turn the unknown index into a position on the line.
  if (m_pPool != nullptr && point >= m_pPool->Size()) return 20;
  const double key = Key(point);
  // The entry at or after the key: points mostly come in line order, each
  // just before the line's far end (the tree's grid, a split's sides), so
  // that place is tried before a search.
  auto after = m_entries.end();
  if (!m_entries.empty()) {
    const auto last = std::prev(m_entries.end());
    // With keys 0 and 1, key 0.5 lands before the last entry without a search. Key 0 fails the
    // second test, and lower_bound then finds the entry that is already there.
    after = key < last->first && (last == m_entries.begin() || std::prev(last)->first < key)
                ? last
                : m_entries.lower_bound(key);
  }
  if (after != m_entries.end() && after->first == key) return 0;
  Entry entry{point, 0, 0};
  // A point ahead of the first entry starts with clear marks. One past the end copies the old
  // end's clear marks, so the last entry stays unmarked.
  if (after != m_entries.begin()) {
    const Entry& before = std::prev(after)->second;
    entry.right = before.right;
    entry.left = before.left;
  }
  m_entries.emplace_hint(after, key, entry);
  return 0;
}

std::vector<uint32_t> BoundaryLine::PointsBetween(uint32_t a, uint32_t b) const {
  std::vector<uint32_t> out;
  auto it = Find(a);
  if (it == m_entries.end()) return out;
  for (; it != m_entries.end(); ++it) {
    out.push_back(it->second.point);
    if (it->second.point == b) break;
  }
  return out;
}

void BoundaryLine::AppendPointsBetween(uint32_t a, uint32_t b, bool reversed, bool skipFirst,
                                       std::vector<uint32_t>& out) const {
  auto it = Find(a);
  if (it == m_entries.end()) return;
  const size_t from = out.size();
  for (; it != m_entries.end(); ++it) {
    out.push_back(it->second.point);
    if (it->second.point == b) break;
  }
  // Only the part appended here is turned round. With 7 already in out and points 1, 2, 3 on the
  // line, reversed and skipFirst together give 7, 2, 1.
  if (reversed) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
  if (skipFirst) out.erase(out.begin() + static_cast<std::ptrdiff_t>(from));
}

void BoundaryLine::PointsBetween(uint32_t a, uint32_t b, std::set<uint32_t>& out) const {
  for (auto it = Find(a); it != m_entries.end(); ++it) {
    out.insert(it->second.point);
    if (it->second.point == b) break;
  }
}

int32_t BoundaryLine::ConsumeSide(uint32_t a, uint32_t b) {
  if (m_pPool != nullptr && (a >= m_pPool->Size() || b >= m_pPool->Size())) return 20;
  auto ia = Find(a);
  auto ib = Find(b);
  if (ia == m_entries.end() || ib == m_entries.end()) return 20;
  // The direction of a-b picks the side. The walk stops before the far entry, whose marks belong
  // to the segment after it; a equal to b clears nothing and returns 0.
  const bool forward = ia->first < ib->first;
  auto it = forward ? ia : ib;
  const auto end = forward ? ib : ia;
  for (; it != end; ++it) {
    uint8_t& mark = forward ? it->second.left : it->second.right;
    // Marks cleared earlier in this walk stay cleared when it stops here.
    if (mark == 0) return -1;
    mark = 0;
  }
  return 0;
}

void BoundaryLine::GetChains(std::vector<std::vector<uint32_t>>& out) const {
  std::vector<uint32_t> chain;
  bool leftSide = false;
  const auto close = [&](uint32_t point) {
    if (chain.empty()) return;
    chain.push_back(point);
    // A live cell on the left comes to lie on the right once the chain runs the other way.
    if (leftSide) std::reverse(chain.begin(), chain.end());
    out.push_back(std::move(chain));
    chain.clear();
  };
  for (const auto& [key, entry] : m_entries) {
    (void)key;
    // Equal marks mean no live side or two, and neither is boundary. The last entry has clear
    // marks, so a chain still open is closed there: right marks on 1 and 2 of 1, 2, 3 give the
    // chain 1, 2, 3.
    if (entry.right == entry.left) {
      close(entry.point);
      continue;
    }
    const bool left = entry.left != 0;
    // Where the live side changes over, the point ends one chain and starts the next.
    if (!chain.empty() && left != leftSide) close(entry.point);
    chain.push_back(entry.point);
    leftSide = left;
  }
}

void BoundaryLine::MarkUsedPoints(UsedPointBits& bits) const {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    // Unlike in the chains, segments live on both sides count here too.
    if (it->second.right == 0 && it->second.left == 0) continue;
    const auto next = std::next(it);
    if (next == m_entries.end()) continue;
    bits.Set(it->second.point);
    bits.Set(next->second.point);
  }
}

int32_t BoundaryLine::SetTwin(int32_t twin, uint32_t kind) {
  if ((kind != 1 && kind != 2) || twin == -1) return 20;
  m_iTwin = twin;
  m_uiKind = kind;
  return 0;
}

// Growing the vector would copy the lines if moving them could throw, and a copied pmr map takes
// the default resource instead of the pool's.
static_assert(std::is_nothrow_move_constructible_v<BoundaryLine>, "the lines keep their nodes as the pool grows");

// Moving member by member would free the old resource while the old lines still had entries in it.
// After the swap, other holds the old lines together with their resource.
PoolOfBoundaryLines& PoolOfBoundaryLines::operator=(PoolOfBoundaryLines&& other) noexcept {
  // Each set of lines stays with the resource holding its entries.
  std::swap(m_pNodes, other.m_pNodes);
  std::swap(m_aLines, other.m_aLines);
  return *this;
}

std::pmr::memory_resource* PoolOfBoundaryLines::Nodes() {
  // Made on first use, also for a pool that was moved from. Living on the heap, the resource keeps
  // its address when the pool moves, and the entries depend on that address.
  if (!m_pNodes) m_pNodes = std::make_unique<std::pmr::monotonic_buffer_resource>();
  return m_pNodes.get();
}

uint32_t PoolOfBoundaryLines::Add(BoundaryLine line) {
  m_aLines.emplace_back(std::move(line), Nodes());
  return static_cast<uint32_t>(m_aLines.size() - 1);
}

int32_t PoolOfBoundaryLines::AddPoint(uint32_t line, uint32_t point) {
  if (line >= m_aLines.size()) return Traced(20, __LINE__);
  if (const int32_t status = m_aLines[line].AddPoint(point); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t PoolOfBoundaryLines::ConsumeSide(uint32_t line, uint32_t a, uint32_t b) {
  if (line >= m_aLines.size()) return Traced(20, __LINE__);
  if (const int32_t status = m_aLines[line].ConsumeSide(a, b); status != 0) return Traced(status, __LINE__);
  return 0;
}

int32_t PoolOfBoundaryLines::LinkTwins(uint32_t a, uint32_t b, uint32_t kind) {
  if (a >= m_aLines.size() || b >= m_aLines.size() || a == b) return Traced(20, __LINE__);
  // A bad kind fails in this first call, before either line has changed.
  if (const int32_t status = m_aLines[a].SetTwin(static_cast<int32_t>(b), kind); status != 0)
    return Traced(status, __LINE__);
  if (const int32_t status = m_aLines[b].SetTwin(static_cast<int32_t>(a), kind); status != 0)
    return Traced(status, __LINE__);
  return 0;
}

int32_t PoolOfBoundaryLines::TwinPoint(uint32_t line, uint32_t point, const PoolOfEvaluatedSurfacePoint& pool,
                                       QmgVector2d& out) const {
  if (line >= m_aLines.size() || m_aLines[line].GetKind() == 0) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  const BoundaryLine& l = m_aLines[line];
  const int32_t twin = l.GetTwin();
  if (twin < 0 || static_cast<size_t>(twin) >= m_aLines.size() || point >= pool.Size()) return Traced(20, __LINE__);
  const QmgVector2d& p = pool[point].uv;
  const QmgVector2d& first = pool[m_aLines[static_cast<size_t>(twin)].FirstPoint()].uv;
  // Kind 1 takes u from the twin and v from the point, kind 2 the reverse. With kind 1, point (0,
  // 0.3) and a twin starting at (1, 0) give (1, 0.3).
  out = l.GetKind() == 1 ? QmgVector2d(first.m_dX, p.m_dY) : QmgVector2d(p.m_dX, first.m_dY);
  return 0;
}

void PoolOfBoundaryLines::GetChains(std::vector<std::vector<uint32_t>>& out) const {
  // Chains are appended to out line by line and not joined across lines.
  for (const BoundaryLine& line : m_aLines) line.GetChains(out);
}

}  // namespace kernel::tessellation::quadtreetessellation
