/*
 * Codes a face's orientation and its loops of co-edges as a bit stream, and rebuilds the topology
 * from it. Writing goes from the face record through each loop to WriteCoEdge; reading mirrors it
 * through ReadBaseRecord, ReadLoops and ReadCoEdge, so the order of bits on both sides must change
 * together. Edges are shared by number: the state object holds the edge table, the co-edge that
 * first used each slot, and the face of each co-edge read. A reference may arrive before the full
 * record of its edge, in which case a placeholder edge waits in the table and its co-edge gets a
 * sense later.
 */
#include "serialization/vj/QmVJFace.h"

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgInterval.h"
#include "qmkgeom/QmgSerialization.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/vj/QmVJCoderPrimitives.h"
#include "serialization/vj/QmVJCoderTolerances.h"
#include "serialization/vj/QmVJCurve.h"
#include "serialization/vj/QmVJCurveBuilder.h"
#include "serialization/vj/QmVJSerialization.h"
#include "serialization/vj/QmVJTopologyRecords.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

// Each line pairs a record class with its direct base as declared in the header, so a change of
// base there belongs here too.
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

// The header only declares these destructors, so a new record class declared in the same way needs
// its definition here or linking fails.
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

// A null vertex yields the default-constructed vector; ReadCoEdge calls this only after it has
// refused null vertices.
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
  if (edge == nullptr || coEdge->GetUVCurve() != nullptr || coEdge->GetNextNeighbour() != nullptr) return false;
  // The vertices are compared by identity: two distinct vertices at the same place do not count as
  // a point loop.
  if (edge->GetStartVertex() != edge->GetEndVertex()) return false;
  const QmgCurve* curve = edge->GetCurve();
  if (curve == nullptr || curve->GetType() != kQmgTypeLine) return false;
  const QmgInterval interval = edge->GetInterval();
  return interval.IsEmpty() || interval.Length() == 0.0;
}

// Orientation of a co-edge that names an edge whose full record another
// co-edge carried: the opposite sense when both co-edges see their loop and
// face alike.
uint8_t FaceOrientationOf(QmVJDeserialization& state, const QmCoEdge& coEdge, const QmFace& current,
                          uint8_t currentOrientation) {
  // The result 2 means unknown, given when the co-edge has no recorded face or that face has no
  // recorded orientation. The face being read is answered from the argument, so it needs no entry
  // in m_oFaceOrientations.
  auto faceOf = state.m_oCoEdgeFaces.find(&coEdge);
  if (faceOf == state.m_oCoEdgeFaces.end()) return 2;
  if (faceOf->second == &current) return currentOrientation;
  auto orientation = state.m_oFaceOrientations.find(faceOf->second);
  return orientation != state.m_oFaceOrientations.end() ? orientation->second : 2;
}

// Works out the sense of a referencing co-edge against the full one, whose sense is 1. Only
// whether each loop agrees with its own face matters. With both faces and both loops at 1, both
// pairs agree and the result is 0, the opposite sense. If the full co-edge's loop is 0 in a face
// of 1 while the other pair agrees, the result is 1.
uint8_t SecondCoEdgeOrientation(QmVJDeserialization& state, const QmCoEdge& full, const QmFace& current,
                                uint8_t currentOrientation, uint8_t refLoopOrientation, uint8_t refFaceOrientation) {
  const uint8_t fullFace = FaceOrientationOf(state, full, current, currentOrientation);
  const QmLoop* fullLoop = full.GetLoop();
  const uint8_t fullLoopOrientation = fullLoop != nullptr ? fullLoop->GetOrientation() : 2;
  const bool refAlike = refLoopOrientation == refFaceOrientation;
  const bool fullAlike = fullLoopOrientation == fullFace;
  return refAlike != fullAlike ? 1 : 0;
}

// Tells ReadLoops what ReadCoEdge met, since a marker and a co-edge both count as a successful
// read.
struct CoEdgeRead {
  // 0 after a co-edge, 1 after an end-of-loop marker, 2 after the end of
  // the face.
  int status = 0;
};

