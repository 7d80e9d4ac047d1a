/*
 * Rebuilds a body from the compressed stream in stages that depend on each other. Read takes the
 * header values, ReadConnexes creates connexes, shells and faces, CheckTopology tests the result,
 * and CompleteFaces then fills in edge curves and surfaces from the records attached while
 * reading. Face base content and the final face order come last. Vertices, edges, records and the
 * error status are shared through m_pState, and the destructor takes the records off the topology
 * again.
 */
#include "serialization/compressedbrep/QmVJBrepDataReader.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "serialization/compressedbrep/QmVJBaseContent.h"
#include "serialization/compressedbrep/QmVJCoderPrimitives.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJCurve.h"
#include "serialization/compressedbrep/QmVJCurveBuilder.h"
#include "serialization/compressedbrep/QmVJFace.h"
#include "serialization/compressedbrep/QmVJSerialization.h"
#include "serialization/compressedbrep/QmVJIsoFaceMark.h"
#include "serialization/compressedbrep/QmVJProgress.h"
#include "serialization/compressedbrep/QmVJTopologyRecords.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"


namespace {

// The largest connex, shell or face count a body may ask for.
constexpr uint32_t kMaxCount = 1u << 20;

// The empty face record of a face kind code; null (status set) for a code
// without record class.
QmVJFace* CreateFaceRecord(QmVJDeserialization& state, uint32_t kind) {
  QmVJFace* record = nullptr;
  switch (kind) {
    case kQmVJIsoPlane: record = new QmVJIsoPlane(); break;
    case kQmVJIsoCylinder: record = new QmVJIsoCylinder(); break;
    case kQmVJIsoTorus: record = new QmVJIsoTorus(); break;
    case kQmVJIsoSphere: record = new QmVJIsoSphere(); break;
    case kQmVJIsoCone: record = new QmVJIsoCone(); break;
    case kQmVJIsoBSplineSurface: record = new QmVJIsoBSplineSurface(); break;
    case kQmVJAnaPlane: record = new QmVJAnaPlane(); break;
    case kQmVJAnaCylinder: record = new QmVJAnaCylinder(); break;
    case kQmVJAnaTorus: record = new QmVJAnaTorus(); break;
    case kQmVJAnaSphere: record = new QmVJAnaSphere(); break;
    case kQmVJAnaCone: record = new QmVJAnaCone(); break;
    case kQmVJAnaBSplineSurface: record = new QmVJAnaBSplineSurface(); break;
    case kQmVJAnaGenericFace: record = new QmVJAnaGenericFace(); break;
    default:
      state.SetStatus(1);
      return nullptr;
  }
  if (record == nullptr) state.SetStatus(2);
  return record;
}

// Bounds a count before the caller creates objects from it: 1048576 is still accepted, 1048577
// sets status 1.
bool ReadCount(QmVJDeserialization& state, uint32_t* count) {
  if (!ReadVJSizedUnsigned(state.Stream(), count)) return false;
  if (*count > kMaxCount) {
    state.SetStatus(1);
    return false;
  }
  return true;
}

}  // namespace

// The records attached to faces and edges serve only the read, so they are taken off here, after a
// successful read as well as after a failed one. Faces and edges reachable through the body come
// first, then those known only to the state, and the state is reset last because its lists are
// needed until then.
QmVJBrepDataReader::~QmVJBrepDataReader() {
  if (m_pBody == nullptr) return;
  QmTArray<QmFace*> faces;
  m_pBody->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace* face = faces[i];
    AttachVJObject(face, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face->GetLoop(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k)
        if (QmEdge* edge = loop->GetCoEdge(k)->GetEdge(); edge != nullptr) AttachVJObject(edge, nullptr);
    }
  }
  if (m_pState != nullptr) {
    // Faces not reached through the body (a read that failed half-way).
    for (const QmCstPtr<QmFace>& face : m_pState->m_aFacesWithBaseData) AttachVJObject(face.Get(), nullptr);
    for (auto& edge : m_pState->m_aEdges)
      if (edge) AttachVJObject(edge.Get(), nullptr);
    m_pState->ResetBody();
  }
}

