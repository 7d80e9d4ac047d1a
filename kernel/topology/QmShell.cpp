/*
 * Keeps a shell's faces beside a parallel array of orientation bytes, and works out its closed
 * flag and face orientations from the rings that link co-edges across shared edges. The editing
 * methods keep the two arrays in step by index, while the passes walk face, loop and co-edge
 * through helpers that assert on a null item. OrientFaces first maps each co-edge to its face
 * index, then spreads orientations from a seed face to its neighbours. It reads the closed byte as
 * it stands, so UpdateClosedFlag has to run first if the faces have changed.
 */
#include "topology/QmShell.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "base/QmMapPtrToPtr.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmCoEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoItemHold.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyPath.h"

QM_CHECK_IDENTITY(QmShell, QmTopoItem);

namespace {

constexpr uint32_t kFaceTypeId = 1000009;
constexpr uint32_t kShellTypeId = 1000010;
// Tolerance of the closure test of a lone face's surface.
constexpr double kClosureTolerance = 5e-9;

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/shell", line, 0);
  return status;
}

// Whether a co-edge that follows coEdge in its ring, up to the ring's
// return to it, is one of the members. Each member stops the walk, so
// the walks of all the co-edges of a ring cost the ring's length. Links
// that run into a loop which never leads back (damaged rings) are walked
// once round that loop: the saved co-edge moves on at steps of growing
// powers of two and the walk ends when it is met again.
bool HasRingNeighbourIn(const QmCoEdge& coEdge, const std::unordered_set<const QmCoEdge*>& members) {
  // The saved co-edge moves to the 1st, 3rd, 7th, 15th neighbour and so on, so the gap grows until
  // it spans any side loop. Without it, a ring that never returns to coEdge would be walked for
  // ever. Membership is tested before the repeat test, so a member inside such a loop is still
  // found.
  const QmCoEdge* saved = &coEdge;
  uint64_t power = 1, steps = 0;
  for (const QmCoEdge* p = coEdge.GetNextNeighbour(); p != nullptr && p != &coEdge; p = p->GetNextNeighbour()) {
    if (members.count(p) != 0) return true;
    if (p == saved) return false;
    if (++steps == power) {
      saved = p;
      power *= 2;
      steps = 0;
    }
  }
  return false;
}

// A null slot asserts just like a bad index, so slots made by SetNumberOfFaces must be filled
// before any pass that goes through here.
QmFace* FaceAt(const QmShell& shell, uint32_t index) {
  if (index >= shell.m_aFaces.m_uiCount) ThrowStrongAssertFailed();
  QmFace* face = shell.m_aFaces.m_pData[index].Get();
  if (face == nullptr) ThrowStrongAssertFailed();
  return face;
}

QmLoop* LoopOf(const QmFace& face, uint32_t index) {
  QmLoop* loop = face.GetLoop(index);
  if (loop == nullptr) ThrowStrongAssertFailed();
  return loop;
}

QmCoEdge* CoEdgeOf(const QmLoop& loop, uint32_t index) {
  QmCoEdge* coEdge = loop.GetCoEdge(index);
  if (coEdge == nullptr) ThrowStrongAssertFailed();
  return coEdge;
}

// Whether the boundary of the surface at the given end of a direction
// collapses to one point (a pole).
bool IsBoundaryDegenerate(const QmgSurface& surface, const QmgDomain& d, bool uBoundary, bool atMaximum) {
  // Nine points, both ends included, are sampled along the boundary and each is compared with the
  // first. A failed evaluation counts as no pole.
  const int n = 8;
  QmgVector3d first;
  for (int k = 0; k <= n; ++k) {
    QmgVector2d uv;
    if (uBoundary) {
      uv = QmgVector2d(atMaximum ? d.m_max.m_dX : d.m_min.m_dX,
                       d.m_min.m_dY + (d.m_max.m_dY - d.m_min.m_dY) * k / n);
    } else {
      uv = QmgVector2d(d.m_min.m_dX + (d.m_max.m_dX - d.m_min.m_dX) * k / n,
                       atMaximum ? d.m_max.m_dY : d.m_min.m_dY);
    }
    QmgVector3d p;
    if (surface.Evaluate(uv, &p) != 0) return false;
    // The negated comparison also rejects a NaN distance, which a plain "greater than" test would
    // let through.
    if (k == 0)
      first = p;
    else if (!(std::sqrt((p - first).SquaredLength()) <= kClosureTolerance))
      return false;
  }
  return true;
}

