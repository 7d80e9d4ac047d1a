/*
 * Compresses a body in two stages: Prepare gives faces, edges and vertices their coder records,
 * and WriteRecords then walks the connexes and shells and lets the face records write themselves.
 * Data passes between the stages through the records attached to the topology, the counters in the
 * writer and the shared serialization state. Prepare must return 0 before WriteRecords is called,
 * because writing relies on the attached records and the final counts. WriteFaceBaseContents comes
 * last.
 */
#include "serialization/compressedbrep/QmVJBrepDataWriter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/PrepareBrepDataForCompression.h"
#include "serialization/compressedbrep/QmVJBaseContent.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJFaceAnalysis.h"
#include "serialization/compressedbrep/QmVJProgress.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
#include "serialization/compressedbrep/QmVJVertex.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"

namespace {

// Visits co-edges, not edges: an edge used by two co-edges reaches the callback twice, so
// callbacks have to tolerate repeats.
template <class F>
void ForEachCoEdge(QmFace& face, F f) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    QmLoop* loop = face.GetLoop(l);
    for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) f(*loop->GetCoEdge(k));
  }
}

// There is no early exit, so a callback that has failed must ignore the remaining faces itself.
// The index passed on is the face's position in its shell and restarts at 0 for the next shell.
template <class F>
void ForEachFace(QmBrepData& body, F f) {
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = body.GetConnexArray();
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = connex->GetShell(s);
      for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) f(*shell, *shell->GetFace(i), i);
    }
  }
}

// The edge's curve is one the curve records can code: none (a point
// loop), or a curve over a bounded interval (a line, a circle or a
// Hermite chain).
bool IsCodableEdgeCurve(const QmEdge& edge) {
  const QmgCurve* curve = edge.GetCurve();
  // What counts is one shared vertex object; two distinct vertices at the same position do not
  // make a point loop.
  if (curve == nullptr) return edge.GetStartVertex() == edge.GetEndVertex();
  return curve->GetType() == kQmgTypeLine || !edge.GetInterval().IsEmpty();
}

// One more than the base-2 logarithm of m rounded up, so that m itself fits and not just the
// indices below it. For m = 12, p runs 1, 2, 4, 8, 16 and the width is 5; for m = 8 it is 4; for 0
// or 1 it is 1.
uint32_t IndexWidth(uint32_t m) {
  uint32_t w = 1;
  uint64_t p = 1;
  while (m > 1 && p < m) {
    p *= 2;
    ++w;
  }
  return w;
}

}  // namespace

QmVJBrepDataWriter::QmVJBrepDataWriter(QmVJSerialization& state, QmBrepData* copy) : m_pState(&state), m_pBody(copy) {}

// Walks the topology instead of a list of records, so it also works after a Prepare that stopped
// half-way. The body is a member and is released only after this walk.
QmVJBrepDataWriter::~QmVJBrepDataWriter() {
  if (!m_pBody) return;
  ForEachFace(*m_pBody, [](QmShell&, QmFace& face, uint32_t) {
    AttachVJObject(&face, nullptr);
    ForEachCoEdge(face, [](QmCoEdge& coEdge) {
      if (QmEdge* edge = coEdge.GetEdge(); edge != nullptr) {
        AttachVJObject(edge, nullptr);
        AttachVJObject(edge->GetStartVertex(), nullptr);
        AttachVJObject(edge->GetEndVertex(), nullptr);
      }
    });
  });
}

