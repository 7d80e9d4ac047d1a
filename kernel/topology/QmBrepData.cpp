/*
 * Keeps a B-rep body's tree of connexes, shells and faces, answers questions about it, stores its
 * bounding box and builds one-face bodies. Most members first open reading or editing access, then
 * walk m_aConnexes through the helpers below, which open none themselves. The array can be empty
 * merely because the context is on disk, so access has to come before its count is used. Vertices,
 * edges and co-edges are collected by the topology context, while boxes, tessellation, visiting
 * and compressed writing go through service tables whose entries may be null. The father map is
 * derived from the tree and is emptied when its content is swapped or its vertices recomputed.
 */
#include "topology/QmBrepData.h"
#include "topology/QmCompressedBrepServices.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmHandOut.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBox.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmBrepTessellators.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyPath.h"

QM_CHECK_IDENTITY(QmBrepData, QmBody);

namespace {

constexpr uint32_t kBrepDataTypeId = 1000012;
constexpr uint32_t kConnexTypeId = 1000011;
constexpr uint32_t kBrepModelTypeId = 1000065;

// Traces the status and gives it back unchanged, so a failing step can be traced and returned in
// one statement. SetConnex uses it for the trace alone and returns another value.
uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/brepdata", line, 0);
  return status;
}

// A null slot counts as a broken body, just like an index past the end: both end in the strong
// assert. An array sized in advance must therefore have its slots filled before a walk reaches
// them.
QmConnex* ConnexAt(const QmBrepData& body, uint32_t index) {
  if (index >= body.m_aConnexes.m_uiCount) ThrowStrongAssertFailed();
  QmConnex* connex = body.m_aConnexes.m_pData[index].Get();
  if (connex == nullptr) ThrowStrongAssertFailed();
  return connex;
}

QmShell* ShellAt(const QmConnex& connex, uint32_t index) {
  QmShell* shell = connex.GetShell(index);
  if (shell == nullptr) ThrowStrongAssertFailed();
  return shell;
}

// Calls f(shell, face index in the shell) for every face in global order.
template <class F>
void ForEachFace(const QmBrepData& body, F f) {
  // Opens no access, so the caller must already hold it. The counts are read again at each step,
  // so f must not add or remove faces, shells or connexes.
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = ConnexAt(body, c);
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = ShellAt(*connex, s);
      for (uint32_t i = 0; i < shell->GetNumberOfFaces(); ++i) f(*shell, i);
    }
  }
}

// collect(context) fills out from the body's context; without a context
// out is left empty.
template <class T, class Collect>
uint32_t CollectFromContext(QmTopoContext* context, QmArrayBase<QmCstPtr<T>>& out, Collect collect) {
  if (context == nullptr) {
    ResetCountedPtrArray(out, 0);
    return 0;
  }
  return collect(*context);
}

// The face at the global index (no access step).
QmFace* FindFace(const QmBrepData& body, uint32_t index, uint8_t* orientation, QmShell** shellOut) {
  // Both outputs get their not-found values first, so an index past the last face needs no extra
  // handling. Either pointer may be null.
  if (orientation != nullptr) *orientation = 2;
  if (shellOut != nullptr) *shellOut = nullptr;
  uint32_t remaining = index;
  for (uint32_t c = 0; c < body.m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = ConnexAt(body, c);
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) {
      QmShell* shell = ShellAt(*connex, s);
      const uint32_t n = shell->GetNumberOfFaces();
      // Turns the global index into one local to the shell by taking off the faces of the shells
      // passed. With shells of 4 and 3 faces, index 5 fails 5 < 4, becomes 1, and selects face 1
      // of the second shell; index 7 ends as 0 with no shell left and gives null.
      if (remaining < n) {
        if (orientation != nullptr) *orientation = shell->GetFaceOrientation(remaining);
        if (shellOut != nullptr) *shellOut = shell;
        return shell->GetFace(remaining);
      }
      remaining -= n;
    }
  }
  return nullptr;
}