// Returns 1 for a complete body and 0 otherwise. The steps follow the order of the fields in the
// stream, and the version decides which fields are present, so neither the order nor a version
// limit can change alone.
int32_t QmVJBrepDataReader::Read() {
  QmVJDeserialization& state = *m_pState;
  QmgDeserialization& stream = state.Stream();
  state.ResetBody();
  const uint32_t version = state.GetAuthoringVersion();
  double tolerance = 0.0;
  if (!stream.ReadDouble(&tolerance)) return 0;
  if (!std::isfinite(tolerance) || !(tolerance > 0.0)) {
    // Every value of the body is quantised on steps derived from it.
    state.SetStatus(1);
    return 0;
  }
  // Has to be set before any connex is read; CompleteEdgeCurve later fetches the same value
  // through GetVJBaseTolerance.
  SetVJCoderTolerances(tolerance);
  uint32_t divisor = 1;
  if (version < 3295) {
    if (!stream.ReadUnsignedInteger(&divisor)) return 0;
    if (divisor == 0) {
      state.SetStatus(1);
      return 0;
    }
  }
  QmTopoContext* context = m_pBody->GetTopoContext();
  if (context == nullptr) {
    state.SetStatus(1);
    return 0;
  }
  // Below version 3295 the body gets the divided value: 0.01 with divisor 10 gives 0.001, while
  // the coder tolerances keep 0.01.
  m_pBody->SetTolerance(version < 3295 ? tolerance / divisor : tolerance);
  if (!ReadVJSizedUnsigned(stream, &state.m_uiIndexWidth)) return 0;
  // This width is the number of bits read for the two counts below.
  if (state.m_uiIndexWidth > 31) {
    state.SetStatus(1);
    return 0;
  }
  if (version >= 5298) {
    if (!ReadVJUnsignedBits(stream, state.m_uiIndexWidth, &state.m_uiVertexCountA) ||
        !ReadVJUnsignedBits(stream, state.m_uiIndexWidth, &state.m_uiEdgeCountB))
      return 0;
    state.m_uiSecondSeriesEdge = state.m_uiEdgeCountB;
  }
  // The order matters: CompleteFaces follows loops and co-edges without testing them for null and
  // relies on CheckTopology having refused such bodies. It also needs all faces read, since an
  // edge may be shared between them. A stage that failed without a status gets status 1 here.
  if (!ReadConnexes() || !CheckTopology() || !CompleteFaces()) {
    if (state.GetStatus() == 0) state.SetStatus(1);
    return 0;
  }
  context->SetCompressed(1);
  if (version >= 5073) {
    const size_t count = state.m_aFacesWithBaseData.size();
    // Versions 5073 to 5080 store the number of faces ahead of the contents, and it must match the
    // faces collected while reading.
    if (version < 5081) {
      uint32_t written = 0;
      if (!stream.ReadUnsignedInteger(&written)) return 0;
      if (written != count) {
        state.SetStatus(1);
        return 0;
      }
    }
    for (const QmCstPtr<QmFace>& face : state.m_aFacesWithBaseData) {
      // What the face carries already (the iso mark) outlives the read of
      // its base content.
      std::vector<QmgCountedPtr<QmgAdditionalData>> kept;
      // The counted pointers keep the items alive even if the read below replaces the face's own
      // list.
      if (const QmgArrayOfAdditionalData* items = face->GetAdditionalDataConst(); items != nullptr)
        for (uint32_t i = 0; i < items->GetCount(); ++i) kept.emplace_back(items->GetAt(i));
      if (!ReadVJTopoItemBaseContent(stream, *face)) return 0;
      // Items are compared by address, so one that survived the read is not added twice.
      for (const QmgCountedPtr<QmgAdditionalData>& item : kept) {
        const QmgArrayOfAdditionalData* items = face->GetAdditionalDataConst();
        bool present = false;
        for (uint32_t i = 0; items != nullptr && i < items->GetCount() && !present; ++i)
          present = items->GetAt(i) == item.Get();
        if (!present) face->AddAdditionalData(item.Get());
      }
    }
  }
  // Done once the faces have been read and completed, replacing the open mark that ReadShell gives
  // a shell of one face.
  for (QmShell* shell : m_aShells) shell->UpdateClosedFlag();
  if (version >= 5298) {
    // m_aIsoBits and m_aShells run in parallel. This step needs the face records still attached,
    // so it must come before the destructor's clean-up.
    for (size_t i = 0; i < m_aShells.size(); ++i)
      if (!RestoreFaceOrder(*m_aShells[i], m_aIsoBits[i])) {
        state.SetStatus(1);
        return 0;
      }
  }
  return 1;
}

