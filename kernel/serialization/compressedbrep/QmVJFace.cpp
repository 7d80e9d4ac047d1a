/*
 * Writes and reads the face records of the compressed B-rep coder. The common frame is an
 * orientation bit followed either by loops of co-edge records closed by markers, or by the iso
 * form, where a four-sided face stores little more than two sides and the reader rebuilds the
 * rest. Surface kinds put their own data before the frame and supply RebuildSurface for the iso
 * form. Reader and writer share no lengths or offsets, so each bit, index and vertex must be
 * handled in the same order on both sides. The reader's state maps edge indexes to edges and to
 * their first co-edges, which is how faces come to share edges.
 */
#include "serialization/compressedbrep/QmVJFace.h"

#include <cmath>
#include <utility>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJEdge.h"
#include "serialization/compressedbrep/QmVJIsoCurveAdjustment.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

// The second name is the direct base: Iso and Ana classes name the class of their surface kind,
// and only the kinds themselves name QmVJFace.
QM_CHECK_IDENTITY(QmVJFace, QmTarget);
QM_CHECK_IDENTITY(QmVJPlane, QmVJFace);
QM_CHECK_IDENTITY(QmVJCylinder, QmVJFace);
QM_CHECK_IDENTITY(QmVJTorus, QmVJFace);
QM_CHECK_IDENTITY(QmVJSphere, QmVJFace);
QM_CHECK_IDENTITY(QmVJCone, QmVJFace);
QM_CHECK_IDENTITY(QmVJSurfOfExtrusion, QmVJFace);
QM_CHECK_IDENTITY(QmVJSurfOfRevolution, QmVJFace);
QM_CHECK_IDENTITY(QmVJSweep, QmVJFace);
QM_CHECK_IDENTITY(QmVJBSplineSurface, QmVJFace);
QM_CHECK_IDENTITY(QmVJGenericFace, QmVJFace);
QM_CHECK_IDENTITY(QmVJIsoPlane, QmVJPlane);
QM_CHECK_IDENTITY(QmVJIsoCylinder, QmVJCylinder);
QM_CHECK_IDENTITY(QmVJIsoTorus, QmVJTorus);
QM_CHECK_IDENTITY(QmVJIsoSphere, QmVJSphere);
QM_CHECK_IDENTITY(QmVJIsoCone, QmVJCone);
QM_CHECK_IDENTITY(QmVJIsoSurfOfExtrusion, QmVJSurfOfExtrusion);
QM_CHECK_IDENTITY(QmVJIsoSurfOfRevolution, QmVJSurfOfRevolution);
QM_CHECK_IDENTITY(QmVJIsoSweep, QmVJSweep);
QM_CHECK_IDENTITY(QmVJIsoBSplineSurface, QmVJBSplineSurface);
QM_CHECK_IDENTITY(QmVJAnaPlane, QmVJPlane);
QM_CHECK_IDENTITY(QmVJAnaCylinder, QmVJCylinder);
QM_CHECK_IDENTITY(QmVJAnaTorus, QmVJTorus);
QM_CHECK_IDENTITY(QmVJAnaSphere, QmVJSphere);
QM_CHECK_IDENTITY(QmVJAnaCone, QmVJCone);
QM_CHECK_IDENTITY(QmVJAnaSurfOfExtrusion, QmVJSurfOfExtrusion);
QM_CHECK_IDENTITY(QmVJAnaSurfOfRevolution, QmVJSurfOfRevolution);
QM_CHECK_IDENTITY(QmVJAnaSweep, QmVJSweep);
QM_CHECK_IDENTITY(QmVJAnaBSplineSurface, QmVJBSplineSurface);
QM_CHECK_IDENTITY(QmVJAnaGenericFace, QmVJGenericFace);

QmVJFace::~QmVJFace() = default;
QmVJPlane::~QmVJPlane() = default;
QmVJCylinder::~QmVJCylinder() = default;
QmVJTorus::~QmVJTorus() = default;
QmVJSphere::~QmVJSphere() = default;
QmVJCone::~QmVJCone() = default;
QmVJSurfOfExtrusion::~QmVJSurfOfExtrusion() = default;
QmVJSurfOfRevolution::~QmVJSurfOfRevolution() = default;
QmVJSweep::~QmVJSweep() = default;
QmVJBSplineSurface::~QmVJBSplineSurface() = default;
QmVJGenericFace::~QmVJGenericFace() = default;
QmVJIsoPlane::~QmVJIsoPlane() = default;
QmVJIsoCylinder::~QmVJIsoCylinder() = default;
QmVJIsoTorus::~QmVJIsoTorus() = default;
QmVJIsoSphere::~QmVJIsoSphere() = default;
QmVJIsoCone::~QmVJIsoCone() = default;
QmVJIsoSurfOfExtrusion::~QmVJIsoSurfOfExtrusion() = default;
QmVJIsoSurfOfRevolution::~QmVJIsoSurfOfRevolution() = default;
QmVJIsoSweep::~QmVJIsoSweep() = default;
QmVJIsoBSplineSurface::~QmVJIsoBSplineSurface() = default;
QmVJAnaPlane::~QmVJAnaPlane() = default;
QmVJAnaCylinder::~QmVJAnaCylinder() = default;
QmVJAnaTorus::~QmVJAnaTorus() = default;
QmVJAnaSphere::~QmVJAnaSphere() = default;
QmVJAnaCone::~QmVJAnaCone() = default;
QmVJAnaSurfOfExtrusion::~QmVJAnaSurfOfExtrusion() = default;
QmVJAnaSurfOfRevolution::~QmVJAnaSurfOfRevolution() = default;
QmVJAnaSweep::~QmVJAnaSweep() = default;
QmVJAnaBSplineSurface::~QmVJAnaBSplineSurface() = default;
QmVJAnaGenericFace::~QmVJAnaGenericFace() = default;

// ---- the record frame ------------------------------------------------------------------------

namespace {

// A null vertex gives the default-constructed vector, which looks like any other point, so callers
// that need a real corner test the vertex first.
QmgVector3d PointOf(const QmVertex* vertex) {
  QmgVector3d p;
  if (vertex != nullptr) vertex->GetPoint(p);
  return p;
}

bool Bit(QmVJDeserialization& state, bool* value) { return state.Stream().ReadBit(value); }

// The zero-length line written for a point loop (and taken away again on
// reading): the loop's single co-edge on an edge from a vertex to itself.
bool IsZeroLengthLineLoop(const QmLoop& loop) {
  if (loop.GetCoEdgeCount() != 1) return false;
  const QmCoEdge* coEdge = loop.GetCoEdge(0);
  const QmEdge* edge = coEdge->GetEdge();
  // A UV curve or a neighbour means the edge is used for more than marking a point, so such a loop
  // keeps its line.
  if (edge == nullptr || coEdge->GetUVCurve() != nullptr || coEdge->GetNextNeighbour() != nullptr) return false;
  if (edge->GetStartVertex() != edge->GetEndVertex()) return false;
  const QmgCurve* curve = edge->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeLine) return false;
  const QmgInterval interval = edge->GetInterval();
  // An unset interval counts as zero length. The length test is exact: a line of length 1e-9 is
  // still a line and keeps its curve.
  return interval.IsEmpty() || interval.Length() == 0.0;
}

