// Copies of B-rep bodies, faces and wire bodies that keep the sharing of
// the source through maps from source item to copy.
#include "topology/QmCopyTopology.h"

#include <new>
#include <vector>

#include "base/QmMapPtrToPtr.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmGraphics.h"
#include "core/QmHandOut.h"
#include "core/QmTopoContextMemoryGuard.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmGeometryCopyMap.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmSingleWireBody.h"
#include "topology/QmStepDataCopy.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/QmWireBody.h"
#include "topology/QmWireEdge.h"

namespace {

constexpr const char16_t* kSource = u"topology/copytopology";
constexpr uint32_t kNoMemory = 200;
constexpr uint32_t kOuterLoopType = 1000016;
constexpr uint32_t kBrepDataType = 1000012;

uint32_t Fail(uint32_t status, int32_t line) {
  QmKGeomTraceError(status, kSource, line, 0);
  return status;
}

template <class T>
T* Lookup(const QmMapPtrToPtr& map, const void* key, bool& found) {
  void* value = nullptr;
  found = map.Lookup(const_cast<void*>(key), value);
  return static_cast<T*>(value);
}

// The maps of one copy, shared by the B-rep and the face copies.
struct CopyMaps {
  CopyMaps() : loops(10), coEdges(10), curves(10), edges(10), vertices(10), edgeFirstCoEdge(10) {}
  ~CopyMaps() { Clear(); }
  // Tables sized for a copy of that many co-edges (which bounds the loops,
  // the edges and the vertices, and half the curves): a small body does
  // not pay for the zeroed tables of a large one.
  void SizeFor(uint64_t coEdgeCount) {
    static constexpr uint32_t kSizes[] = {17, 67, 257, 1031, 4099, 16411, 65537, 262147};
    uint32_t size = kSizes[0];
    for (const uint32_t candidate : kSizes) {
      size = candidate;
      if (candidate >= 2 * coEdgeCount) break;
    }
    for (QmMapPtrToPtr* map : {&loops, &coEdges, &curves, &edges, &vertices, &edgeFirstCoEdge})
      map->InitHashTable(size, false);
  }
  void Clear() {
    loops.RemoveAll();
    coEdges.RemoveAll();
    curves.RemoveAll();
    edges.RemoveAll();
    vertices.RemoveAll();
    edgeFirstCoEdge.RemoveAll();
    heldCurves.clear();
  }