bool QmVJBrepDataReader::ReadConnexes() {
  QmVJDeserialization& state = *m_pState;
  if (QmTopoContext* context = m_pBody->GetTopoContext(); context != nullptr) context->SetNoSplit(true);
  // A set bit stands for one connex with one shell, and neither count is then in the stream.
  bool single = false;
  if (!state.Stream().ReadBit(&single)) return false;
  uint32_t connexes = 1;
  if (!single && !ReadCount(state, &connexes)) return false;
  for (uint32_t c = 0; c < connexes; ++c) {
    uint32_t shells = 1;
    if (!single && !ReadCount(state, &shells)) return false;
    QmCstPtr<QmConnex> connex(new QmConnex());
    for (uint32_t s = 0; s < shells; ++s) {
      QmCstPtr<QmShell> shell(new QmShell());
      // The bit list and the shell are appended together, before the shell is read, so both arrays
      // keep the same index even when the read fails. ReadShell does not append to m_aIsoBits, so
      // the reference passed to it stays valid.
      m_aIsoBits.emplace_back();
      m_aShells.push_back(shell.Get());
      connex->AddShell(shell);
      if (!ReadShell(*shell, m_aIsoBits.back())) {
        // The partly read connex still joins the body, so the destructor can reach its faces and
        // take their records off.
        m_pBody->AddConnex(connex);
        return false;
      }
    }
    m_pBody->AddConnex(connex);
  }
  return true;
}

bool QmVJBrepDataReader::ReadShell(QmShell& shell, std::vector<uint8_t>& isoBits) {
  QmVJDeserialization& state = *m_pState;
  bool single = false;
  if (!state.Stream().ReadBit(&single)) return false;
  uint32_t faces = 1;
  // A set bit means a single face without a count, and the shell is marked open.
  if (single)
    shell.SetClosed(false);
  else if (!ReadCount(state, &faces))
    return false;
  for (uint32_t f = 0; f < faces; ++f) {
    QmCstPtr<QmFace> face(new QmFace());
    // Stays 2 when ReadFace fails before the record is read; otherwise it becomes 0 or 1.
    uint8_t orientation = 2;
    const bool ok = ReadFace(*face, orientation);
    // The face is added before the result is tested, so a face that failed half-way still belongs
    // to the body.
    shell.AddFace(face, orientation);
    state.m_oFaceOrientations[face.Get()] = orientation;
    if (!ok) return false;
    ReportVJProgress(state.m_oProgress, 1);
    if (IsProgressStopRequested(state.m_oProgress)) {
      state.SetStatus(1);
      return false;
    }
  }
  if (state.GetAuthoringVersion() >= 5298) {
    // The bits come after all the faces and describe the final positions, not the order in which
    // the faces were just read; RestoreFaceOrder brings the two together.
    isoBits.assign(faces, 0);
    for (uint32_t f = 0; f < faces; ++f) {
      bool iso = false;
      if (!state.Stream().ReadBit(&iso)) return false;
      isoBits[f] = iso ? 1 : 0;
    }
  }
  return true;
}