// Orientation of a co-edge that names an edge whose full record another
// co-edge carried: the opposite sense when both co-edges see their loop and
// face alike.
uint8_t FaceOrientationOf(QmVJDeserialization& state, const QmCoEdge& coEdge, const QmFace& current,
                          uint8_t currentOrientation) {
  // Gives 2 for "not known", when the co-edge or its face has not been recorded. The face being
  // read is answered from the parameter, so its own entry in m_oFaceOrientations is not needed
  // yet.
  auto faceOf = state.m_oCoEdgeFaces.find(&coEdge);
  if (faceOf == state.m_oCoEdgeFaces.end()) return 2;
  if (faceOf->second == &current) return currentOrientation;
  auto orientation = state.m_oFaceOrientations.find(faceOf->second);
  return orientation != state.m_oFaceOrientations.end() ? orientation->second : 2;
}

uint8_t SecondCoEdgeOrientation(QmVJDeserialization& state, const QmCoEdge& full, const QmFace& current,
                                uint8_t currentOrientation, uint8_t refLoopOrientation, uint8_t refFaceOrientation) {
  // Only agreement between loop and face matters, not the values themselves. With loop 1 and face
  // 1 on both sides both are alike, and the result 0 runs against the full co-edge's 1, as for two
  // outer loops meeting at an edge. If the full co-edge's loop is 0 on a face of 1, the two differ
  // and the result is 1.
  const uint8_t fullFace = FaceOrientationOf(state, full, current, currentOrientation);
  const QmLoop* fullLoop = full.GetLoop();
  const uint8_t fullLoopOrientation = fullLoop != nullptr ? fullLoop->GetOrientation() : 2;
  const bool refAlike = refLoopOrientation == refFaceOrientation;
  const bool fullAlike = fullLoopOrientation == fullFace;
  return refAlike != fullAlike ? 1 : 0;
}

// A co-edge of the loop (being read) joins the edge of the index that a
// full record made: its sense follows from the edge's first co-edge.
bool JoinEdge(QmVJDeserialization& state, const QmFace& face, uint8_t faceOrientation, const QmLoop& loop,
              QmCoEdge& coEdge, uint32_t index) {
  // The index is used unchecked here, so the caller must have called ReserveEdge for it and found
  // an edge in the slot.
  QmCoEdge* first = state.m_aEdgeCoEdges[index];
  // An edge has one or two co-edges: a first co-edge with a neighbour
  // already is refused here, before a ring grows with every name of it.
  if (first == nullptr || first->GetLoop() == nullptr || first->GetNextNeighbour() != nullptr) {
    state.SetStatus(1);
    return false;
  }
  coEdge.SetNeighbour(first);
  // Without a recorded face for the first co-edge there is nothing to compare, so its sense is
  // copied.
  if (state.m_oCoEdgeFaces.count(first) == 0) {
    coEdge.SetOrientation(first->GetOrientation());
  } else if (first->GetLoop() == &loop) {
    // Both uses lie in one loop, as at a seam, so the loop passes the edge once in each direction.
    coEdge.SetOrientation(first->GetOrientation() == 0 ? 1 : 0);
  } else {
    // The rule holds for a first co-edge that runs with its edge; one that
    // runs against it (the rebuilt far side of an iso face) turns it over.
    const uint8_t sense =
        SecondCoEdgeOrientation(state, *first, face, faceOrientation, loop.GetOrientation(), faceOrientation);
    // SecondCoEdgeOrientation answers relative to a first co-edge of sense 1. If the first has
    // sense 0, an answer of 0 becomes 1 and an answer of 1 becomes 0.
    coEdge.SetOrientation(first->GetOrientation() == 0 ? (sense == 0 ? 1 : 0) : sense);
  }
  return true;
}

struct CoEdgeRead {
  // 0 after a co-edge, 1 after an end-of-loop marker, 2 after the end of
  // the face.
  int status = 0;
};

