#include "tools/boolean/LoopIntersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomLineRoutines.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {
constexpr double kZero = 1e-24;

// The records of one kind a thread gave back, for its next faces. Once
// the thread's list is gone (the thread ending), a record given back is
// deleted and a record taken is new.
template <class Record>
struct KeptRecords {
  std::vector<Record*> records;
  ~KeptRecords() {
    for (Record* record : records) delete record;
    records.clear();
    Gone() = true;
  }
  static bool& Gone() {
    thread_local bool gone = false;
    return gone;
  }
};

// A record given back, or nullptr.
template <class Record>
Record* TakeKept() {
  if (KeptRecords<Record>::Gone()) return nullptr;
  KeptRecords<Record>& kept = ThreadScratch<KeptRecords<Record>>();
  if (kept.records.empty()) return nullptr;
  Record* record = kept.records.back();
  kept.records.pop_back();
  return record;
}

// Keeps the record, emptied by clear, unless the list is full or gone or
// the record's room (room(record), in entries) is large.
template <class Record, class Room, class Clear>
void GiveBackKept(Record* record, const Room& room, const Clear& clear) {
  if (record == nullptr) return;
  constexpr size_t kKept = 4096, kKeptRoom = 1024;
  if (KeptRecords<Record>::Gone() || room(*record) > kKeptRoom) {
    delete record;
    return;
  }
  KeptRecords<Record>& kept = ThreadScratch<KeptRecords<Record>>();
  if (kept.records.size() >= kKept) {
    delete record;
    return;
  }
  clear(*record);
  try {
    kept.records.push_back(record);
  } catch (...) {
    delete record;
  }
}

}  // namespace

SegIntersect* SegIntersect::Take() {
  if (SegIntersect* record = TakeKept<SegIntersect>()) return record;
  // Most cut triangles take a few segments: room for four at once.
  auto* record = new SegIntersect;
  record->m_aPoints.reserve(8);
  record->m_aFaces.reserve(4);
  return record;
}

void SegIntersect::GiveBack(SegIntersect* record) {
  GiveBackKept(
      record, [](const SegIntersect& r) { return r.m_aPoints.capacity(); },
      [](SegIntersect& r) {
        r.m_aPoints.clear();
        r.m_aFaces.clear();
        r.m_mByX.clear();
        r.m_bUnindexed = false;
      });
}

EdgeIntersect* EdgeIntersect::Take() {
  if (EdgeIntersect* chain = TakeKept<EdgeIntersect>()) return chain;
  return new EdgeIntersect;
}

void EdgeIntersect::GiveBack(EdgeIntersect* chain) {
  GiveBackKept(
      chain, [](const EdgeIntersect& c) { return c.m_aPoints.capacity(); },
      [](EdgeIntersect& c) {
        c.m_aPoints.clear();
        c.m_iWireId = -1;
      });
}

LoopIntersect* LoopIntersect::Take() {
  if (LoopIntersect* loop = TakeKept<LoopIntersect>()) return loop;
  return new LoopIntersect;
}

void LoopIntersect::GiveBack(LoopIntersect* loop) {
  GiveBackKept(
      loop, [](const LoopIntersect& l) { return l.m_aChains.capacity(); },
      [](LoopIntersect& l) { l.m_aChains.clear(); });
}

uint32_t SegIntersect::Add(const QmgVector3d& p, const QmgVector3d& q, uint32_t face) {
  const uint32_t index = static_cast<uint32_t>(m_aPoints.size());
  m_aPoints.push_back(p);
  m_aPoints.push_back(q);
  m_aFaces.push_back(face);
  // A coordinate that is not a number has no place by x: such a record
  // is looked along.
  if (!std::isfinite(p.m_dX) || !std::isfinite(q.m_dX)) m_bUnindexed = true;
  if (m_bUnindexed) {
    m_mByX.clear();
  } else if (!m_mByX.empty() && m_mByX.size() + 2 == m_aPoints.size()) {
    m_mByX.emplace(p.m_dX, index);
    m_mByX.emplace(q.m_dX, index + 1);
  } else if (m_aPoints.size() >= kIndexedFrom) {
    m_mByX.clear();
    for (size_t k = 0; k < m_aPoints.size(); ++k) m_mByX.emplace(m_aPoints[k].m_dX, static_cast<uint32_t>(k));
  }
  return index;
}