  QmMapPtrToPtr loops;
  QmMapPtrToPtr coEdges;
  QmMapPtrToPtr curves;  // UV curves and edge curves
  QmMapPtrToPtr edges;
  QmMapPtrToPtr vertices;
  QmMapPtrToPtr edgeFirstCoEdge;  // new edge -> first new co-edge that took it
  // Every curve clone stays alive while the maps may hand it out (a UV
  // clone of the wrong kind is recorded as "no copy" and dropped at the
  // end).
  std::vector<QmCstPtr<QmgCurve>> heldCurves;
  // Whether additional data is cloned onto co-edges and edges.
  bool withAdditionalData = true;
  // Whether UV curves are cloned in their own kind instead of as B-splines.
  bool uvCurvesOfTheirKind = false;
};

// Whether a copy needs no work: the source is null (copy null) or has
// been copied before (copy receives the recorded copy, which may be null).
// status is cleared.
template <class T>
bool IsNullOrMapped(const QmMapPtrToPtr& map, const T* source, T*& copy, uint32_t& status) {
  status = 0;
  copy = nullptr;
  if (source == nullptr) return true;
  bool found = false;
  copy = Lookup<T>(map, source, found);
  return found;
}

// A clone of the curve, held by the maps; null with status set when the
// clone fails.
QmgCurve* CloneHeldCurve(CopyMaps& maps, const QmgCurve& source, uint32_t& status) {
  QmgCurve* copy = source.Clone();
  if (copy == nullptr) {
    status = Fail(kNoMemory, __LINE__);
    return nullptr;
  }
  maps.heldCurves.emplace_back(copy);
  return copy;
}

// The copy of a curve, once per distinct source curve. status receives the
// failure of a clone.
QmgCurve* CopyCurve(CopyMaps& maps, const QmgCurve* source, uint32_t& status) {
  QmgCurve* copy = nullptr;
  if (IsNullOrMapped(maps.curves, source, copy, status)) return copy;
  copy = CloneHeldCurve(maps, *source, status);
  if (copy == nullptr) return nullptr;
  maps.curves.SetAt(const_cast<QmgCurve*>(source), copy);
  return copy;
}

// The copy of a UV curve. Copied UV curves are B-spline curves: a clone of
// a B-spline, or the exact B-spline form of another kind (lines, arcs),
// so that no boundary curve is lost; a kind without an exact form leaves
// the co-edge copy without UV curve.
QmgCurve* CopyUVCurve(CopyMaps& maps, const QmgCurve* source, uint32_t& status) {
  QmgCurve* copy = nullptr;
  if (IsNullOrMapped(maps.curves, source, copy, status)) return copy;
  if (maps.uvCurvesOfTheirKind) {
    copy = CloneHeldCurve(maps, *source, status);
    if (copy != nullptr) maps.curves.SetAt(const_cast<QmgCurve*>(source), copy);
    return copy;
  }
  if (source->GetType() == kQmgTypeBSplineCurve) {
    copy = CloneHeldCurve(maps, *source, status);
    if (copy == nullptr) return nullptr;
  } else {
    QmgCountedPtr<QmgBSplineCurve> exact;
    if (source->ConvertToBSpline(nullptr, nullptr, &exact) == 0 && exact) {
      copy = exact.Get();
      maps.heldCurves.emplace_back(copy);
    }
  }
  if (copy != nullptr && copy->GetType() != kQmgTypeBSplineCurve) copy = nullptr;
  maps.curves.SetAt(const_cast<QmgCurve*>(source), copy);
  return copy;
}

QmVertex* CopyVertex(CopyMaps& maps, const QmVertex* source, uint32_t& status) {
  QmVertex* copy = nullptr;
  if (IsNullOrMapped(maps.vertices, source, copy, status)) return copy;
  status = source->Clone(copy);
  if (status != 0 || copy == nullptr) {
    status = Fail(status != 0 ? status : kNoMemory, __LINE__);
    return nullptr;
  }
  maps.vertices.SetAt(const_cast<QmVertex*>(source), copy);
  return copy;
}

// The copy of an edge with its vertices and curve, once per source edge.
// The new edge is held by holder until a co-edge takes it.
QmEdge* CopyEdge(CopyMaps& maps, const QmEdge& source, QmCstPtr<QmEdge>& holder, uint32_t& status) {
  status = 0;
  bool found = false;
  QmEdge* copy = Lookup<QmEdge>(maps.edges, &source, found);
  if (found) return copy;
  copy = new QmEdge(nullptr, nullptr, nullptr, source.GetStoredInterval(), source.GetTolerance());
  if (copy == nullptr) {
    status = Fail(kNoMemory, __LINE__);
    return nullptr;
  }
  holder = copy;
  QmCopyGraphicsOnly(source, *copy);
  if (maps.withAdditionalData) QmCloneAdditionalData(source, *copy);
  QmVertex* start = CopyVertex(maps, source.GetStartVertex(), status);
  if (status != 0) return nullptr;
  copy->SetStartVertex(start);
  QmVertex* end = CopyVertex(maps, source.GetEndVertex(), status);
  if (status != 0) return nullptr;
  copy->SetEndVertex(end);
  QmgCurve* curve = CopyCurve(maps, source.GetCurve(), status);
  if (status != 0) return nullptr;
  copy->SetCurve(curve);
  maps.edges.SetAt(const_cast<QmEdge*>(&source), copy);
  return copy;
}

// A new co-edge with the source's orientations, graphics and UV curve copy
// (no edge yet).
QmCoEdge* NewCoEdge(CopyMaps& maps, const QmCoEdge& source, uint32_t& status) {
  status = 0;
  auto* copy = new QmCoEdge();
  if (copy == nullptr) {
    status = Fail(kNoMemory, __LINE__);
    return nullptr;
  }
  QmCstPtr<QmCoEdge> held(copy);
  copy->SetOrientation(source.GetOrientation());
  copy->SetUVOrientation(source.GetUVOrientation());
  QmCopyGraphicsOnly(source, *copy);
  if (maps.withAdditionalData) QmCloneAdditionalData(source, *copy);
  QmgCurve* uv = CopyUVCurve(maps, source.GetUVCurve(), status);
  if (status != 0) return nullptr;
  copy->SetUVCurve(uv);
  return QmHandOut(held);
}

bool InSameRing(const QmCoEdge& a, const QmCoEdge* b) {
  if (&a == b) return true;
  for (const QmCoEdge* n = a.GetNextNeighbour(); n != nullptr && n != &a; n = n->GetNextNeighbour())
    if (n == b) return true;
  return false;
}

// One loop of a B-rep copy: the loop (once per source loop) with its
// co-edges and their edges.
uint32_t CopyLoopOfBody(CopyMaps& maps, const QmLoop& source, QmCstPtr<QmLoop>& out) {
  bool found = false;
  if (QmLoop* known = Lookup<QmLoop>(maps.loops, &source, found); found) {
    out = known;
    return 0;
  }
  QmLoop* loop = source.IsKindOf(kOuterLoopType) ? new QmOuterLoop(source.GetOrientation())
                                                  : new QmLoop(source.GetOrientation());
  if (loop == nullptr) return Fail(kNoMemory, __LINE__);
  out = loop;
  QmCopyGraphicsOnly(source, *loop);
  QmCloneAdditionalData(source, *loop);
  for (uint32_t k = 0; k < source.GetCoEdgeCount(); ++k) {
    const QmCoEdge* sourceCoEdge = source.GetCoEdge(k);
    if (sourceCoEdge == nullptr) ThrowStrongAssertFailed();
    QmCoEdge* coEdge = Lookup<QmCoEdge>(maps.coEdges, sourceCoEdge, found);
    if (!found) {
      uint32_t status = 0;
      coEdge = NewCoEdge(maps, *sourceCoEdge, status);
      if (status != 0) return status;
      QmCstPtr<QmCoEdge> heldCoEdge(coEdge);
      if (const QmEdge* sourceEdge = sourceCoEdge->GetEdge()) {
        QmCstPtr<QmEdge> heldEdge;
        QmEdge* edge = CopyEdge(maps, *sourceEdge, heldEdge, status);
        if (status != 0) return status;
        QmCoEdge* first = Lookup<QmCoEdge>(maps.edgeFirstCoEdge, edge, found);
        if (!found) {
          coEdge->SetEdge(edge);
          maps.edgeFirstCoEdge.SetAt(edge, coEdge);
        } else if (!InSameRing(*first, coEdge)) {
          first->SetNeighbour(coEdge);
        }
      }
      maps.coEdges.SetAt(const_cast<QmCoEdge*>(sourceCoEdge), coEdge);
      loop->AddCoEdge(coEdge);
    } else {
      loop->AddCoEdge(coEdge);
    }
  }
  maps.loops.SetAt(const_cast<QmLoop*>(&source), loop);
  return 0;
}

// Cascaded graphics of the face copies (copy with a father entity).
struct FaceCascade {
  QmCascadedAttributes body;
  QmCstPtr<QmReferenceOnTopoItem> bodyReference;
  bool holdsLinkedItems = false;
};

uint32_t CopyBody(const QmBrepData& source, QmCstPtr<QmBrepData>& copy, const QmStep* father,
                  bool uvCurvesOfTheirKind = false) {
  QmTopoContext* context = source.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();

  FaceCascade cascade;
  if (father != nullptr) {
    QmCascadedAttributes root;
    QmCascadedAttributes fatherState;
    fatherState.ComputeFromFather(father, root, false, false);
    cascade.body.ComputeFromFather(&source, fatherState, false, false);
    cascade.holdsLinkedItems = (cascade.body.m_pOverrides != nullptr && cascade.body.m_pOverrides->GetCount() != 0) ||
                               cascade.body.m_pPathA != nullptr || cascade.body.m_pPathB != nullptr;
    auto* reference = new QmReferenceOnTopoItem();
    if (reference == nullptr) return Fail(kNoMemory, __LINE__);
    cascade.bodyReference = reference;
    reference->m_pBody = const_cast<QmBrepData*>(&source);
    reference->m_uiKind = kBrepDataType;
  }

  QmCstPtr<QmTopoContext> newContext;
  QmTopoContext::CreateFrom(context, newContext);
  QmBrepData* raw = nullptr;
  uint32_t status = QmBrepData::Create(newContext.Get(), context->GetBehaviour(), raw);
  if (status != 0 || raw == nullptr) return Fail(status != 0 ? status : kNoMemory, __LINE__);
  copy = raw;

  // The stored box with its level.
  if (source.HasBoundingBox()) {
    for (int i = 0; i < 6; ++i) copy->m_afBox[i] = source.m_afBox[i];
    copy->m_ucFlags = static_cast<uint8_t>((copy->m_ucFlags & ~kQmBodyBoxLevelMask) | source.GetBoundingBoxLevel());
  }
  copy->CopyGraphicsAndAttributes(source);

  CopyMaps maps;
  maps.uvCurvesOfTheirKind = uvCurvesOfTheirKind;
  const QmArrayBase<QmCstPtr<QmConnex>>& connexes = source.GetConnexArray();
  {
    uint64_t coEdges = 0;
    for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
      const QmConnex* connex = connexes.m_pData[c].Get();
      for (uint32_t s = 0; connex != nullptr && s < connex->GetNumberOfShells(); ++s) {
        const QmShell* shell = connex->GetShell(s);
        for (uint32_t f = 0; shell != nullptr && f < shell->GetNumberOfFaces(); ++f) {
          const QmFace* face = shell->GetFace(f);
          for (uint32_t l = 0; face != nullptr && l < face->GetNumberOfLoops(); ++l)
            if (const QmLoop* loop = face->GetLoop(l); loop != nullptr) coEdges += loop->GetCoEdgeCount();
        }
      }
    }
    maps.SizeFor(coEdges);
  }
  for (uint32_t c = 0; c < connexes.m_uiCount; ++c) {
    const QmConnex* sourceConnex = connexes.m_pData[c].Get();
    if (sourceConnex == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmConnex> connex(new QmConnex());
    if (!connex) return Fail(kNoMemory, __LINE__);
    QmCloneAdditionalData(*sourceConnex, *connex);
    copy->AddConnex(connex);
    for (uint32_t s = 0; s < sourceConnex->GetNumberOfShells(); ++s) {
      const QmShell* sourceShell = sourceConnex->GetShell(s);
      if (sourceShell == nullptr) ThrowStrongAssertFailed();
      QmCstPtr<QmShell> shell(new QmShell(sourceShell->m_ucClosed));
      if (!shell) return Fail(kNoMemory, __LINE__);
      QmCloneAdditionalData(*sourceShell, *shell);
      connex->AddShell(shell);
      for (uint32_t f = 0; f < sourceShell->GetNumberOfFaces(); ++f) {
        const QmFace* sourceFace = sourceShell->GetFace(f);
        if (sourceFace == nullptr) ThrowStrongAssertFailed();
        QmCstPtr<QmFace> face(new QmFace(sourceFace->GetSurface(), sourceFace->GetSurfaceSense(),
                                         sourceFace->GetOuterLoopIndexSigned(), sourceFace->GetStoredUVDomain(),
                                         sourceFace->GetTolerance()));
        if (!face) return Fail(kNoMemory, __LINE__);
        face->CopyGraphicsAndAttributes(*sourceFace);
        shell->AddFace(face, sourceShell->GetFaceOrientation(f));
        for (uint32_t l = 0; l < sourceFace->GetNumberOfLoops(); ++l) {
          const QmLoop* sourceLoop = sourceFace->GetLoop(l);
          if (sourceLoop == nullptr) ThrowStrongAssertFailed();
          QmCstPtr<QmLoop> loop;
          status = CopyLoopOfBody(maps, *sourceLoop, loop);
          if (status != 0) return status;
          face->AddLoop(loop);
        }
        if (father != nullptr && (sourceFace->GetGraphics() != nullptr || cascade.holdsLinkedItems)) {
          QmCascadedAttributes faceState;
          faceState.ComputeFromFatherWithPath(sourceFace->GetGraphics(), cascade.bodyReference.Get(), f,
                                              cascade.body, false, false);
          faceState.FillGraphics(*face->GetOrCreateGraphics());
        }
      }
    }
  }
  return 0;
}

}  // namespace