bool ReadCoEdge(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation, QmLoop& loop, CoEdgeRead& out,
                bool iso) {
  out.status = 0;
  // The index of a full record is not in the stream. It comes from the state's running count, so
  // the reader must advance that count for exactly the edges the writer counted. It is fetched
  // before anything is read but advanced only when a full record really follows, since markers and
  // references use up no index.
  const uint32_t n = state.NextEdgeIndex(iso);
  bool present = false;
  if (!Bit(state, &present)) return false;
  // A set bit announces a kind code, which is either a curve kind or one of the two end markers. A
  // clear bit announces an edge index of m_uiIndexWidth bits. Markers therefore cost a presence
  // bit too, which WriteBaseRecord writes before them.
  if (present) {
    uint32_t kind = 0;
    if (!ReadVJKindCode(state.Stream(), &kind)) return false;
    if (kind == kQmVJEndOfLoop) {
      out.status = 1;
      return true;
    }
    if (kind == kQmVJEndOfFace) {
      out.status = 2;
      return true;
    }
    QmCstPtr<QmVJCurve> record(CreateVJCurveRecord(state, kind));
    if (!record) {
      if (state.GetStatus() == 0) state.SetStatus(1);
      return false;
    }
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
    // The co-edge enters the loop and the face map before its edge is settled, because
    // SecondCoEdgeOrientation looks up both the loop and the face of the full co-edge further
    // down.
    loop.AddCoEdge(coEdge.Get());
    state.m_oCoEdgeFaces[coEdge.Get()] = &face;
    if (!state.ReserveEdge(n)) {
      state.SetStatus(1);
      return false;
    }
    // The slot is already filled when an earlier co-edge named this edge by index before its full
    // record came. That edge object is kept and completed here, so the earlier co-edge sees the
    // vertices and the curve as well.
    QmCstPtr<QmEdge> edge = state.m_aEdges[n];
    if (edge) {
      QmCoEdge* referencing = state.m_aEdgeCoEdges[n];
      if (referencing == nullptr || referencing->GetLoop() == nullptr || referencing->GetNextNeighbour() != nullptr) {
        state.SetStatus(1);
        return false;
      }
      coEdge->SetNeighbour(referencing);
      if (state.m_oCoEdgeFaces.count(referencing) != 0 && referencing->GetLoop() != &loop) {
        // The co-edge that named the edge first takes its sense now.
        const uint8_t refFace = FaceOrientationOf(state, *referencing, face, faceOrientation);
        coEdge->SetOrientation(1);
        referencing->SetOrientation(SecondCoEdgeOrientation(state, *coEdge, face, faceOrientation,
                                                            referencing->GetLoop()->GetOrientation(), refFace));
      }
    } else {
      edge = new QmEdge();
      // No edge tolerance is read from the record, so a new edge starts with the coder's base
      // tolerance.
      edge->SetTolerance(*GetVJBaseTolerance());
      state.m_aEdges[n] = edge;
      state.m_aEdgeCoEdges[n] = coEdge.Get();
    }
    state.AdvanceEdgeIndex(iso);
    // The vertices that follow are read in the direction of this co-edge, so the co-edge that
    // carries the full record runs with its edge.
    coEdge->SetOrientation(1);
    coEdge->SetEdge(edge.Get());
    QmVertex* start = edge->GetStartVertex();
    QmVertex* end = edge->GetEndVertex();
    bool startHasPoint = false;
    bool endHasPoint = false;
    if (!ReadVJVertexRef(state, start, startHasPoint)) return false;
    edge->SetStartVertex(start);
    if (!ReadVJVertexRef(state, end, endHasPoint)) return false;
    edge->SetEndVertex(end);
    // The last vertex is kept in the state as the point the loop has reached. It is set before the
    // null test, but a missing vertex ends the read anyway.
    state.m_pLastVertex = end;
    if (start == nullptr || end == nullptr) {
      state.SetStatus(1);
      return false;
    }
    record->m_pFirstCoEdge = nullptr;
    if (!record->Read(state)) {
      if (state.GetStatus() == 0) state.SetStatus(1);
      return false;
    }
    if (auto* attached = dynamic_cast<QmVJCurve*>(GetVJTarget(edge.Get())); attached != nullptr) {
      if (!attached->SetFirstCoEdge(coEdge.Get())) {
        state.SetStatus(1);
        return false;
      }
    }
    // Without both points the curve cannot be placed yet. The record is attached to the edge and
    // remembers its co-edge, and the edge is left without a curve for now; this still counts as a
    // successful read.
    if (!startHasPoint || !endHasPoint) {
      // The curve waits for the vertex points (built after the topology).
      record->SetFirstCoEdge(coEdge.Get());
      AttachVJObject(edge.Get(), record.Get());
      state.m_aRecordsRead.push_back(QmCstPtr<QmTarget>(record.Get()));
      return true;
    }
    state.m_aRecordsRead.push_back(QmCstPtr<QmTarget>(record.Get()));
    const QmgVector3d s = PointOf(start);
    const QmgVector3d e = PointOf(end);
    QmgCountedPtr<QmgCurve> curve;
    // A curve that cannot be rebuilt is replaced by the segment between the vertices, so the
    // topology survives. Only when that fails too is the read given up.
    if (!record->BuildCurve(s, e, &curve) && !MakeVJStraightLine(s, e, &curve)) {
      state.SetStatus(1);
      return false;
    }
    edge->SetCurve(curve.Get());
    return true;
  }
  // A reference to an edge by index.
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge());
  loop.AddCoEdge(coEdge.Get());
  state.m_oCoEdgeFaces[coEdge.Get()] = &face;
  uint32_t index = 0;
  if (!ReadVJUnsignedBits(state.Stream(), state.m_uiIndexWidth, &index)) return false;
  if (!state.ReserveEdge(index)) {
    state.SetStatus(1);
    return false;
  }
  // An empty slot means the index was named before its full record. A bare edge is put there with
  // this co-edge as its first, and the sense 2 stands for "not settled"; the full record, when it
  // comes from another loop, replaces it.
  QmCstPtr<QmEdge> edge = state.m_aEdges[index];
  if (edge) {
    if (!JoinEdge(state, face, faceOrientation, loop, *coEdge, index)) return false;
  } else {
    edge = new QmEdge();
    edge->SetTolerance(*GetVJBaseTolerance());
    state.m_aEdges[index] = edge;
    state.m_aEdgeCoEdges[index] = coEdge.Get();
    coEdge->SetOrientation(2);
  }
  coEdge->SetEdge(edge.Get());
  // A co-edge running against the edge ends at the edge's start vertex, so that one becomes the
  // last vertex here, where a full record leaves the end vertex.
  state.m_pLastVertex = edge->GetStartVertex();
  return true;
}

bool ReadLoops(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation, bool iso) {
  // Each loop is closed by its end marker; a damaged stream cannot make
  // the loop run on past the data, since every record reads bits.
  for (;;) {
    // Neither the number of loops nor the number of co-edges is stored. The end-of-face marker
    // also closes the last loop, so a face of two loops has one end-of-loop marker and one
    // end-of-face marker.
    bool orientation = false;
    if (!Bit(state, &orientation)) return false;
    QmCstPtr<QmLoop> loop(new QmLoop(orientation ? 1 : 0));
    CoEdgeRead read;
    for (;;) {
      if (!ReadCoEdge(state, face, faceOrientation, *loop, read, iso)) return false;
      if (read.status != 0) break;
    }
    // From authoring version 3098 on, a lone zero-length line stands for a point loop. Only the
    // curve is taken away; the co-edge, its edge and the vertex remain. Older streams keep the
    // line.
    if (state.GetAuthoringVersion() >= 3098 && IsZeroLengthLineLoop(*loop)) loop->GetCoEdge(0)->GetEdge()->SetCurve(nullptr);
    face.AddLoop(loop);
    if (read.status == 2) return true;
  }
}

// Writes one co-edge: the reference form or the edge's curve record.
bool WriteCoEdge(QmCoEdge& coEdge, QmVJSerialization& state) {
  QmCstPtr<QmVJCurve> record;
  if (!BuildVJCurve(coEdge, record)) return false;
  // The index 0xFFFFFFFF marks a record that carries a curve, any other value a reference to an
  // edge. Only the former raise the count, matching the reader, which advances its index after
  // full records only.
  const bool fresh = record->m_uiIndex == 0xFFFFFFFFu;
  if (!record->Write(state, &coEdge)) return false;
  if (fresh) ++state.m_uiEdgesWritten;
  return true;
}

}  // namespace

// A kind that does not override this cannot be read in the iso form: ReadIsoRecord treats false as
// a damaged stream and sets status 1.
bool QmVJFace::RebuildSurface(QmFace&) { return false; }