void BoxToArray(const QmgBox& box, double out[6]) {
  out[0] = box.m_min.m_dX;
  out[1] = box.m_min.m_dY;
  out[2] = box.m_min.m_dZ;
  out[3] = box.m_max.m_dX;
  out[4] = box.m_max.m_dY;
  out[5] = box.m_max.m_dZ;
}

}  // namespace

QmBrepData::QmBrepData() = default;

QmBrepData::~QmBrepData() {
  // The map holds plain pointers to items that the connexes keep alive, so it goes first and never
  // refers to released items.
  m_oFatherMap.clear();
  ClearCountedPtrArray(m_aConnexes);
}

uint32_t QmBrepData::GetCompressedPRCType() const { return 156; }

uint32_t QmBrepData::SerializeCompressed(QmSerialization& writer) {
  // 1 when written compressed; otherwise the caller writes the plain form.
  auto* write = CompressedBrepServices().writeCompressedBrepData;
  // No coder gives 0xFFFFFFFF, while a coder that declines gives 0. Callers must compare with 1
  // and not test for nonzero.
  if (write == nullptr) return 0xFFFFFFFFu;
  return write(writer, *this) == 1 ? 1 : 0;
}

bool QmBrepData::IsBodyEmpty() const {
  // The connex array is emptied while the context is on disk, so a count of 0 proves nothing then.
  // The context is asked first, and no access is opened.
  if (const QmTopoContext* context = GetTopoContext(); context != nullptr && !context->IsInMemory()) return false;
  return m_aConnexes.m_uiCount == 0;
}

uint32_t QmBrepData::Create(QmTopoContext* context, uint8_t behaviour, QmBrepData*& out) {
  const uint32_t r = QmCreateAttachedBody(context, behaviour, out);
  return r != 0 ? Fail(r, __LINE__) : 0;
}

// ---- connexes ---------------------------------------------------------------------

QmArrayBase<QmCstPtr<QmConnex>>& QmBrepData::GetConnexes() {
  // The reference returned is the live array, so editing access has to be open before the caller
  // can change it.
  OpenEditingAccess();
  return m_aConnexes;
}

uint32_t QmBrepData::GetNumberOfConnexes() const {
  QmBodyReadingAccess access(*this);
  return m_aConnexes.m_uiCount;
}

bool QmBrepData::HasSingleConnex() const {
  QmBodyReadingAccess access(*this);
  return m_aConnexes.m_uiCount == 1;
}

uint32_t QmBrepData::AddConnex(const QmCstPtr<QmConnex>& connex) {
  OpenEditingAccess();
  AddToCountedPtrArray(m_aConnexes, connex.Get());
  return 0;
}

uint32_t QmBrepData::SetConnex(uint32_t index, const QmCstPtr<QmConnex>& connex) {
  OpenEditingAccess();
  // Replaces an existing slot only and never grows the array. To fill by index, size the array
  // first, as CreateBrepDataFromSurface does; otherwise use AddConnex.
  if (index >= m_aConnexes.m_uiCount) {
    Fail(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  m_aConnexes.m_pData[index] = connex;
  return 0;
}

bool QmBrepData::IsClosed() const {
  QmBodyReadingAccess access(*this);
  // Without this test the loop would find no open shell in an empty body and call it closed.
  if (m_aConnexes.m_uiCount == 0) return false;
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c)
    if (!ConnexAt(*this, c)->AreAllShellsClosed()) return false;
  return true;
}

uint32_t QmBrepData::ComputeVertices() {
  OpenEditingAccess();
  QmTopoContext* context = GetTopoContext();
  uint32_t result = 0;
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const uint32_t r = ConnexAt(*this, c)->ComputeVertices(context);
    // A failure does not stop the pass: the remaining connexes are still processed. 0xFFFFFFFF
    // sticks once seen, otherwise the last nonzero answer wins. Answers 7, 0, 5 give 5, while 7,
    // 0xFFFFFFFF, 5 give 0xFFFFFFFF.
    if (result == 0xFFFFFFFFu || r == 0) continue;
    result = r;
  }
  m_oFatherMap.clear();
  return result;
}

