// The boundary chains of a triangle face and its output: into a result
// tessellation, or as new faces of another solid.
#include <algorithm>
#include <utility>
#include <vector>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgTransformation.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/FaceTriangle.h"
#include "tools/boolean/KeptListsTrim.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/map/TessEdgeMap.h"
#include "tools/spacepartitionning/QmIndexPairs.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_facetriangle";
// The most entries an output array is sized for ahead of its writing.
constexpr uint64_t kMostReservedEntries = uint64_t{1} << 28;

// The lists of a face's move and of its planar face, kept by each thread
// from one face to the next; given back after a large face.
struct OutputLists {
  std::vector<TriangleVertexIndices> translated;
  std::vector<uint32_t> splitPoints;
  std::vector<std::pair<uint32_t, uint32_t>> splitPlaces;
  std::vector<uint32_t> places;
  std::vector<FaceTriangle*> faces;
  std::vector<QmgVector3d> points;
};
constexpr size_t kKeptOutputEntries = size_t{1} << 16;

bool OutputListsGrown(const OutputLists& l) {
  return l.translated.capacity() > kKeptOutputEntries || l.points.capacity() > kKeptOutputEntries ||
         l.splitPlaces.capacity() > kKeptOutputEntries || l.splitPoints.capacity() > kKeptOutputEntries ||
         l.places.capacity() > kKeptOutputEntries || l.faces.capacity() > kKeptOutputEntries;
}

struct WorkingChain {
  std::vector<uint32_t> m_aPoints;
  bool m_bMerged = false;
};

// The chains listed by their end points, each point's chains in the order
// they were listed. The points are those the chains start with: a chain
// that grows takes an end of another one.
class ChainsByEnd {
 public:
  // Lists the points of the segments (no chain listed yet).
  void Reset(const std::vector<SpacePartition::IndexPair>& segments) {
    m_aPoints.clear();
    m_aPoints.reserve(2 * segments.size());
    for (const SpacePartition::IndexPair& s : segments) {
      m_aPoints.push_back(s.m_uiFirst);
      m_aPoints.push_back(s.m_uiSecond);
    }
    std::sort(m_aPoints.begin(), m_aPoints.end());
    m_aPoints.erase(std::unique(m_aPoints.begin(), m_aPoints.end()), m_aPoints.end());
    // The points' places by a hash of the point (at most half the table
    // used), read at every end a chain takes or looks for.
    m_iShift = 60;
    while ((size_t{1} << (64 - m_iShift)) < 2 * m_aPoints.size()) --m_iShift;
    m_aTable.assign(size_t{1} << (64 - m_iShift), kNone);
    const size_t mask = m_aTable.size() - 1;
    for (size_t slot = 0; slot < m_aPoints.size(); ++slot) {
      size_t k = Start(m_aPoints[slot]);
      while (m_aTable[k] != kNone) k = (k + 1) & mask;
      m_aTable[k] = static_cast<uint32_t>(slot);
    }
  }
  void Clear() {
    m_aHead.assign(m_aPoints.size(), kNone);
    m_aTail.assign(m_aPoints.size(), kNone);
    m_aEntries.clear();
  }
  void Add(uint32_t point, size_t chain) {
    const size_t slot = SlotOf(point);
    if (slot == kNone) return;  // not a point of the segments
    const auto entry = static_cast<uint32_t>(m_aEntries.size());
    m_aEntries.push_back({chain, kNone});
    if (m_aHead[slot] == kNone)
      m_aHead[slot] = entry;
    else
      m_aEntries[m_aTail[slot]].m_uiNext = entry;
    m_aTail[slot] = entry;
  }
  // The first entry of the point's chains (kNone for none), and the one
  // after an entry.
  uint32_t First(uint32_t point) const {
    const size_t slot = SlotOf(point);
    return slot == kNone ? kNone : m_aHead[slot];
  }
  uint32_t Next(uint32_t entry) const { return m_aEntries[entry].m_uiNext; }
  size_t Chain(uint32_t entry) const { return m_aEntries[entry].m_uiChain; }
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

