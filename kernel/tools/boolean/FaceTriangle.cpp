#include "tools/boolean/FaceTriangle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "base/ThreadScratch.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/KeptFaceLists.h"
#include "tools/boolean/KeptListsTrim.h"
#include "tools/boolean/TessellatedSolid.h"
#include "tools/spacepartitionning/QmKeySort.h"

namespace QmKernelTools::Boolean::Tessellated {

namespace {

constexpr const char16_t* kUnit = u"tools/boolean/boolean_tess_facetriangle";
// The largest working list a thread keeps from one face to the next.
constexpr size_t kKeptListSize = size_t{1} << 16;
// The most entries a face's lists are reserved for at once.
constexpr uint64_t kMostReservedEntries = uint64_t{1} << 28;

// The lists a face's triangles are collected in.
struct FaceLists {
  QmTArray<unsigned int> points, normals;
};

// The working lists of the neighbour count.
struct NeighbourLists {
  std::vector<uint32_t> lowOf, highOf, start;
  std::vector<uint64_t> keyed;
};

// The lists the faces of a set of triangles are found with.
struct ComponentLists {
  std::vector<int32_t> neighbours, component;
  std::vector<uint32_t> order, starts, stack;
};

uint64_t EdgeKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}

// The record's identifiers, style and number.
void TakeSource(FaceTriangle& face, const QmFaceTessData& record, uint32_t index) {
  face.m_uiSourceAttributes[0] = record.m_uiIdentifier;
  face.m_uiSourceAttributes[1] = record.m_uiPersistentIdentifier;
  face.m_uiSourceAttributes[2] = record.m_uiUniqueIdentifier;
  if (record.m_aStyles.GetCount() == 1) face.m_usStyle = record.m_aStyles[0];
  face.m_iIndex = static_cast<int32_t>(index);
}

// The face of a record of plain triangles, each (normal, point) at its
// three corners and all within the index array, read in place; -1 for any
// other record.
int32_t CreateFromTriangleList(Solid& solid, const Qm3DTessData& tessellation, const QmFaceTessData& record,
                               uint32_t index, FaceTriangle*& out) {
  if (record.m_usUsedEntitiesFlag != kQmTessTriangle) return -1;
  const uint64_t triangles = record.GetSizeEntry(0);
  const QmTArray<unsigned int>& ix = tessellation.m_aTriangulatedIndexes;
  if (uint64_t{record.m_uiStartTriangulated} + 6 * triangles > ix.GetCount()) return -1;
  const uint32_t floats = 3 * solid.m_pPool->GetNumberOfPoints();
  const unsigned int* entry = triangles == 0 ? nullptr : ix.GetData() + record.m_uiStartTriangulated;
  auto* face = new FaceTriangle(&solid, kFaceNotClassified);
  face->m_aSourceTriangles.resize(static_cast<size_t>(triangles));
  for (TriangleVertexIndices& triangle : face->m_aSourceTriangles) {
    for (int c = 0; c < 6; c += 2) {
      if (uint64_t{entry[c + 1]} + 2 >= floats) {
        // A corner past the coordinates.
        delete face;
        QmKGeomTraceError(200, kUnit, __LINE__, 0);
        return 200;
      }
      triangle.m_auiIndices[c] = entry[c + 1];
      triangle.m_auiIndices[c + 1] = entry[c];
    }
    entry += 6;
  }
  TakeSource(*face, record, index);
  out = face;
  return 0;
}

}  // namespace

FaceTriangle::FaceTriangle(Solid* owner, uint32_t state) : Face(owner, state) { TakeKeptFaceLists(*this); }

void* FaceTriangle::operator new(size_t size) { return TakeFaceBlock(size); }

void FaceTriangle::operator delete(void* block, size_t size) noexcept { KeepFaceBlock(block, size); }

FaceTriangle::~FaceTriangle() {
  for (SegIntersect* record : m_aSegIntersects) delete record;
  ClearChains();
  KeepFaceLists(*this);
}

