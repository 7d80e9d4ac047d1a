/*
 * Writes and reads the references to vertices that link the edges of a compressed body. On the
 * writing side, the record attached to a vertex decides between its point and its index, and
 * writing the point clears the creating co-edge so that later references use the index. The
 * reading side rebuilds the same numbering with running counters that advance on each full record
 * stored, and fills a vertex table in which placeholders wait for their point. Both sides must
 * therefore handle vertices in the same order.
 */
#include "serialization/compressedbrep/QmVJTopologyRecords.h"

#include "core/QmFatherList.h"
#include "core/QmTarget.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJVertex.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmVertex.h"

QmTarget* GetVJTarget(const QmgObjectWithAdditionalData* item) {
  if (item == nullptr) return nullptr;
  // An attached object that is not a QmTarget also yields null.
  return dynamic_cast<QmTarget*>(GetPointerAttribute10001(item));
}

int32_t AttachVJObject(QmgObjectWithAdditionalData* item, QmTarget* record) {
  if (item == nullptr) return -1;
  if (record == nullptr)
    RemovePointerAttribute10001(item);
  else
    SetPointerAttribute10001(item, record);
  return 0;
}

QmVertex* GetVJCoEdgeStartVertex(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return nullptr;
  // Orientation 0 means that the co-edge runs against its edge, so the edge's end vertex is the
  // co-edge's start.
  return coEdge.GetOrientation() == 0 ? edge->GetEndVertex() : edge->GetStartVertex();
}

QmVertex* GetVJCoEdgeEndVertex(const QmCoEdge& coEdge) {
  const QmEdge* edge = coEdge.GetEdge();
  if (edge == nullptr) return nullptr;
  return coEdge.GetOrientation() == 0 ? edge->GetStartVertex() : edge->GetEndVertex();
}

bool WriteVJVertexRef(QmVJSerialization& state, const QmCoEdge* current, QmVertex& vertex) {
  auto* record = dynamic_cast<QmVJVertex*>(GetVJTarget(&vertex));
  if (record == nullptr) return false;
  QmgSerialization& stream = state.Stream();
  // The current co-edge must not be null here: a record whose creating co-edge was cleared would
  // compare equal and write its point again.
  if (record->m_pCreatingCoEdge == current) {
    stream.WriteBit(true);
    QmgVector3d point;
    vertex.GetPoint(point);
    if (!WriteVJPoint(stream, point)) return false;
    ++state.m_uiVerticesWritten;
    // On a closed edge both ends are the same vertex: the start writes the point, and this reset
    // makes the end write the index.
    record->SetCreatingCoEdge(nullptr);
    return true;
  }
  stream.WriteBit(false);
  WriteVJUnsignedBits(stream, record->m_uiIndex, state.m_uiIndexWidth);
  return true;
}

bool ReadVJVertexRef(QmVJDeserialization& state, QmVertex*& vertex, bool& hasPoint) {
  QmgDeserialization& stream = state.Stream();
  bool full = false;
  if (!stream.ReadBit(&full)) return false;
  if (full) {
    QmgVector3d point;
    if (!ReadVJPoint(stream, &point)) {
      state.SetStatus(1);
      return false;
    }
    uint32_t index = 0;
    if (state.GetAuthoringVersion() >= 5298) {
      if (state.m_iMode == -1) {
        // A vertex record outside a face yields no vertex.
        hasPoint = false;
        return true;
      }
      // The second series is numbered after the first: with m_uiVertexCountA 8 and two vertices of
      // the second series already read, the index is 10.
      index = state.m_iMode == 1 ? state.m_uiVertexCountA + state.m_uiSecondSeriesVertex : state.m_uiFirstSeriesVertex;
    } else {
      index = state.m_uiRunningVertex;
    }
    if (!state.ReserveVertex(index)) {
      state.SetStatus(1);
      return false;
    }
    QmCstPtr<QmVertex>& slot = state.m_aVertices[index];
    QmUniqueVertex* unique = nullptr;
    // The caller's own vertex takes precedence over one already in the slot and replaces it there.
    if (vertex != nullptr) {
      unique = dynamic_cast<QmUniqueVertex*>(vertex);
      if (unique == nullptr) {
        state.SetStatus(1);
        return false;
      }
      unique->SetPoint(point);
    } else if (slot && (unique = dynamic_cast<QmUniqueVertex*>(slot.Get())) != nullptr) {
      // A placeholder made by an earlier reference takes its point now.
      unique->SetPoint(point);
    } else {
      unique = new QmUniqueVertex(point, 0.0);
    }
    // Vertices are made with tolerance 0; the base tolerance is set once the point is known, for
    // placeholders too.
    unique->SetTolerance(*GetVJBaseTolerance());
    slot = unique;
    state.m_aVertexHasPoint[index] = 1;
    vertex = unique;
    // The counter that gave the index advances only after the slot is filled, so a failed record
    // uses up no number.
    if (state.GetAuthoringVersion() >= 5298) {
      if (state.m_iMode == 1)
        ++state.m_uiSecondSeriesVertex;
      else
        ++state.m_uiFirstSeriesVertex;
    } else {
      ++state.m_uiRunningVertex;
    }
    hasPoint = true;
    return true;
  }
  uint32_t index = 0;
  if (!ReadVJUnsignedBits(stream, state.m_uiIndexWidth, &index)) return false;
  if (!state.ReserveVertex(index)) {
    state.SetStatus(1);
    return false;
  }
  // The slot is taken after ReserveVertex has accepted the index, which comes from the stream.
  QmCstPtr<QmVertex>& slot = state.m_aVertices[index];
  if (slot) {
    vertex = slot.Get();
    hasPoint = state.m_aVertexHasPoint[index] != 0;
    return true;
  }
  // The placeholder goes into the table so that later references share this object and the full
  // record can fill it in place. Its default point means nothing until then, which hasPoint tells
  // the caller.
  QmUniqueVertex* placeholder = new QmUniqueVertex(QmgVector3d(), 0.0);
  slot = placeholder;
  vertex = placeholder;
  hasPoint = false;
  return true;
}

bool WriteVJCurveEnds(QmVJSerialization& state, const QmCoEdge* coEdge, const QmgVector3d& start,
                      const QmgVector3d& end) {
  if (coEdge == nullptr) return WriteVJPoint(state.Stream(), start) && WriteVJPoint(state.Stream(), end);
  QmVertex* first = GetVJCoEdgeStartVertex(*coEdge);
  QmVertex* second = GetVJCoEdgeEndVertex(*coEdge);
  if (first == nullptr || second == nullptr) return false;
  // The start goes first, and the end is not written when the start fails.
  return WriteVJVertexRef(state, coEdge, *first) && WriteVJVertexRef(state, coEdge, *second);
}
