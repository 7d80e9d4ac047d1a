/*
 * Rewrites the texture coordinates of a model's 3D tessellation in place. The visitor picks the
 * models, takes their inherited attributes from the colours sibling and hands both to
 * UpdateTessDataUVCoords, which chooses a face order, resolves the style of each face record and
 * updates those that end in a texture application. One work area is shared by all faces of a
 * model, so the order matters. The surfacic order comes from persistent identifiers and from the
 * process-wide sort keys, which the host sets before the walk.
 */
#include "accessor/visitor/ZRVQVisitorUVCoordUpdater.h"

#include <algorithm>
#include <map>
#include <new>

#include "accessor/visitor/QmFaceUVCoordsUpdate.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "base/QmStrongAssertFailed.h"
#include "core/QmCascadedAttributes.h"
#include "core/QmGraphics.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmTextureApplication.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmReferenceOnTopoItem.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr const char16_t* kUnit = u"accessor/visitor/visitoruvcoordupdater";
constexpr uint32_t kTypeBrepModel = 1000065;
constexpr uint32_t kTypePolyBrepModel = 1000066;
constexpr uint32_t kNoTessellation = 200;
// A walk of file data that broke an invariant of the tessellation.
constexpr uint32_t kBrokenTessellation = 0xFFFFFFFFu;

// Keys are held by address and nothing here removes one when its face is destroyed. The host has
// to clear them before the faces go, or a new face at a reused address would take over the old
// key.
std::map<const QmFace*, uint64_t>& FaceSortKeys() {
  static std::map<const QmFace*, uint64_t> keys;
  return keys;
}

// Replaces the item's 3D tessellation by its stored form.
void ConvertToStoredTessellation(QmRepresentationItem& item, Qm3DTessData& tessellation) {
  QmCstPtr<QmCalcArrayOfSolidFaceTessData> stored(new QmCalcArrayOfSolidFaceTessData);
  // On failure the item keeps its 3D tessellation and gets no stored form.
  if (stored->FromBaseTessData(tessellation) != 0) return;
  stored->m_oBoundingSphere.Reset();
  item.ShareStoredTessellation(QmCstPtr<QmAnyTessData>(stored.Get()));
  // The item lets go of its 3D tessellation here, so the caller must hold its own reference to the
  // object passed in.
  item.SetTessellation(nullptr);
}

}  // namespace

void AddFaceSortKey(const QmFace* face, uint64_t key) { FaceSortKeys()[face] = key; }

// Looking up with operator[] inserts a missing key, so even this query changes the shared map and
// must not run alongside another access.
uint64_t GetFaceSortKey(const QmFace* face) { return FaceSortKeys()[face]; }

void ClearFaceSortKeys() { FaceSortKeys().clear(); }

namespace qmtexture {

// For "a@b@c" the first cut leaves "b@c" and the second gives "b"; "a@b" also gives "b", and "abc"
// without a sign is returned whole. A first entry of another data type leaves the text empty,
// which is distinct from the fixed text for a face without data.
std::string GetFacePersistentId(const QmFace& face) {
  const QmgArrayOfAdditionalData* data = face.GetAdditionalDataConst();
  if (data == nullptr || data->GetCount() == 0) return "No persistant ID";
  std::string text;
  if (const auto* item = dynamic_cast<const QmgAdditionalDataBaseTypes*>(data->GetAt(0)))
    text.assign(item->m_acCharacters.m_pData, item->m_acCharacters.m_uiCount);
  const std::size_t first = text.find('@');
  if (first != std::string::npos) text = text.substr(first + 1);
  const std::size_t second = text.find('@');
  return second == std::string::npos ? text : text.substr(0, second);
}

// The map yields identifiers in sorted order and the stable sort keeps index order among equal
// keys, so the result is repeatable. Faces 0, 1, 2 with identifiers B, A, B and keys 5, 0, 3 give
// 1, 2, 0. Null faces join the group of faces without data.
std::vector<uint32_t> ComputeFaceOrder(const QmTArray<QmFace*>& faces) {
  std::map<std::string, std::vector<uint32_t>> groups;
  for (uint32_t k = 0; k < faces.GetCount(); ++k)
    groups[faces[k] != nullptr ? GetFacePersistentId(*faces[k]) : "No persistant ID"].push_back(k);
  std::vector<uint32_t> order;
  for (auto& [id, members] : groups) {
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    for (uint32_t k : members) keyed.emplace_back(GetFaceSortKey(faces[k]), k);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : keyed) order.push_back(entry.second);
  }
  return order;
}