// Carries a copy of a side onto the opposite side of an iso face. The point from is the corner
// both coded sides share, and to is where that corner lands. Opposite sides of a cone or a torus
// can differ in size, so a plain shift does not fit them and they go to their own adjustments.
// Elsewhere a shift is enough: from (0, 0, 0) to (0, 0, 5) moves the copy up by 5. The cone branch
// may put a different curve into *curve, so callers must not rely on the old pointer.
bool QmVJFace::FitFarSide(const QmFace& face, const QmgVector3d& from, const QmgVector3d& to, const QmgVector3d& s,
                          const QmgVector3d& e, QmgCountedPtr<QmgCurve>* curve) {
  const QmgSurface* surface = face.GetSurface();
  const uint32_t kind = surface != nullptr ? surface->GetType() : 0;
  if (kind == kQmgTypeCone) return AdjustVJConeIsoCurve(s, e, curve);
  if (kind == kQmgTypeTorus) return AdjustVJTorusIsoCurve(*surface, from, e, to, *curve->Get());
  QmgAxis2Placement move;
  move.m_origin = to - from;
  return (*curve)->Transform(move) == 0;
}

int32_t QmVJFace::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJFace::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

// Returns 1 on success and 0 on failure; after a 0 the stream may already hold part of the record,
// so it cannot be continued as if nothing had been written.
int32_t QmVJFace::WriteBaseRecord(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  state.m_aFacesWithBaseData.push_back(&face);
  // A reversed surface turns the stored sense over: orientation 1 with m_bReversed set writes 0.
  // Each loop bit is turned the same way, so loop and face still agree or differ as before, which
  // is what the reader derives co-edge senses from.
  const bool faceBit = (orientation == 1) != m_bReversed;
  stream.WriteBit(faceBit);
  // The iso form branches off before the has-loops bit, since it has exactly one loop by
  // definition. ReadBaseRecord must branch at the same place.
  if (IsIso()) return WriteIsoRecord(face, state);
  const uint32_t loops = face.GetNumberOfLoops();
  stream.WriteBit(loops != 0);
  if (loops == 0) return 1;
  for (uint32_t i = 0; i < loops; ++i) {
    QmLoop* loop = face.GetLoop(i);
    stream.WriteBit((loop->GetOrientation() == 1) != m_bReversed);
    if (loop->IsVertexLoop()) {
      // A point loop travels as a zero-length line on its edge.
      if (!WriteCoEdge(*loop->GetCoEdge(0), state)) return 0;
    } else {
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        if (!WriteCoEdge(*loop->GetCoEdge(k), state)) return 0;
      }
    }
    // The reader looks for a marker where the next co-edge could begin, so the marker needs the
    // set presence bit in front of its kind code.
    stream.WriteBit(true);
    WriteVJKindCode(stream, i + 1 == loops ? kQmVJEndOfFace : kQmVJEndOfLoop);
  }
  return 1;
}

int32_t QmVJFace::ReadBaseRecord(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  state.m_aFacesWithBaseData.push_back(QmCstPtr<QmFace>(&face));
  bool bit = false;
  if (!Bit(state, &bit)) return 0;
  orientation = bit;
  if (IsIso()) {
    // The mode is 0 while an iso record is read, 1 for a loop record and -1 outside both. It is
    // put back on failure as well, which is why errors below are collected in result instead of
    // returning at once.
    state.m_iMode = 0;
    const int32_t result = ReadIsoRecord(state, face, bit ? 1 : 0);
    state.m_iMode = -1;
    return result;
  }
  state.m_iMode = 1;
  bool hasLoops = false;
  int32_t result = 1;
  if (!Bit(state, &hasLoops)) {
    result = 0;
  } else if (hasLoops) {
    AttachVJObject(&face, this);
    if (!ReadLoops(state, face, bit ? 1 : 0, false)) result = 0;
  }
  state.m_iMode = -1;
  return result;
}

int32_t QmVJIsoSurfOfExtrusion::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoSurfOfRevolution::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoSweep::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

// The extrusion, revolution and sweep records have no kind code: no stream
// holds them.
int32_t QmVJAnaSurfOfExtrusion::Read(QmVJDeserialization& state, QmFace&, bool&) {
  state.SetStatus(1);
  return 0;
}
int32_t QmVJAnaSurfOfRevolution::Read(QmVJDeserialization& state, QmFace&, bool&) {
  state.SetStatus(1);
  return 0;
}
int32_t QmVJAnaSweep::Read(QmVJDeserialization& state, QmFace&, bool&) {
  state.SetStatus(1);
  return 0;
}

// ---- iso faces ---------------------------------------------------------------------------------

int32_t QmVJFace::WriteIsoRecord(QmFace& face, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  // The iso form holds only for one loop of four sides; any other face is turned down here, after
  // its orientation bit has gone out.
  if (face.GetNumberOfLoops() != 1 || face.GetLoop(0)->GetCoEdgeCount() != 4) return 0;
  QmLoop* loop = face.GetLoop(0);
  QmCoEdge* co[4] = {loop->GetCoEdge(0), loop->GetCoEdge(1), loop->GetCoEdge(2), loop->GetCoEdge(3)};
  stream.WriteBit((loop->GetOrientation() == 1) != m_bReversed);
  // Sides 0 and 1 travel as ordinary co-edges. Sides 2 and 3 shrink to one bit each, because the
  // reader can derive their curves from the sides opposite them.
  if (!WriteCoEdge(*co[0], state) || !WriteCoEdge(*co[1], state)) return 0;
  bool bothNew = true;
  for (int k = 2; k < 4; ++k) {
    auto* record = dynamic_cast<QmVJEdge*>(GetVJTarget(co[k]->GetEdge()));
    if (record == nullptr) return 0;
    // An edge that another co-edge creates is named by its index. If side 2 is edge 7 of a
    // neighbouring face and side 3 is new, the stream gets 0, the index 7, then 1, and no corner
    // follows.
    if (record->m_pCreatingCoEdge != co[k]) {
      stream.WriteBit(false);
      WriteVJUnsignedBits(stream, record->m_uiIndex, state.m_uiIndexWidth);
      bothNew = false;
    } else {
      stream.WriteBit(true);
      // No curve is written, yet the edge counts, because the reader gives the rebuilt side an
      // index of its own.
      ++state.m_uiEdgesWritten;
    }
  }
  // The fourth corner is missing from sides 0 and 1. An existing side 2 or 3 already has it as a
  // vertex, so it is written only when both are new.
  if (bothNew) {
    QmVertex* corner = GetVJCoEdgeEndVertex(*co[2]);
    if (corner == nullptr || !WriteVJVertexRef(state, co[2], *corner)) return 0;
  }
  return 1;
}

