/*
 * Turns the triangles of a compared face into coloured faceted models and files them in the sets
 * of the current run. The triangles are sorted by group; each stretch of equal group numbers is
 * spread over three category meshes by state, and every mesh that received triangles becomes one
 * stored tessellation and one model with its own line style. Colours and styles are registered in
 * the global session under its tables lock, while the run state decides which set receives a
 * model, if any.
 */
#include "tools/compare/DumpCompareFace.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "core/QmGraphics.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmCategory1LineStyle.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/QmPoolHasher.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tools/compare/QmCompareFaceData.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"

namespace QmKernelTools::Compare {

namespace {

constexpr const char16_t* kUnit = u"tools/compare/compare_face_data";
constexpr uint16_t kTriangleKind = 0x0002;
constexpr float kMergeTolerance = 1e-6f;

int32_t Fail(uint32_t status, int line, int32_t result) {
  QmKGeomTraceError(status, kUnit, line, 0);
  return result;
}

// The triangles of one category of one group, on points of their own
// (coincident points merged).
struct CategoryMesh {
  CategoryMesh() : stored(new QmStoredArrayOfSolidFaceTessData) {}
  void AddTriangle(const QmgVector3d corners[3]) {
    // The hasher is created with the first triangle, so a category that stays empty never gets
    // one. It works directly on this mesh's coordinates, which means points are shared between
    // triangles of the same mesh but not between groups or categories.
    if (!hasher) hasher = std::make_unique<QmPoolHasher>(stored->GetCoordinatesForWrite(), kMergeTolerance, nullptr);
    uint32_t offsets[3];
    for (int k = 0; k < 3; ++k) {
      const float p[3] = {static_cast<float>(corners[k].m_dX), static_cast<float>(corners[k].m_dY),
                          static_cast<float>(corners[k].m_dZ)};
      bool added = false;
      offsets[k] = hasher->AddPoint(p, added);
    }
    uint32_t normal = 0;
    stored->AddTriangleNormal(offsets[0], offsets[1], offsets[2], &normal);
    // Each corner is written as a pair, normal index then point offset, and the three corners
    // share one normal. A triangle with points 3, 6, 9 and normal 12 appends 12, 3, 12, 6, 12, 9.
    QmTArray<uint32_t>& indexes = stored->GetTriangulatedIndicesForWrite();
    for (uint32_t offset : offsets) {
      indexes.Append(normal);
      indexes.Append(offset);
    }
    ++count;
  }
  QmCstPtr<QmStoredArrayOfSolidFaceTessData> stored;
  std::unique_ptr<QmPoolHasher> hasher;
  uint32_t count = 0;
};

uint16_t AddLineStyle(QmStepSession& session, uint32_t colour, bool halfTransparent) {
  QmCategory1LineStyle style;
  style.m_uiColourOrMaterial = colour;
  style.SetLinePatternIndex(0);
  style.m_fWidth = 1.0f;
  style.m_ucTransparency = 255;
  if (halfTransparent) style.SetTransparency(100);
  const QmSessionTablesLock lock;
  return session.m_oLineStyles.AddLineStyle(style);
}

}  // namespace

int32_t DumpCompareFace(const QmCompareFaceData& face, QmArrayOfTessData* set, const QmTArray<uint8_t>& states,
                        const QmCompareFaceNode* oldRoot, const QmCompareFaceNode* /*newRoot*/,
                        QmTArray<uint64_t>& groups) {
  if (face.m_eMatchingType == kMatchingNotComparable) return 0;
  const QmCompareFaceTessellation tessellation(set);
  if (!tessellation.IsUsable()) return Fail(200, __LINE__, -1);
  const uint32_t n = tessellation.GetTriangleCount();
  // States are read by triangle number below, so their count must match exactly; the same goes for
  // the groups.
  if (states.GetCount() != n) return Fail(200, __LINE__, -1);
  // The zeros are written to the caller's array, which therefore comes back filled.
  if (groups.GetCount() == 0)
    for (uint32_t i = 0; i < n; ++i) groups.Append(0);
  if (groups.GetCount() != n) return Fail(200, __LINE__, -1);
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return Fail(200, __LINE__, -1);

  // The side follows from the root of the tree the face hangs in; a face without a leaf counts as
  // new.
  const bool isOld = face.m_pLeaf != nullptr && face.m_pLeaf->GetRoot() == oldRoot;
  uint32_t colours[3];
  {
    // The block releases the lock before AddLineStyle, called further down, takes it again for
    // itself.
    const QmSessionTablesLock lock;
    colours[0] = isOld ? session->m_oColors.AddColor(1.0f, 0.0f, 1.0f) : session->m_oColors.AddColor(0.0f, 0.0f, 1.0f);
    colours[1] = session->m_oColors.AddColor(1.0f, 1.0f, 1.0f);
    colours[2] = session->m_oColors.AddColor(1.0f, 0.0f, 0.0f);
  }

  QmCompareRunState& run = CompareRunState();
  // One inspection set is enough to switch modes. From then on a category whose own set is null is
  // dropped and does not fall back to the target set.
  const bool inspectionSets = run.m_pUnchangedSet != nullptr || run.m_pOldSet != nullptr || run.m_pNewSet != nullptr;
  QmSet* const destinations[3] = {isOld ? run.m_pOldSet : run.m_pNewSet, run.m_pUnchangedSet, nullptr};

  // The triangles in order of their group (in their own order within it).
  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  // The sort must be stable to keep the triangle order within a group: groups 7, 3, 7, 3 give the
  // order 1, 3, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return groups[a] < groups[b]; });
  for (std::size_t from = 0; from < order.size();) {
    const uint64_t g = groups[order[from]];
    std::size_t to = from;
    CategoryMesh meshes[3];
    for (; to < order.size() && groups[order[to]] == g; ++to) {
      const uint32_t i = order[to];
      // State 0 gives category 0 and state 2 gives category 1 on a new face; on an old face state
      // 2 is skipped, so that an unchanged triangle is not drawn from both sides. Everything else
      // stays in category 2.
      int category = 2;
      if (states[i] == 0)
        category = 0;
      else if (states[i] == 2)
        category = isOld ? -1 : 1;
      if (category < 0) continue;
      QmgVector3d corners[3];
      tessellation.GetTriangle(i, corners);
      meshes[category].AddTriangle(corners);
    }
    from = to;
    for (int category = 0; category < 3; ++category) {
      CategoryMesh& mesh = meshes[category];
      if (mesh.count == 0) continue;
      const uint16_t style = AddLineStyle(*session, colours[category], category == 1);
      QmStoredFaceTessData record;
      record.m_usUsedEntities = kTriangleKind;
      record.m_uiTriangulatedStart = 0;
      // The record describes one face whose triangles start at index 0, so its size is simply the
      // number of triangles added.
      record.m_aTriangulatedSizes.Append(mesh.count);
      record.m_aStyles.Append(style);
      mesh.stored->m_aFaces.push_back(record);
      mesh.stored->SetMustRecalculateNormals(true);
      QmCstPtr<QmPolyBrepModel> model;
      if (const uint32_t status = QmPolyBrepModel::Create(QmCstPtr<QmAnyTessData>(mesh.stored.Get()),
                                                          QmPolyBrepModel::kFacetedSurface, model);
          status != 0 || !model)
        return Fail(status != 0 ? status : 200, __LINE__, static_cast<int32_t>(status != 0 ? status : 200));
      // The model takes over the coordinate system of the face's item, since the corners were
      // copied without any transformation.
      if (face.m_pItem != nullptr && face.m_pItem->GetCoordinateSystem() != nullptr)
        model->SetCoordinateSystemPointer(face.m_pItem->GetCoordinateSystem());
      QmSet* destination = nullptr;
      if (inspectionSets) {
        destination = destinations[category];
      } else if (run.m_pTargetSet != nullptr) {
        destination = run.m_pTargetSet;
        char name[96];
        std::snprintf(name, sizeof name, "%s Face no %d Group %u", isOld ? "Old" : "New",
                      static_cast<int>(run.m_uiCurrentPosition), static_cast<unsigned>(g));
        model->SetGraphics(new QmGraphics(0, QmString(name), 0xFFFF, style, 0xFFFF));
      }
      if (destination == nullptr) continue;
      // A failure here ends the dump, but models filed earlier remain in their sets.
      if (const uint32_t status = destination->AddItem(QmCstPtr<QmRepresentationItem>(model.Get())); status != 0)
        return Fail(status, __LINE__, static_cast<int32_t>(status));
    }
  }
  return 0;
}

}  // namespace QmKernelTools::Compare