// Reads one item of a loop. A leading 1 bit announces a kind code, which is either an end marker
// or the curve kind of a full edge record; a leading 0 bit announces the number of an edge
// described elsewhere. The co-edge is added to the loop before the rest of its data is read, so on
// a false result the loop may hold an incomplete co-edge.
bool ReadCoEdge(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation, QmLoop& loop, CoEdgeRead& out,
                bool iso) {
  out.status = 0;
  // The number is only looked up here. It is used up by AdvanceEdgeIndex once a full record claims
  // it, so end markers and references do not shift the numbering of later edges.
  const uint32_t n = state.NextEdgeIndex(iso);
  bool present = false;
  if (!Bit(state, &present)) return false;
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
    // Loop and face are recorded before any sense is worked out, because SecondCoEdgeOrientation
    // looks both up from the co-edge.
    loop.AddCoEdge(coEdge.Get());
    state.m_oCoEdgeFaces[coEdge.Get()] = &face;
    // The slot must exist before m_aEdges and m_aEdgeCoEdges are indexed; the two tables run in
    // parallel by edge number.
    if (!state.ReserveEdge(n)) {
      state.SetStatus(1);
      return false;
    }
    QmCstPtr<QmEdge> edge = state.m_aEdges[n];
    // An edge already in this slot was put there by an earlier reference. Its object is filled in
    // rather than replaced, so the co-edge that referred to it keeps pointing at the right edge.
    if (edge) {
      QmCoEdge* referencing = state.m_aEdgeCoEdges[n];
      if (referencing == nullptr || referencing->GetLoop() == nullptr) {
        state.SetStatus(1);
        return false;
      }
      coEdge->SetNeighbour(referencing);
      if (state.m_oCoEdgeFaces.count(referencing) != 0 && referencing->GetLoop() != &loop) {
        // The co-edge that named the edge first takes its sense now.
        const uint8_t refFace = FaceOrientationOf(state, *referencing, face, faceOrientation);
        coEdge->SetOrientation(1);
        // The roles are swapped against the call further down: here the co-edge just read is the
        // full one, and the earlier co-edge supplies the referencing loop and face.
        referencing->SetOrientation(SecondCoEdgeOrientation(state, *coEdge, face, faceOrientation,
                                                            referencing->GetLoop()->GetOrientation(), refFace));
      }
    } else {
      edge = new QmEdge();
      edge->SetTolerance(*GetVJBaseTolerance());
      state.m_aEdges[n] = edge;
      state.m_aEdgeCoEdges[n] = coEdge.Get();
    }
    state.AdvanceEdgeIndex(iso);
    coEdge->SetOrientation(1);
    coEdge->SetEdge(edge.Get());
    // A new edge starts with whatever vertices it was constructed with, while a placeholder may
    // bring its own; the current values are handed to ReadVJVertexRef, which may replace them.
    QmVertex* start = edge->GetStartVertex();
    QmVertex* end = edge->GetEndVertex();
    bool startHasPoint = false;
    bool endHasPoint = false;
    if (!ReadVJVertexRef(state, start, startHasPoint)) return false;
    edge->SetStartVertex(start);
    if (!ReadVJVertexRef(state, end, endHasPoint)) return false;
    edge->SetEndVertex(end);
    // Kept in the state as the vertex where the walk along the loop now stands; the reference form
    // updates it too.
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
    // The edge may already carry a curve record of its own. That record is told about this co-edge
    // as well, and its refusal fails the read.
    if (auto* attached = dynamic_cast<QmVJCurve*>(GetVJTarget(edge.Get())); attached != nullptr) {
      if (!attached->SetFirstCoEdge(coEdge.Get())) {
        state.SetStatus(1);
        return false;
      }
    }
    // Without both points no curve can be built yet, so the edge is left without one and the
    // record is attached to it for later. Returning true here means the topology was read, not
    // that the geometry is complete.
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
    // The straight line is the fallback when the record cannot build its curve between the two
    // points; the read fails only if that line cannot be made either.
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
  // The number has a fixed width of m_uiIndexWidth bits and may name an edge that has not been
  // read yet.
  uint32_t index = 0;
  if (!ReadVJUnsignedBits(state.Stream(), state.m_uiIndexWidth, &index)) return false;
  if (!state.ReserveEdge(index)) {
    state.SetStatus(1);
    return false;
  }
  QmCstPtr<QmEdge> edge = state.m_aEdges[index];
  if (edge) {
    QmCoEdge* first = state.m_aEdgeCoEdges[index];
    if (first == nullptr || first->GetLoop() == nullptr) {
      state.SetStatus(1);
      return false;
    }
    coEdge->SetNeighbour(first);
    // Three cases: a first co-edge without a recorded face passes on its sense unchanged; one in
    // this same loop is run the other way, so 1 gives 0 and 0 gives 1; one in another loop is
    // settled by comparing loops and faces.
    if (state.m_oCoEdgeFaces.count(first) == 0) {
      coEdge->SetOrientation(first->GetOrientation());
    } else if (first->GetLoop() == &loop) {
      coEdge->SetOrientation(first->GetOrientation() == 0 ? 1 : 0);
    } else {
      coEdge->SetOrientation(
          SecondCoEdgeOrientation(state, *first, face, faceOrientation, loop.GetOrientation(), faceOrientation));
    }
  } else {
    // A forward reference: the edge is a placeholder without vertices or curve read for it, and
    // sense 2 marks the co-edge as undecided until the full record of this number arrives.
    edge = new QmEdge();
    edge->SetTolerance(*GetVJBaseTolerance());
    state.m_aEdges[index] = edge;
    state.m_aEdgeCoEdges[index] = coEdge.Get();
    coEdge->SetOrientation(2);
  }
  coEdge->SetEdge(edge.Get());
  // A reference leaves the start vertex as the last one, where a full record leaves the end
  // vertex, as fits an edge walked backwards.
  state.m_pLastVertex = edge->GetStartVertex();
  return true;
}

