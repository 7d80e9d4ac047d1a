#include "tools/map/FaceEdgeIndex.h"

#include <unordered_map>
#include <vector>

#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmTessDataIterator.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace QmKernelTools::Map {

namespace {

constexpr const char16_t* kBaseUnit = u"tools/map/map_index_base";
constexpr const char16_t* kIndexUnit = u"tools/map/map_index_faceedge";

// Whether each wire of the face record is a point (every index of its
// points the same), in wire order; empty when the record cannot be read.
std::vector<bool> PointWires(const Qm3DTessData& tessellation, uint32_t record) {
  std::vector<bool> out;
  const QmFaceTessData* face = tessellation.GetFaceTessData(record);
  if (face == nullptr || face->m_aSizesWire.GetCount() == 0) return out;
  const QmTArray<unsigned int>& indexes = tessellation.m_aWireIndexes;
  QmTessDataIteratorWire wires(*face, const_cast<Qm3DTessData&>(tessellation));
  uint32_t wire[5];
  while (wires.GetNextWire(wire) == 0) {
    const uint64_t first = wire[1], count = wire[2];
    if (first + count > indexes.GetCount()) return {};
    bool point = true;
    for (uint64_t k = first + 1; k < first + count && point; ++k)
      point = indexes[static_cast<uint32_t>(k)] == indexes[static_cast<uint32_t>(first)];
    out.push_back(point);
  }
  return out;
}

}  // namespace

int32_t BaseIndex::GetPosition(uint32_t id) const {
  return id < m_aPositions.size() ? static_cast<int32_t>(m_aPositions[id]) : -1;
}

void BaseIndex::SetPositions(const QmTArray<uint32_t>& positions) {
  m_aPositions.assign(positions.GetData(), positions.GetData() + positions.GetCount());
}

void BaseIndex::SetIdentity(uint32_t count) {
  m_aPositions.resize(count);
  for (uint32_t i = 0; i < count; ++i) m_aPositions[i] = i;
}

int32_t BaseIndex::Remap(const QmTArray<uint32_t>& oldIds) {
  std::vector<uint32_t> remapped(oldIds.GetCount());
  for (uint32_t i = 0; i < oldIds.GetCount(); ++i) {
    if (oldIds[i] >= m_aPositions.size()) {
      QmKGeomTraceError(200, kBaseUnit, __LINE__, 0);
      return -1;
    }
    remapped[i] = m_aPositions[oldIds[i]];
  }
  m_aPositions.swap(remapped);
  return 0;
}

template <class T>
ProtectedObjectIndex<T>::~ProtectedObjectIndex() = default;

template <class T>
void ProtectedObjectIndex<T>::SetObjects(uint32_t count, T* const* objects) {
  if (count > m_aObjects.size()) {
    // A new array of null entries; the old references are all released.
    std::vector<QmCstPtr<T>> fresh(count);
    m_aObjects.swap(fresh);
  }
  m_uiCount = count;
  const uint32_t kept = m_aFlags.GetCount();
  m_aFlags.SetSize(count);
  for (uint32_t i = kept; i < count; ++i) m_aFlags[i] = 0;
  for (uint32_t i = 0; i < count; ++i) {
    m_aObjects[i] = objects != nullptr ? objects[i] : nullptr;
    m_aFlags[i] = 0;
  }
  this->SetIdentity(count);
}

template <class T>
T* ProtectedObjectIndex<T>::GetObjectOfId(uint32_t id) const {
  const int32_t position = GetPosition(id);
  if (position < 0 || static_cast<uint32_t>(position) >= m_uiCount) return nullptr;
  return m_aObjects[static_cast<uint32_t>(position)].Get();
}

template <class T>
void ProtectedObjectIndex<T>::CopyFrom(const ProtectedObjectIndex& other) {
  if (&other == this) return;
  this->m_aPositions = other.m_aPositions;
  m_aObjects = other.m_aObjects;
  m_uiCount = other.m_uiCount;
  m_aFlags = other.m_aFlags;
}

template class ProtectedObjectIndex<QmFace>;
template class ProtectedObjectIndex<QmEdge>;

FaceEdgeIndex::~FaceEdgeIndex() = default;