uint32_t QmBrepData::OrientShells() {
  OpenEditingAccess();
  QmTopoContext* context = GetTopoContext();
  // Stops at the first shell that fails. Shells handled before it are not turned back, so a
  // failure can leave the body partly oriented.
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = ConnexAt(*this, c);
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s)
      if (const uint32_t r = ShellAt(*connex, s)->OrientFaces(context); r != 0) return Fail(r, __LINE__);
  }
  return 0;
}

// ---- faces -------------------------------------------------------------------------

QmFace* QmBrepData::GetFace(uint32_t index, uint8_t* orientation, QmShell** shell) const {
  QmBodyReadingAccess access(*this);
  return FindFace(*this, index, orientation, shell);
}

QmFace* QmBrepData::GetFacePointer(uint32_t index, uint8_t* orientation, QmShell** shell) {
  // Editing access is opened before the search because the caller may change the face it receives.
  OpenEditingAccess();
  return FindFace(*this, index, orientation, shell);
}

uint32_t QmBrepData::CountFaces() const {
  QmBodyReadingAccess access(*this);
  uint32_t faces = 0;
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = ConnexAt(*this, c);
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) faces += ShellAt(*connex, s)->GetNumberOfFaces();
  }
  return faces;
}

uint32_t QmBrepData::GetFaces(QmTArray<QmFace*>& faces, QmTArray<uint8_t>* orientations) const {
  QmBodyReadingAccess access(*this);
  // CountFaces opens reading access again inside the one held here, so these accesses must be able
  // to nest. The count only reserves room; Append then sets the final length.
  const uint32_t n = CountFaces();
  if (faces.GetCapacity() < n) faces.SetCapacity(n);
  faces.m_uiCount = 0;
  if (orientations != nullptr) {
    if (orientations->GetCapacity() < n) orientations->SetCapacity(n);
    orientations->m_uiCount = 0;
  }
  ForEachFace(*this, [&](const QmShell& shell, uint32_t f) {
    // Faces and orientations are appended in step, so entry i of both arrays describes global face
    // i. The face pointers are not counted and rely on the body to keep the faces alive.
    faces.Append(shell.GetFace(f));
    if (orientations != nullptr) orientations->Append(shell.GetFaceOrientation(f));
  });
  return 0;
}

uint32_t QmBrepData::GetCountedFaces(QmArrayBase<QmCstPtr<QmFace>>& faces, QmTArray<uint8_t>* orientations) {
  OpenEditingAccess();
  const uint32_t n = CountFaces();
  // The array gets its full length at once and is filled by index, which relies on CountFaces and
  // ForEachFace walking the same shells. Nothing may change the tree between the two.
  ResetCountedPtrArray(faces, n);
  if (orientations != nullptr) {
    if (orientations->GetCapacity() < n) orientations->SetCapacity(n);
    orientations->m_uiCount = 0;
  }
  uint32_t next = 0;
  ForEachFace(*this, [&](const QmShell& shell, uint32_t f) {
    faces.m_pData[next++] = shell.GetFace(f);
    if (orientations != nullptr) orientations->Append(shell.GetFaceOrientation(f));
  });
  return 0;
}

uint32_t QmBrepData::GetNumberOfFaces() const {
  // The type test has to come before the static_cast, since an owner may be some other
  // representation item. A body without an owner counts its own faces.
  if (const QmRepresentationItem* owner = GetOwner(); owner != nullptr && owner->IsKindOf(kBrepModelTypeId))
    return static_cast<const QmBrepModel*>(owner)->GetNumberOfFaces();
  return CountFaces();
}

uint32_t QmBrepData::GetShells(QmArrayBase<QmCstPtr<QmShell>>& out) {
  OpenEditingAccess();
  // Earlier content of the output is dropped first. Shells are not compared with each other, so
  // one used in two places is listed twice.
  ResetCountedPtrArray(out, 0);
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    const QmConnex* connex = ConnexAt(*this, c);
    for (uint32_t s = 0; s < connex->GetNumberOfShells(); ++s) AddToCountedPtrArray(out, ShellAt(*connex, s));
  }
  return 0;
}