// Gives the edge the next edge index, and gives each end vertex without a record the next vertex
// index, start before end in the co-edge's direction. On a fresh face with four sides the first
// co-edge adds two vertices, the next two add one each and the last adds none. Callers check that
// the edge has no record yet.
bool QmVJBrepDataWriter::RegisterEdge(QmCoEdge& coEdge, uint8_t implied) {
  QmEdge* edge = coEdge.GetEdge();
  for (QmVertex* vertex : {GetVJCoEdgeStartVertex(coEdge), GetVJCoEdgeEndVertex(coEdge)}) {
    if (vertex == nullptr) return false;
    // Covers vertices shared with an earlier edge and also the closed edge, whose second end finds
    // the record just attached for the first.
    if (GetVJTarget(vertex) != nullptr) continue;
    QmCstPtr<QmVJVertex> record(new QmVJVertex());
    if (!record) return false;
    record->m_uiIndex = m_uiVertexRecords++;
    record->SetCreatingCoEdge(&coEdge);
    AttachVJObject(vertex, record.Get());
  }
  QmCstPtr<QmVJEdge> record(new QmVJEdge());
  if (!record) return false;
  record->m_ucImplied = implied;
  record->m_uiIndex = m_uiEdgeRecords++;
  record->m_pCreatingCoEdge = &coEdge;
  AttachVJObject(edge, record.Get());
  return true;
}

int32_t QmVJBrepDataWriter::Prepare(double baseTolerance) {
  QmBrepData& body = *m_pBody;
  uint32_t checkStatus = 0;
  const uint32_t check = PrepareBrepDataForCompression(body, checkStatus);
  if (check != 0) {
    QmKGeomTraceError(check, u"serialization/compressedbrep/vjwriter", __LINE__, 0);
    return 1;
  }
  if (checkStatus == 0xFFFFFFFFu || (checkStatus >= 1 && checkStatus <= 3)) return -1;
  // No item may carry a record already.
  bool clean = true;
  bool codable = true;
  // Looks at the whole body before anything is attached, so a refusal here leaves no new record
  // behind.
  ForEachFace(body, [&](QmShell&, QmFace& face, uint32_t) {
    if (GetVJTarget(&face) != nullptr) clean = false;
    ForEachCoEdge(face, [&](QmCoEdge& coEdge) {
      QmEdge* edge = coEdge.GetEdge();
      if (edge == nullptr || GetVJTarget(edge) != nullptr) clean = false;
      if (edge == nullptr) return;
      if (GetVJTarget(edge->GetStartVertex()) != nullptr || GetVJTarget(edge->GetEndVertex()) != nullptr) clean = false;
      if (!IsCodableEdgeCurve(*edge)) codable = false;
      // The reader pairs the co-edges of an edge: at most two.
      QmCountedPtrArray<QmCoEdge> others;
      coEdge.GetNeighbours(others);
      if (others.GetCount() > 1) codable = false;
    });
  });
  if (!clean || !codable) return -1;
  m_pState->ResetBody();
  m_dBaseTolerance = baseTolerance;
  // Set before the faces are analysed, from the same value that WriteRecords later puts first in
  // the content.
  SetVJCoderTolerances(baseTolerance);
  int32_t result = 0;
  ForEachFace(body, [&](QmShell&, QmFace& face, uint32_t) {
    // Skips the remaining faces after a failure, since the walk cannot be stopped.
    if (result != 0) return;
    QmCstPtr<QmVJFace> record;
    if (AnalyseVJFace(face, record, body.GetTopoContext()) != 0) {
      result = -1;
      return;
    }
    AttachVJObject(&face, record.Get());
    ReportVJProgress(m_pState->m_oProgress, 1);
    // A requested stop gives the same -1 as a body that cannot be compressed; the result alone
    // does not tell them apart.
    if (IsProgressStopRequested(m_pState->m_oProgress)) {
      result = -1;
      return;
    }
    // The edges of an iso face are numbered first: its last two sides are
    // implied by the first two.
    if (record->IsIso()) {
      QmLoop* loop = face.GetLoop(0);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount() && result == 0; ++k) {
        QmCoEdge& coEdge = *loop->GetCoEdge(k);
        // Every side of an iso B-spline face is implied by its surface.
        const uint8_t implied = (k >= 2 || record->IsKindOf(qm::ident::TypeOf<qm::ident::QmVJIsoBSplineSurface>())) ? 1 : 0;
        // An edge shared by two iso faces keeps the flag from the face that came first: as side 0
        // of one and side 3 of the next it stays not implied, unless the first is a B-spline face.
        if (GetVJTarget(coEdge.GetEdge()) == nullptr && !RegisterEdge(coEdge, implied)) result = -1;
      }
    }
  });
  if (result != 0) return result;
  // Taken between the two passes: edge indices below m_uiEdgeCountB belong to iso faces, those
  // from it upwards to the second pass. The vertex count splits the vertex indices in the same
  // way.
  m_uiVertexCountA = m_uiVertexRecords;
  m_uiEdgeCountB = m_uiEdgeRecords;
  if (IsProgressStopRequested(m_pState->m_oProgress)) return -1;
  ForEachFace(body, [&](QmShell&, QmFace& face, uint32_t) {
    auto* record = dynamic_cast<QmVJFace*>(GetVJTarget(&face));
    if (record != nullptr && record->IsIso()) return;
    ForEachCoEdge(face, [&](QmCoEdge& coEdge) {
      if (result == 0 && GetVJTarget(coEdge.GetEdge()) == nullptr && !RegisterEdge(coEdge, 0)) result = -1;
    });
  });
  if (result == 0 && IsProgressStopRequested(m_pState->m_oProgress)) return -1;
  return result;
}