namespace {
uint32_t CopyBodyGuarded(const QmBrepData& source, QmBrepData*& out, const QmStep* father, bool uvCurvesOfTheirKind) {
  QmCstPtr<QmBrepData> copy;
  uint32_t status;
  try {
    status = CopyBody(source, copy, father, uvCurvesOfTheirKind);
  } catch (const QmuMallocException&) {
    status = Fail(kNoMemory, __LINE__);
  } catch (const std::bad_alloc&) {
    status = Fail(kNoMemory, __LINE__);
  }
  if (status != 0) return status;  // the partial copy goes with its holder
  out = QmHandOut(copy);
  return 0;
}
}  // namespace

uint32_t CopyBrepData(const QmBrepData& source, QmBrepData*& out, const QmStep* father) {
  return CopyBodyGuarded(source, out, father, false);
}

uint32_t DuplicateBrepData(const QmBrepData& source, QmCstPtr<QmBrepData>& out) {
  QmBrepData* copy = nullptr;
  const uint32_t status = CopyBodyGuarded(source, copy, nullptr, true);
  if (status != 0) return Fail(status, __LINE__);
  out = copy;
  return 0;
}

uint32_t CopyBrepData(const QmBrepData& source, QmCstPtr<QmBrepData>& out, const QmStep* father) {
  QmBrepData* copy = nullptr;
  const uint32_t status = CopyBrepData(source, copy, father);
  if (status != 0) return Fail(status, __LINE__);
  out = copy;
  return 0;
}