uint32_t QmBrepData::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& out,
                                QmTArray<uint32_t>* path) {
  out = nullptr;
  // When the body itself is sought, the path is left untouched, because no index leads to it.
  if (typeId == kBrepDataTypeId && item == this) {
    out = this;
    return 0;
  }
  // The connexes cannot answer for the body's own type, so they are asked for the connex type
  // instead. Any hit proves that the item lies in this body, and the answer is then replaced by
  // the body.
  const uint32_t asked = typeId == kBrepDataTypeId ? kConnexTypeId : typeId;
  QmBodyReadingAccess access(*this);
  uint32_t result = 0;
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c) {
    QmTopoItem* found = nullptr;
    const uint32_t r = ConnexAt(*this, c)->FindFather(asked, item, found, path);
    if (r != 0) {
      // An error in one connex does not end the search. A hit in a later connex returns 0 and the
      // error is dropped; it is reported only when nothing is found. A result of 0 with a null out
      // means the item is not in the body.
      result = r;
      continue;
    }
    if (found == nullptr) continue;
    // The connex has written the indexes below itself, so its own index goes in front: 2, 5 found
    // under connex 1 becomes 1, 2, 5.
    if (path != nullptr) InsertPathFront(*path, c);
    out = typeId == kBrepDataTypeId ? this : found;
    return 0;
  }
  return result;
}

uint32_t QmBrepData::GetVertices(QmArrayBase<QmCstPtr<QmVertex>>& out, QmTopoIndexRecords* records) {
  OpenEditingAccess();
  return CollectFromContext(GetTopoContext(), out,
                            [&](QmTopoContext& context) { return context.CollectVertices(out, this, records); });
}

uint32_t QmBrepData::GetEdgesConst(QmTArray<QmEdge*>& out, QmTopoIndexRecords* records) const {
  const QmTopoContext* context = GetTopoContext();
  // Without a context only the count is reset, and no reading access is opened.
  if (context == nullptr) {
    out.m_uiCount = 0;
    return 0;
  }
  QmBodyReadingAccess access(*this);
  return context->CollectEdgePointers(out, this, records);
}

uint32_t QmBrepData::GetEdges(QmArrayBase<QmCstPtr<QmEdge>>& out, QmTopoIndexRecords* records) {
  OpenEditingAccess();
  return CollectFromContext(GetTopoContext(), out,
                            [&](QmTopoContext& context) { return context.CollectEdges(out, this, records); });
}

uint32_t QmBrepData::GetCoEdges(QmArrayBase<QmCstPtr<QmCoEdge>>& out, QmTopoIndexRecords* records) {
  OpenEditingAccess();
  return CollectFromContext(GetTopoContext(), out,
                            [&](QmTopoContext& context) { return context.CollectCoEdges(out, this, records); });
}

// ---- bounding box ------------------------------------------------------------------

uint32_t QmBrepData::SetBoundingBox(uint8_t level, const double box[6]) {
  level &= kQmBodyBoxLevelMask;
  if ((level & (kQmBodyBoxComputed | kQmBodyBoxApproximate)) == 0) return 0xFFFFFFFFu;
  // Written as a negated comparison so that NaN in either x value is refused along with an
  // inverted x range. Equal values pass, so a flat box can be stored.
  if (!(box[0] <= box[3])) return 0xFFFFFFFFu;
  const uint8_t stored = GetBoundingBoxLevel();
  // A stored box is replaced only when an approximate one follows a computed one, 0x20 over 0x10.
  // Storing 0x10 over 0x20, or the same level twice, is refused and leaves box and flags as they
  // were.
  if (stored != 0 && !(stored == kQmBodyBoxComputed && level == kQmBodyBoxApproximate)) return 0xFFFFFFFFu;
  m_ucFlags = static_cast<uint8_t>((m_ucFlags & ~kQmBodyBoxLevelMask) | level);
  // Narrowing to float rounds, so a stored box may differ slightly from the one given: 0.1 reads
  // back as about 0.1000000015.
  for (int i = 0; i < 6; ++i) m_afBox[i] = static_cast<float>(box[i]);
  return 0;
}