// Reads loops until the end-of-face marker, which also closes the last loop, so at least one loop
// is expected. The caller must have seen the bit that says loops follow.
bool ReadLoops(QmVJDeserialization& state, QmFace& face, uint8_t faceOrientation, bool iso) {
  // Each loop is closed by its end marker; a damaged stream cannot make
  // the loop run on past the data, since every record reads bits.
  for (;;) {
    bool orientation = false;
    if (!Bit(state, &orientation)) return false;
    // The loop needs its orientation before its co-edges are read, since their senses are derived
    // from it.
    QmCstPtr<QmLoop> loop(new QmLoop(orientation ? 1 : 0));
    CoEdgeRead read;
    bool first = true;
    for (;;) {
      if (!ReadCoEdge(state, face, faceOrientation, *loop, read, iso)) return false;
      (void)first;
      first = false;
      if (read.status != 0) break;
    }
    // From this authoring version on, the line standing in for a point loop is dropped and the
    // edge keeps just its vertices. The test also guards GetCoEdge(0), as it is false for a loop
    // without co-edges.
    if (state.GetAuthoringVersion() >= 3098 && IsZeroLengthLineLoop(*loop)) loop->GetCoEdge(0)->GetEdge()->SetCurve(nullptr);
    // The loop joins the face only when read to its marker, so a failure inside it leaves the face
    // with the complete loops before it.
    face.AddLoop(loop);
    if (read.status == 2) return true;
  }
}

// Writes one co-edge: the reference form or the edge's curve record.
bool WriteCoEdge(QmCoEdge& coEdge, QmVJSerialization& state) {
  QmCstPtr<QmVJCurve> record;
  if (!BuildVJCurve(coEdge, record)) return false;
  // An index of all ones means the edge has not been numbered. This is noted before Write, so that
  // a number given during writing cannot hide it; references then leave the count of written edges
  // alone.
  const bool fresh = record->m_uiIndex == 0xFFFFFFFFu;
  if (!record->Write(state, &coEdge)) return false;
  if (fresh) ++state.m_uiEdgesWritten;
  return true;
}

}  // namespace