int32_t QmVJFace::ReadIsoRecord(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation) {
  QmgDeserialization& stream = state.Stream();
  bool orientation = false;
  if (!Bit(state, &orientation)) return 0;
  QmCstPtr<QmLoop> loop(new QmLoop(orientation ? 1 : 0));
  for (int k = 0; k < 2; ++k) {
    CoEdgeRead read;
    if (!ReadCoEdge(state, face, faceOrientation, *loop, read, true)) return 0;
    if (read.status != 0) {
      // An end marker where an iso face's co-edge must be.
      state.SetStatus(1);
      return 0;
    }
  }
  // RebuildSurface works from the vertices and curves of the face's first loop, so the loop joins
  // the face now, while it has only its first two sides.
  face.AddLoop(loop);
  if (!RebuildSurface(face)) {
    state.SetStatus(1);
    return 0;
  }
  QmCstPtr<QmCoEdge> far[2] = {QmCstPtr<QmCoEdge>(new QmCoEdge()), QmCstPtr<QmCoEdge>(new QmCoEdge())};
  bool isNew[2] = {true, true};
  for (int k = 0; k < 2; ++k) {
    state.m_oCoEdgeFaces[far[k].Get()] = &face;
    bool bit = false;
    // A set bit means a new side here; in QmVJIsoBSplineSurface::Read the same place has the
    // opposite meaning.
    if (!Bit(state, &bit)) return 0;
    isNew[k] = bit;
    if (bit) continue;
    uint32_t index = 0;
    if (!ReadVJUnsignedBits(stream, state.m_uiIndexWidth, &index)) return 0;
    // Unlike an ordinary co-edge, a far side may only name an edge that is already there, since
    // the fourth corner may have to come from it.
    if (!state.ReserveEdge(index) || !state.m_aEdges[index] ||
        !JoinEdge(state, face, faceOrientation, *loop, *far[k], index)) {
      state.SetStatus(1);
      return 0;
    }
    far[k]->SetEdge(state.m_aEdges[index].Get());
  }
  QmVertex* corner = nullptr;
  if (isNew[0] && isNew[1]) {
    bool hasPoint = false;
    if (!ReadVJVertexRef(state, corner, hasPoint)) return 0;
    if (corner == nullptr || !hasPoint) {
      state.SetStatus(1);
      return 0;
    }
  }
  // Co-edges 0 and 1 meet at one corner.
  QmCoEdge* first = loop->GetCoEdge(0);
  QmCoEdge* second = loop->GetCoEdge(1);
  // The senses worked out for joined edges can leave the two sides not touching. The sides are
  // tried as they are, then with the first turned over, then with the first turned back and the
  // second turned over. If the ends still differ, the test below refuses the face.
  if (GetVJCoEdgeEndVertex(*first) != GetVJCoEdgeStartVertex(*second)) {
    first->SetOrientation(first->GetOrientation() == 0 ? 1 : 0);
    if (GetVJCoEdgeEndVertex(*first) != GetVJCoEdgeStartVertex(*second)) {
      first->SetOrientation(first->GetOrientation() == 0 ? 1 : 0);
      second->SetOrientation(second->GetOrientation() == 0 ? 1 : 0);
    }
  }
  QmVertex* v0 = GetVJCoEdgeStartVertex(*first);
  QmVertex* v1 = GetVJCoEdgeEndVertex(*first);
  QmVertex* v2 = GetVJCoEdgeEndVertex(*second);
  if (v0 == nullptr || v1 == nullptr || v2 == nullptr || v1 != GetVJCoEdgeStartVertex(*second)) {
    state.SetStatus(1);
    return 0;
  }
  // The fourth corner from an existing far edge.
  for (int k = 0; k < 2 && corner == nullptr; ++k) {
    if (isNew[k]) continue;
    const QmEdge* edge = far[k]->GetEdge();
    // Side 2 joins V2 to V3 and side 3 joins V3 to V0, so the corner sought is the end that is not
    // the known one: V2 for side 2, V0 for side 3. This does not depend on the sense of the joined
    // edge.
    const QmVertex* known = k == 0 ? v2 : v0;
    corner = edge->GetStartVertex() == known ? edge->GetEndVertex() : edge->GetStartVertex();
  }
  if (corner == nullptr) {
    state.SetStatus(1);
    return 0;
  }
  // The new far edges: co-edge 2 from V2 to V3, co-edge 3 from V3 to V0,
  // each a copy of the opposite side's curve carried onto the far side
  // (FitFarSide: moved by the vector between the corners, or fitted to
  // the corners on cones, tori and spheres), a straight side between the
  // corners when that side has no curve.
  QmVertex* ends[2][2] = {{v2, corner}, {corner, v0}};
  const QmCoEdge* opposite[2] = {first, second};
  const QmgVector3d p0 = PointOf(v0), p1 = PointOf(v1), p2 = PointOf(v2);
  // V1 is the corner shared by both coded sides. Moving side 0 takes V1 to V2, and moving side 1
  // takes V1 to V0, so these are the targets FitFarSide gets together with p1.
  const QmgVector3d targets[2] = {p2, p0};
  for (int k = 0; k < 2; ++k) {
    if (!isNew[k]) continue;
    QmgVector3d s, e;
    ends[k][0]->GetPoint(s);
    ends[k][1]->GetPoint(e);
    QmgCountedPtr<QmgCurve> curve;
    uint8_t sense = 1;
    QmVertex* edgeStart = ends[k][0];
    QmVertex* edgeEnd = ends[k][1];
    const QmEdge* source = opposite[k]->GetEdge();
    const QmgCurve* sourceCurve = source != nullptr ? source->GetCurve() : nullptr;
    // A line is fully fixed by its end corners, so only other curves are worth copying.
    if (sourceCurve != nullptr && sourceCurve->GetType() != kQmgTypeLine) {
      QmgCurve* copy = sourceCurve->Clone();
      if (copy == nullptr) {
        state.SetStatus(2);
        return 0;
      }
      // The counted pointer takes the clone over at once, so the early returns below release it.
      curve = QmgCountedPtr<QmgCurve>(copy);
      // The copy is cut to the part its source edge uses before it is moved or fitted; an unset
      // interval leaves the curve's own range.
      if (!source->GetInterval().IsEmpty() && copy->SetInterval(source->GetInterval()) != 0) {
        state.SetStatus(1);
        return 0;
      }
      if (!FitFarSide(face, p1, targets[k], s, e, &curve) || !curve) {
        state.SetStatus(1);
        return 0;
      }
      // The copy runs as the opposite side's edge, against the loop when
      // that side runs with its edge (a segment put in its place runs
      // from the start corner to the end corner).
      if (curve.Get() == copy && opposite[k]->GetOrientation() != 0) {
        sense = 0;
        edgeStart = ends[k][1];
        edgeEnd = ends[k][0];
      }
    } else if (!MakeVJStraightLine(s, e, &curve)) {
      state.SetStatus(1);
      return 0;
    }
    // Indexes are given to side 2 first and then to side 3, the order in which the writer counted
    // them; swapping them would misdirect later references.
    const uint32_t n = state.NextEdgeIndex(true);
    if (!state.ReserveEdge(n)) {
      state.SetStatus(1);
      return 0;
    }
    QmCstPtr<QmEdge> edge(new QmEdge(edgeStart, edgeEnd, curve.Get(), QmgInterval(), *GetVJBaseTolerance()));
    state.m_aEdges[n] = edge;
    state.m_aEdgeCoEdges[n] = far[k].Get();
    state.AdvanceEdgeIndex(true);
    far[k]->SetOrientation(sense);
    far[k]->SetEdge(edge.Get());
  }
  // The far sides join the loop only now, when both are complete, so the loop order stays 0, 1, 2,
  // 3.
  loop->AddCoEdge(far[0].Get());
  loop->AddCoEdge(far[1].Get());
  return 1;
}