QmBrepData* CopyBrepDataOrNull(const QmBrepData& source) {
  QmBrepData* copy = nullptr;
  return CopyBrepData(source, copy, nullptr) == 0 ? copy : nullptr;
}

// ---- face copy ---------------------------------------------------------------------

uint32_t QmFace::CopyFace(QmFace*& out) const {
  CopyMaps maps;
  maps.withAdditionalData = false;
  {
    uint64_t coEdges = 0;
    for (uint32_t l = 0; l < GetNumberOfLoops(); ++l)
      if (const QmLoop* loop = GetLoop(l); loop != nullptr) coEdges += loop->GetCoEdgeCount();
    maps.SizeFor(coEdges);
  }
  QmCstPtr<QmgSurface> surface;
  if (GetSurface() != nullptr) {
    surface = GetSurface()->Clone();
    if (!surface) return Fail(kNoMemory, __LINE__);
  }
  QmgDomain domain;
  GetUVDomain(domain);
  QmCstPtr<QmFace> copy(new QmFace(surface.Get(), 1, GetOuterLoopIndexSigned(), domain, GetTolerance()));
  if (!copy) return Fail(kNoMemory, __LINE__);
  copy->CopyGraphicsAndAttributes(*this);
  for (uint32_t l = 0; l < GetNumberOfLoops(); ++l) {
    const QmLoop* sourceLoop = GetLoop(l);
    if (sourceLoop == nullptr) ThrowStrongAssertFailed();
    QmCstPtr<QmLoop> loop(new QmLoop(sourceLoop->GetOrientation()));
    if (!loop) return Fail(kNoMemory, __LINE__);
    QmCopyGraphicsOnly(*sourceLoop, *loop);
    std::vector<std::pair<const QmCoEdge*, QmCoEdge*>> made;
    for (uint32_t k = 0; k < sourceLoop->GetCoEdgeCount(); ++k) {
      const QmCoEdge* sourceCoEdge = sourceLoop->GetCoEdge(k);
      if (sourceCoEdge == nullptr) ThrowStrongAssertFailed();
      uint32_t status = 0;
      QmCstPtr<QmCoEdge> coEdge(NewCoEdge(maps, *sourceCoEdge, status));
      if (status != 0) return status;
      if (const QmEdge* sourceEdge = sourceCoEdge->GetEdge()) {
        QmCstPtr<QmEdge> heldEdge;
        QmEdge* edge = CopyEdge(maps, *sourceEdge, heldEdge, status);
        if (status != 0) return status;
        coEdge->SetEdge(edge);
      }
      maps.coEdges.SetAt(const_cast<QmCoEdge*>(sourceCoEdge), coEdge.Get());
      loop->AddCoEdge(coEdge.Get());
      made.emplace_back(sourceCoEdge, coEdge.Get());
    }
    // Each co-edge copy joins the ring of the first copied co-edge of its
    // source ring, searched from the source's next neighbour.
    for (auto& [sourceCoEdge, coEdge] : made) {
      for (const QmCoEdge* n = sourceCoEdge->GetNextNeighbour(); n != nullptr && n != sourceCoEdge;
           n = n->GetNextNeighbour()) {
        bool found = false;
        QmCoEdge* other = Lookup<QmCoEdge>(maps.coEdges, n, found);
        if (!found) continue;
        if (!InSameRing(*other, coEdge)) other->SetNeighbour(coEdge);
        break;
      }
    }
    copy->AddLoop(loop);
  }
  out = QmHandOut(copy);
  return 0;
}