 private:
  size_t Start(uint32_t point) const { return static_cast<size_t>((point * 0x9E3779B97F4A7C15ull) >> m_iShift); }
  // The point's place among the points, kNone for another point.
  size_t SlotOf(uint32_t point) const {
    if (m_aTable.empty()) return kNone;
    const size_t mask = m_aTable.size() - 1;
    for (size_t k = Start(point);; k = (k + 1) & mask) {
      const uint32_t slot = m_aTable[k];
      if (slot == kNone) return kNone;
      if (m_aPoints[slot] == point) return slot;
    }
  }
  struct Entry {
    size_t m_uiChain;
    uint32_t m_uiNext;
  };
  std::vector<uint32_t> m_aPoints;
  std::vector<uint32_t> m_aTable;
  int m_iShift = 60;
  std::vector<uint32_t> m_aHead, m_aTail;
  std::vector<Entry> m_aEntries;
};

// The working lists of the chaining.
struct ChainLists {
  std::vector<WorkingChain> chains;
  ChainsByEnd byEnd;
  // The points of a chain grown at its start, built apart.
  std::vector<uint32_t> joinedPoints;
  void Release() { *this = ChainLists(); }
};

// Gives a thread's working lists back on leaving a call for a large face.
template <class Lists>
struct ReleaseAfterLarge {
  Lists& lists;
  bool large;
  ~ReleaseAfterLarge() {
    if (large) lists.Release();
  }
};

// Joins the segments into chains end to end, passes repeated until one
// joins nothing.
void ChainBoundarySegments(const std::vector<SpacePartition::IndexPair>& segments, int32_t id,
                           std::vector<EdgeIntersect*>& out) {
  // The thread's working lists, kept from one call to the next (their
  // chains used up to the count of segments), so that the chains of a
  // face cost no allocation once they have grown; given back after a
  // large face.
  ChainLists& lists = ThreadScratch<ChainLists>();
  constexpr size_t kKeptChains = size_t{1} << 14;
  const ReleaseAfterLarge<ChainLists> release{lists, segments.size() > kKeptChains};
  const size_t count = segments.size();
  std::vector<WorkingChain>& chains = lists.chains;
  if (chains.size() < count) chains.resize(count);
  for (size_t i = 0; i < count; ++i) {
    chains[i].m_aPoints.assign({segments[i].m_uiFirst, segments[i].m_uiSecond});
    chains[i].m_bMerged = false;
  }
  // Chains by end point, so that a pass finds its partners without a scan.
  ChainsByEnd& byEnd = lists.byEnd;
  byEnd.Reset(segments);
  std::vector<uint32_t>& joinedPoints = lists.joinedPoints;
  for (bool joined = count > 1; joined;) {
    joined = false;
    byEnd.Clear();
    for (size_t j = 0; j < count; ++j)
      if (!chains[j].m_bMerged) {
        byEnd.Add(chains[j].m_aPoints.front(), j);
        byEnd.Add(chains[j].m_aPoints.back(), j);
      }
    for (size_t i = 0; i < count; ++i) {
      WorkingChain& a = chains[i];
      if (a.m_bMerged) continue;
      for (bool grew = true; grew;) {
        grew = false;
        const uint32_t ends[2] = {a.m_aPoints.back(), a.m_aPoints.front()};
        for (int side = 0; side < 2 && !grew; ++side) {
          for (uint32_t e = byEnd.First(ends[side]); e != ChainsByEnd::kNone; e = byEnd.Next(e)) {
            const size_t j = byEnd.Chain(e);
            if (j == i || chains[j].m_bMerged) continue;
            if (a.m_aPoints.front() == a.m_aPoints.back() && a.m_aPoints.size() > 2) break;  // closed
            const std::vector<uint32_t>& other = chains[j].m_aPoints;
            if (side == 0) {
              // The other chain after its first point, turned round unless
              // it starts at this one's end.
              if (other.front() != ends[0])
                a.m_aPoints.insert(a.m_aPoints.end(), other.rbegin() + 1, other.rend());
              else
                a.m_aPoints.insert(a.m_aPoints.end(), other.begin() + 1, other.end());
            } else {
              // The other chain, turned round unless it ends at this one's
              // start, then this one after its first point.
              if (other.back() != ends[1])
                joinedPoints.assign(other.rbegin(), other.rend());
              else
                joinedPoints.assign(other.begin(), other.end());
              joinedPoints.insert(joinedPoints.end(), a.m_aPoints.begin() + 1, a.m_aPoints.end());
              a.m_aPoints.swap(joinedPoints);
            }
            chains[j].m_bMerged = true;
            // Only the end that moved is new: the other one is listed.
            byEnd.Add(side == 0 ? a.m_aPoints.back() : a.m_aPoints.front(), i);
            grew = joined = true;
            break;
          }
        }
      }
    }
  }
  for (size_t i = 0; i < count; ++i)
    if (!chains[i].m_bMerged) {
      EdgeIntersect* chain = EdgeIntersect::Take();
      out.push_back(chain);
      chain->m_aPoints.assign(chains[i].m_aPoints.begin(), chains[i].m_aPoints.end());
      chain->m_iWireId = id;
    }
}