// ---- the iso plane ----------------------------------------------------------------------------

int32_t QmVJIsoPlane::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  WriteVJKindCode(stream, kQmVJIsoPlane);
  stream.WriteDouble(m_normal.m_dX);
  stream.WriteDouble(m_normal.m_dY);
  // A unit normal needs only X, Y and the side of Z. Z itself is worked out again on reading,
  // which saves a double.
  stream.WriteBit(m_normal.m_dZ > 0.0);
  return WriteBaseRecord(face, orientation, state);
}

// Starts after the kind code that Write puts first; the code must have been consumed by then. The
// normal has to be known before ReadBaseRecord, which calls RebuildSurface on the way.
int32_t QmVJIsoPlane::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  QmgDeserialization& stream = state.Stream();
  double x = 0.0, y = 0.0;
  bool positive = false;
  if (!stream.ReadDouble(&x) || !stream.ReadDouble(&y) || !stream.ReadBit(&positive)) return 0;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    state.SetStatus(1);
    return 0;
  }
  // For x = 0.6 and y = 0 this gives 0.8, with the sign from the stored bit. Rounding can push x *
  // x + y * y just above 1; the absolute value keeps the root from becoming NaN.
  const double z = std::sqrt(std::fabs(1.0 - x * x - y * y));
  m_normal = QmgVector3d(x, y, positive ? z : -z);
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJIsoPlane::RebuildSurface(QmFace& face) {
  if (face.GetNumberOfLoops() == 0 || face.GetLoop(0)->GetCoEdgeCount() < 2) return false;
  const QmLoop* loop = face.GetLoop(0);
  const QmVertex* a = GetVJCoEdgeStartVertex(*loop->GetCoEdge(0));
  const QmVertex* b = GetVJCoEdgeEndVertex(*loop->GetCoEdge(0));
  const QmVertex* c = GetVJCoEdgeEndVertex(*loop->GetCoEdge(1));
  if (a == nullptr || b == nullptr || c == nullptr) return false;
  const QmgVector3d origin = PointOf(a);
  QmgVector3d normal = m_normal;
  // Without a usable stored normal, the cross product of the directions from the first corner to
  // the other two takes its place, turned over for a loop of orientation 0. Corners on one line
  // span no plane and fail.
  if (normal.SquaredLength() <= 1e-24) {
    QmgVector3d u = PointOf(b) - origin, v = PointOf(c) - origin;
    u.Normalize();
    v.Normalize();
    normal = u.Cross(v);
    if (!normal.Normalize()) return false;
    if (loop->GetOrientation() == 0) normal = normal * -1.0;
  }
  QmgVector3d x(1.0, 0.0, 0.0);
  // The X axis is the global X with its part along the normal taken out. For the normal (1, 0, 0)
  // nothing is left, so the global Y is used and gives (0, 1, 0); both cannot be parallel to one
  // normal.
  x = x - normal * x.Dot(normal);
  if (!x.Normalize()) {
    x = QmgVector3d(0.0, 1.0, 0.0) - normal * normal.m_dY;
    if (!x.Normalize()) return false;
  }
  QmgAxis2Placement frame;
  frame.m_origin = origin;
  frame.m_zAxis = normal;
  frame.m_xAxis = x;
  frame.m_yAxis = normal.Cross(x);
  frame.Update();
  QmgCountedPtr<QmgSurface> plane;
  if (QmgPlane::Create(frame, &plane) != 0) return false;
  face.SetSurface(plane.Get());
  return true;
}

// ---- the iso cylinder -------------------------------------------------------------------------

int32_t QmVJIsoCylinder::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  WriteVJKindCode(state.Stream(), kQmVJIsoCylinder);
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJIsoCylinder::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