void FaceTriangle::ClearChains() {
  for (LoopIntersect* loop : m_aLoopIntersects) LoopIntersect::GiveBack(loop);
  for (EdgeIntersect* chain : m_aEdgeIntersects) EdgeIntersect::GiveBack(chain);
  m_aLoopIntersects.clear();
  m_aEdgeIntersects.clear();
  m_bLoopsKnown = false;
}

void FaceTriangle::GetPoint(uint32_t offset, QmgVector3d& point) const { m_pOwner->GetPoint(offset, point); }

int32_t FaceTriangle::CreateFromTessellation(Solid& solid, const Qm3DTessData* tessellation, uint32_t index,
                                             FaceTriangle*& out) {
  out = nullptr;
  if (tessellation == nullptr || solid.m_pPool.Get() == nullptr || index >= tessellation->GetNumberOfFaces()) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  const QmFaceTessData& record = tessellation->m_pFaceRecords[index];
  if (const int32_t status = CreateFromTriangleList(solid, *tessellation, record, index, out); status >= 0)
    return status;
  // The thread's lists, kept from one face to the next so that they grow
  // once for all the faces of the solids it builds.
  FaceLists& lists = ThreadScratch<FaceLists>();
  QmTArray<unsigned int>& points = lists.points;
  QmTArray<unsigned int>& normals = lists.normals;
  points.m_uiCount = 0;
  normals.m_uiCount = 0;
  struct Trim {
    FaceLists& lists;
    ~Trim() {
      if (lists.points.GetCapacity() > kKeptListSize) {
        lists.points.SetCapacity(0);
        lists.normals.SetCapacity(0);
      }
    }
  } trim{lists};
  // Room for the face's triangles at once rather than a tenth more at a
  // time.
  if (const uint64_t entries = 3 * uint64_t{record.GetTriangleCount()};
      entries > points.GetCapacity() && entries <= kMostReservedEntries) {
    points.SetCapacity(static_cast<uint32_t>(entries));
    normals.SetCapacity(static_cast<uint32_t>(entries));
  }
  if (tessellation->CollectFaceTriangles(index, points, normals, nullptr) != 0) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  const uint32_t floats = 3 * solid.m_pPool->GetNumberOfPoints();
  auto* face = new FaceTriangle(&solid, kFaceNotClassified);
  TakeSource(*face, record, index);
  face->m_aSourceTriangles.reserve(points.GetCount() / 3);
  for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
    TriangleVertexIndices triangle;
    for (int c = 0; c < 3; ++c) {
      if (uint64_t{points[t + c]} + 2 >= floats) {
        // A corner past the coordinates.
        delete face;
        QmKGeomTraceError(200, kUnit, __LINE__, 0);
        return 200;
      }
      triangle.m_auiIndices[2 * c] = points[t + c];
      triangle.m_auiIndices[2 * c + 1] = t + c < normals.GetCount() ? normals[t + c] : 0xFFFFFFFFu;
    }
    face->m_aSourceTriangles.push_back(triangle);
  }
  out = face;
  return 0;
}

bool FaceTriangle::IsDegenerate(double tolerance) const {
  for (size_t i = m_aTriangles.size(); i-- > 0;) {
    QmgVector3d p[3];
    for (int c = 0; c < 3; ++c) GetPoint(m_aTriangles[i].Point(c), p[c]);
    double side[3] = {std::sqrt((p[1] - p[0]).SquaredLength()), std::sqrt((p[2] - p[1]).SquaredLength()),
                      std::sqrt((p[0] - p[2]).SquaredLength())};
    std::sort(side, side + 3);
    if ((1.0 + tolerance) * side[2] < side[0] + side[1]) return false;
  }
  return true;
}

