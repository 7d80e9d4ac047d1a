#include "tools/hlr/HLRSegmentChaining.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "base/TPrintFunctions.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tools/hlr/HLREdge.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_chaining";

using Registry = std::multimap<int64_t, size_t>;

void Unregister(Registry& registry, int64_t key, size_t chain) {
  auto [from, to] = registry.equal_range(key);
  for (auto it = from; it != to; ++it)
    if (it->second == chain) {
      registry.erase(it);
      return;
    }
}

// The first chain registered under the key, or SIZE_MAX.
size_t Find(const Registry& registry, int64_t key) {
  auto it = registry.find(key);
  return it == registry.end() ? SIZE_MAX : it->second;
}

}  // namespace

int32_t ChainSegments(const QmTArray<SpacePartition::IndexPair>& segments, std::vector<HLRChain>& out) {
  out.clear();
  std::vector<HLRChain> chains(segments.GetCount());
  Registry byFirst, byLast;
  for (uint32_t i = 0; i < segments.GetCount(); ++i) {
    if (IsProgressStopRequested(&g_PrintFunctions)) {
      QmKGeomTraceError(300, kUnit, __LINE__, 0);
      return 300;
    }
    HLRChain& c = chains[i];
    c.m_aIndices = {segments[i].m_uiFirst, segments[i].m_uiSecond};
    c.m_iFirst = segments[i].m_uiFirst;
    c.m_iLast = segments[i].m_uiSecond;
    byFirst.emplace(c.m_iFirst, i);
    byLast.emplace(c.m_iLast, i);
  }
  auto take = [&](size_t d) {
    Unregister(byFirst, chains[d].m_iFirst, d);
    Unregister(byLast, chains[d].m_iLast, d);
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t c = 0; c < chains.size(); ++c) {
      if (chains[c].m_iFirst < 0) continue;
      if (IsProgressStopRequested(&g_PrintFunctions)) {
        QmKGeomTraceError(300, kUnit, __LINE__, 0);
        return 300;
      }
      HLRChain& chain = chains[c];
      take(c);
      for (size_t d; (d = Find(byFirst, chain.m_iLast)) != SIZE_MAX;) {
        take(d);
        chain.m_aIndices.insert(chain.m_aIndices.end(), chains[d].m_aIndices.begin() + 1, chains[d].m_aIndices.end());
        chain.m_iLast = chains[d].m_iLast;
        chains[d] = HLRChain();
        changed = true;
      }
      for (size_t d; (d = Find(byLast, chain.m_iLast)) != SIZE_MAX;) {
        take(d);
        std::vector<uint32_t>& other = chains[d].m_aIndices;
        chain.m_aIndices.insert(chain.m_aIndices.end(), other.rbegin() + 1, other.rend());
        chain.m_iLast = chains[d].m_iFirst;
        chains[d] = HLRChain();
        changed = true;
      }
      if (const size_t d = Find(byLast, chain.m_iFirst); d != SIZE_MAX) {
        Unregister(byLast, chains[d].m_iLast, d);
        chains[d].m_aIndices.insert(chains[d].m_aIndices.end(), chain.m_aIndices.begin() + 1, chain.m_aIndices.end());
        chains[d].m_iLast = chain.m_iLast;
        byLast.emplace(chains[d].m_iLast, d);
        chain = HLRChain();
        changed = true;
      } else {
        byFirst.emplace(chain.m_iFirst, c);
        byLast.emplace(chain.m_iLast, c);
      }
    }
  }
  for (HLRChain& chain : chains)
    if (chain.m_iFirst >= 0) out.push_back(std::move(chain));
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