uint32_t QmBrepData::GetBoundingBox(uint8_t level, double box[6]) {
  const uint8_t stored = GetBoundingBoxLevel();
  // An exact box is never computed on demand; it must already be stored.
  if (stored != kQmBodyBoxExact && level == kQmBodyBoxExact) return 100;
  // An exact or approximate box also answers a request for a lower or equal level. Past this point
  // the stored level is 0 or 0x10, so asking for 0x20 fails, while asking for 0x10 goes on to
  // ComputeBoundingBox, which may still answer from the stored box.
  if (stored == kQmBodyBoxExact || stored == kQmBodyBoxApproximate) {
    for (int i = 0; i < 6; ++i) box[i] = m_afBox[i];
    return 0;
  }
  if (level == kQmBodyBoxApproximate) return 0xFFFFFFFFu;
  return ComputeBoundingBox(box, false, nullptr);
}

uint32_t QmBrepData::ComputeBoundingBox(double box[6], bool flag, uint32_t* level) {
  if (HasBoundingBox()) {
    const double dx = double{m_afBox[3]} - m_afBox[0];
    const double dy = double{m_afBox[4]} - m_afBox[1];
    const double dz = double{m_afBox[5]} - m_afBox[2];
    const double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A stored box shrunk to a single point is not accepted as an answer, and the geometry is
    // asked instead. The initial box with minimum +12345 and maximum -12345 never gets here,
    // because its level is 0.
    if (diagonal != 0.0) {
      for (int i = 0; i < 6; ++i) box[i] = m_afBox[i];
      if (level != nullptr) *level = GetBoundingBoxLevel();
      return 0;
    }
  }
  auto* geometricBox = BrepTessellators().geometricBox;
  if (geometricBox == nullptr) return Fail(0xFFFFFFFFu, __LINE__);
  QmBodyReadingAccess access(*this);
  QmgBox computed;
  if (const uint32_t r = geometricBox(*this, computed, flag); r != 0) return r;
  // Geometry that gives no box (faces without surfaces, unbounded
  // surfaces without edges) has none to answer or store.
  if (!computed.IsValid()) return 0xFFFFFFFFu;
  BoxToArray(computed, box);
  // The result is not checked: level 0x10 is stored only when no box was there before, and the
  // caller receives the computed box either way.
  SetBoundingBox(kQmBodyBoxComputed, box);
  if (level != nullptr) *level = kQmBodyBoxComputed;
  return 0;
}

// ---- tessellation ------------------------------------------------------------------

uint32_t QmBrepData::ComputeTessellation(QmGraphicParameters& parameters, QmArrayOfTessData& faces) {
  auto* tessellateFaces = BrepTessellators().tessellateFaces;
  if (tessellateFaces == nullptr) return 0xFFFFFFFFu;
  return tessellateFaces(*this, parameters, faces);
}

// ---- content -----------------------------------------------------------------------

uint32_t QmBrepData::SwapContent(QmBrepData& other) {
  if (&other == this) return 0;
  // Access to both bodies comes before the swap, because a connex array is empty while its context
  // is on disk. Connexes, contexts and flags must move together: the flags carry the level that
  // says how to read the box.
  QmBodyReadingAccess mine(*this);
  QmBodyReadingAccess theirs(other);
  std::swap(m_aConnexes, other.m_aConnexes);
  QmSwapTopoContexts(*this, other);
  std::swap(m_ucFlags, other.m_ucFlags);
  for (int i = 0; i < 6; ++i) std::swap(m_afBox[i], other.m_afBox[i]);
  // Both maps describe the content that just left.
  m_oFatherMap.clear();
  other.m_oFatherMap.clear();
  return 0;
}