// Writes the iso faces first and the others after them, then one bit per face in the shell's own
// order, from which that order can be restored. For iso, plain, iso the records come in the order
// 0, 2, 1 and the bits are 1, 0, 1.
bool QmVJBrepDataWriter::WriteShell(QmShell& shell) {
  QmgSerialization& stream = m_pState->Stream();
  const uint32_t faces = shell.GetNumberOfFaces();
  stream.WriteBit(faces == 1);
  if (faces != 1) WriteVJLengthedValue(stream, faces);
  for (uint32_t pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < faces; ++i) {
      QmFace* face = shell.GetFace(i);
      auto* record = dynamic_cast<QmVJFace*>(GetVJTarget(face));
      // Every face was given a record by the preparation.
      if (record == nullptr) return false;
      if (record->IsIso() != (pass == 0)) continue;
      if (record->Write(*face, shell.GetFaceOrientation(i), *m_pState) != 1) return false;
    }
  }
  for (uint32_t i = 0; i < faces; ++i) {
    auto* record = dynamic_cast<QmVJFace*>(GetVJTarget(shell.GetFace(i)));
    stream.WriteBit(record != nullptr && record->IsIso());
  }
  return true;
}

bool QmVJBrepDataWriter::WriteRecords() {
  QmgSerialization& stream = m_pState->Stream();
  stream.WriteDouble(m_dBaseTolerance);
  const uint32_t width = IndexWidth(std::max(m_uiEdgeRecords, m_uiVertexRecords));
  // Stored in the state before any shell is written, because the state is all the face records are
  // given besides the face and its orientation.
  m_pState->m_uiIndexWidth = width;
  WriteVJLengthedValue(stream, width);
  // Both counts are at most the maximum that the width was derived from, so they always fit.
  WriteVJUnsignedBits(stream, m_uiVertexCountA, width);
  WriteVJUnsignedBits(stream, m_uiEdgeCountB, width);
  QmArrayBase<QmCstPtr<QmConnex>>& connexes = m_pBody->GetConnexArray();
  // A body with one connex and one shell costs a single bit; otherwise the connex count and a
  // shell count per connex are written.
  const bool single = connexes.m_uiCount == 1 && connexes.m_pData[0]->GetNumberOfShells() == 1;
  stream.WriteBit(single);
  if (!single) WriteVJLengthedValue(stream, connexes.m_uiCount);
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    QmConnex* connex = connexes.m_pData[c].Get();
    if (!single) WriteVJLengthedValue(stream, connex->GetNumberOfShells());
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      if (!WriteShell(*connex->GetShell(s))) return false;
  }
  return true;
}

// Takes the faces in the order of the state's list and does not walk the shells again.
void QmVJBrepDataWriter::WriteFaceBaseContents(QmgSerialization& stream) {
  for (QmFace* face : m_pState->m_aFacesWithBaseData) WriteVJTopoItemBaseContent(stream, *face);
}
