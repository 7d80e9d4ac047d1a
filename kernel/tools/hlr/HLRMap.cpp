/*
 * Runs hidden-line removal over a set of tessellated models and gathers the remaining curve
 * pieces. SetView empties the map and fixes the matrices; AddModel then turns each model into one
 * object data and one face element per tessellation face. Compute projects the points, splits
 * faces by orientation, builds the grid, tests elements in pairs and classifies the edges, each
 * stage working on what the earlier ones left in m_aElements. GetResults only reads that state and
 * regroups the pieces by object. The map owns the elements, object data and grid, and Clear
 * deletes them.
 */
#include "tools/hlr/HLRMap.h"

#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/TPrintFunctions.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCoordinateSystem.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/hlr/HLRCoincidentStretches.h"
#include "tools/hlr/HLREdge.h"
#include "tools/hlr/HLREdge2DTree.h"
#include "tools/hlr/HLRFace.h"
#include "tools/hlr/HLRGrid.h"
#include "tools/hlr/HLRObjectData.h"
#include "tools/hlr/HLRResult.h"
#include "tools/map/FaceEdgeIndex.h"
#include "tools/map/TessEdgeMap.h"
#include "topology/QmBrepData.h"
#include "topology/tools/QmCollectSmoothEdges.h"

namespace QmKernelTools::HLR {

namespace {

constexpr const char16_t* kUnit = u"tools/hlr/hlr_map";
constexpr uint32_t kBrepModelType = 1000065;
constexpr uint32_t kPolyBrepModelType = 1000066;
constexpr uint32_t k3DTessDataType = 1000228;

// Traces the status and hands it back, so it can stand in a return statement. Callers further up
// call it again with their own line, so one failure leaves a series of traces from the inside out.
int32_t Fail(int32_t status, int line) {
  QmKGeomTraceError(static_cast<uint32_t>(status), kUnit, line, 0);
  return status;
}

// A broken invariant met below an exported call (a bad index in the
// model's data) or memory running out ends the call with a status.
template <class Body>
int32_t Guarded(Body body, int line) {
  // Only these two exceptions become statuses, -1 and 200; another type passes through to the
  // caller. The line traced is the one given by the guarded method, not the place that threw.
  try {
    return body();
  } catch (const QmStrongAssertFailed&) {
    return Fail(-1, line);
  } catch (const std::bad_alloc&) {
    return Fail(200, line);
  }
}

bool IsFinite(const QmMatrix& m) {
  double e[16];
  m.GetCoefficients(e);
  for (double x : e)
    if (!std::isfinite(x)) return false;
  return true;
}

// Gives null for a null item as well as for a poly B-rep model, so callers test one pointer. The
// type is compared first because the static cast checks nothing itself.
QmBrepData* BrepDataOf(QmRepresentationItem* item) {
  if (item == nullptr || item->GetType() != kBrepModelType) return nullptr;
  return static_cast<QmBrepModel*>(item)->GetBrepData();
}

}  // namespace

HLRMap::HLRMap() = default;

HLRMap::~HLRMap() { Clear(); }

// Elements go before the object data because faces point to it. The view matrices and the options
// of the setters are kept, so a map used again still has its smooth angle and hidden flag.
void HLRMap::Clear() {
  for (HLRElement*& element : m_aElements) {
    delete element;
    element = nullptr;
  }
  m_aElements.clear();
  for (HLRObjectData* object : m_aObjectData) delete object;
  m_aObjectData.clear();
  delete m_pGrid;
  m_pGrid = nullptr;
  m_bNoHidingFace = false;
}

void HLRMap::SetView(const QmMatrix& view, const QmMatrix& projection, double halfWidth, double halfHeight) {
  // Points already projected belong to the old view and ProjectCoordinates does not compute them
  // twice, so the object data has to go when the matrices change.
  Clear();
  m_sViewMatrix = view;
  m_sProjectionMatrix = projection;
  // Only noted here, as SetView returns no status; AddModel refuses models while it is false.
  m_bViewFinite = IsFinite(view) && IsFinite(projection);
  // A NaN half size fails this comparison too and so gives no rectangle.
  if (halfWidth > 0.0 && halfHeight > 0.0)
    m_sViewRectangle = QmgDomain(-halfWidth, -halfHeight, halfWidth, halfHeight);
  else
    m_sViewRectangle = QmgDomain();
  double p[16];
  projection.GetCoefficients(p);
  m_bPerspective = p[11] != 0.0 ? 1 : 0;
}

void HLRMap::SetSmoothEdgeAngle(double angle) {
  // The sign is dropped: -0.5 and 0.5 set the same angle. Models already added keep the smooth
  // set, or the lack of one, that AddModel gave them.
  m_dSmoothAngle = std::fabs(angle);
  m_bSmoothAngleSet = true;
}

void HLRMap::ProjectPoint(float p[3]) const {
  double e[16], q[16] = {};
  m_sViewMatrix.GetCoefficients(e);
  // In a parallel view q stays zero, and the overload returns before reading it.
  if (m_bPerspective != 0) m_sProjectionMatrix.GetCoefficients(q);
  ProjectPoint(p, e, q);
}

void HLRMap::ProjectPoint(float p[3], const double e[16], const double q[16]) const {
  const double x = p[0], y = p[1], z = p[2];
  // Row vector times matrix, with the translation in e[12] to e[14]. The inputs were copied first
  // because p is overwritten while the three sums are formed.
  p[0] = static_cast<float>(x * e[0] + y * e[4] + z * e[8] + e[12]);
  p[1] = static_cast<float>(x * e[1] + y * e[5] + z * e[9] + e[13]);
  p[2] = static_cast<float>(x * e[2] + y * e[6] + z * e[10] + e[14]);
  if (m_bPerspective == 0) return;
  // Only x and y are divided by w; the depth stays linear in the view z, with its sign turned.
  // With q[0] = 2, q[8] = 0, q[11] = -1, vx = 3 and vz = -6, w is 6 and x becomes 1. A point with
  // vz = 0 gives w = 0 and a value that is not finite, which makes Compute return 20.
  const double vx = p[0], vy = p[1], vz = p[2];
  const double w = vz * q[11];
  p[0] = static_cast<float>((vx * q[0] + vz * q[8]) / w);
  p[1] = static_cast<float>((vy * q[5] + vz * q[9]) / w);
  p[2] = static_cast<float>(-(vz * q[10] + q[14]));
}

int32_t HLRMap::AddModel(QmRepresentationItem* item, const QmMatrix* placement, uint32_t objectId,
                         const QmTArray<int>& faceTags) {
  if (item == nullptr || !m_bViewFinite) return Fail(20, __LINE__);
  return Guarded(
      [&]() -> int32_t {
        const uint32_t type = item->GetType();
        if (type != kBrepModelType && type != kPolyBrepModelType) return Fail(20, __LINE__);
        // A placement from the caller wins over the item's coordinate system. With neither, this
        // stays null and the coordinates are projected as they stand.
        std::unique_ptr<QmMatrix> objectPlacement;
        if (placement != nullptr) {
          objectPlacement = std::make_unique<QmMatrix>(*placement);
        } else if (const QmCoordinateSystem* cs = item->GetCoordinateSystem(); cs != nullptr) {
          objectPlacement = std::make_unique<QmMatrix>();
          if (const int32_t status = cs->GetGlobalMatrix(*objectPlacement); status != 0)
            return Fail(status, __LINE__);
        }
        if (objectPlacement && !IsFinite(*objectPlacement)) return Fail(20, __LINE__);
        QmBaseTessData* tessellation = item->GetTessellation();
        if (tessellation == nullptr) return Fail(200, __LINE__);
        if (!tessellation->IsKindOf(k3DTessDataType)) return Fail(-1, __LINE__);
        Qm3DTessData& mesh = *static_cast<Qm3DTessData*>(tessellation);

        // An index attached to the item is reused. Otherwise a new one is made, and built only
        // when the item has B-rep data; the object's m_pIndex holds it after this call.
        QmCstPtr<Map::FaceEdgeIndex> index;
        const QmgCountedPtr<QmgAdditionalData> attribute = item->FindAdditionalData(kQmKindFaceEdgeIndex);
        if (auto* pointer = dynamic_cast<QmPointerAttribute*>(attribute.Get()); pointer != nullptr)
          index = dynamic_cast<Map::FaceEdgeIndex*>(pointer->GetObject());
        if (index.Get() == nullptr) {
          index = new Map::FaceEdgeIndex;
          index->SetItem(QmCstPtr<QmRepresentationItem>(item), placement);
          if (QmBrepData* body = BrepDataOf(item); body != nullptr)
            if (const int32_t status = index->Build(body, &mesh); status != 0) return Fail(status, __LINE__);
        }

        // Collected before the object exists and moved into it afterwards. Without an angle there
        // is no set, and LookupEdge then reports no edge as smooth.
        std::unique_ptr<std::unordered_set<const QmEdge*>> smooth;
        if (m_bSmoothAngleSet) {
          QmBrepData* body = BrepDataOf(item);
          // A poly B-rep has no B-rep data of its own, so the item recorded in its index is tried.
          // If that is no B-rep model either, the model goes on without smooth edges.
          if (body == nullptr) {
            QmMatrix ignored;
            body = BrepDataOf(index->GetItem(ignored));
          }
          if (body != nullptr) {
            smooth = std::make_unique<std::unordered_set<const QmEdge*>>();
            if (const uint32_t status = CollectSmoothEdges(body, m_dSmoothAngle, *smooth); status != 0)
              return Fail(static_cast<int32_t>(status), __LINE__);
          }
        }
        const bool solid = type == kBrepModelType && static_cast<QmBrepModel*>(item)->IsSolid();
        HLRObjectData* object = nullptr;
        const int32_t status =
            AddObject(mesh, index.Get(), object, objectPlacement.get(), objectId, solid, faceTags);
        // The object can be set even when AddObject failed later on, since the map owns it from
        // its creation.
        if (object != nullptr) object->m_pSmoothEdges = std::move(smooth);
        return status;
      },
      __LINE__);
}

int32_t HLRMap::AddObject(Qm3DTessData& tessellation, Map::FaceEdgeIndex* index, HLRObjectData*& object,
                          const QmMatrix* placement, uint32_t objectId, bool solid, const QmTArray<int>& faceTags) {
  if (const int32_t status = HLRObjectData::Create(*this, &tessellation, placement, objectId, solid, faceTags, object);
      status != 0)
    return Fail(status, __LINE__);
  object->m_pIndex = index;
  Map::TessEdgeMap segments;
  QmTArray<uint32_t> wireIds;
  const QmTArray<uint32_t>* given =
      index != nullptr && index->m_aCoEdgeEdgePositions.GetCount() >= 1 ? &index->m_aCoEdgeEdgePositions : nullptr;
  if (const int32_t status = segments.Build(tessellation, given, &wireIds); status != 0)
    return Fail(status, __LINE__);
  const uint32_t n = tessellation.GetNumberOfFaces();
  // With the room reserved, the push_back below cannot run out of memory, which would lose the
  // face just created before the map owned it.
  m_aElements.reserve(m_aElements.size() + n);
  // The edge map and the counter live across the whole loop, so what one face enters is there for
  // the next faces of this object. Nothing in them passes from one model to another.
  HLREdgeMap edges;
  edges.reserve(wireIds.GetCount());
  uint32_t counter = 0;
  for (uint32_t f = 0; f < n; ++f) {
    // Asked before each face; the faces made so far stay in the map until Clear.
    if (IsProgressStopRequested(&g_PrintFunctions)) return Fail(300, __LINE__);
    HLRFace* face = nullptr;
    if (const int32_t status = HLRFace::Create(object, f, edges, wireIds, counter, face); status != 0)
      return Fail(status, __LINE__);
    m_aElements.push_back(face);
  }
  return 0;
}

// Ends in one of three ways: without a candidate that can hide it sets the flag and succeeds with
// no grid, with candidates but no valid box it fails with -1, else it builds the grid. The old
// grid goes first, so a repeated call starts clean.
int32_t HLRMap::BuildGrid() {
  delete m_pGrid;
  m_pGrid = nullptr;
  m_bNoHidingFace = false;
  bool found = false;
  QmgBox all;
  // Parallel to m_aElements: index k names the same element in both, and a skipped element keeps a
  // default box.
  std::vector<QmgBox> boxes(m_aElements.size());
  for (size_t k = 0; k < m_aElements.size(); ++k) {
    HLRElement* element = m_aElements[k];
    if (element == nullptr || !element->CanHide() || element->GetBoundingBox() == nullptr) continue;
    found = true;
    const QmgBox& box = *element->GetBoundingBox();
    if (!box.IsValid()) continue;
    boxes[k] = box;
    all.Extend(box);
  }
  if (!all.IsValid()) {
    if (found) return Fail(-1, __LINE__);
    m_bNoHidingFace = true;
    return 0;
  }
  // The margin gives a flat extent some thickness and keeps faces off the border: a lone face at
  // depth 5 spans 4.999999 to 5.000001.
  all.m_min = QmgVector3d(all.m_min.m_dX - 1e-6, all.m_min.m_dY - 1e-6, all.m_min.m_dZ - 1e-6);
  all.m_max = QmgVector3d(all.m_max.m_dX + 1e-6, all.m_max.m_dY + 1e-6, all.m_max.m_dZ + 1e-6);
  const uint32_t counts[3] = {20, 20, 20};
  m_pGrid = HLRGrid::Create(all, counts, m_aElements, boxes);
  if (m_pGrid == nullptr) return Fail(200, __LINE__);
  return 0;
}

int32_t HLRMap::Compute() {
  return Guarded(
      [&]() -> int32_t {
        // A point of the picture that is not a number or too large for a
        // single precision value would make every answer below void.
        for (HLRObjectData* object : m_aObjectData)
          if (!object->ProjectCoordinates(*this)) return Fail(20, __LINE__);
        // The count is taken first because back halves are appended during the loop and must not
        // be split again. Elements are reached by index since push_back can move the array.
        const size_t k = m_aElements.size();
        for (size_t i = 0; i < k; ++i) {
          if (m_aElements[i] == nullptr) continue;
          HLRElement* backHalf = nullptr;
          const int32_t status = m_aElements[i]->SplitByOrientation(backHalf);
          // Stored before the status is tested, so the map owns the half even when the split
          // failed.
          if (backHalf != nullptr) m_aElements.push_back(backHalf);
          if (status != 0) return Fail(status, __LINE__);
        }
        // An edge between faces of different state becomes a silhouette, which GetResults keeps
        // even when it is smooth. This has to precede the deletion below, as it reads the states
        // of both neighbours through the edge.
        for (HLRElement* element : m_aElements) {
          if (element == nullptr || !element->IsKindOf(kHLRClassFace) || element->GetState() != kHLRHidden) continue;
          for (HLREdge* edge : static_cast<HLRFace*>(element)->m_aEdges)
            if (edge != nullptr && edge->m_pFace1 != nullptr && edge->m_pFace2 != nullptr &&
                edge->m_pFace1->m_uState != edge->m_pFace2->m_uState)
              edge->m_bSilhouette = 1;
        }
        // These faces are gone for good: asking for hidden lines after Compute does not bring them
        // back. The slot is set to null, not removed, which is why the later loops test for null.
        if (!m_bIncludeHidden)
          for (size_t i = 0; i < k; ++i) {
            HLRElement*& element = m_aElements[i];
            if (element != nullptr && element->IsOfSolid() && element->GetState() == kHLRHidden) {
              delete element;
              element = nullptr;
            }
          }
        for (HLRElement* element : m_aElements)
          if (element != nullptr)
            if (const int32_t status = element->PrepareForHLR(); status != 0) return Fail(status, __LINE__);
        if (const int32_t status = BuildGrid(); status != 0) return Fail(status, __LINE__);
        for (HLRElement* element : m_aElements)
          if (element != nullptr)
            if (const int32_t status = element->ClipToView(*this); status != 0) return Fail(status, __LINE__);
        // A pair of faces of which one cannot hide, or whose boxes lie apart
        // in the picture, has nothing to test: each face's state and box
        // are read once, as most pairs are such.
        const size_t count = m_aElements.size();
        std::vector<const QmgBox*> faceBoxes(count, nullptr);  // faces that can hide
        std::vector<uint8_t> faces(count, 0);
        for (size_t i = 0; i < count; ++i)
          if (HLRElement* element = m_aElements[i]; element != nullptr && element->IsKindOf(kHLRClassFace)) {
            faces[i] = 1;
            if (element->CanHide()) faceBoxes[i] = element->GetBoundingBox();
          }
        // Each pair comes up once, with i < j: three elements give (0,1), (0,2) and (1,2). Two
        // faces need both boxes and an overlap to be tested; a later element that is not a face is
        // tested without a box check.
        for (size_t i = 0; i < count; ++i) {
          if (m_aElements[i] == nullptr || (faces[i] != 0 && faceBoxes[i] == nullptr)) continue;
          for (size_t j = i + 1; j < count; ++j) {
            if (m_aElements[j] == nullptr) continue;
            if (faces[i] != 0 && faces[j] != 0 &&
                (faceBoxes[j] == nullptr || !HLRBoxesOverlapInPlane(*faceBoxes[i], *faceBoxes[j])))
              continue;
            if (const int32_t status = m_aElements[i]->ComputeVisibilityAgainst(m_aElements[j]); status != 0)
              return Fail(status, __LINE__);
          }
        }
        for (HLRElement* element : m_aElements)
          if (element != nullptr)
            if (const int32_t status = element->ClassifyEdges(*this); status != 0) return Fail(status, __LINE__);
        // Comes last because it works on edges that the loop above has classified.
        if (const int32_t status = HLRHideCoincidentStretches(m_aElements); status != 0) return Fail(status, __LINE__);
        return 0;
      },
      __LINE__);
}

int32_t HLRMap::GetResults(std::vector<std::unique_ptr<HLRResult>>& results) const {
  results.clear();
  const int32_t status = Guarded(
      [&]() -> int32_t {
        // A model added before the angle was set has no smooth set, so its edges pass this filter.
        const bool filter = !m_bKeepSmoothEdges && m_bSmoothAngleSet;
        std::unordered_map<const HLRObjectData*, HLRResult*> byObject;
        // An edge listed by two faces is handed out once, by the first of them; it counts as
        // handed out even when the filter then drops it.
        std::unordered_set<const HLREdge*> handedOut;
        for (const HLRElement* element : m_aElements) {
          if (element == nullptr || !element->IsKindOf(kHLRClassFace)) continue;
          const HLRFace& face = *static_cast<const HLRFace*>(element);
          const HLRObjectData* object = face.m_pObjectData;
          // A reference, so that the new pointer lands in the map. It stays valid while the list
          // grows, as only the unique pointers move, not the results they own.
          HLRResult*& result = byObject[object];
          if (result == nullptr) {
            results.push_back(std::make_unique<HLRResult>());
            result = results.back().get();
            result->m_iObjectId = static_cast<int32_t>(object->m_uObjectId);
            if (object->m_pIndex.Get() != nullptr) result->m_pItem = object->m_pIndex->GetItem(result->m_sPlacement);
          }
          // Pieces before this index were resolved in the turn of an earlier face of the same
          // object.
          const size_t first = result->m_aPieces.size();
          for (const std::vector<HLREdge*>* list : {&face.m_aEdges, &face.m_aSilhouettes})
            for (const HLREdge* edge : *list) {
              if (edge == nullptr || !handedOut.insert(edge).second) continue;
              bool smooth = false;
              if (filter && edge->m_bSilhouette == 0) {
                object->LookupEdge(edge->m_uWireId, smooth);
                if (smooth) continue;
              }
              if (const int32_t status = edge->AppendPieces(result->m_aPieces, m_bIncludeHidden); status != 0)
                return Fail(status, __LINE__);
            }
          for (size_t k = first; k < result->m_aPieces.size(); ++k) {
            HLRCurvePiece& piece = result->m_aPieces[k];
            bool smooth = false, flagged1 = false, flagged2 = false;
            piece.m_pEdge = object->LookupEdge(piece.m_uWireId, smooth);
            piece.m_bSmooth = smooth ? 1 : 0;
            piece.m_pFace1 = object->LookupFace(piece.m_uFace1Number, flagged1);
            piece.m_bFace1Flagged = flagged1 ? 1 : 0;
            piece.m_pFace2 = object->LookupFace(piece.m_uFace2Number, flagged2);
            piece.m_bFace2Flagged = flagged2 ? 1 : 0;
          }
        }
        for (const std::unique_ptr<HLRResult>& result : results) result->BuildFaceLoops();
        return 0;
      },
      __LINE__);
  // Covers exceptions turned into a status as well, such as memory running out halfway through the
  // list.
  if (status != 0) results.clear();
  return status;
}

}  // namespace QmKernelTools::HLR