bool SegIntersect::Contains(const QmgVector3d& p, const QmgVector3d& q) const {
  // Whether point k matches p and its partner q.
  auto matches = [&](size_t k) {
    // The square along the first axis alone: the sum of the three is no
    // smaller.
    const double dx = m_aPoints[k].m_dX - p.m_dX;
    if (dx * dx >= kZero || (m_aPoints[k] - p).SquaredLength() >= kZero) return false;
    const size_t partner = k ^ 1u;
    return partner < m_aPoints.size() && (m_aPoints[partner] - q).SquaredLength() < kZero;
  };
  if (!m_bUnindexed && !m_mByX.empty() && m_mByX.size() == m_aPoints.size() && std::isfinite(p.m_dX)) {
    // Every point whose x differs from p's by less than 1e-12 lies in the
    // range, which is ten times as wide.
    for (auto it = m_mByX.lower_bound(p.m_dX - 1e-11); it != m_mByX.end() && it->first <= p.m_dX + 1e-11; ++it)
      if (it->second < m_aPoints.size() && matches(it->second)) return true;
    return false;
  }
  for (size_t k = 0; k < m_aPoints.size(); ++k)
    if (matches(k)) return true;
  return false;
}

bool SegIntersect::IsNearerSegment(size_t s, const QmgVector3d& point, double& best, uint32_t& segment,
                                   double& distance, double& parameter) const {
  const QmgVector3d& a = m_aPoints[2 * s];
  const QmgVector3d& b = m_aPoints[2 * s + 1];
  auto outside = [&](double pa, double pb, double pp) {
    return pb > pa ? (pp < pa - best || pp > pb + best) : (pp < pb - best || pp > pa + best);
  };
  if (outside(a.m_dX, b.m_dX, point.m_dX) || outside(a.m_dY, b.m_dY, point.m_dY) ||
      outside(a.m_dZ, b.m_dZ, point.m_dZ))
    return false;
  double d = 0.0, f = 0.0;
  if (QmKGeomDistancePointToLine(a, b, point, &d, &f, nullptr) != 0 || !(d < best)) return false;
  best = d;
  distance = d;
  parameter = f;
  segment = static_cast<uint32_t>(s);
  return true;
}

bool SegIntersect::FindSegmentNear(const QmgVector3d& point, double tolerance, uint32_t& segment, double& distance,
                                   double& parameter) const {
  double best = tolerance;
  distance = tolerance;
  bool found = false;
  for (size_t s = 0; 2 * s + 1 < m_aPoints.size(); ++s)
    found |= IsNearerSegment(s, point, best, segment, distance, parameter);
  return found;
}

bool SegIntersect::FindSegmentNearAmong(const std::vector<uint32_t>& segments, const QmgVector3d& point,
                                        double tolerance, uint32_t& segment, double& distance,
                                        double& parameter) const {
  double best = tolerance;
  distance = tolerance;
  bool found = false;
  for (const uint32_t s : segments)
    if (2 * size_t{s} + 1 < m_aPoints.size()) found |= IsNearerSegment(s, point, best, segment, distance, parameter);
  return found;
}

void ChainEdgeIntersects(const std::vector<EdgeIntersect*>& chains, std::vector<LoopIntersect*>& loops) {
  loops.clear();
  // Which chains a loop took: on the stack for a face's usual few.
  constexpr size_t kOnStack = 64;
  std::array<uint8_t, kOnStack> few{};
  std::vector<uint8_t> many(chains.size() > kOnStack ? chains.size() : 0, 0);
  uint8_t* const taken = chains.size() > kOnStack ? many.data() : few.data();
  for (size_t i = 0; i < chains.size(); ++i) {
    if (taken[i]) continue;
    if (chains[i] == nullptr) return;
    LoopIntersect* loop = LoopIntersect::Take();
    loops.push_back(loop);
    loop->m_aChains.push_back(chains[i]);
    taken[i] = 1;
    for (bool extended = true; extended;) {
      extended = false;
      const uint32_t end = loop->m_aChains.back()->m_aPoints.back();
      for (size_t j = 0; j < chains.size() && !extended; ++j) {
        if (taken[j] || chains[j] == nullptr) continue;
        std::vector<uint32_t>& points = chains[j]->m_aPoints;
        if (points.front() == end) {
          extended = true;
        } else if (points.back() == end) {
          std::reverse(points.begin(), points.end());
          extended = true;
        }
        if (extended) {
          loop->m_aChains.push_back(chains[j]);
          taken[j] = 1;
        }
      }
    }
  }
}

void RemoveListedIndices(std::vector<uint32_t>& list, const std::vector<uint32_t>& removed) {
  if (list.empty()) return;
  const uint32_t last = list.back();
  list.pop_back();
  std::erase_if(list, [&](uint32_t v) { return std::find(removed.begin(), removed.end(), v) != removed.end(); });
  list.push_back(last);
}

void ReverseIndexList(std::vector<uint32_t>& list) { std::reverse(list.begin(), list.end()); }

}  // namespace QmKernelTools::Boolean::Tessellated
