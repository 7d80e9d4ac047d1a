/*
 * Joins index pairs into polylines and makes a hidden-line edge of each polyline. ChainSegments
 * starts with one chain per segment and keeps two registries, by first and by last end point, so
 * that a partner is looked up instead of searched for among the chains. Joining moves indices from
 * one chain to another and empties the giver, and passes repeat until one joins nothing.
 * BuildEdgesFromSegments runs on that result; on success the edges in its output are the caller's
 * to delete.
 */
#include "tools/hlr/HLRSegmentChaining.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLREdge.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_chaining";

constexpr uint32_t kNone = UINT32_MAX;

// The chains registered under each end point, in the order registered: one
// list per point threaded through the chains (a chain stands at most once
// in a registry). Points are the places of the segments' distinct ends.
// The lists live in the caller's block of Room(points, chains) numbers.
class Registry {
 public:
  static size_t Room(size_t points, size_t chains) { return 2 * points + 3 * chains; }

  Registry(uint32_t* room, size_t points, size_t chains)
      : m_pHead(room), m_pTail(room + points), m_pNext(room + 2 * points), m_pPrev(m_pNext + chains),
        m_pAt(m_pPrev + chains) {
    std::fill(room, room + Room(points, chains), kNone);
  }

  void Add(uint32_t point, uint32_t chain) {
    Remove(m_pAt[chain], chain);
    m_pAt[chain] = point;
    m_pPrev[chain] = m_pTail[point];
    m_pNext[chain] = kNone;
    if (m_pTail[point] != kNone)
      m_pNext[m_pTail[point]] = chain;
    else
      m_pHead[point] = chain;
    m_pTail[point] = chain;
  }

  // Nothing unless the chain stands under the point.
  void Remove(uint32_t point, uint32_t chain) {
    // The kNone test must come first: an unregistered chain also holds kNone in m_pAt, so the two
    // would match and m_pHead would be indexed with kNone.
    if (point == kNone || m_pAt[chain] != point) return;
    const uint32_t prev = m_pPrev[chain], next = m_pNext[chain];
    (prev != kNone ? m_pNext[prev] : m_pHead[point]) = next;
    (next != kNone ? m_pPrev[next] : m_pTail[point]) = prev;
    m_pAt[chain] = kNone;
  }

  // The first chain registered under the point, or SIZE_MAX.
  size_t Find(uint32_t point) const { return m_pHead[point] == kNone ? SIZE_MAX : m_pHead[point]; }

 private:
  // The constructor derives m_pPrev from m_pNext and m_pAt from m_pPrev, so this declaration
  // order, which sets the order of initialization, must stay.
  uint32_t *m_pHead, *m_pTail, *m_pNext, *m_pPrev, *m_pAt;
};

// A chain while joining: its end points' places among the distinct ends,
// and its indices, none kept while it is its first segment alone.
struct Joining {
  HLRChain chain;
  uint32_t first = kNone, last = kNone;

  // The indices from the k-th on.
  void AppendFrom(const Joining& other, size_t k, bool reversed) {
    // The shared end is skipped with k = 1: 0,3 followed by 3,6 gives 0,3,6, and followed by 6,3
    // reversed gives the same. The other chain must not be this one, since a vector cannot insert
    // a range of itself.
    if (chain.m_aIndices.empty())
      chain.m_aIndices = {static_cast<uint32_t>(chain.m_iFirst), static_cast<uint32_t>(chain.m_iLast)};
    if (other.chain.m_aIndices.empty()) {
      const uint32_t ends[2] = {static_cast<uint32_t>(reversed ? other.chain.m_iLast : other.chain.m_iFirst),
                                static_cast<uint32_t>(reversed ? other.chain.m_iFirst : other.chain.m_iLast)};
      chain.m_aIndices.insert(chain.m_aIndices.end(), ends + k, ends + 2);
    } else if (reversed) {
      chain.m_aIndices.insert(chain.m_aIndices.end(), other.chain.m_aIndices.rbegin() + static_cast<std::ptrdiff_t>(k),
                              other.chain.m_aIndices.rend());
    } else {
      chain.m_aIndices.insert(chain.m_aIndices.end(), other.chain.m_aIndices.begin() + static_cast<std::ptrdiff_t>(k),
                              other.chain.m_aIndices.end());
    }
  }
};

}  // namespace