// ---- wire bodies --------------------------------------------------------------------

uint32_t CopyWireEdge(const QmWireEdge& source, QmGeometryCopyMap& map, QmWireEdge*& out) {
  QmgCurve* curve = nullptr;
  QmCstPtr<QmgCurve> clone;
  if (const QmgCurve* sourceCurve = source.GetCurve()) {
    curve = map.GetCurveCopy(sourceCurve);
    if (curve == nullptr) {
      clone = sourceCurve->Clone();
      if (!clone) return Fail(kNoMemory, __LINE__);
      curve = clone.Get();
      map.SetCurveCopy(sourceCurve, curve);
    }
  }
  QmCstPtr<QmWireEdge> copy(new QmWireEdge(curve, source.GetStoredInterval()));
  if (!copy) return Fail(kNoMemory, __LINE__);
  QmCopyGraphicsOnly(source, *copy);
  out = QmHandOut(copy);
  return 0;
}

namespace {

// Settings of the source context into the copy's context.
void CopyContextValues(const QmTopoContext& source, QmBody& copy) {
  QmTopoContext* context = copy.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  const double values[4] = {source.GetGranularity(), source.GetTolerance(), source.GetSmallestFaceThickness(),
                            source.GetScale()};
  context->SetTolerances(values);
  context->SetBehaviour(source.GetBehaviour());
}

// The copy of a wire body: a new body of the source's kind with the
// source context's settings, filled by fill(copy, curve map) with the wire
// copies (a failure of fill returns its status and drops the copy).
template <class Body, class Fill>
uint32_t CopyWireBodyWith(const Body& source, Body*& out, Fill fill) {
  out = nullptr;
  QmTopoContext* context = source.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  QmTopoContextMemoryGuard guard(context);
  context->LoadFromDisk();
  QmGeometryCopyMap map;
  Body* raw = nullptr;
  const uint32_t status = Body::Create(nullptr, context->GetBehaviour(), raw);
  if (status != 0 || raw == nullptr) return Fail(status != 0 ? status : kNoMemory, __LINE__);
  QmCstPtr<Body> copy(raw);
  CopyContextValues(*context, *copy);
  if (const uint32_t r = fill(*copy, map); r != 0) return r;
  out = QmHandOut(copy);
  return 0;
}

}  // namespace

