/*
 * Holds the data shared by the faces of one model and answers lookups by wire id and face number.
 * Create registers the object with the map, AddModel and AddObject then attach the index and the
 * smooth edges, and Compute has the points projected before the faces use them. The lookups treat
 * 0xFFFFFFFF as no number and cope with a model that has no index.
 */
#include "tools/hlr/HLRObjectData.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/hlr/HLRMap.h"

namespace QmKernelTools::HLR {

namespace {
constexpr const char16_t* kUnit = u"tools/hlr/hlr_objectdata";
}

HLRObjectData::~HLRObjectData() = default;

int32_t HLRObjectData::Create(HLRMap& map, Qm3DTessData* tessellation, const QmMatrix* placement, uint32_t objectId,
                              bool solid, const QmTArray<int>& faceTags, HLRObjectData*& out) {
  // Null on failure, which AddModel relies on when it tests the object before attaching the smooth
  // edges.
  out = nullptr;
  if (tessellation == nullptr) {
    QmKGeomTraceError(200, kUnit, __LINE__, 0);
    return 200;
  }
  out = new HLRObjectData;
  out->m_pMap = &map;
  out->m_pTessellation = tessellation;
  if (placement != nullptr) out->m_pPlacement = std::make_unique<QmMatrix>(*placement);
  out->m_uObjectId = objectId;
  out->m_bSolid = solid ? 1 : 0;
  out->m_aFaceTags = faceTags;
  map.m_aObjectData.push_back(out);
  return 0;
}

bool HLRObjectData::ProjectCoordinates(const HLRMap& map) {
  // The verdict is kept with the points, so a later call returns the same answer, a failure
  // included, without projecting again.
  if (m_bProjected != 0) return m_bFinite != 0;
  const QmTArray<float>& c = m_pTessellation->GetCoordinatesForWrite();
  // Works on a copy, so the tessellation keeps its model coordinates.
  m_aProjected.assign(c.GetData(), c.GetData() + c.GetCount());
  double e[16];
  if (m_pPlacement) m_pPlacement->GetCoefficients(e);
  double view[16], projection[16] = {};
  map.m_sViewMatrix.GetCoefficients(view);
  if (map.m_bPerspective != 0) map.m_sProjectionMatrix.GetCoefficients(projection);
  bool finite = true;
  // Writing the bound as i + 2 keeps it correct for an empty array, where size() - 2 would wrap
  // around.
  for (size_t i = 0; i + 2 < m_aProjected.size(); i += 3) {
    float* p = &m_aProjected[i];
    if (m_pPlacement) {
      const double x = p[0], y = p[1], z = p[2];
      p[0] = static_cast<float>(x * e[0] + y * e[4] + z * e[8] + e[12]);
      p[1] = static_cast<float>(x * e[1] + y * e[5] + z * e[9] + e[13]);
      p[2] = static_cast<float>(x * e[2] + y * e[6] + z * e[10] + e[14]);
    }
    map.ProjectPoint(p, view, projection);
    // After a bad point the remaining ones are still projected; only the checks are skipped.
    finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  }
  m_bProjected = 1;
  m_bFinite = finite ? 1 : 0;
  return finite;
}

int32_t HLRObjectData::GetTag(uint32_t faceNumber) const {
  // With tags {7, 8}, number 1 gives 8 and number 5 gives 7. Numbers above the signed range,
  // 0xFFFFFFFF among them, throw.
  if (faceNumber > 0x7FFFFFFFu) ThrowStrongAssertFailed();
  if (faceNumber < m_aFaceTags.GetCount()) return m_aFaceTags[faceNumber];
  return m_aFaceTags.GetCount() != 0 ? m_aFaceTags[0] : 0;
}

QmEdge* HLRObjectData::LookupEdge(uint32_t wireId, bool& smooth) const {
  smooth = false;
  if (m_pIndex.Get() == nullptr || wireId == 0xFFFFFFFFu) return nullptr;
  QmEdge* edge = m_pIndex->GetEdge(wireId);
  smooth = m_pSmoothEdges != nullptr && edge != nullptr && m_pSmoothEdges->count(edge) != 0;
  return edge;
}

bool HLRObjectData::IsFaceFlagged(uint32_t faceNumber) const {
  if (m_pIndex.Get() == nullptr || faceNumber == 0xFFFFFFFFu) return false;
  const int32_t position = m_pIndex->m_oFaces.GetPosition(faceNumber);
  const QmTArray<unsigned char>& flags = m_pIndex->m_oFaces.m_aFlags;
  // The position can be negative, and the flag list can be shorter than the positions, so both
  // ends are checked before reading.
  return position >= 0 && static_cast<uint32_t>(position) < flags.GetCount() && flags[position] != 0;
}

QmFace* HLRObjectData::LookupFace(uint32_t faceNumber, bool& flagged) const {
  flagged = false;
  if (m_pIndex.Get() == nullptr || faceNumber == 0xFFFFFFFFu) return nullptr;
  flagged = IsFaceFlagged(faceNumber);
  return m_pIndex->GetFace(faceNumber);
}

}  // namespace QmKernelTools::HLR