// A surface without boundary: in each direction it closes on itself, or
// both of its boundaries in that direction are poles (a sphere in v).
bool IsSurfaceClosed(const QmgSurface& surface) {
  const QmgDomain d = surface.GetDomain();
  if (d.IsEmpty() || surface.IsUnbounded()) return false;
  // Both directions must pass. A bounded cylinder closes in u, but its v boundaries are circles
  // rather than points, so it is open.
  for (const bool u : {true, false}) {
    if (surface.IsClosedWithin(u, kClosureTolerance)) continue;
    if (IsBoundaryDegenerate(surface, d, u, false) && IsBoundaryDegenerate(surface, d, u, true)) continue;
    return false;
  }
  return true;
}

// True for a face without loops and also for one whose loops are all empty.
bool HasNoCoEdge(const QmFace& face) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    if (LoopOf(face, l)->GetCoEdgeCount() != 0) return false;
  return true;
}

// The map stores the index itself in the pointer value, so face 0 is stored as a null pointer.
// Only the found flag tells face 0 from a co-edge that is not in the map.
uint32_t FaceIndexOf(const QmMapPtrToPtr& map, const QmCoEdge* coEdge, bool& found) {
  void* value = nullptr;
  found = map.Lookup(const_cast<QmCoEdge*>(coEdge), value);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
}

// The co-edge check of a co-edge whose neighbour's face is already
// oriented (repairs allowed); a result other than 0 and 6 is traced.
void CheckKnownNeighbour(QmCoEdge& coEdge, QmTopoContext* context, QmShell& shell, QmMapPtrToPtr& map,
                         uint8_t flags) {
  // The status is traced but not returned, so a bad co-edge does not stop the orientation pass.
  const uint32_t r = coEdge.CheckConsistency(context, &shell, &map, flags, nullptr);
  if (r != 0 && r != 6) Fail(0xFFFFFFFFu, __LINE__);
}

}  // namespace

QmShell::QmShell() = default;

QmShell::QmShell(uint8_t closed) : m_ucClosed(closed) {}

QmShell::~QmShell() {
  m_aFaceOrientations.SetCapacity(0);
  ClearCountedPtrArray(m_aFaces);
}

bool QmShell::IsEmpty() const { return m_aFaces.m_uiCount == 0; }

uint32_t QmShell::RemoveChild(QmTopoItem* child) {
  if (child == nullptr) return 20;
  QmTopoItemHold hold(child);
  const uint32_t k = FindCountedPtrInArray(m_aFaces, child);
  if (k == kQmIndexNotFound) return 20;
  RemoveCountedPtrArrayAt(m_aFaces, k);
  const uint32_t n = m_aFaceOrientations.GetCount();
  // The orientation array may be shorter than the face array, and then there is no byte to remove.
  // With n = 5 and k = 1, three bytes move down one place; with k = 4 none do.
  if (k < n) {
    uint8_t* data = m_aFaceOrientations.GetData();
    std::memmove(data + k, data + k + 1, n - k - 1);
    m_aFaceOrientations.SetSize(n - 1);
  }
  return 0;
}

QmFace* QmShell::GetFace(uint32_t index) const {
  if (index >= m_aFaces.m_uiCount) ThrowStrongAssertFailed();
  return m_aFaces.m_pData[index].Get();
}

uint8_t QmShell::GetFaceOrientation(uint32_t index) const {
  // An index out of range reads as unknown here, whereas GetFace asserts on it.
  return index < m_aFaceOrientations.GetCount() ? m_aFaceOrientations[index] : 2;
}

uint32_t QmShell::AddFace(const QmCstPtr<QmFace>& face, uint8_t orientation) {
  if (orientation > 2) return Fail(0xFFFFFFFFu, __LINE__);
  // The orientations follow the faces: a shell filled through
  // SetNumberOfFaces keeps one byte per face.
  m_aFaceOrientations.SetSize(m_aFaces.m_uiCount);
  AddToCountedPtrArray(m_aFaces, face.Get());
  m_aFaceOrientations.Append(orientation);
  return 0;
}

uint32_t QmShell::SetFace(uint32_t index, const QmCstPtr<QmFace>& face, uint8_t orientation) {
  if (index >= m_aFaces.m_uiCount) return Fail(0xFFFFFFFFu, __LINE__);
  // Grows a short orientation array first, so that the write at index below stays within it.
  if (m_aFaceOrientations.GetCount() < m_aFaces.m_uiCount) m_aFaceOrientations.SetSize(m_aFaces.m_uiCount);
  m_aFaces.m_pData[index] = face;
  m_aFaceOrientations[index] = orientation;
  return 0;
}

void QmShell::Reserve(uint32_t n) {
  // Comparing with the present capacity first means that a smaller n never shrinks either array.
  if (n > m_aFaces.m_uiCapacity) SetCountedPtrArrayCapacity(m_aFaces, n);
  if (n > m_aFaceOrientations.GetCapacity()) m_aFaceOrientations.SetCapacity(n);
}

void QmShell::SetNumberOfFaces(uint32_t n) {
  ReserveCountedPtrArray(m_aFaces, n);
  m_aFaceOrientations.SetSize(n);
}