uint32_t CopySingleWireBody(const QmSingleWireBody& source, QmSingleWireBody*& out) {
  return CopyWireBodyWith(source, out, [&](QmSingleWireBody& copy, QmGeometryCopyMap& map) -> uint32_t {
    if (const QmWireEdge* wire = source.GetWireEdge()) {
      QmWireEdge* wireCopy = nullptr;
      if (const uint32_t status = CopyWireEdge(*wire, map, wireCopy); status != 0) return Fail(status, __LINE__);
      copy.SetWireEdge(wireCopy);
    }
    return 0;
  });
}

QmSingleWireBody* CopySingleWireBodyOrNull(const QmSingleWireBody& source) {
  QmSingleWireBody* copy = nullptr;
  return CopySingleWireBody(source, copy) == 0 ? copy : nullptr;
}

uint32_t CopyWireBody(const QmWireBody& source, QmWireBody*& out) {
  return CopyWireBodyWith(source, out, [&](QmWireBody& copy, QmGeometryCopyMap& map) -> uint32_t {
    const QmArrayBase<QmCstPtr<QmWireEdge>>& wires = source.m_aWires;
    SetCountedPtrArrayCapacity(copy.m_aWires, wires.m_uiCount);
    for (uint32_t i = 0; i < wires.m_uiCount; ++i) {
      const QmWireEdge* wire = wires.m_pData[i].Get();
      if (wire == nullptr) ThrowStrongAssertFailed();
      QmWireEdge* wireCopy = nullptr;
      if (const uint32_t status = CopyWireEdge(*wire, map, wireCopy); status != 0) return Fail(status, __LINE__);
      copy.AddWireEdge(wireCopy);
    }
    return 0;
  });
}