int32_t FaceTriangle::RenumberPoints(const std::vector<uint32_t>& newOffset) {
  auto renumber = [&](uint32_t& offset) {
    if (offset / 3 < newOffset.size()) offset = newOffset[offset / 3];
  };
  for (std::vector<TriangleVertexIndices>* list : {&m_aSourceTriangles, &m_aTriangles})
    for (TriangleVertexIndices& t : *list)
      for (int c = 0; c < 3; ++c) renumber(t.Point(c));
  for (uint32_t& offset : m_aSplitPoints) renumber(offset);
  m_aCandidateBoxes.clear();  // the points they were measured on may be others now
  m_aCutSides.clear();        // their ends too
  std::sort(m_aSplitPoints.begin(), m_aSplitPoints.end());
  m_aSplitPoints.erase(std::unique(m_aSplitPoints.begin(), m_aSplitPoints.end()), m_aSplitPoints.end());
  for (EdgeIntersect* chain : m_aEdgeIntersects)
    for (uint32_t& offset : chain->m_aPoints) renumber(offset);
  return 0;
}

void ComputeTriangleNeighbours(const std::vector<TriangleVertexIndices>& triangles,
                               std::vector<int32_t>& neighbours) {
  neighbours.assign(3 * triangles.size(), -1);
  const size_t sides = 3 * triangles.size();
  // The thread's working lists, kept from one call to the next.
  NeighbourLists& lists = ThreadScratch<NeighbourLists>();
  // Lists grown for a large face are given back after it.
  const KeptListsTrim trim(lists, [](const NeighbourLists& l) { return l.lowOf.capacity() > kKeptListSize; });
  // Each side's ends, lower and upper, measured once.
  std::vector<uint32_t>& lowOf = lists.lowOf;
  std::vector<uint32_t>& highOf = lists.highOf;
  lowOf.resize(sides);
  highOf.resize(sides);
  uint32_t lowest = 0xFFFFFFFFu, highest = 0;
  bool numbered = true;
  for (size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = triangles[t].Point(k), b = triangles[t].Point(kNextCorner[k]);
      const uint32_t low = std::min(a, b);
      lowOf[3 * t + k] = low;
      highOf[3 * t + k] = std::max(a, b);
      lowest = std::min(lowest, low);
      highest = std::max(highest, low);
      numbered &= low % 3 == 0;
    }
  // Point offsets (all multiples of three) are counted by point number:
  // the same order in a third of the counts.
  if (numbered && sides != 0) {
    for (uint32_t& low : lowOf) low /= 3;
    lowest /= 3;
    highest /= 3;
  }
  // Where the sides' lower ends span few values against the sides' count,
  // the sides are put in order of their lower end by counting, and the
  // sides of each end matched by their upper end: a side of exactly two
  // users joins them.
  if (sides != 0 && uint64_t{highest} - lowest < 8 * uint64_t{sides}) {
    // Each side goes in as its upper end and its number in one key, placed
    // by its lower end: the sides of one lower end then lie side by side,
    // ready to be put in order of their keys where they are. Placing moves
    // each start to the start of the next end.
    std::vector<uint32_t>& start = lists.start;
    const size_t ends = size_t{highest} - lowest + 1;
    start.assign(ends + 1, 0);
    for (uint32_t side = 0; side < sides; ++side) ++start[lowOf[side] - lowest + 1];
    for (size_t i = 1; i <= ends; ++i) start[i] += start[i - 1];
    std::vector<uint64_t>& keyed = lists.keyed;
    keyed.resize(sides);
    for (uint32_t side = 0; side < sides; ++side)
      keyed[start[lowOf[side] - lowest]++] = (uint64_t{highOf[side]} << 32) | side;
    // The sides of each lower end in order of their upper end (then of
    // their number), so that runs of one upper end follow each other: most
    // ends start a handful of sides, put in order by insertion, the others
    // by a sort.
    // The groups are walked in the keyed list itself (a group is a run of
    // one lower end), not through the ends, most of which start no side.
    constexpr uint32_t kMatchedInPlace = 16;
    for (size_t last = 0; last < sides;) {
      const size_t first = last;
      const uint32_t low = lowOf[static_cast<uint32_t>(keyed[first])];
      while (++last < sides && lowOf[static_cast<uint32_t>(keyed[last])] == low) {
      }
      if (last - first < 2) continue;
      const auto count = static_cast<uint32_t>(last - first);
      uint64_t* group = keyed.data() + first;
      if (count <= kMatchedInPlace) {
        for (uint32_t i = 1; i < count; ++i) {
          const uint64_t key = group[i];
          uint32_t at = i;
          for (; at > 0 && group[at - 1] > key; --at) group[at] = group[at - 1];
          group[at] = key;
        }
      } else {
        std::sort(group, group + count);
      }
      for (uint32_t i = 0; i < count;) {
        uint32_t j = i + 1;
        while (j < count && (group[j] >> 32) == (group[i] >> 32)) ++j;
        if (j - i == 2) {
          const auto one = static_cast<uint32_t>(group[i]), two = static_cast<uint32_t>(group[i + 1]);
          neighbours[one] = static_cast<int32_t>(two / 3);
          neighbours[two] = static_cast<int32_t>(one / 3);
        }
        i = j;
      }
    }
    return;
  }
  // (edge, triangle * 3 + edge number), sorted by edge.
  std::vector<std::pair<uint64_t, uint32_t>> edges;
  edges.reserve(3 * triangles.size());
  for (uint32_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k)
      edges.emplace_back(EdgeKey(triangles[t].Point(k), triangles[t].Point(kNextCorner[k])), 3 * t + k);
  // The entries come in the order of their second member: a stable sort by
  // edge orders them by both.
  SpacePartition::StableSortByKey(edges.data(), edges.size(),
                                  [](const std::pair<uint64_t, uint32_t>& e) { return e.first; });
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j].first == edges[i].first) ++j;
    if (j - i == 2) {
      neighbours[edges[i].second] = static_cast<int32_t>(edges[i + 1].second / 3);
      neighbours[edges[i + 1].second] = static_cast<int32_t>(edges[i].second / 3);
    }
    i = j;
  }
}