uint32_t QmBrepData::Accept(ZRVQVisitor& visitor) {
  // Declared first so that it spans all the visitor calls, including those that return early.
  QmTopoItemHold hold(this);
  const QmTopologyItemServices& services = TopologyItemServices();
  if (services.enter != nullptr)
    if (const uint32_t r = services.enter(visitor, QmTopoVisitKind::BrepData, *this); r != 0) return r;
  // A nonzero answer from enter or from a connex ends the visit at once, and leave is then not
  // called. Visitors must not count on each enter being matched by a leave.
  for (uint32_t c = 0; c < m_aConnexes.m_uiCount; ++c)
    if (const uint32_t r = ConnexAt(*this, c)->Accept(visitor); r != 0) return r;
  return services.leave != nullptr ? services.leave(visitor, QmTopoVisitKind::BrepData, *this) : 0;
}

// ---- creation ----------------------------------------------------------------------

uint32_t CreateBrepDataFromFace(QmFace* face, uint8_t orientation, QmTopoContext* context, uint8_t behaviour,
                                QmBrepData*& out) {
  out = nullptr;
  // A body around no face would fail every later walk.
  if (face == nullptr) return Fail(200, __LINE__);
  QmCstPtr<QmTopoContext> used(context);
  // The behaviour matters only when a context has to be made. A context passed in keeps its own
  // tolerance, whatever the face has.
  if (!used) {
    used = new QmTopoContext(behaviour);
    // Only a usable face tolerance becomes the body tolerance.
    const double tolerance = face->GetTolerance();
    if (std::isfinite(tolerance) && tolerance > 0.0) used->m_dTolerance = tolerance;
  }
  // The parts are built from the shell up and held by counted pointers. out is set only after the
  // last step, so a failure on the way leaves it null.
  QmCstPtr<QmShell> shell(new QmShell(0));
  if (const uint32_t r = shell->AddFace(face, orientation); r != 0) return Fail(r, __LINE__);
  QmCstPtr<QmConnex> connex(new QmConnex());
  // The slot must exist before SetShell can fill index 0.
  connex->SetNumberOfShells(1);
  if (const uint32_t r = connex->SetShell(0, shell); r != 0) return Fail(r, __LINE__);
  QmCstPtr<QmBrepData> body(new QmBrepData());
  if (const uint32_t r = body->SetTopoContext(used); r != 0) return Fail(r, __LINE__);
  if (const uint32_t r = body->AddConnex(connex); r != 0) return Fail(r, __LINE__);
  // Handed out with count 0: the caller's first counted reference owns it.
  out = QmHandOut(body);
  return 0;
}

uint32_t CreateBrepDataFromSurface(QmgSurface* surface, QmTopoContext* context, uint8_t behaviour,
                                   QmBrepData*& out) {
  out = nullptr;
  QmCstPtr<QmTopoContext> used(context);
  // Unlike the creation from a face, a new context keeps its default tolerance here, since the new
  // face has tolerance 0 and nothing to pass on.
  if (!used) used = new QmTopoContext(behaviour);
  QmCstPtr<QmFace> face(new QmFace(surface, 1, -1, QmgDomain(), 0.0));
  QmCstPtr<QmShell> shell(new QmShell(0));
  if (const uint32_t r = shell->AddFace(face, 1); r != 0) return Fail(r, __LINE__);
  QmCstPtr<QmConnex> connex(new QmConnex());
  connex->SetNumberOfShells(1);
  if (const uint32_t r = connex->SetShell(0, shell); r != 0) return Fail(r, __LINE__);
  QmCstPtr<QmBrepData> body(new QmBrepData());
  if (const uint32_t r = body->SetTopoContext(used); r != 0) return Fail(r, __LINE__);
  // SetConnex refuses an index past the count, so one empty slot is made first. It is filled
  // before anything walks the body.
  ResetCountedPtrArray(body->m_aConnexes, 1);
  if (const uint32_t r = body->SetConnex(0, connex); r != 0) return Fail(r, __LINE__);
  out = QmHandOut(body);
  return 0;
}

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmBrepData::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmBrepData::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmBrepData::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
uint32_t QmBrepData::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }
uint32_t QmBrepData::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
