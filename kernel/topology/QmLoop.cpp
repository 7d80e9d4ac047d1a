/*
 * Keeps the ordered, counted list of co-edges that bounds a face, and answers questions about its
 * shape and its place in the body. The methods that change the list also keep each co-edge's
 * pointer back to its loop in step with it. The order matters: the closure check compares the end
 * of each co-edge with the start of the next, the last being followed by the first. Tessellation
 * goes through a table of services whose slots may be empty, and serialization is forwarded to
 * shared functions. The computed and outer loops differ only in their type answers and in what the
 * outer loop stores.
 */
#include "topology/QmLoop.h"

#include <cmath>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmEdge.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"
#include "topology/QmVertex.h"

QM_CHECK_IDENTITY(QmLoop, QmTopoItem);
QM_CHECK_IDENTITY(QmComputedLoop, QmLoop);
QM_CHECK_IDENTITY(QmOuterLoop, QmComputedLoop);

namespace {

constexpr const char16_t* kUnit = u"topology/loop";

// The value is appended only to make room, then the old entries move up by one from the back.
// Inserting 2 into [4, 7] gives [4, 7, 2], then [4, 4, 7], then [2, 4, 7].
void InsertAtFront(QmTArray<uint32_t>& path, uint32_t value) {
  const uint32_t count = path.GetCount();
  path.Append(value);
  for (uint32_t i = count; i > 0; --i) path[i] = path[i - 1];
  path[0] = value;
}

}  // namespace

QmLoop::~QmLoop() {
  // Co-edges that outlive the loop must not point back to it.
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get();
    // A co-edge that names another loop by now keeps its pointer.
    if (coEdge != nullptr && coEdge->GetLoop() == this) coEdge->SetLoop(nullptr);
  }
  m_aCoEdges.Clear();
}

bool QmLoop::IsEmpty() const { return m_aCoEdges.m_uiCount == 0; }

// Removes the first occurrence only. Null and an item that is not in the list both give
// kQmTopoNotFound, and the list stays as it was.
uint32_t QmLoop::RemoveChild(QmTopoItem* child) {
  if (child == nullptr) return kQmTopoNotFound;
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get();
    if (coEdge == nullptr || static_cast<QmTopoItem*>(coEdge) != child) continue;
    // Held while it leaves, so that its loop pointer can be cleared.
    const QmCstPtr<QmCoEdge> held(coEdge);
    RemoveCountedPtrArrayAt(m_aCoEdges, i);
    // The pointer is cleared only if the co-edge still names this loop and does not occur a second
    // time in the list.
    if (coEdge->GetLoop() == this && FindCountedPtrInArray(m_aCoEdges, coEdge) == kQmIndexNotFound)
      coEdge->SetLoop(nullptr);
    return kQmTopoOk;
  }
  return kQmTopoNotFound;
}

uint32_t QmLoop::FillTessellationGaps(QmFace& face, QmTessData& record) {
  const QmTopologyItemServices& s = TopologyItemServices();
  return s.fillTessellationGaps != nullptr ? s.fillTessellationGaps(*this, face, record) : kQmTopologyNotImplemented;
}

uint32_t QmLoop::TessellateLoop(QmTopoContext& context, QmgSurface& surface, const QmgDomain& domain,
                                QmGraphicParameters& parameters, bool outerLoop, uint8_t& orientation,
                                double& area) {
  const QmTopologyItemServices& s = TopologyItemServices();
  if (s.tessellateLoop == nullptr) {
    // Without the service the orientation still gets a defined value, 2, while the area is left as
    // the caller passed it.
    orientation = 2;
    return kQmTopologyNotImplemented;
  }
  return s.tessellateLoop(*this, context, surface, domain, parameters, outerLoop, orientation, area);
}

bool QmLoop::IsComputedLoop() const { return false; }

bool QmLoop::IsNotOuterLoop() const { return true; }

// ---- co-edges ------------------------------------------------------------------------------------

