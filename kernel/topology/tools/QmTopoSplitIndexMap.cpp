/*
 * Turns split-origin tags into lookup tables from item to face to co-edge, and answers queries
 * from them. AddBrep builds a body entry, which builds one face entry per tagged face, and each
 * level passes a failure up. FindSourceIndices then walks the same levels by key and rewrites the
 * caller's indexes. All AddBrep calls must be finished before lookups run in parallel, since
 * nothing here locks the maps.
 */
#include "topology/tools/QmTopoSplitIndexMap.h"

#include "base/QmTArray.h"
#include "core/QmAdditionalDataLookup.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConvertToNurbs.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/tools/QmToolGuard.h"

namespace {

constexpr const char16_t* kUnit = u"topology/tools/splitindexmap";

uint32_t Fail(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The integers of the item's split-origin tag; null without a tag (a tag of
// another layout gives an empty array).
const QmgArray<int32_t>* SplitOrigin(const QmgObjectWithAdditionalData& item) {
  // Static, so the returned address stays valid. Callers reject the empty array by different
  // routes: a face tag needs exactly one integer, and an edge tag without pairs fails the search
  // for the source face.
  static const QmgArray<int32_t> kNone;
  const QmgAdditionalData* data = FindAdditionalDataByKind(&item, kQmNurbIndexTagKind);
  if (data == nullptr) return nullptr;
  if (!data->IsKindOf(kQmgTypeAdditionalDataBaseTypes)) return &kNone;
  return &static_cast<const QmgAdditionalDataBaseTypes*>(data)->m_aiIntegers;
}

}  // namespace

TopoSplitIndexMap_Face::~TopoSplitIndexMap_Face() = default;

uint32_t TopoSplitIndexMap_Face::Build(const QmFace& face, uint32_t sourceFace) {
  m_uiSourceFace = sourceFace;
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t status = face.GetCoEdgePointers(coEdges); status != 0) return Fail(status, __LINE__);
  for (uint32_t j = 0; j < coEdges.GetCount(); ++j) {
    const QmCoEdge* coEdge = coEdges[j];
    if (coEdge == nullptr) return Fail(kQmToolMissing, __LINE__);
    const QmgArray<int32_t>* pairs = coEdge->GetEdge() != nullptr ? SplitOrigin(*coEdge->GetEdge()) : nullptr;
    // An edge without a tag has no counterpart in the source face. The co-edge is recorded as
    // such, not left out, so that a lookup can tell it from an unknown index.
    if (pairs == nullptr) {
      m_mapCoEdges[j] = kQmSplitIndexNone;
      m_bCoEdgesKept = false;
      continue;
    }
    if (pairs->Count() % 2 != 0) {
      Fail(kQmToolMissing, __LINE__);
      return kQmToolRefused;
    }
    bool found = false;
    // An edge can carry pairs for several faces, and the first pair naming this source face
    // decides. With tag 3, 0, 5, 2 and source face 5, the pair at k = 2 matches; for co-edge 1 the
    // map gets 1 to 2, and the indexes no longer count as kept.
    for (uint32_t k = 0; k + 1 < pairs->Count() && !found; k += 2) {
      if (static_cast<uint32_t>((*pairs)[k]) != sourceFace) continue;
      found = true;
      const auto source = static_cast<uint32_t>((*pairs)[k + 1]);
      m_mapCoEdges[j] = source;
      if (source != j) m_bCoEdgesKept = false;
    }
    // A tagged edge must know the face it is used in, so a missing pair is an error and not a new
    // edge.
    if (!found) {
      Fail(kQmToolMissing, __LINE__);
      return kQmToolRefused;
    }
  }
  return 0;
}

TopoSplitIndexMap_Brep::~TopoSplitIndexMap_Brep() = default;

uint32_t TopoSplitIndexMap_Brep::Build(const QmBrepData& body) {
  QmTArray<QmFace*> faces;
  if (const uint32_t status = body.GetFaces(faces, nullptr); status != 0) return Fail(status, __LINE__);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    const QmFace* face = faces[i];
    if (face == nullptr) return Fail(kQmToolMissing, __LINE__);
    const QmgArray<int32_t>* origin = SplitOrigin(*face);
    // A face without a tag gets no entry, so lookups on it return false and leave both indexes
    // alone.
    if (origin == nullptr) continue;
    if (origin->Count() != 1) {
      Fail(kQmToolMissing, __LINE__);
      return kQmToolRefused;
    }
    QmgCountedPtr<TopoSplitIndexMap_Face> entry(new TopoSplitIndexMap_Face());
    if (const uint32_t status = entry->Build(*face, static_cast<uint32_t>((*origin)[0])); status != 0)
      return Fail(status, __LINE__);
    if (!entry->m_bCoEdgesKept) m_mapFaces[i] = entry;
  }
  return 0;
}

QmTopoSplitIndexMap::~QmTopoSplitIndexMap() = default;

uint32_t QmTopoSplitIndexMap::AddBrep(const QmBrepData& body, uint32_t item) {
  return QmToolGuarded(kUnit, __LINE__, [&]() -> uint32_t {
    // Built apart from the map and inserted only when complete, so a failed build cannot leave
    // half an entry behind.
    QmgCountedPtr<TopoSplitIndexMap_Brep> entry(new TopoSplitIndexMap_Brep());
    if (const uint32_t status = entry->Build(body); status != 0) return Fail(status, __LINE__);
    if (entry->m_mapFaces.empty()) return 0;
    m_mapBreps[item] = entry;
    return 0;
  });
}

bool QmTopoSplitIndexMap::FindSourceIndices(uint32_t item, uint32_t& face, uint32_t& coEdge) const {
  const auto brep = m_mapBreps.find(item);
  if (brep == m_mapBreps.end()) return false;
  const auto entry = brep->second->m_mapFaces.find(face);
  if (entry == brep->second->m_mapFaces.end()) return false;
  // Compared before face is overwritten, since the old index is gone after the next line.
  const bool faceChanged = entry->second->m_uiSourceFace != face;
  face = entry->second->m_uiSourceFace;
  const auto mapped = entry->second->m_mapCoEdges.find(coEdge);
  // The co-edge index is unknown and stays as given; the result then depends on the face alone.
  // With source face 2, asking for face 4 gives true and asking for face 2 gives false.
  if (mapped == entry->second->m_mapCoEdges.end()) return faceChanged;
  coEdge = mapped->second;
  return true;
}