// The working lists of a face's boundary chains: the sides, those no
// other triangle shares grouped by their wire id, one group's segments
// and its chains.
struct EdgeLists {
  QmTArray<SpacePartition::IndexPair> pairs;
  // The wire id in the high half of the key, the side's place in the low
  // half: sorted, the groups by increasing id, each in its sides' order.
  std::vector<std::pair<uint64_t, SpacePartition::IndexPair>> tagged;
  std::vector<SpacePartition::IndexPair> segments;
  std::vector<EdgeIntersect*> chains;
  void Release() {
    pairs.SetCapacity(0);
    decltype(tagged)().swap(tagged);
    decltype(segments)().swap(segments);
    decltype(chains)().swap(chains);
  }
};

}  // namespace

int32_t FaceTriangle::ComputeEdgeIntersects() {
  ClearChains();
  if (m_aTriangles.empty()) return 0;
  // The thread's lists, kept from one face to the next so that a face's
  // chains cost no allocation once they have grown; given back after a
  // large face.
  EdgeLists& lists = ThreadScratch<EdgeLists>();
  constexpr size_t kKeptSides = size_t{1} << 16;
  const ReleaseAfterLarge<EdgeLists> release{lists, 3 * m_aTriangles.size() > kKeptSides};
  QmTArray<SpacePartition::IndexPair>& pairs = lists.pairs;
  pairs.m_uiCount = 0;
  if (pairs.GetCapacity() < 3 * m_aTriangles.size()) pairs.SetCapacity(3 * static_cast<uint32_t>(m_aTriangles.size()));
  for (const TriangleVertexIndices& t : m_aTriangles)
    for (int k = 0; k < 3; ++k) {
      uint32_t a = t.Point(k), b = t.Point(kNextCorner[k]);
      if (a > b) std::swap(a, b);
      pairs.Append({a, b});
    }
  SpacePartition::KeepUnpairedSegments(pairs);
  Map::TessEdgeMap* edgeMap = m_pOwner == nullptr ? nullptr : m_pOwner->m_pEdgeMap;
  // Segments grouped by the wire id the segment map gives them, the groups
  // by increasing id, each group's segments in their order.
  std::vector<std::pair<uint64_t, SpacePartition::IndexPair>>& tagged = lists.tagged;
  tagged.clear();
  tagged.reserve(pairs.GetCount());
  for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
    uint32_t id = Map::TessEdgeMap::kNoId;
    if (edgeMap != nullptr) edgeMap->FindSegment(pairs[i].m_uiFirst, pairs[i].m_uiSecond, &id);
    tagged.emplace_back((uint64_t{id} << 32) | i, pairs[i]);
  }
  std::sort(tagged.begin(), tagged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SpacePartition::IndexPair>& segments = lists.segments;
  std::vector<EdgeIntersect*>& chains = lists.chains;
  for (size_t first = 0; first < tagged.size();) {
    const auto id = static_cast<uint32_t>(tagged[first].first >> 32);
    segments.clear();
    size_t last = first;
    for (; last < tagged.size() && static_cast<uint32_t>(tagged[last].first >> 32) == id; ++last)
      segments.push_back(tagged[last].second);
    first = last;
    chains.clear();
    ChainBoundarySegments(segments, static_cast<int32_t>(id), chains);
    if (id == Map::TessEdgeMap::kNoId && edgeMap != nullptr)
      for (EdgeIntersect* chain : chains) {
        // New wires along the cuts.
        uint32_t w = Map::TessEdgeMap::kNoId;
        for (size_t k = 0; k + 1 < chain->m_aPoints.size(); ++k)
          edgeMap->AddSegment(chain->m_aPoints[k], chain->m_aPoints[k + 1], &w);
        chain->m_iWireId = static_cast<int32_t>(w);
      }
    m_aEdgeIntersects.insert(m_aEdgeIntersects.end(), chains.begin(), chains.end());
  }
  return 0;
}