uint32_t QmLoop::AddCoEdge(QmCoEdge* coEdge) {
  if (coEdge == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  m_aCoEdges.Append(coEdge);
  coEdge->SetLoop(this);
  return kQmTopoOk;
}

uint32_t QmLoop::InsertCoEdge(uint32_t index, QmCoEdge* coEdge) {
  if (coEdge == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  // An index equal to the count is allowed and appends. SetCoEdge is stricter, as it needs an
  // existing position.
  if (index > m_aCoEdges.m_uiCount) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  InsertCountedPtrArrayAt(m_aCoEdges, index, coEdge);
  coEdge->SetLoop(this);
  return kQmTopoOk;
}

uint32_t QmLoop::SetCoEdge(uint32_t index, QmCoEdge* coEdge) {
  if (coEdge == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  if (index >= m_aCoEdges.m_uiCount) return QmTopoTrace(kQmTopoRefused, kUnit, __LINE__);
  // Overwriting the slot drops the list's reference, which may be the last, so the former co-edge
  // is held until its pointer has been dealt with.
  const QmCstPtr<QmCoEdge> former(m_aCoEdges.m_pData[index]);
  m_aCoEdges.m_pData[index] = coEdge;
  coEdge->SetLoop(this);
  // The former co-edge loses its pointer only if it has really left: it is not the one just set,
  // it still names this loop, and it has no other position in the list.
  if (former && former.Get() != coEdge && former->GetLoop() == this &&
      FindCountedPtrInArray(m_aCoEdges, former.Get()) == kQmIndexNotFound)
    former->SetLoop(nullptr);
  return kQmTopoOk;
}

// Gives the first position if the co-edge occurs more than once. index is written only on success,
// so callers must look at the result first.
bool QmLoop::FindCoEdgeIndex(const QmCoEdge* coEdge, uint32_t& index) const {
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    if (m_aCoEdges.m_pData[i].Get() == coEdge) {
      index = i;
      return true;
    }
  }
  return false;
}

// A cached 3D curve was made for the surface the loop had before, so every co-edge drops its own.
// Callers that replace a face's surface need this step, or old curves would remain in use.
void QmLoop::AttachToSurface(QmgSurface* surface) {
  m_pSurface = surface;
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i)
    if (QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get(); coEdge != nullptr) coEdge->DropCached3DCurve();
}

// ---- queries ----------------------------------------------------------------------------------------

bool QmLoop::HasUVCurves() const {
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    const QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get();
    if (coEdge == nullptr || coEdge->GetUVCurve() == nullptr) return false;
  }
  // Also true for an empty loop, where no co-edge lacks a curve.
  return true;
}

// Recognises the shape that CreateVertexLoop builds: one co-edge without a UV curve, on an edge
// without a curve that starts and ends at the same vertex. point is written only when the answer
// is true.
bool QmLoop::IsVertexLoop(QmgVector3d* point) const {
  if (m_aCoEdges.m_uiCount != 1) return false;
  const QmCoEdge* coEdge = m_aCoEdges.m_pData[0].Get();
  if (coEdge == nullptr || coEdge->GetUVCurve() != nullptr) return false;
  const QmEdge* edge = coEdge->GetEdge();
  // A point loop marks a point: without an edge or without its vertex
  // there is none, whether or not the caller asks for it.
  if (edge == nullptr || edge->QmWireEdge::GetCurve() != nullptr) return false;
  const QmVertex* vertex = edge->GetStartVertex();
  if (vertex == nullptr || vertex != edge->GetEndVertex()) return false;
  if (point != nullptr) vertex->GetPoint(*point);
  return true;
}

// True if every co-edge's next neighbour lies in this same loop, as on a closed surface cut open
// along its seams. One co-edge bordering another loop, or nothing, makes it false; an empty loop
// gives true.
bool QmLoop::IsSelfAdjacent() const {
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    const QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get();
    if (coEdge == nullptr) return false;
    const QmCoEdge* next = coEdge->GetNextNeighbour();
    if (next == nullptr || next->GetLoop() != this) return false;
  }
  return true;
}

uint32_t QmLoop::AttachToFace(const QmFace& face) {
  AttachToSurface(face.GetSurface());
  return kQmTopoOk;
}

// Asks the body for the items that hold this loop and looks at the first one only. Status 0 does
// not mean that a face was found: if there is no holder, or the first is no face, face stays null
// and the caller must test it.
uint32_t QmLoop::GetFace(QmBrepData* body, QmFace*& face) const {
  face = nullptr;
  if (body == nullptr) return kQmTopoNotFound;
  std::vector<QmTopoItem*> fathers;
  const uint32_t status = body->GetCoEdgesOfEdge(this, fathers);
  if (status != kQmTopoOk) return status;
  if (!fathers.empty() && fathers.front() != nullptr && fathers.front()->IsKindOf(kQmTypeTopoFace))
    face = static_cast<QmFace*>(fathers.front());
  return kQmTopoOk;
}