// Entries are added to whatever the map already holds, so callers start with a fresh map. The
// indexes go stale as soon as a face is removed.
void QmShell::BuildCoEdgeFaceIndexMap(QmMapPtrToPtr& map) const {
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f) {
    const QmFace* face = FaceAt(*this, f);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = LoopOf(*face, l);
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
        map.SetAt(CoEdgeOf(*loop, c), reinterpret_cast<void*>(static_cast<uintptr_t>(f)));
    }
  }
}

uint32_t QmShell::GetCoEdgesAtVertex(const QmVertex* vertex, QmArrayBase<QmCstPtr<QmCoEdge>>& out) const {
  ResetCountedPtrArray(out, 0);
  if (vertex == nullptr) return Fail(20, __LINE__);
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f) {
    const QmFace* face = FaceAt(*this, f);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = LoopOf(*face, l);
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        QmCoEdge* coEdge = CoEdgeOf(*loop, c);
        const QmEdge* edge = coEdge->GetEdge();
        // Vertices are compared by address, not by position. A closed edge that starts and ends at
        // the vertex passes this single test once, so its co-edge is added once.
        if (edge != nullptr && (edge->GetStartVertex() == vertex || edge->GetEndVertex() == vertex))
          AddToCountedPtrArray(out, coEdge);
      }
    }
  }
  return 0;
}

uint32_t QmShell::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& outContainer,
                             QmTArray<uint32_t>* path) {
  outContainer = nullptr;
  if (typeId == kShellTypeId && item == this) {
    outContainer = this;
    return 0;
  }
  // Faces cannot answer for a shell, so they are asked for the containing face instead, and a hit
  // is then reported as this shell.
  const uint32_t asked = typeId == kShellTypeId ? kFaceTypeId : typeId;
  uint32_t result = 0;
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f) {
    QmFace* face = FaceAt(*this, f);
    QmTopoItem* found = nullptr;
    const uint32_t r = face->FindFather(asked, item, found, path);
    // A failing face does not end the search: a later hit still returns 0, and otherwise the last
    // failure is returned.
    if (r != 0) {
      result = r;
      continue;
    }
    if (found == nullptr) continue;
    // The face has already written its part of the path, so putting f in front keeps the order
    // from the outside in.
    if (path != nullptr) InsertPathFront(*path, f);
    outContainer = typeId == kShellTypeId ? this : found;
    return 0;
  }
  return result;
}

uint32_t QmShell::UpdateClosedFlag() {
  // All co-edges are gathered before any ring is tested, because a partner may lie in a later
  // face. On a cube the 24 co-edges find their partners in pairs; without one face, four of them
  // find none and the shell is open. A shell without faces ends up closed.
  std::unordered_set<const QmCoEdge*> members;
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f) {
    const QmFace* face = FaceAt(*this, f);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = LoopOf(*face, l);
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) members.insert(CoEdgeOf(*loop, c));
    }
  }
  // With no co-edges there are no rings to judge by, so the surface alone decides. A missing
  // surface fails and leaves the closed byte as it was.
  if (m_aFaces.m_uiCount == 1 && members.empty()) {
    const QmgSurface* surface = FaceAt(*this, 0)->GetSurface();
    if (surface == nullptr) return Fail(0xFFFFFFFFu, __LINE__);
    m_ucClosed = IsSurfaceClosed(*surface) ? 1 : 0;
    return 0;
  }
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f) {
    const QmFace* face = FaceAt(*this, f);
    // A face without co-edges is bounded by its surface's domain: it is
    // open unless the surface closes on itself, whatever the other faces
    // are (two bare flat patches are no closed shell).
    if (HasNoCoEdge(*face) && face->GetSurface() != nullptr && !IsSurfaceClosed(*face->GetSurface())) {
      m_ucClosed = 0;
      return 0;
    }
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = LoopOf(*face, l);
      // Vertex loops are left out, so a co-edge in one cannot open the shell.
      if (loop->IsVertexLoop()) continue;
      for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
        if (!HasRingNeighbourIn(*CoEdgeOf(*loop, c), members)) {
          m_ucClosed = 0;
          return 0;
        }
      }
    }
  }
  m_ucClosed = 1;
  return 0;
}