int32_t FaceEdgeIndex::Build(const QmBrepData* body, const Qm3DTessData* tessellation) {
  if (body == nullptr || tessellation == nullptr) {
    QmKGeomTraceError(200, kIndexUnit, __LINE__, 0);
    return 200;
  }
  QmTArray<QmFace*> faces;
  const uint32_t collected = body->GetFaces(faces, nullptr);
  if (collected != 0) {
    QmKGeomTraceError(collected, kIndexUnit, __LINE__, 0);
    return static_cast<int32_t>(collected);
  }
  m_oFaces.SetObjects(faces.GetCount(), faces.GetData());

  // An edge has two co-edges or fewer mostly: half the co-edges is room
  // enough for the edges met.
  uint32_t coEdgeCount = 0;
  for (uint32_t f = 0; f < faces.GetCount(); ++f)
    if (const QmFace* face = faces[f]; face != nullptr)
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l)
        if (const QmLoop* loop = face->GetLoop(l); loop != nullptr) coEdgeCount += loop->GetCoEdgeCount();
  std::unordered_map<const QmEdge*, uint32_t> positions;
  positions.reserve(coEdgeCount / 2 + 1);
  QmTArray<QmEdge*> edges;
  // A vertex loop on a pole is tessellated as a wire of one point: the
  // tessellation's k-th wire then belongs to the k-th co-edge only when
  // that wire takes a position too. It takes the position of a null edge
  // (listed once, last), so that its stretches name no edge and the
  // co-edges after it keep their own.
  const bool sameFaces = faces.GetCount() == tessellation->GetNumberOfFaces();
  uint32_t nullPosition = 0xFFFFFFFFu;
  std::vector<uint32_t> nullAt;  // indexes into the co-edge positions
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const QmFace* face = faces[f];
    if (face == nullptr) continue;
    // The loops whose wire is a point: every vertex loop, when the record
    // holds one wire more per vertex loop than the other loops' co-edges
    // and each of those wires stands where its loop does.
    std::vector<bool> pointLoop(face->GetNumberOfLoops(), false);
    if (sameFaces) {
      uint32_t coEdges = 0, vertexLoops = 0;
      for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
        const QmLoop* loop = face->GetLoop(l);
        if (loop == nullptr || loop->IsComputedLoop()) continue;
        if (loop->IsVertexLoop())
          ++vertexLoops;
        else
          coEdges += loop->GetCoEdgeCount();
      }
      const std::vector<bool> points = vertexLoops != 0 ? PointWires(*tessellation, f) : std::vector<bool>();
      if (vertexLoops != 0 && points.size() == coEdges + vertexLoops) {
        bool standing = true;
        size_t wire = 0;
        for (uint32_t l = 0; l < face->GetNumberOfLoops() && standing; ++l) {
          const QmLoop* loop = face->GetLoop(l);
          if (loop == nullptr || loop->IsComputedLoop()) continue;
          if (!loop->IsVertexLoop()) {
            wire += loop->GetCoEdgeCount();
            continue;
          }
          standing = points[wire++];
          pointLoop[l] = true;
        }
        if (!standing) pointLoop.assign(pointLoop.size(), false);
      }
    }
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      if (loop != nullptr && pointLoop[l]) {
        nullAt.push_back(m_aCoEdgeEdgePositions.GetCount());
        m_aCoEdgeEdgePositions.Append(nullPosition);
        continue;
      }
      if (loop == nullptr || loop->IsVertexLoop() || loop->IsComputedLoop()) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        const QmCoEdge* coEdge = loop->GetCoEdge(c);
        if (coEdge == nullptr) {
          // Inconsistent topology: a status, not an abort of the host.
          QmKGeomTraceError(200, kIndexUnit, __LINE__, 0);
          return -1;
        }
        QmEdge* edge = coEdge->GetEdge();
        const auto [at, added] = positions.emplace(edge, edges.GetCount());
        if (added) edges.Append(edge);
        m_aCoEdgeEdgePositions.Append(at->second);
      }
    }
  }
  if (!nullAt.empty()) {
    nullPosition = edges.GetCount();
    edges.Append(nullptr);
    for (const uint32_t k : nullAt) m_aCoEdgeEdgePositions[k] = nullPosition;
  }
  m_oEdges.SetObjects(edges.GetCount(), edges.GetData());

  const uint32_t records = tessellation->GetNumberOfFaces();
  if (faces.GetCount() == 0) {
    m_oFaces.SetIdentity(records);
    return 0;
  }
  if (faces.GetCount() == records) return 0;
  QmKGeomTraceError(200, kIndexUnit, __LINE__, 0);
  return -1;
}

void FaceEdgeIndex::SetItem(const QmCstPtr<QmRepresentationItem>& item, const QmMatrix* placement) {
  m_pItem = item;
  if (placement != nullptr) m_oPlacement = *placement;
}

QmRepresentationItem* FaceEdgeIndex::GetItem(QmMatrix& placement) const {
  placement = m_oPlacement;
  return m_pItem.Get();
}

void FaceEdgeIndex::CopyIndexes(const FaceEdgeIndex& other) {
  m_aCoEdgeEdgePositions.m_uiCount = 0;
  if (&other == this) return;
  m_oFaces.CopyFrom(other.m_oFaces);
  m_oEdges.CopyFrom(other.m_oEdges);
}

}  // namespace QmKernelTools::Map