int32_t FaceTriangle::CreateFaces(Solid& solid, uint32_t state, const std::vector<TriangleVertexIndices>& triangles,
                                  std::vector<FaceTriangle*>& out) {
  out.clear();
  // The thread's lists, kept from one call to the next; given back after
  // a large set.
  ComponentLists& lists = ThreadScratch<ComponentLists>();
  const KeptListsTrim trim(lists, [](const ComponentLists& l) { return l.neighbours.capacity() > kKeptListSize; });
  std::vector<int32_t>& neighbours = lists.neighbours;
  ComputeTriangleNeighbours(triangles, neighbours);
  // The components in flood order first, so that each face takes its
  // triangles in one piece.
  std::vector<int32_t>& component = lists.component;
  component.assign(triangles.size(), -1);
  std::vector<uint32_t>& order = lists.order;
  std::vector<uint32_t>& starts = lists.starts;
  std::vector<uint32_t>& stack = lists.stack;
  order.clear();
  starts.clear();
  stack.clear();
  order.reserve(triangles.size());
  for (uint32_t seed = 0; seed < triangles.size(); ++seed) {
    if (component[seed] >= 0) continue;
    const auto id = static_cast<int32_t>(starts.size());
    starts.push_back(static_cast<uint32_t>(order.size()));
    component[seed] = id;
    stack.push_back(seed);
    while (!stack.empty()) {
      const uint32_t t = stack.back();
      stack.pop_back();
      order.push_back(t);
      for (int k = 0; k < 3; ++k) {
        const int32_t n = neighbours[3 * t + k];
        if (n >= 0 && component[n] < 0) {
          component[n] = id;
          stack.push_back(static_cast<uint32_t>(n));
        }
      }
    }
  }
  starts.push_back(static_cast<uint32_t>(order.size()));
  out.reserve(starts.size() - 1);
  for (size_t f = 0; f + 1 < starts.size(); ++f) {
    auto* face = new FaceTriangle(&solid, state);
    out.push_back(face);
    face->m_aTriangles.reserve(starts[f + 1] - starts[f]);
    for (uint32_t k = starts[f]; k < starts[f + 1]; ++k) face->m_aTriangles.push_back(triangles[order[k]]);
  }
  for (FaceTriangle* face : out) {
    face->m_aSourceTriangles = face->m_aTriangles;
    face->m_aClasses.assign(face->m_aTriangles.size(), kClassNone);
  }
  return 0;
}

}  // namespace QmKernelTools::Boolean::Tessellated