bool QmVJIsoCylinder::RebuildSurface(QmFace& face) {
  // The circle among the first two sides gives the frame and the radius,
  // the other side the axis direction.
  if (face.GetNumberOfLoops() == 0 || face.GetLoop(0)->GetCoEdgeCount() < 2) return false;
  const QmLoop* loop = face.GetLoop(0);
  const QmCoEdge* sides[2] = {loop->GetCoEdge(0), loop->GetCoEdge(1)};
  int circle = -1;
  for (int k = 0; k < 2 && circle < 0; ++k) {
    const QmEdge* edge = sides[k]->GetEdge();
    if (edge != nullptr && edge->GetCurve() != nullptr && edge->GetCurve()->GetType() == kQmgTypeCircle) circle = k;
  }
  // With no circle among the two sides there is no radius to be had, so the face gets a plane
  // through its corners.
  if (circle < 0) {
    QmVJIsoPlane plane;
    return plane.RebuildSurface(face);
  }
  QmgAxis2Placement placement;
  double radius = 0.0;
  QmgVector3d scale;
  const auto* arc = static_cast<const QmgCircle*>(sides[circle]->GetEdge()->GetCurve());
  if (arc->GetDefinition(&placement, &radius, &scale) != 0) return false;
  // The circle's definition keeps its scale apart from the radius: a radius of 2 with a scale of
  // 1.5 makes a cylinder of radius 3.
  radius *= scale.m_dX;
  const QmEdge* other = sides[1 - circle]->GetEdge();
  QmgVector3d axis = placement.m_zAxis;
  if (other != nullptr && other->GetStartVertex() != nullptr && other->GetEndVertex() != nullptr) {
    QmgVector3d d = PointOf(other->GetEndVertex()) - PointOf(other->GetStartVertex());
    // The straight side gives the axis, turned to point the same way as the circle's own axis so
    // that the frame does not flip. If its ends are missing or coincide, the circle's axis is
    // used.
    if (d.Normalize()) axis = d.Dot(placement.m_zAxis) < 0.0 ? d * -1.0 : d;
  }
  // The axis may lean slightly away from the circle's normal, so the X axis is made perpendicular
  // to it again before the frame is built.
  QmgVector3d x = placement.m_xAxis - axis * placement.m_xAxis.Dot(axis);
  if (!x.Normalize()) return false;
  QmgAxis2Placement frame;
  frame.m_origin = placement.m_origin;
  frame.m_zAxis = axis;
  frame.m_xAxis = x;
  frame.m_yAxis = axis.Cross(x);
  frame.Update();
  QmgCountedPtr<QmgSurface> cylinder;
  if (QmgCylinder::Create(frame, radius, &cylinder) != 0) return false;
  constexpr double kUnbounded = 12345.0;
  // Around the axis the domain runs from 0 to 360, while the parameter range runs over the
  // circumference: radius 2 gives 0 to about 12.57. Along the axis both use the same wide limits,
  // since the sides read so far do not bound the surface.
  if (cylinder->SetDomain(QmgDomain(0.0, -kUnbounded, 360.0, kUnbounded)) != 0 ||
      cylinder->SetParameterRange(QmgDomain(0.0, -kUnbounded, 2.0 * 3.14159265358979323846 * radius, kUnbounded)) != 0)
    return false;
  face.SetSurface(cylinder.Get());
  return true;
}

// ---- the iso B-spline face --------------------------------------------------------------------

bool QmVJIsoBSplineSurface::RebuildSurface(QmFace& face) { return face.GetSurface() != nullptr; }

// Replaces the common frame altogether. The surface is decoded first, and the sides then follow
// from it: each one names an existing edge or is rebuilt as an iso curve, a straight segment or a
// circle. The order is sides, then corners, then edges, because an edge needs both of its corners.
int32_t QmVJIsoBSplineSurface::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  state.m_aFacesWithBaseData.push_back(QmCstPtr<QmFace>(&face));
  bool bit = false;
  if (!Bit(state, &bit)) return 0;
  orientation = bit;
  state.m_iMode = 0;
  // Puts the mode back to -1 on each of the many returns below.
  struct ModeBack {
    QmVJDeserialization& state;
    ~ModeBack() { state.m_iMode = -1; }
  } modeBack{state};
  // Kept now because bit is used again for the sides.
  const uint8_t faceOrientation = bit ? 1 : 0;
  bool loopOrientation = false, a = false, b = false, d = false;
  if (!Bit(state, &loopOrientation) || !Bit(state, &a) || !Bit(state, &b) || !Bit(state, &d)) return 0;
  m_ucSideA = a ? 1 : 0;
  m_ucSideB = b ? 1 : 0;
  m_ucSideD = d ? 1 : 0;
  if (!ReadRecord(state)) return 0;
  QmgCountedPtr<QmgBSplineSurface> surface;
  if (!BuildDecodedSurface(&surface)) {
    state.SetStatus(1);
    return 0;
  }
  face.SetSurface(surface.Get());
  QmCstPtr<QmLoop> loop(new QmLoop(loopOrientation ? 1 : 0));
  QmCstPtr<QmCoEdge> co[4];
  bool isNew[4] = {false, false, false, false};
  uint32_t kinds[4] = {0, 0, 0, 0};
  QmCstPtr<QmVJCurve> circles[4];
  for (int k = 0; k < 4; ++k) {
    co[k] = new QmCoEdge();
    state.m_oCoEdgeFaces[co[k].Get()] = &face;
    if (!Bit(state, &bit)) return 0;
    // A set bit names an existing edge. A clear one is followed by the kind of the new side: 1 for
    // the iso curve, 00 for a straight segment, 01 for a circle whose record comes right behind.
    if (bit) {
      uint32_t index = 0;
      if (!ReadVJUnsignedBits(state.Stream(), state.m_uiIndexWidth, &index)) return 0;
      if (!state.ReserveEdge(index) || !state.m_aEdges[index] ||
          !JoinEdge(state, face, faceOrientation, *loop, *co[k], index)) {
        state.SetStatus(1);
        return 0;
      }
      co[k]->SetEdge(state.m_aEdges[index].Get());
      continue;
    }
    isNew[k] = true;
    bool first = false;
    if (!Bit(state, &first)) return 0;
    if (first) {
      kinds[k] = 1;
      continue;
    }
    bool second = false;
    if (!Bit(state, &second)) return 0;
    kinds[k] = second ? 2 : 0;
    if (second) {
      circles[k] = CreateVJCurveRecord(state, kQmVJCircle);
      if (!circles[k]) return 0;
      state.m_aRecordsRead.push_back(QmCstPtr<QmTarget>(circles[k].Get()));
      if (!circles[k]->Read(state)) {
        if (state.GetStatus() == 0) state.SetStatus(1);
        return 0;
      }
    }
  }
  // Corners: between two rebuilt sides read here, else from the existing
  // edges in their co-edges' directions.
  QmVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < 4; ++k) {
    // Corner k lies between side k - 1 and side k, with side 3 before side 0. It is in the stream
    // only when both of these sides are new.
    if (!isNew[k] || !isNew[(k + 3) % 4]) continue;
    bool hasPoint = false;
    if (!ReadVJVertexRef(state, corners[k], hasPoint)) return 0;
    if (corners[k] == nullptr || !hasPoint) {
      state.SetStatus(1);
      return 0;
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (isNew[k]) continue;
    QmVertex* start = GetVJCoEdgeStartVertex(*co[k]);
    QmVertex* end = GetVJCoEdgeEndVertex(*co[k]);
    // Existing edges fill the remaining corners. If sides 0 and 1 are new and 2 and 3 exist,
    // corner 1 was read, side 2 gives corners 2 and 3, and side 3 gives corner 0. A corner already
    // known is not replaced.
    if (corners[k] == nullptr) corners[k] = start;
    if (corners[(k + 1) % 4] == nullptr) corners[(k + 1) % 4] = end;
  }
  for (QmVertex* corner : corners) {
    if (corner == nullptr) {
      state.SetStatus(1);
      return 0;
    }
  }
  const QmgDomain domain = surface->GetDomain();
  const double u0 = domain.m_min.m_dX, v0 = domain.m_min.m_dY, u1 = domain.m_max.m_dX, v1 = domain.m_max.m_dY;
  // The two bits choose the surface side that loop side 0 lies on: 0 is the lowest U, 1 the lowest
  // V, 2 the highest U, 3 the highest V. The third bit sets the direction, where adding 3 modulo 4
  // is a step back. Start 1 with the bit clear visits 1, 0, 3, 2. The step sits in the loop header
  // so that sides skipped as existing still move it on.
  int side = m_ucSideA + 2 * m_ucSideB;
  for (int k = 0; k < 4; ++k, side = (side + (m_ucSideD != 0 ? 1 : 3)) % 4) {
    if (!isNew[k]) continue;
    QmVertex* start = corners[k];
    QmVertex* end = corners[(k + 1) % 4];
    const QmgVector3d s = PointOf(start), e = PointOf(end);
    // The side's iso curve and its UV segment, turned to run from the
    // start corner to the end corner.
    const bool uFixed = side == 0 || side == 2;
    const double value = side == 0 ? u0 : side == 1 ? v0 : side == 2 ? u1 : v1;
    QmgVector3d uvA = uFixed ? QmgVector3d(value, v0, 0) : QmgVector3d(u0, value, 0);
    QmgVector3d uvB = uFixed ? QmgVector3d(value, v1, 0) : QmgVector3d(u1, value, 0);
    QmgCountedPtr<QmgCurve> iso;
    // The iso curve is made for each new side, even one that ends up straight or circular, because
    // it also decides which way the UV segment runs.
    if (surface->CreateIsoCurve(value, GetVJHundredthTolerance(), uFixed, &iso) != 0 || !iso) {
      state.SetStatus(1);
      return 0;
    }
    QmgVector3d isoStart;
    const QmgInterval isoRange = iso->GetInterval();
    if (iso->EvaluatePoint(isoRange.m_dMin, &isoStart) != 0) {
      state.SetStatus(1);
      return 0;
    }
    // If the iso curve begins nearer to the end corner, it and the UV segment are turned together,
    // so that both run with the co-edge. On a tie, as on a closed side, the direction stays.
    if ((isoStart - e).SquaredLength() < (isoStart - s).SquaredLength()) {
      iso->Reverse();
      std::swap(uvA, uvB);
    }
    QmgCountedPtr<QmgCurve> uv;
    // A UV segment that cannot be made is no error; the co-edge simply goes without one.
    if (QmKGeomCreateLineCurve(uvA, uvB, 2, &uv) != 0) uv.Reset();
    QmgCountedPtr<QmgCurve> curve;
    if (kinds[k] == 1) {
      curve = iso;
    } else if (kinds[k] == 2) {
      if (!circles[k]->BuildCurve(s, e, &curve) && !MakeVJStraightLine(s, e, &curve)) {
        state.SetStatus(1);
        return 0;
      }
    } else if (!MakeVJStraightLine(s, e, &curve)) {
      state.SetStatus(1);
      return 0;
    }
    const uint32_t n = state.NextEdgeIndex(true);
    if (!state.ReserveEdge(n)) {
      state.SetStatus(1);
      return 0;
    }
    // The edge runs from the start to the end corner like its curve, so unlike the far sides in
    // ReadIsoRecord the co-edge always has sense 1.
    QmCstPtr<QmEdge> edge(new QmEdge(start, end, curve.Get(), QmgInterval(), *GetVJBaseTolerance()));
    state.m_aEdges[n] = edge;
    state.m_aEdgeCoEdges[n] = co[k].Get();
    state.AdvanceEdgeIndex(true);
    co[k]->SetOrientation(1);
    co[k]->SetEdge(edge.Get());
    if (uv) co[k]->SetUVCurveAndOrientation(uv.Get(), 1);
  }
  // All four join in loop order once the rebuilt and the existing sides are both settled.
  for (int k = 0; k < 4; ++k) loop->AddCoEdge(co[k].Get());
  face.AddLoop(loop);
  return 1;
}