uint32_t QmShell::OrientFaces(QmTopoContext* context) {
  const uint32_t faceCount = m_aFaces.m_uiCount;
  if (faceCount == 0) return 0;
  m_aFaceOrientations.SetSize(faceCount);
  // This raw pointer is used to the end of the pass, so the orientation array must not be resized
  // meanwhile.
  uint8_t* orientations = m_aFaceOrientations.GetData();

  QmMapPtrToPtr coEdgeFaces(10);
  BuildCoEdgeFaceIndexMap(coEdgeFaces);
  std::unordered_map<const QmFace*, uint32_t> faceIndexes;
  for (uint32_t f = 0; f < faceCount; ++f) faceIndexes.emplace(FaceAt(*this, f), f);
  // Copied before the reset below, since the former values are needed again to seed parts that the
  // first seed cannot reach.
  QmTArray<uint8_t> saved(m_aFaceOrientations);

  // Seed: the first known orientation stays, every later face is worked
  // out again.
  bool seeded = false;
  // For example {2, 0, 1} becomes {2, 0, 2}: face 1 is the seed, and faces 0 and 2 are derived
  // from it.
  for (uint32_t f = 0; f < faceCount; ++f) {
    if (seeded)
      orientations[f] = 2;
    else if (orientations[f] <= 1)
      seeded = true;
  }
  if (!seeded) orientations[0] = 1;

  uint8_t flags = 2 | 4 | 8;
  if (m_ucClosed != 0) flags |= 16;

  // Each round spreads orientations until a sweep changes nothing, then seeds one face that is
  // still unknown. Every round but the last settles at least one face, so the loop ends.
  for (;;) {
    bool progress = true;
    while (progress) {
      // A face oriented at a lower index than the current one has already been passed in this
      // sweep, so its own neighbours wait for the next.
      progress = false;
      for (uint32_t i = 0; i < faceCount; ++i) {
        if (orientations[i] > 1) continue;
        const QmFace* face = FaceAt(*this, i);
        for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
          const QmLoop* loop = LoopOf(*face, l);
          for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
            QmCoEdge* coEdge = CoEdgeOf(*loop, c);
            const QmCoEdge* next = coEdge->GetNextNeighbour();
            if (next == nullptr) continue;
            bool inShell = false;
            const uint32_t j = FaceIndexOf(coEdgeFaces, next, inShell);
            // A neighbour in another shell has no orientation here, and one in the same face (a
            // seam) says nothing about another face.
            if (!inShell || j == i) continue;
            if (orientations[j] > 1) {
              const uint8_t a = coEdge->GetOrientation();
              const uint8_t b = next->GetOrientation();
              const QmLoop* nextLoop = next->GetLoop();
              const uint8_t lc = loop->GetOrientation();
              const uint8_t ln = nextLoop != nullptr ? nextLoop->GetOrientation() : 2;
              // With any sense unknown the two faces cannot be related. The face stays unknown and
              // may still be reached through another co-edge.
              if (a > 1 || b > 1 || lc > 1 || ln > 1) {
                Fail(0xFFFFFFFFu, __LINE__);
                continue;
              }
              // A face laid against its surface (sense 0) runs its loops
              // the other way round its own side.
              const QmFace* other = FaceAt(*this, j);
              const bool turned = (face->GetSurfaceSense() == 0) != (other->GetSurfaceSense() == 0);
              // With a = 1, b = 0, equal loop orientations and equal surface senses, same is true
              // and the neighbour takes this face's orientation. With a = b = 1 it is false, so 1
              // becomes 0. If just one of the faces has sense 0, both results flip.
              const bool same = ((a != b) == (lc == ln)) != turned;
              orientations[j] = same ? orientations[i] : static_cast<uint8_t>(1 - orientations[i]);
              progress = true;
            } else {
              CheckKnownNeighbour(*coEdge, context, *this, coEdgeFaces, flags);
            }
          }
        }
      }
    }
    uint32_t unknown = faceCount;
    for (uint32_t f = 0; f < faceCount && unknown == faceCount; ++f)
      if (orientations[f] > 1) unknown = f;
    if (unknown == faceCount) return 0;
    // The face starts a new part: it takes back its former orientation if that was known, else 1.
    const uint8_t former = saved[unknown];
    orientations[unknown] = former <= 1 ? former : 1;
  }
}

uint32_t QmShell::Accept(ZRVQVisitor& visitor) {
  QmTopoItemHold hold(this);
  const QmTopologyItemServices& services = TopologyItemServices();
  if (services.enter != nullptr)
    if (const uint32_t r = services.enter(visitor, QmTopoVisitKind::Shell, *this); r != 0) return r;
  // The first non-zero answer ends the visit at once, and the leave callback is then not called.
  for (uint32_t f = 0; f < m_aFaces.m_uiCount; ++f)
    if (const uint32_t r = FaceAt(*this, f)->Accept(visitor); r != 0) return r;
  return services.leave != nullptr ? services.leave(visitor, QmTopoVisitKind::Shell, *this) : 0;
}

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmShell::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmShell::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmShell::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
uint32_t QmShell::Serialize(QmSerialization& writer) { return ForwardTopologySerialize(*this, writer); }
uint32_t QmShell::Deserialize(QmDeserialization& reader) { return ForwardTopologyDeserialize(*this, reader); }