int32_t ChainSegments(const QmTArray<SpacePartition::IndexPair>& segments, std::vector<HLRChain>& out) {
  out.clear();
  const uint32_t n = segments.GetCount();
  // The distinct end points, sorted: a point's place names its lists.
  std::vector<uint32_t> points;
  points.reserve(2 * size_t{n});
  for (uint32_t i = 0; i < n; ++i) {
    points.push_back(segments[i].m_uiFirst);
    points.push_back(segments[i].m_uiSecond);
  }
  // Places are dense, so the registries can be plain arrays: segments (9,3) and (3,12) give the
  // points 3, 9, 12, and 9 has place 1.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  auto placeOf = [&](uint32_t v) {
    return static_cast<uint32_t>(std::lower_bound(points.begin(), points.end(), v) - points.begin());
  };
  std::vector<Joining> chains(n);
  // One block, a half for each registry. Both keep raw pointers into it, so it must not be resized
  // while they are in use.
  std::vector<uint32_t> room(2 * Registry::Room(points.size(), n));
  Registry byFirst(room.data(), points.size(), n);
  Registry byLast(room.data() + Registry::Room(points.size(), n), points.size(), n);
  for (uint32_t i = 0; i < n; ++i) {
    if (IsProgressStopRequested(&g_PrintFunctions)) {
      QmKGeomTraceError(300, kUnit, __LINE__, 0);
      return 300;
    }
    Joining& c = chains[i];
    // Widened to 64 bits, so that every 32-bit offset stays distinct from the -1 of an emptied
    // chain.
    c.chain.m_iFirst = segments[i].m_uiFirst;
    c.chain.m_iLast = segments[i].m_uiSecond;
    c.first = placeOf(segments[i].m_uiFirst);
    c.last = placeOf(segments[i].m_uiSecond);
    byFirst.Add(c.first, i);
    byLast.Add(c.last, i);
  }
  // Reads the chain's end places, so it has to run before they change or the chain is cleared.
  auto take = [&](size_t d) {
    byFirst.Remove(chains[d].first, static_cast<uint32_t>(d));
    byLast.Remove(chains[d].last, static_cast<uint32_t>(d));
  };
  auto clear = [](Joining& j) { j = Joining(); };
  // Every join empties one chain, so the passes come to an end.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t c = 0; c < chains.size(); ++c) {
      if (chains[c].chain.m_iFirst < 0) continue;
      if (IsProgressStopRequested(&g_PrintFunctions)) {
        QmKGeomTraceError(300, kUnit, __LINE__, 0);
        return 300;
      }
      Joining& chain = chains[c];
      // While it grows, the chain is in neither registry. Otherwise a closed one, such as 0,3,6,0,
      // would find itself at its own end.
      take(c);
      for (size_t d; (d = byFirst.Find(chain.last)) != SIZE_MAX;) {
        take(d);
        chain.AppendFrom(chains[d], 1, false);
        chain.chain.m_iLast = chains[d].chain.m_iLast;
        chain.last = chains[d].last;
        clear(chains[d]);
        changed = true;
      }
      // A reversed join moves the last point, and chains that start at the new one are not tried
      // again here; the changed flag brings another pass for them.
      for (size_t d; (d = byLast.Find(chain.last)) != SIZE_MAX;) {
        take(d);
        chain.AppendFrom(chains[d], 1, true);
        chain.chain.m_iLast = chains[d].chain.m_iFirst;
        chain.last = chains[d].first;
        clear(chains[d]);
        changed = true;
      }
      // Only the receiver's last end moves, so its entry by first point stays. The chain handed
      // over is already out of both registries and can simply be cleared.
      if (const size_t d = byLast.Find(chain.first); d != SIZE_MAX) {
        byLast.Remove(chains[d].last, static_cast<uint32_t>(d));
        chains[d].AppendFrom(chain, 1, false);
        chains[d].chain.m_iLast = chain.chain.m_iLast;
        chains[d].last = chain.last;
        byLast.Add(chains[d].last, static_cast<uint32_t>(d));
        clear(chain);
        changed = true;
      } else {
        // Registering again puts the chain at the end of its lists, which affects the partner Find
        // returns where several chains meet.
        byFirst.Add(chain.first, static_cast<uint32_t>(c));
        byLast.Add(chain.last, static_cast<uint32_t>(c));
      }
    }
  }
  for (Joining& j : chains)
    if (j.chain.m_iFirst >= 0) {
      // A segment that never took in another still has no index list and gets its two indices now.
      if (j.chain.m_aIndices.empty())
        j.chain.m_aIndices = {static_cast<uint32_t>(j.chain.m_iFirst), static_cast<uint32_t>(j.chain.m_iLast)};
      out.push_back(std::move(j.chain));
    }
  return 0;
}

int32_t BuildEdgesFromSegments(const QmTArray<SpacePartition::IndexPair>& segments, const HLREdge* source,
                               std::vector<HLREdge*>& out) {
  out.clear();
  std::vector<HLRChain> chains;
  int32_t status = ChainSegments(segments, chains);
  for (size_t k = 0; status == 0 && k < chains.size(); ++k) {
    HLREdge* edge = nullptr;
    status = HLREdge::Create(chains[k].m_aIndices, edge);
    // A failure status ends the loop through its condition; a null edge with status 0 is just left
    // out.
    if (status != 0 || edge == nullptr) continue;
    if (source != nullptr) {
      edge->m_uWireId = source->m_uWireId;
      edge->m_bSilhouette = source->m_bSilhouette;
      edge->m_bOfFlaggedFace = source->m_bOfFlaggedFace;
    }
    out.push_back(edge);
  }
  // Also reached when chaining was stopped with 300; out is then still empty and only the trace
  // and the status remain.
  if (status != 0) {
    for (HLREdge* edge : out) delete edge;
    out.clear();
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
  }
  return status;
}

}  // namespace QmKernelTools::HLR