int32_t FaceTriangle::ComputeLoopIntersects() {
  for (LoopIntersect* loop : m_aLoopIntersects) LoopIntersect::GiveBack(loop);
  m_aLoopIntersects.clear();
  if (m_aEdgeIntersects.empty())
    if (const int32_t status = ComputeEdgeIntersects(); status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      return status;
    }
  ChainEdgeIntersects(m_aEdgeIntersects, m_aLoopIntersects);
  m_bLoopsKnown = true;
  return 0;
}

int32_t FaceTriangle::WriteToTessellation(Qm3DTessData& result, std::vector<QmFaceTessData>& records,
                                          std::vector<uint32_t>& pointMap, Map::TessEdgeMap& edgeMap,
                                          std::vector<uint32_t>& chainIds) {
  if (m_aTriangles.empty()) return 0;
  // Written in place: nothing below fails.
  QmFaceTessData& record = records.emplace_back();
  record.m_uiIdentifier = m_uiSourceAttributes[0];
  record.m_uiPersistentIdentifier = m_uiSourceAttributes[1];
  record.m_uiUniqueIdentifier = m_uiSourceAttributes[2];
  if (m_usStyle < 0xFFFF) record.m_aStyles.Append(m_usStyle);
  record.m_usUsedEntitiesFlag = kQmTessTriangleOneNormal;
  record.m_uiStartTriangulated = result.m_aTriangulatedIndexes.GetCount();
  record.m_aSizesTriangulated.Append(static_cast<uint32_t>(m_aTriangles.size()));
  QmTArray<float>& xyz = result.GetCoordinatesForWrite();
  auto translate = [&](uint32_t offset) {
    uint32_t& entry = pointMap[offset / 3];
    if (entry == 0xFFFFFFFFu) {
      QmgVector3d p;
      m_pOwner->GetPoint(offset, p);
      entry = xyz.GetCount();
      xyz.Append(static_cast<float>(p.m_dX));
      xyz.Append(static_cast<float>(p.m_dY));
      xyz.Append(static_cast<float>(p.m_dZ));
    }
    return entry;
  };
  for (const TriangleVertexIndices& t : m_aTriangles) {
    uint32_t corner[3];
    for (int c = 2; c >= 0; --c) corner[c] = translate(t.Point(c));
    result.m_aTriangulatedIndexes.Append(0xFFFFFFFFu);
    for (const uint32_t c : corner) result.m_aTriangulatedIndexes.Append(c);
  }
  if (!m_bLoopsKnown) ComputeLoopIntersects();
  // Room for the face's wires at once: the wire entries grow at least by
  // half, the record's sizes take one entry a chain.
  uint64_t chains = 0, entries = 0;
  for (const LoopIntersect* loop : m_aLoopIntersects) {
    chains += loop->m_aChains.size();
    for (const EdgeIntersect* chain : loop->m_aChains) entries += chain->m_aPoints.size();
  }
  QmTArray<unsigned int>& wires = result.m_aWireIndexes;
  if (const uint64_t need = uint64_t{wires.GetCount()} + entries;
      need > wires.GetCapacity() && need <= kMostReservedEntries)
    wires.SetCapacity(static_cast<uint32_t>(
        std::min(std::max(need, uint64_t{wires.GetCapacity()} + wires.GetCapacity() / 2), kMostReservedEntries)));
  if (chains <= kMostReservedEntries) record.m_aSizesWire.SetCapacity(static_cast<uint32_t>(chains));
  record.m_uiStartWire = result.m_aWireIndexes.GetCount();
  for (const LoopIntersect* loop : m_aLoopIntersects) {
    for (const EdgeIntersect* chain : loop->m_aChains) {
      record.m_aSizesWire.Append(static_cast<uint32_t>(chain->m_aPoints.size()));
      uint32_t w = Map::TessEdgeMap::kNoId, previous = 0;
      for (size_t k = 0; k < chain->m_aPoints.size(); ++k) {
        const uint32_t o = translate(chain->m_aPoints[k]);
        result.m_aWireIndexes.Append(o);
        if (k > 0) edgeMap.AddSegment(previous, o, &w);
        previous = o;
      }
      chainIds.push_back(static_cast<uint32_t>(chain->m_iWireId));
    }
    if (!loop->m_aChains.empty()) {
      const uint32_t last = record.m_aSizesWire.GetCount() - 1;
      record.m_aSizesWire[last] |= 0x8000u;
    }
  }
  return 7;
}