// Reads the kind code, creates the matching record and lets it fill the face. The record then
// stays attached to the face, where CompleteFaces uses it to rebuild the surface and
// RestoreFaceOrder to tell iso faces from others.
bool QmVJBrepDataReader::ReadFace(QmFace& face, uint8_t& orientation) {
  QmVJDeserialization& state = *m_pState;
  uint32_t kind = 0;
  if (!ReadVJKindCode(state.Stream(), &kind)) return false;
  QmCstPtr<QmVJFace> record(CreateFaceRecord(state, kind));
  if (!record) return false;
  state.m_aRecordsRead.push_back(QmCstPtr<QmTarget>(record.Get()));
  bool bit = false;
  const int32_t ok = record->Read(state, face, bit);
  orientation = bit ? 1 : 0;
  if (!ok) {
    // Keeps a more specific status that the record may have set.
    if (state.GetStatus() == 0) state.SetStatus(1);
    return false;
  }
  // Iso records too: the shell's iso bits are checked against them.
  if (GetVJTarget(&face) == nullptr) AttachVJObject(&face, record.Get());
  if (record->IsIso()) {
    if (auto* bspline = dynamic_cast<QmVJIsoBSplineSurface*>(record.Get()); bspline != nullptr) {
      // One bit for each side value: A = 1, B = 0 and D = 1 give 1 + 0 + 4 = 5.
      const uint32_t sides = bspline->m_ucSideA + 2u * bspline->m_ucSideB + 4u * bspline->m_ucSideD;
      AddVJIsoFaceMark(face, &sides);
    } else {
      AddVJIsoFaceMark(face, nullptr);
    }
  }
  // With only one loop there is no choice of outer loop.
  if (face.GetNumberOfLoops() == 1) face.SetOuterLoopIndex(0);
  return true;
}

// Accepts a body only if no loop is empty, each edge in use has two vertices whose points were
// read, and no edge is used by more than two co-edges. Nothing in the body is changed.
bool QmVJBrepDataReader::CheckTopology() {
  QmVJDeserialization& state = *m_pState;
  std::unordered_set<const QmVertex*> given;
  // Only vertices with a point enter the set, and null never does, so the lookups below refuse a
  // missing vertex as well as one without a point.
  for (size_t i = 0; i < state.m_aVertices.size(); ++i)
    if (state.m_aVertices[i] && state.m_aVertexHasPoint[i] != 0) given.insert(state.m_aVertices[i].Get());
  std::unordered_map<const QmEdge*, uint32_t> coEdgesOfEdge;
  QmTArray<QmFace*> faces;
  m_pBody->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    const QmFace& face = *faces[i];
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face.GetLoop(l);
      if (loop == nullptr || loop->GetCoEdgeCount() == 0) {
        state.SetStatus(1);
        return false;
      }
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        const QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        // The count goes up only after the other tests pass; a third co-edge on the same edge
        // makes it 3 and the body is refused.
        if (edge == nullptr || given.count(edge->GetStartVertex()) == 0 || given.count(edge->GetEndVertex()) == 0 ||
            ++coEdgesOfEdge[edge] > 2) {
          state.SetStatus(1);
          return false;
        }
      }
    }
  }
  return true;
}

// Works in two passes. The first gives the edges of each unfinished face their curves and then has
// the record rebuild the surface, which is why the curves come first. The second updates the
// parameter domains once the surfaces are there.
bool QmVJBrepDataReader::CompleteFaces() {
  QmTArray<QmFace*> faces;
  m_pBody->GetFaces(faces, nullptr);
  for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
    QmFace& face = *faces[i];
    auto* record = dynamic_cast<QmVJFace*>(GetVJTarget(&face));
    // Iso faces and faces that already have a surface need no rebuilding, so their edges are not
    // visited from here.
    if (record == nullptr || record->IsIso() || face.GetSurface() != nullptr) continue;
    for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
      const QmLoop* loop = face.GetLoop(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        QmCoEdge* coEdge = loop->GetCoEdge(k);
        if (coEdge->GetEdge() == nullptr || !CompleteEdgeCurve(*coEdge->GetEdge(), *coEdge)) return false;
      }
    }
    if (!record->RebuildSurface(face)) return false;
  }
  if (QmTopoContext* context = m_pBody->GetTopoContext(); context != nullptr) {
    for (uint32_t i = 0; i < faces.m_uiCount; ++i) {
      QmFace& face = *faces[i];
      const QmgSurface* surface = face.GetSurface();
      // B-spline surfaces and faces without loops are left out of the domain update.
      if (surface == nullptr || surface->GetType() == kQmgTypeBSplineSurface || face.GetNumberOfLoops() == 0) continue;
      face.UpdateUVDomain(*context, false);
    }
  }
  return true;
}