uint32_t QmLoop::CreateVertexLoop(QmVertex* vertex, QmLoop*& out) {
  out = nullptr;
  if (vertex == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  // The edge runs from the vertex to itself, with no curve and an empty interval. Edge and co-edge
  // are held locally until the loop owns them through its list; after that the local references
  // may go.
  const QmCstPtr<QmEdge> edge(new QmEdge(vertex, vertex, nullptr, QmgInterval(), 0.0));
  const QmCstPtr<QmCoEdge> coEdge(new QmCoEdge);
  QmLoop* loop = new QmLoop;
  if (!edge || !coEdge || loop == nullptr) {
    delete loop;
    return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  }
  // Held while it is built; released without deletion at the end.
  loop->AddReference();
  uint32_t status = coEdge->SetEdge(edge.Get());
  if (status == kQmTopoOk) status = loop->AddCoEdge(coEdge.Get());
  if (status != kQmTopoOk) {
    // Drops the only reference, which deletes the half-built loop.
    QmgCountedObject::Release(loop);
    return QmTopoTrace(status, kUnit, __LINE__);
  }
  // Handed out with count 0: the caller's first counted reference owns it.
  loop->m_uiCount = 0;
  out = loop;
  return kQmTopoOk;
}

// Tests whether the UV curves join into a closed ring, allowing for jumps of whole periods. A gap
// is no error: the status is 0 with closed false, and a and b receive the two points that do not
// meet. If the ring closes, they receive the start of the first and the end of the last co-edge,
// without shifts. A missing surface, UV curve or co-edge does return an error.
uint32_t QmLoop::CheckUVClosure(bool& closed, const double* uPeriod, const double* vPeriod, bool* shiftedInU,
                                QmgVector2d* a, QmgVector2d* b) const {
  closed = false;
  if (m_pSurface == nullptr) return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
  const uint32_t count = m_aCoEdges.m_uiCount;
  if (count == 0) {
    QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
    return kQmTopoRefused;
  }
  const QmgDomain domain = m_pSurface->GetDomain();
  // Without a period the width of the surface domain stands in for it, but only as a measure for
  // the limits. Shifts are applied only in a direction whose period was passed.
  const double pu = uPeriod != nullptr ? *uPeriod : domain.m_max.m_dX - domain.m_min.m_dX;
  const double pv = vPeriod != nullptr ? *vPeriod : domain.m_max.m_dY - domain.m_min.m_dY;
  // One shift per co-edge; the first co-edge is the reference.
  std::vector<double> du(count, 0.0);
  std::vector<double> dv(count, 0.0);
  bool shifted = false;
  bool stopped = false;
  QmgVector2d e;
  QmgVector2d s;

  // The shift of co-edge j that brings its start next to the end e of
  // co-edge i (e already corrected by i's shift).
  const auto shiftFor = [](double start, double end, double period) {
    if (std::fabs(start - end) < period * 0.5) return 0.0;
    double k = std::floor((start - end) / period) * period;
    if (end - (start - k) > period * 0.5)
      k -= period;
    else if (end - (start - k) < -period * 0.5)
      k += period;
    return k;
  };

  for (uint32_t i = 0; i < count && !stopped; ++i) {
    const uint32_t j = i + 1 < count ? i + 1 : 0;
    const QmCoEdge* ci = m_aCoEdges.m_pData[i].Get();
    const QmCoEdge* cj = m_aCoEdges.m_pData[j].Get();
    if (ci == nullptr || cj == nullptr || ci->GetUVCurve() == nullptr || cj->GetUVCurve() == nullptr)
      return QmTopoTrace(kQmTopoMissing, kUnit, __LINE__);
    uint32_t status = ci->GetUVEndPoint(e);
    if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);
    status = cj->GetUVStartPoint(s);
    if (status != kQmTopoOk) return QmTopoTrace(status, kUnit, __LINE__);

    // u
    if (std::fabs(e.m_dX - s.m_dX) < pu * 0.5 && j != 0) {
      du[j] = du[i];
    } else {
      shifted = true;
      if (uPeriod != nullptr) {
        e.m_dX -= du[i];
        if (j != 0) du[j] = shiftFor(s.m_dX, e.m_dX, pu);
        s.m_dX -= du[j];
      }
      // Points may differ by up to a tenth of the period. A loop that runs once around, from 0 to
      // 3.1416 to 6.2832, fails at the closing pair: 6.2832 against 0 exceeds 0.6283, so it does
      // not count as closed.
      if (std::fabs(e.m_dX - s.m_dX) > pu / 10) {
        stopped = true;
        break;
      }
    }
    // v
    if (std::fabs(e.m_dY - s.m_dY) < pv * 0.5 && j != 0) {
      dv[j] = dv[i];
    } else {
      shifted = false;
      if (vPeriod != nullptr) {
        e.m_dY -= dv[i];
        if (j != 0) dv[j] = shiftFor(s.m_dY, e.m_dY, pv);
        s.m_dY -= dv[j];
      }
      if (std::fabs(e.m_dY - s.m_dY) > pv / 10) {
        stopped = true;
        break;
      }
    }
  }

  closed = !stopped;
  if (shiftedInU != nullptr) *shiftedInU = shifted;
  if (stopped) {
    if (a != nullptr) *a = e;
    if (b != nullptr) *b = s;
    return kQmTopoOk;
  }
  QmgVector2d first;
  QmgVector2d last;
  m_aCoEdges.m_pData[0]->GetUVStartPoint(first);
  m_aCoEdges.m_pData[count - 1]->GetUVEndPoint(last);
  if (a != nullptr) *a = first;
  if (b != nullptr) *b = last;
  return kQmTopoOk;
}