int32_t FaceTriangle::MoveTo(Solid& target, bool reverse, uint8_t keptClass, uint32_t newState,
                             MovedPoints& pointMap) {
  OutputLists& lists = ThreadScratch<OutputLists>();
  const KeptListsTrim trim(lists, OutputListsGrown);
  std::vector<TriangleVertexIndices>& translated = lists.translated;
  translated.clear();
  for (size_t t = 0; t < m_aTriangles.size(); ++t) {
    if (t >= m_aClasses.size() || m_aClasses[t] != keptClass) continue;
    TriangleVertexIndices triangle = m_aTriangles[t];
    for (int c = 0; c < 3; ++c) {
      const uint32_t offset = triangle.Point(c);
      if (const uint32_t* found = pointMap.Find(offset)) {
        triangle.Point(c) = *found;
        continue;
      }
      QmgVector3d p;
      m_pOwner->GetPoint(offset, p);
      // Appended without a search: the merge that ends the move joins it
      // to a target point within the tolerance.
      const uint32_t appended = target.AppendPoint(p);
      pointMap.Add(offset, appended);
      triangle.Point(c) = appended;
    }
    if (reverse) std::swap(triangle.Point(0), triangle.Point(2));
    translated.push_back(triangle);
  }
  if (translated.empty()) return 0;
  // The split points moved with the triangles, in the face's order, and
  // (for a face that falls apart) their places in that list by offset.
  std::vector<uint32_t>& splitPoints = lists.splitPoints;
  std::vector<std::pair<uint32_t, uint32_t>>& splitPlaces = lists.splitPlaces;
  splitPoints.clear();
  splitPlaces.clear();
  for (const uint32_t o : m_aSplitPoints)
    if (const uint32_t* found = pointMap.Find(o)) splitPoints.push_back(*found);
  std::vector<FaceTriangle*>& faces = lists.faces;
  if (const int32_t status = CreateFaces(target, newState, translated, faces); status != 0) {
    QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
    return status;
  }
  // A sieve of the split points' numbers passes over most corners without
  // a search.
  constexpr uint32_t kSieveBits = 4096;
  uint64_t sieve[kSieveBits / 64] = {};
  auto sieveBit = [](uint32_t offset) { return (offset / 3) % kSieveBits; };
  if (faces.size() > 1) {
    for (uint32_t k = 0; k < splitPoints.size(); ++k) {
      splitPlaces.emplace_back(splitPoints[k], k);
      sieve[sieveBit(splitPoints[k]) / 64] |= uint64_t{1} << (sieveBit(splitPoints[k]) % 64);
    }
    std::sort(splitPlaces.begin(), splitPlaces.end());
  }
  // Each new face takes the split points among its own corners, in the
  // face's order: a copy of them all for each of the many faces a cut
  // leaves would cost their product. A face moved whole takes them all.
  auto takeSplitPoints = [&](FaceTriangle& face) {
    if (faces.size() == 1) {
      face.m_aSplitPoints = splitPoints;
      return;
    }
    std::vector<uint32_t>& places = lists.places;
    places.clear();
    if (!splitPlaces.empty())
      for (const TriangleVertexIndices& t : face.m_aTriangles)
        for (int c = 0; c < 3; ++c) {
          const uint32_t bit = sieveBit(t.Point(c));
          if ((sieve[bit / 64] & (uint64_t{1} << (bit % 64))) == 0) continue;
          for (auto it = std::lower_bound(splitPlaces.begin(), splitPlaces.end(), std::make_pair(t.Point(c), 0u));
               it != splitPlaces.end() && it->first == t.Point(c); ++it)
            places.push_back(it->second);
        }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    face.m_aSplitPoints.clear();
    face.m_aSplitPoints.reserve(places.size());
    for (const uint32_t place : places) face.m_aSplitPoints.push_back(splitPoints[place]);
  };
  for (FaceTriangle* face : faces) {
    face->m_uiSourceAttributes[0] = m_uiSourceAttributes[0];
    face->m_uiSourceAttributes[1] = m_uiSourceAttributes[1];
    face->m_uiSourceAttributes[2] = m_uiSourceAttributes[2];
    face->m_usStyle = m_usStyle;
    face->m_iIndex = static_cast<int32_t>(target.m_aFaces.size());
    face->SetCreated(true);
    takeSplitPoints(*face);
    target.m_aFaces.push_back(face);
  }
  return 0;
}