uint32_t UpdateTessDataUVCoords(Qm3DTessData& tessellation, QmBrepData* brep, QmCascadedAttributes& attributes) {
  QmCstPtr<Qm3DTessData> hold(&tessellation);
  QmCstPtr<QmReferenceOnTopoItem> path(new QmReferenceOnTopoItem);
  path->m_pComputedTessellation = QmCstPtr<QmBaseTessData>(&tessellation);
  QmTArray<QmFace*> faces;
  QmTArray<uint8_t> orientations;
  if (brep != nullptr) brep->GetFaces(faces, &orientations);
  const bool hasFaces = faces.GetCount() != 0;
  const uint32_t n = tessellation.GetNumberOfFaces();
  QmUVCoordWorkData work(n);

  // The surfacic order names B-rep faces; records beyond the faces (or
  // faces beyond the records) are left out rather than read past.
  std::vector<uint32_t> order;
  if (IsSurfacicTextureMode()) {
    // Zero records give an empty order and one record gives {0}, without consulting the
    // identifiers.
    if (n <= 1) order.assign(n, 0);
    else
      for (uint32_t i : ComputeFaceOrder(faces))
        if (i < n) order.push_back(i);
  } else {
    // Without B-rep faces and orientations every record is taken. Otherwise the shortest list sets
    // the limit: 5 orientations, 4 records and 6 faces give 4.
    const uint32_t m = faces.GetCount() == 0 && orientations.GetCount() == 0
                           ? n
                           : std::min({orientations.GetCount(), n, faces.GetCount()});
    for (uint32_t i = 0; i < m; ++i) order.push_back(i);
  }

  uint32_t result = 0;
  for (uint32_t i : order) {
    QmFaceTessData& record = *tessellation.GetFaceTessData(i);
    QmGraphics graphics;
    graphics.m_usLayer = 65535;
    // A record passes its style on when it has exactly one; with none or several the field gets
    // 65535, as the layer does.
    graphics.m_usStyle = record.m_aStyles.GetCount() == 1 ? record.m_aStyles[0] : 65535;
    graphics.m_usBehaviour = record.m_usBehaviour;
    QmCascadedAttributes face;
    // Starts from a fresh state for each face, so nothing carries over from the previous one; the
    // model's attributes act as the father.
    face.ComputeFromFatherWithPath(&graphics, path.Get(), i, attributes, true, false);
    if (!face.m_oLineStyle.IsMaterial()) continue;
    QmCstPtr<QmMaterial> material;
    face.m_oLineStyle.GetMaterial(material);
    // A face with a plain material keeps its coordinates.
    const auto* texture = dynamic_cast<const QmTextureApplication*>(material.Get());
    if (texture == nullptr) continue;
    const uint8_t orientation = hasFaces && i < orientations.GetCount() ? orientations[i] : 2;
    const QmFace* brepFace = nullptr;
    if (hasFaces) {
      // The exception is caught in EnterRepresentationItem; a direct caller of this function has
      // to handle it.
      if (i >= faces.GetCount()) ThrowStrongAssertFailed();
      brepFace = faces[i];
    }
    const uint32_t status = UpdateFaceUVCoords(tessellation, brep, record, brepFace, orientation, work, i,
                                               *texture);
    if (status != 0) result = status;
  }
  return result;
}

}  // namespace qmtexture

ZRVQVisitorUVCoordUpdater::ZRVQVisitorUVCoordUpdater(ZRVQVisitorContainer* parent, bool convertToStoredTess)
    : ZRVQTreeVisitor(parent), m_bConvertToStoredTess(convertToStoredTess) {}

ZRVQVisitorUVCoordUpdater::~ZRVQVisitorUVCoordUpdater() = default;

uint32_t ZRVQVisitorUVCoordUpdater::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  QmRepresentationItem* item = handle.Get();
  if (item == nullptr) return 0;
  const uint32_t type = item->GetType();
  if (type != kTypeBrepModel && type != kTypePolyBrepModel) return 0;
  // Marked before any later check, so a model that fails below is not tried again by this visitor.
  if (!m_setVisitedItems.insert(item).second) return 0;
  ZRVQVisitorContainer* container = GetContainer();
  auto* colours =
      container != nullptr ? container->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute") : nullptr;
  if (colours == nullptr) return 0;
  QmCascadedAttributes attributes;
  if (const uint32_t status = colours->GetCurrentAttributes(attributes); status != 0) return status;
  auto* tessellation = dynamic_cast<Qm3DTessData*>(item->GetTessellation());
  if (tessellation == nullptr) {
    QmKGeomTraceError(kNoTessellation, kUnit, __LINE__, 0);
    return kNoTessellation;
  }
  // Keeps the tessellation alive through the conversion, which detaches it from the item.
  QmCstPtr<Qm3DTessData> hold(tessellation);
  // The cast relies on the type test, and a poly-B-rep passes null.
  QmBrepData* brep = type == kTypeBrepModel ? static_cast<QmBrepModel*>(item)->GetBrepData() : nullptr;
  uint32_t status = 0;
  // Faces handled before an exception keep their new coordinates, and the conversion below is
  // skipped.
  try {
    status = qmtexture::UpdateTessDataUVCoords(*tessellation, brep, attributes);
  } catch (const QmStrongAssertFailed&) {
    // An index of the tessellation past its arrays: the walk stops with a
    // status instead of reading outside them.
    QmKGeomTraceError(kBrokenTessellation, kUnit, __LINE__, 0);
    return kBrokenTessellation;
  } catch (const std::bad_alloc&) {
    return kBrokenTessellation;
  }
  // Runs even when a face returned a failing status, which is still passed on afterwards.
  if (m_bConvertToStoredTess) ConvertToStoredTessellation(*item, *tessellation);
  return status;
}