// The base record has no surface to rebuild, so it answers false and leaves the face as it is.
bool QmVJFace::RebuildSurface(QmFace&) { return false; }

int32_t QmVJFace::Write(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  return WriteBaseRecord(face, orientation, state);
}

int32_t QmVJFace::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}

// Writes the face bit, a bit telling whether loops follow, and then the loops. It returns 1 on
// success and 0 when a co-edge fails, by which time part of the record is already in the stream. A
// face without loops is complete after two bits; an iso record stops after the face bit with 0.
int32_t QmVJFace::WriteBaseRecord(QmFace& face, uint8_t orientation, QmVJSerialization& state) {
  QmgSerialization& stream = state.Stream();
  state.m_aFacesWithBaseData.push_back(&face);
  // Orientation is stored relative to the record's own normal: orientation 1 with a reversed
  // record is written as 0, and orientation 0 with a reversed record as 1.
  const bool faceBit = (orientation == 1) != m_bReversed;
  stream.WriteBit(faceBit);
  if (IsIso()) return 0;
  const uint32_t loops = face.GetNumberOfLoops();
  stream.WriteBit(loops != 0);
  if (loops == 0) return 1;
  for (uint32_t i = 0; i < loops; ++i) {
    QmLoop* loop = face.GetLoop(i);
    // Loop bits are flipped by the same flag as the face bit. Whether a loop agrees with its face
    // is therefore unchanged, and that agreement is what the reader derives co-edge senses from.
    stream.WriteBit((loop->GetOrientation() == 1) != m_bReversed);
    if (loop->IsVertexLoop()) {
      // A point loop travels as a zero-length line on its edge.
      QmCoEdge* coEdge = loop->GetCoEdge(0);
      QmEdge* edge = coEdge->GetEdge();
      const bool ok = WriteCoEdge(*coEdge, state);
      (void)edge;
      if (!ok) return 0;
    } else {
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        if (!WriteCoEdge(*loop->GetCoEdge(k), state)) return 0;
      }
    }
    // The marker takes the place of a co-edge, so it needs the same leading 1 bit that announces a
    // kind code. Three loops end with end-of-loop, end-of-loop and end-of-face.
    stream.WriteBit(true);
    WriteVJKindCode(stream, i + 1 == loops ? kQmVJEndOfFace : kQmVJEndOfLoop);
  }
  return 1;
}

// Counterpart of WriteBaseRecord. The orientation handed back is the stored bit itself, without
// regard to m_bReversed, and it is set even if the loops then fail.
int32_t QmVJFace::ReadBaseRecord(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  state.m_aFacesWithBaseData.push_back(QmCstPtr<QmFace>(&face));
  bool bit = false;
  if (!Bit(state, &bit)) return 0;
  orientation = bit;
  if (IsIso()) {
    // Iso faces are not decoded by this coder.
    state.SetStatus(1);
    return 0;
  }
  // The mode is 1 only while the loop data is read; both outcomes below fall through to the reset
  // to -1, so no early return belongs in between.
  state.m_iMode = 1;
  bool hasLoops = false;
  int32_t result = 1;
  if (!Bit(state, &hasLoops)) {
    result = 0;
  } else if (hasLoops) {
    // Attached before the loops are read, so the record can be reached from the face during that
    // time; a face without loops gets no attachment here.
    AttachVJObject(&face, this);
    if (!ReadLoops(state, face, bit ? 1 : 0, false)) result = 0;
  }
  state.m_iMode = -1;
  return result;
}

// The iso forms all go through ReadBaseRecord, whose iso branch consumes the face bit, sets status
// 1 and returns 0.
int32_t QmVJIsoPlane::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoCylinder::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoTorus::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoSphere::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
}
int32_t QmVJIsoCone::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
  return ReadBaseRecord(state, face, orientation);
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
int32_t QmVJIsoBSplineSurface::Read(QmVJDeserialization& state, QmFace& face, bool& orientation) {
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