int32_t FaceTriangle::CreatePlanarFace(QmCstPtr<QmFace>& out) {
  out = nullptr;
  if (m_aTriangles.empty()) return 0;
  OutputLists& lists = ThreadScratch<OutputLists>();
  const KeptListsTrim trim(lists, OutputListsGrown);
  std::vector<QmgVector3d>& points = lists.points;
  points.clear();
  points.reserve(3 * m_aTriangles.size());
  for (const TriangleVertexIndices& t : m_aTriangles)
    for (int c = 0; c < 3; ++c) {
      QmgVector3d p;
      m_pOwner->GetPoint(t.Point(c), p);
      points.push_back(p);
    }
  if (!m_bLoopsKnown) ComputeLoopIntersects();
  if (m_aLoopIntersects.empty()) return 0;
  QmgVector3d origin, normal;
  double deviation = 0.0;
  if (QmKGeomFitPlane(points.data(), static_cast<uint32_t>(points.size()), &origin, &normal, &deviation) == 0 ||
      deviation > 0.001)
    return -1;
  QmgTransformation placement;
  if (const uint32_t status = placement.InitFromDirection(origin, normal); status != 0) {
    QmKGeomTraceError(status, kUnit, __LINE__, 0);
    return static_cast<int32_t>(status);
  }
  QmgCountedPtr<QmgSurface> plane;
  if (const uint32_t status = QmgPlane::Create(placement, &plane); status != 0) {
    QmKGeomTraceError(status, kUnit, __LINE__, 0);
    return static_cast<int32_t>(status);
  }
  QmCstPtr<QmFace> face(new QmFace);
  face->SetSurface(plane.Get());
  const QmTArray<float>& coordinates = m_pOwner->m_pPool->GetOwnCoordinates();
  for (const LoopIntersect* loop : m_aLoopIntersects) {
    QmCstPtr<QmLoop> brepLoop;
    if (const int32_t status = loop->CreateLoop(coordinates, brepLoop); status != 0) {
      QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, __LINE__, 0);
      return status;
    }
    face->AddLoop(brepLoop);
  }
  out = face;
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