// Mirrors Read step by step. Each edge must already have its QmVJEdge record attached, and
// m_usSideKinds and m_pSideCircles must be set for the sides this face creates.
int32_t QmVJIsoBSplineSurface::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  WriteVJKindCode(stream, kQmVJIsoBSplineSurface);
  state.m_aFacesWithBaseData.push_back(&face);
  stream.WriteBit(orientation == 1);
  if (face.GetNumberOfLoops() != 1 || face.GetLoop(0)->GetCoEdgeCount() != 4) return 0;
  QmLoop* loop = face.GetLoop(0);
  stream.WriteBit(loop->GetOrientation() == 1);
  stream.WriteBit(m_ucSideA != 0);
  stream.WriteBit(m_ucSideB != 0);
  stream.WriteBit(m_ucSideD != 0);
  if (WriteRecord(state) != 1) return 0;
  QmCoEdge* co[4] = {loop->GetCoEdge(0), loop->GetCoEdge(1), loop->GetCoEdge(2), loop->GetCoEdge(3)};
  bool isNew[4];
  for (int k = 0; k < 4; ++k) {
    auto* record = dynamic_cast<QmVJEdge*>(GetVJTarget(co[k]->GetEdge()));
    if (record == nullptr) return 0;
    isNew[k] = record->m_pCreatingCoEdge == co[k];
    if (!isNew[k]) {
      stream.WriteBit(true);
      WriteVJUnsignedBits(stream, record->m_uiIndex, state.m_uiIndexWidth);
      continue;
    }
    stream.WriteBit(false);
    // Counted although at most a circle is written, since the reader numbers each rebuilt side as
    // a new edge.
    ++state.m_uiEdgesWritten;
    if (m_usSideKinds[k] == 1) {
      stream.WriteBit(true);
    } else if (m_usSideKinds[k] == 0) {
      stream.WriteBit(false);
      stream.WriteBit(false);
    } else {
      stream.WriteBit(false);
      stream.WriteBit(true);
      // Any side kind other than 0 and 1 needs its circle record; without one the write fails.
      if (!m_pSideCircles[k] || !m_pSideCircles[k]->Write(state, co[k])) return 0;
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (!isNew[k] || !isNew[(k + 3) % 4]) continue;
    QmVertex* corner = GetVJCoEdgeStartVertex(*co[k]);
    // The co-edge passed along touches the corner: for k from 1 to 3 it is the previous side,
    // which ends there, and for k = 0 it is side 0 itself, which starts there.
    if (corner == nullptr || !WriteVJVertexRef(state, co[k == 0 ? 0 : k - 1], *corner)) return 0;
  }
  return 1;
}