// Looks for the item of the given type that holds item, first in this loop itself, then through
// each co-edge. father is null if nothing was found, also when the status is 0. path gets an index
// only if a co-edge led to the result; a direct match leaves it unchanged.
uint32_t QmLoop::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father,
                            QmTArray<uint32_t>* path) const {
  father = nullptr;
  if (typeId == kQmTypeTopoLoop && item != nullptr) {
    if (item == static_cast<const QmTopoItem*>(this) ||
        (item->IsKindOf(kQmTypeTopoCoEdge) && static_cast<const QmCoEdge*>(item)->GetLoop() == this)) {
      father = const_cast<QmLoop*>(this);
      return kQmTopoOk;
    }
  }
  // A co-edge is not asked for a loop. It is asked for the co-edge holding the item, and this loop
  // is then returned in its place.
  const uint32_t asked = typeId == kQmTypeTopoLoop ? kQmTypeTopoCoEdge : typeId;
  uint32_t remembered = kQmTopoOk;
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    const QmCoEdge* coEdge = m_aCoEdges.m_pData[i].Get();
    if (coEdge == nullptr) continue;
    QmTopoItem* found = nullptr;
    const uint32_t status = coEdge->FindFather(asked, item, found);
    if (status != kQmTopoOk) {
      // A failing co-edge does not end the search, since a later one may still succeed. The last
      // failure is returned only if none does.
      remembered = status;
      continue;
    }
    if (found == nullptr) continue;
    // The index goes in front so that a path built from the inside outwards reads from the
    // outermost level down.
    if (path != nullptr) InsertAtFront(*path, i);
    father = typeId == kQmTypeTopoLoop ? const_cast<QmLoop*>(this) : found;
    return kQmTopoOk;
  }
  return remembered;
}

// Visits the loop, then its co-edges in order, then reports leaving it. The first nonzero status
// ends the walk at once, and the leave call is then skipped.
uint32_t QmLoop::Accept(ZRVQVisitor& visitor) {
  uint32_t status = EnterTopologyItem(visitor, QmTopoVisitKind::Loop, *this);
  if (status != 0) return status;
  for (uint32_t i = 0; i < m_aCoEdges.m_uiCount; ++i) {
    // Held: a visitor may edit the loop while it walks it.
    const QmCstPtr<QmCoEdge> coEdge(m_aCoEdges.m_pData[i]);
    if (!coEdge) continue;
    status = coEdge->Accept(visitor);
    if (status != 0) return status;
  }
  return LeaveTopologyItem(visitor, QmTopoVisitKind::Loop, *this);
}

uint32_t QmLoop::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }

uint32_t QmLoop::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}

uint32_t QmLoop::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }

uint32_t QmLoop::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }

uint32_t QmLoop::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }

// ---- computed loops ------------------------------------------------------------------------------------

QmComputedLoop::~QmComputedLoop() = default;

bool QmComputedLoop::IsComputedLoop() const { return true; }

QmOuterLoop::~QmOuterLoop() = default;

bool QmOuterLoop::IsNotOuterLoop() const { return false; }

// The outer loop stores nothing in this format and reports success. Reading must take nothing
// either, or the reader would lose its place in the stream, so these two change together.
uint32_t QmOuterLoop::SerializePRC(QmSerialization&) { return kQmTopoOk; }

uint32_t QmOuterLoop::DeserializePRC(QmDeserialization&) { return kQmTopoOk; }
