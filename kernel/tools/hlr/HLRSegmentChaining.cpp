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
class Registry {
 public:
  Registry(size_t points, size_t chains)
      : m_aHead(points, kNone), m_aTail(points, kNone), m_aNext(chains, kNone), m_aPrev(chains, kNone),
        m_aAt(chains, kNone) {}

  void Add(uint32_t point, uint32_t chain) {
    Remove(m_aAt[chain], chain);
    m_aAt[chain] = point;
    m_aPrev[chain] = m_aTail[point];
    m_aNext[chain] = kNone;
    if (m_aTail[point] != kNone)
      m_aNext[m_aTail[point]] = chain;
    else
      m_aHead[point] = chain;
    m_aTail[point] = chain;
  }

  // Nothing unless the chain stands under the point.
  void Remove(uint32_t point, uint32_t chain) {
    if (point == kNone || m_aAt[chain] != point) return;
    const uint32_t prev = m_aPrev[chain], next = m_aNext[chain];
    (prev != kNone ? m_aNext[prev] : m_aHead[point]) = next;
    (next != kNone ? m_aPrev[next] : m_aTail[point]) = prev;
    m_aAt[chain] = kNone;
  }

  // The first chain registered under the point, or SIZE_MAX.
  size_t Find(uint32_t point) const { return m_aHead[point] == kNone ? SIZE_MAX : m_aHead[point]; }

 private:
  std::vector<uint32_t> m_aHead, m_aTail, m_aNext, m_aPrev, m_aAt;
};

// A chain while joining: its end points' places among the distinct ends,
// and its indices, none kept while it is its first segment alone.
struct Joining {
  HLRChain chain;
  uint32_t first = kNone, last = kNone;

  // The indices from the k-th on.
  void AppendFrom(const Joining& other, size_t k, bool reversed) {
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
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  auto placeOf = [&](uint32_t v) {
    return static_cast<uint32_t>(std::lower_bound(points.begin(), points.end(), v) - points.begin());
  };
  std::vector<Joining> chains(n);
  Registry byFirst(points.size(), n), byLast(points.size(), n);
  for (uint32_t i = 0; i < n; ++i) {
    if (IsProgressStopRequested(&g_PrintFunctions)) {
      QmKGeomTraceError(300, kUnit, __LINE__, 0);
      return 300;
    }
    Joining& c = chains[i];
    c.chain.m_iFirst = segments[i].m_uiFirst;
    c.chain.m_iLast = segments[i].m_uiSecond;
    c.first = placeOf(segments[i].m_uiFirst);
    c.last = placeOf(segments[i].m_uiSecond);
    byFirst.Add(c.first, i);
    byLast.Add(c.last, i);
  }
  auto take = [&](size_t d) {
    byFirst.Remove(chains[d].first, static_cast<uint32_t>(d));
    byLast.Remove(chains[d].last, static_cast<uint32_t>(d));
  };
  auto clear = [](Joining& j) { j = Joining(); };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t c = 0; c < chains.size(); ++c) {
      if (chains[c].chain.m_iFirst < 0) continue;
      if (IsProgressStopRequested(&g_PrintFunctions)) {
        QmKGeomTraceError(300, kUnit, __LINE__, 0);
        return 300;
      }
      Joining& chain = chains[c];
      take(c);
      for (size_t d; (d = byFirst.Find(chain.last)) != SIZE_MAX;) {
        take(d);
        chain.AppendFrom(chains[d], 1, false);
        chain.chain.m_iLast = chains[d].chain.m_iLast;
        chain.last = chains[d].last;
        clear(chains[d]);
        changed = true;
      }
      for (size_t d; (d = byLast.Find(chain.last)) != SIZE_MAX;) {
        take(d);
        chain.AppendFrom(chains[d], 1, true);
        chain.chain.m_iLast = chains[d].chain.m_iFirst;
        chain.last = chains[d].first;
        clear(chains[d]);
        changed = true;
      }
      if (const size_t d = byLast.Find(chain.first); d != SIZE_MAX) {
        byLast.Remove(chains[d].last, static_cast<uint32_t>(d));
        chains[d].AppendFrom(chain, 1, false);
        chains[d].chain.m_iLast = chain.chain.m_iLast;
        chains[d].last = chain.last;
        byLast.Add(chains[d].last, static_cast<uint32_t>(d));
        clear(chain);
        changed = true;
      } else {
        byFirst.Add(chain.first, static_cast<uint32_t>(c));
        byLast.Add(chain.last, static_cast<uint32_t>(c));
      }
    }
  }
  for (Joining& j : chains)
    if (j.chain.m_iFirst >= 0) {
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
    if (status != 0 || edge == nullptr) continue;
    if (source != nullptr) {
      edge->m_uWireId = source->m_uWireId;
      edge->m_bSilhouette = source->m_bSilhouette;
      edge->m_bOfFlaggedFace = source->m_bOfFlaggedFace;
    }
    out.push_back(edge);
  }
  if (status != 0) {
    for (HLREdge* edge : out) delete edge;
    out.clear();
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
  }
  return status;
}

}  // namespace QmKernelTools::HLR