// Tries the sources of a curve in turn: one the edge already has, the attached record, and last a
// straight line between the vertices. False means that not even the line could be made.
bool QmVJBrepDataReader::CompleteEdgeCurve(QmEdge& edge, QmCoEdge& coEdge) {
  // Set before the early return, so an edge that already has its curve gets the tolerance too.
  edge.SetTolerance(*GetVJBaseTolerance());
  // An edge shared by two co-edges comes here twice; the second visit ends at this line.
  if (edge.GetCurve() != nullptr) return true;
  QmgVector3d start, end;
  if (edge.GetStartVertex() != nullptr) edge.GetStartVertex()->GetPoint(start);
  if (edge.GetEndVertex() != nullptr) edge.GetEndVertex()->GetPoint(end);
  QmgCountedPtr<QmgCurve> curve;
  if (auto* record = dynamic_cast<QmVJCurve*>(GetVJTarget(&edge)); record != nullptr) {
    // The edge runs as the co-edge that read its record: from its start
    // to its end vertex, whichever of its co-edges comes here first.
    if (record->BuildCurve(start, end, &curve)) {
      edge.SetCurve(curve.Get());
      // The record has done its work once the curve is on the edge.
      AttachVJObject(&edge, nullptr);
      return true;
    }
  } else if (m_pState->GetAuthoringVersion() >= 3098 && coEdge.GetLoop() != nullptr &&
             coEdge.GetLoop()->IsVertexLoop()) {
    // From version 3098 the edge of a vertex loop without a record is left without a curve, and
    // that counts as success.
    return true;
  }
  // Also reached when a record was present but could not build its curve.
  if (!MakeVJStraightLine(start, end, &curve)) return false;
  edge.SetCurve(curve.Get());
  AttachVJObject(&edge, nullptr);
  return true;
}

// The stream holds a shell's iso faces first and the others after them; the bits tell which kind
// belongs at each final position. Bits 0 1 0 1 give isoCount 2, so the others are taken from index
// 2 on, and the order becomes 2, 0, 3, 1.
bool QmVJBrepDataReader::RestoreFaceOrder(QmShell& shell, const std::vector<uint8_t>& isoBits) {
  const uint32_t n = shell.GetNumberOfFaces();
  if (isoBits.size() != n) return false;
  uint32_t isoCount = 0;
  // Each entry is 0 or 1, so the sum is the number of iso faces.
  for (uint8_t bit : isoBits) isoCount += bit;
  // Copied first because SetFace below overwrites positions that later steps still have to read
  // from.
  std::vector<QmCstPtr<QmFace>> faces(n);
  std::vector<uint8_t> orientations(n);
  for (uint32_t i = 0; i < n; ++i) {
    faces[i] = shell.GetFace(i);
    orientations[i] = shell.GetFaceOrientation(i);
  }
  // Every face must agree with its bit before the shell changes.
  std::vector<uint32_t> order(n);
  uint32_t nextIso = 0;
  uint32_t nextOther = isoCount;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t from = isoBits[i] != 0 ? nextIso++ : nextOther++;
    if (from >= n) return false;
    auto* record = dynamic_cast<QmVJFace*>(GetVJTarget(faces[from].Get()));
    const bool iso = record != nullptr && record->IsIso();
    // A face whose record disagrees with its bit stops the work with the shell still unchanged.
    if (iso != (isoBits[i] != 0)) return false;
    order[i] = from;
  }
  // The orientation moves together with its face.
  for (uint32_t i = 0; i < n; ++i) shell.SetFace(i, faces[order[i]], orientations[order[i]]);
  return true;
}
