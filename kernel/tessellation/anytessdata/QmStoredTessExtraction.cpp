// Representation items cut out of a stored solid tessellation: a wire of a
// face as a curve, the triangles of faces or entities as planar B-rep
// models, faces and entities as poly-B-rep models carrying their own copy
// of the tessellation.
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCompositeCurve.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/GeometryUtilities.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/CopyStoredFace.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessExtractionRequest.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

constexpr uint32_t kNone = QmTessExtractionRequest::kNone;

// An absent array counts as empty, so the range checks below need no separate null case for the
// count.
uint64_t FloatCount(const QmSharedFloatArray* h) { return h == nullptr ? 0 : h->m_aValues.GetCount(); }
uint64_t IndexCount(const QmSharedIndexArray* h) { return h == nullptr ? 0 : h->m_aValues.GetCount(); }

// Entity k of the face with its entries inside the index array and its
// points inside the coordinates: false otherwise.
bool FindEntity(const QmStoredFaceTessData& face, const QmStoredSTessData& t, uint32_t k,
                qmstored::FacePrimitive& entity) {
  // Walks the entities in order and counts them until number k is reached; returning false from
  // the callback ends the walk. A k past the last entity leaves found false.
  bool found = false;
  uint32_t n = 0;
  qmstored::ForEachEntity(face, [&](const qmstored::FacePrimitive& p) {
    if (n++ != k) return true;
    entity = p;
    found = true;
    return false;
  });
  if (!found) return false;
  // The sum is formed in 64 bits so that a large start plus a large entry number cannot wrap round
  // and pass the range check.
  const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + entity.firstEntry;
  if (base + entity.EntryCount() > IndexCount(t.m_pTriangulatedIndexes)) return false;
  const uint32_t* e = t.m_pTriangulatedIndexes->m_aValues.GetData() + base;
  const uint64_t floats = FloatCount(t.m_pCoordinates);
  // An entry is the offset of a point's first float, and two more floats follow it. With 12
  // floats, offset 9 is the last that fits (9 + 2 = 11), and offset 10 is refused.
  for (uint32_t v = 0; v < entity.vertexCount; ++v)
    if (uint64_t{e[entity.PointEntry(v)]} + 2 >= floats) return false;
  return true;
}

// Reads without any range check, so the entity must first have passed FindEntity, which checks the
// entries and all the points. The base is the face's start plus the entity's first entry.
QmgVector3d PointOf(const QmStoredSTessData& t, const qmstored::FacePrimitive& entity, uint64_t base, uint32_t v) {
  const uint32_t* e = t.m_pTriangulatedIndexes->m_aValues.GetData() + base;
  const float* p = t.m_pCoordinates->m_aValues.GetData() + e[entity.PointEntry(v)];
  return {p[0], p[1], p[2]};
}

// The model of a triangle appended unless it cannot be made.
void AddTriangle(const QmgVector3d& a, const QmgVector3d& b, const QmgVector3d& c,
                 std::vector<QmCstPtr<QmBrepModel>>& models, bool orientLoop) {
  QmCstPtr<QmBrepModel> model;
  // A triangle whose model cannot be made is dropped silently, so callers may end up with fewer
  // models than triangles.
  if (CreateTriangleBrepModel(a, b, c, nullptr, model) != 0 || !model) return;
  if (orientLoop) {
    // The loop of the triangle's face runs as its points do.
    QmBrepData* body = model->GetBrepData();
    // Each step down from body to face to loop may give null; the model is then still appended,
    // with its loop left as created.
    QmFace* face = body != nullptr ? body->GetFacePointer(0, nullptr, nullptr) : nullptr;
    QmLoop* loop = face != nullptr ? face->GetLoop(0) : nullptr;
    if (loop != nullptr) loop->SetOrientation(1);
  }
  models.push_back(model);
}

QmCstPtr<QmPolyBrepModel> ModelOf(QmStoredSTessData* tessellation) {
  // The tessellation gets a further counted owner here while the caller's own pointer still holds
  // it, so it stays alive throughout the creation of the model.
  QmCstPtr<QmAnyTessData> held(tessellation);
  QmCstPtr<QmPolyBrepModel> model;
  if (QmPolyBrepModel::Create(held, QmPolyBrepModel::kFacetedSurface, model) != 0) return {};
  return model;
}

}  // namespace

int32_t QmStoredFaceTessData::CreateWireCurve(const QmStoredSTessData& t, uint32_t loop, uint32_t wire,
                                              QmgCountedPtr<QmgCurve>& curve) const {
  // Cleared first, so that each failing return leaves the caller with an empty curve.
  curve.Reset();
  if (loop == kNone || wire == kNone) return -1;
  QmTArray<float> points;
  const float* coordinates = t.m_pCoordinates == nullptr ? nullptr : t.m_pCoordinates->m_aValues.GetData();
  const uint32_t* wires = t.m_pWireIndexes == nullptr ? nullptr : t.m_pWireIndexes->m_aValues.GetData();
  // Both array lengths go along with the raw pointers so that the wire's entries and points can be
  // checked against them; a wire that cannot be read fails the call.
  if (coordinates == nullptr || wires == nullptr ||
      !AppendWirePoints(coordinates, wires, loop, wire, points, FloatCount(t.m_pCoordinates),
                        IndexCount(t.m_pWireIndexes)))
    return -1;
  const uint32_t n = points.GetCount() / 3;
  // Fewer than two points make no curve, yet this is no error: the result is 0 with an empty
  // curve, so callers must test the curve as well as the status.
  if (n < 2) return 0;
  auto at = [&](uint32_t i) { return QmgVector3d{points[3 * i], points[3 * i + 1], points[3 * i + 2]}; };
  if (n == 2) {
    QmgCountedPtr<QmgCurve> segment;
    // For a lone segment a null result is a failure, unlike in the loop below, where a null
    // segment is passed over.
    if (QmKGeomCreateSegmentCurve(at(0), at(1), 3, &segment) != 0 || !segment) return -1;
    curve = segment;
    return 0;
  }
  // The composite call needs plain pointers, so the segments are kept twice: this vector owns them
  // and raw lists them in the same order. The owning vector has to outlive the call.
  std::vector<QmgCountedPtr<QmgCurve>> segments;
  std::vector<QmgCurve*> raw;
  // Joins each point to its successor, so 5 points give up to 4 segments.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    QmgCountedPtr<QmgCurve> segment;
    if (QmKGeomCreateSegmentCurve(at(i), at(i + 1), 3, &segment) != 0) return -1;
    if (!segment) continue;
    raw.push_back(segment.Get());
    segments.push_back(segment);
  }
  // When no segment came out at all, the wire ends like one with too few points: success and no
  // curve.
  if (raw.empty()) return 0;
  const double tolerance = 0.0001;
  QmgArray<QmgCompositeCurve*> composites;
  if (QmKGeomCreateCompositeCurves(raw.data(), static_cast<uint32_t>(raw.size()), &tolerance, &composites) != 0) {
    // The array is released on failure too, since it may already hold some curves.
    QmKGeomReleaseCurves(&composites);
    return -1;
  }
  // Only the first composite is kept; if the segments do not join into one, the others are
  // dropped. The counted pointer takes its hold before the array's own curves are released below.
  if (composites.m_uiCount != 0) curve = QmgCountedPtr<QmgCurve>(composites.m_pData[0]);
  QmKGeomReleaseCurves(&composites);
  return 0;
}

int32_t QmStoredFaceTessData::CopyToNewCalcTessellation(QmStoredSTessData& t,
                                                        QmCstPtr<QmStoredSCalcTessData>& out) const {
  QmCstPtr<QmStoredSCalcTessData> made(new QmStoredSCalcTessData);
  made->m_aFaces.reserve(1);
  // The calculated form keeps its faces in a list, so record 0 must exist before CopyStoredFace
  // fills it.
  made->SetNumberOfFaces(1);
  out.Reset();
  if (CopyStoredFace(*this, t, made.Get(), 0) != 0) return -1;
  // Handed over only once the copy has succeeded; on failure the caller sees a null pointer.
  out = made;
  return 0;
}

int32_t QmStoredFaceTessData::CopyToNewRawTessellation(QmStoredSTessData& t,
                                                       QmCstPtr<QmStoredSRawTessData>& out) const {
  // The raw form has one built-in face record, so there is no face count to set before the copy,
  // unlike in the calculated form.
  QmCstPtr<QmStoredSRawTessData> made(new QmStoredSRawTessData);
  out.Reset();
  if (CopyStoredFace(*this, t, made.Get(), 0) != 0) return -1;
  out = made;
  return 0;
}

// Builds the model on a copy of this face alone, so the model does not refer to the whole
// tessellation t. The flag chooses between the raw and the calculated form, and a failed copy
// gives a null model.
QmCstPtr<QmPolyBrepModel> QmStoredFaceTessData::CreatePolyBrepModel(QmStoredSTessData& t, bool rawCopy) const {
  if (rawCopy) {
    QmCstPtr<QmStoredSRawTessData> copy;
    if (CopyToNewRawTessellation(t, copy) != 0) return {};
    return ModelOf(copy.Get());
  }
  QmCstPtr<QmStoredSCalcTessData> copy;
  if (CopyToNewCalcTessellation(t, copy) != 0) return {};
  return ModelOf(copy.Get());
}

QmCstPtr<QmPolyBrepModel> QmStoredFaceTessData::CreateEntityPolyBrepModel(QmStoredSTessData& t,
                                                                          uint32_t entity) const {
  QmCstPtr<QmStoredSRawTessData> alone = ExtractEntityTessellation(t, entity);
  if (!alone) return {};
  return ModelOf(alone.Get());
}

// Builds a new raw tessellation holding entity k alone, with just the points and normals it uses
// and its indexes renumbered to match. Returns null when the entity is absent or any of its
// entries points outside the arrays.
QmCstPtr<QmStoredSRawTessData> QmStoredFaceTessData::ExtractEntityTessellation(QmStoredSTessData& t,
                                                                               uint32_t k) const {
  qmstored::FacePrimitive e;
  if (!FindEntity(*this, t, k, e)) return {};
  const uint64_t base = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
  const uint32_t* entries = t.m_pTriangulatedIndexes->m_aValues.GetData() + base;
  const uint64_t normalFloats = FloatCount(t.m_pNormals);
  // FindEntity has checked the points but not the normals, so these are checked here before
  // anything is copied. An entity with one normal has a single entry to check.
  for (uint32_t v = 0; v < (e.oneNormal ? 1u : e.vertexCount); ++v)
    if (uint64_t{entries[e.NormalEntry(v)]} + 2 >= normalFloats) return {};

  QmCstPtr<QmStoredSRawTessData> made(new QmStoredSRawTessData);
  QmStoredFaceTessData& record = made->m_oFace;
  record.m_aStyles = m_aStyles;
  record.m_usUsedEntities = e.kind;
  // The size list starts with the number of entities, here 1, followed by the vertex count of that
  // entity.
  record.m_aTriangulatedSizes.Append(1);
  // The mark for a single normal is merged into the vertex count only for kinds other than
  // triangles.
  record.m_aTriangulatedSizes.Append(e.vertexCount | (e.oneNormal && !qmtess::IsTriangleKind(e.kind)
                                                           ? kQmStoredOneNormalEntity
                                                           : 0));
  const float* points = t.m_pCoordinates->m_aValues.GetData();
  const float* normals = t.m_pNormals->m_aValues.GetData();
  QmTArray<float>& newPoints = made->GetCoordinatesForWrite();
  QmTArray<float>& newNormals = made->GetNormalsForWrite();
  QmTArray<uint32_t>& newIndexes = made->GetTriangulatedIndicesForWrite();
  // Old offset -> new offset, in order of first use.
  std::vector<std::pair<uint32_t, uint32_t>> pointMap, normalMap;
  // Gives the new offset of an old one and copies its three floats on first use. Old offsets 30,
  // 12, 30 become 0, 3, 0, so shared points stay shared. The search is linear, which makes the
  // cost grow with the square of the number of distinct points.
  auto map = [](std::vector<std::pair<uint32_t, uint32_t>>& table, QmTArray<float>& to, const float* from,
                uint32_t old) {
    for (const auto& [o, n] : table)
      if (o == old) return n;
    // The offset is the float count before the append, so it addresses the first of the three
    // floats added next.
    const uint32_t fresh = to.GetCount();
    for (int i = 0; i < 3; ++i) to.Append(from[old + i]);
    table.emplace_back(old, fresh);
    return fresh;
  };
  // A single normal is written once, ahead of all the points; otherwise each point is preceded by
  // its own normal. Four vertices thus give 5 entries in the first case and 8 in the second.
  if (e.oneNormal) newIndexes.Append(map(normalMap, newNormals, normals, entries[0]));
  for (uint32_t v = 0; v < e.vertexCount; ++v) {
    if (!e.oneNormal) newIndexes.Append(map(normalMap, newNormals, normals, entries[e.NormalEntry(v)]));
    newIndexes.Append(map(pointMap, newPoints, points, entries[e.PointEntry(v)]));
  }
  double box[6];
  // The bounding sphere is set only when the box could be computed; a failure here does not fail
  // the extraction.
  if (record.ComputeBoundingBox(made->GetCoordinates(), made->GetTriangulatedIndexes(), box, nullptr,
                                newPoints.GetCount(), newIndexes.GetCount()) == 0)
    record.SetBoundingSphereFromBox(box);
  return made;
}

int32_t QmStoredFaceTessData::CreateTriangleBrepModels(QmStoredSTessData& t,
                                                       std::vector<QmCstPtr<QmBrepModel>>& models) const {
  // GetTriangleCount serves only to reserve room; triangles may still be skipped below.
  models.reserve(models.size() + GetTriangleCount());
  const float* coordinates = t.m_pCoordinates == nullptr ? nullptr : t.m_pCoordinates->m_aValues.GetData();
  const uint32_t* indexes = t.m_pTriangulatedIndexes == nullptr ? nullptr : t.m_pTriangulatedIndexes->m_aValues.GetData();
  if (coordinates != nullptr && indexes != nullptr) {
    const uint64_t floats = FloatCount(t.m_pCoordinates);
    const uint64_t indexCount = IndexCount(t.m_pTriangulatedIndexes);
    qmstored::ForEachEntity(*this, [&](const qmstored::FacePrimitive& p) {
      const uint64_t base = uint64_t{m_uiTriangulatedStart} + p.firstEntry;
      // An entity that runs past the index array ends the walk, since the later ones start further
      // on still. Models made so far are kept.
      if (base + p.EntryCount() > indexCount) return false;
      const uint32_t triangles = qmstored::TrianglesOfEntity(p);
      for (uint32_t j = 0; j < triangles; ++j) {
        uint32_t v[3];
        qmstored::TriangleVertices(p, j, v);
        QmgVector3d q[3];
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
          const uint32_t at = indexes[base + p.PointEntry(v[i])];
          // One point out of range drops its triangle alone; the entity's other triangles are
          // still made.
          if (uint64_t{at} + 2 >= floats) inside = false;
          else q[i] = {coordinates[at], coordinates[at + 1], coordinates[at + 2]};
        }
        if (inside) AddTriangle(q[0], q[1], q[2], models, true);
      }
      return true;
    });
  }
  // The test covers the whole list, including models appended by earlier calls, so 0 means that
  // the list is not empty.
  return models.empty() ? -1 : 0;
}

int32_t QmStoredFaceTessData::CreateEntityTriangleBrepModels(QmStoredSTessData& t, uint32_t k,
                                                             std::vector<QmCstPtr<QmBrepModel>>& models) const {
  qmstored::FacePrimitive e;
  if (!FindEntity(*this, t, k, e)) return -1;
  // Textured entities are accepted but yield no models, so the result is 0 with the list
  // unchanged.
  if (qmtess::IsTexturedKind(e.kind)) return 0;
  const uint64_t base = uint64_t{m_uiTriangulatedStart} + e.firstEntry;
  const uint32_t n = e.vertexCount;
  if (qmtess::IsTriangleKind(e.kind)) {
    // The loop orientation is left alone for single entities, whereas CreateTriangleBrepModels
    // sets it for whole faces.
    AddTriangle(PointOf(t, e, base, 0), PointOf(t, e, base, 1), PointOf(t, e, base, 2), models, false);
    return 0;
  }
  // A fan with fewer than three vertices counts as empty and succeeds; a strip that short is an
  // error. The check also keeps n - 2 below from wrapping round.
  if (n < 3) return qmtess::IsFanKind(e.kind) ? 0 : -1;
  models.reserve(models.size() + n - 2);
  // Each vertex from the third on closes one triangle, so 6 vertices give 4. TriangleVertices
  // turns the triangle number into vertex numbers for both strips and fans.
  for (uint32_t j = 0; j + 2 < n; ++j) {
    uint32_t v[3];
    qmstored::TriangleVertices(e, j, v);
    AddTriangle(PointOf(t, e, base, v[0]), PointOf(t, e, base, v[1]), PointOf(t, e, base, v[2]), models, false);
  }
  return 0;
}

int32_t QmStoredFaceTessData::CreateBrepModelOfTriangle(QmStoredSTessData& t, uint32_t triangle,
                                                        QmCstPtr<QmBrepModel>& model) const {
  model.Reset();
  const float* coordinates = t.m_pCoordinates == nullptr ? nullptr : t.m_pCoordinates->m_aValues.GetData();
  const uint32_t* indexes = t.m_pTriangulatedIndexes == nullptr ? nullptr : t.m_pTriangulatedIndexes->m_aValues.GetData();
  if (coordinates == nullptr || indexes == nullptr) return -1;
  const uint32_t* entries[3];
  // LocateTriangle is not given the length of the index array, so the entries it finds are checked
  // against the end below.
  if (LocateTriangle(indexes, triangle, entries) != 0) return -1;
  const uint64_t floats = FloatCount(t.m_pCoordinates);
  const uint32_t* end = indexes + IndexCount(t.m_pTriangulatedIndexes);
  QmgVector3d q[3];
  for (int i = 0; i < 3; ++i) {
    // The entry's position is tested before its value is read; the order of the two conditions
    // matters.
    if (entries[i] >= end || uint64_t{*entries[i]} + 2 >= floats) return -1;
    const float* p = coordinates + *entries[i];
    q[i] = {p[0], p[1], p[2]};
  }
  // A zero status with a null model counts as failure too, and the reset ensures that nothing half
  // made is handed back.
  if (CreateTriangleBrepModel(q[0], q[1], q[2], nullptr, model) != 0 || !model) {
    model.Reset();
    return -1;
  }
  return 0;
}

namespace {

// The extraction shared by the stored solid forms. entityMode: indexes
// address the entities of the one record.
int32_t Extract(QmStoredSTessData& t, bool entityMode, const QmTessExtractionRequest& request,
                QmCoordinateSystem* system, QmCountedPtrArray<QmRepresentationItem>& items) {
  // Emptied before any check, so a failed extraction leaves no items from an earlier call.
  ClearCountedPtrArray(items);
  if (request.m_uiIndex == kNone && request.m_pIndexList == nullptr) return -1;
  uint32_t faceCount = 0;
  QmStoredFaceTessData* faces = t.GetFaces(&faceCount);
  if (faces == nullptr || faceCount == 0) return -1;
  // In entity mode the index numbers entities, not faces, so it is not compared with the face
  // count; FindEntity refuses one that is too large.
  if (!entityMode && request.m_uiIndex != kNone && request.m_uiIndex >= faceCount) return -1;
  const bool poly = request.m_bPolyBrep1 != 0 || request.m_bPolyBrep2 != 0;
  QmgCountedPtr<QmgCurve> curve;
  // Results are collected here and reach the caller's array only at the end, so an error midway
  // adds nothing to it.
  std::vector<QmCstPtr<QmBrepModel>> triangles;
  std::vector<QmCstPtr<QmPolyBrepModel>> polys;

  // One face (entity): 0, or -1 when nothing could be made.
  auto piece = [&](uint32_t index) -> int32_t {
    if (entityMode) {
      if (poly) {
        QmCstPtr<QmPolyBrepModel> model = faces[0].CreateEntityPolyBrepModel(t, index);
        if (!model) return -1;
        polys.push_back(model);
        return 0;
      }
      return faces[0].CreateEntityTriangleBrepModels(t, index, triangles);
    }
    if (poly) {
      QmCstPtr<QmPolyBrepModel> model = faces[index].CreatePolyBrepModel(t, request.m_bRawCopy != 0);
      if (!model) return -1;
      polys.push_back(model);
      return 0;
    }
    return faces[index].CreateTriangleBrepModels(t, triangles);
  };

  // Three cases in order: index and wire give a curve, index without loop gives a whole face or
  // entity, and the rest uses the list. A wire without a loop takes the first case and fails in
  // CreateWireCurve.
  if (request.m_uiIndex != kNone && request.m_uiWire != kNone) {
    const QmStoredFaceTessData& face = entityMode ? faces[0] : faces[request.m_uiIndex];
    if (face.CreateWireCurve(t, request.m_uiLoop, request.m_uiWire, curve) != 0) return -1;
  } else if (request.m_uiIndex != kNone && request.m_uiLoop == kNone) {
    if (piece(request.m_uiIndex) != 0) return -1;
  } else {
    // An index with a loop but no wire also arrives here, and fails unless a list was given.
    if (request.m_pIndexList == nullptr) return -1;
    bool any = false;
    const QmTArray<unsigned int>& list = *request.m_pIndexList;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
      // Face numbers out of range are skipped, not treated as errors. With 3 faces the list 0, 9,
      // 2 handles faces 0 and 2, and a single success is enough for the call to succeed.
      if (!entityMode && list[i] >= faceCount) continue;
      if (piece(list[i]) == 0) any = true;
    }
    if (!any) return -1;
  }

  auto add = [&](QmRepresentationItem* item) {
    // Without a system the item keeps whatever coordinate system it has.
    if (system != nullptr) item->SetCoordinateSystem(system);
    AddToCountedPtrArray(items, item);
  };
  // Empty for a wire of fewer than two points; the call then succeeds with no items.
  if (curve) {
    QmCstPtr<QmCurve> item(new QmCurve(curve.Get(), nullptr));
    add(item.Get());
  }
  for (const QmCstPtr<QmBrepModel>& m : triangles) add(m.Get());
  for (const QmCstPtr<QmPolyBrepModel>& m : polys) add(m.Get());
  return 0;
}

}  // namespace

int32_t QmStoredSCalcTessData::ExtractRepresentationItems(const QmTessExtractionRequest& request,
                                                          QmCoordinateSystem* system,
                                                          QmCountedPtrArray<QmRepresentationItem>& items) {
  // Indexes mean entities only when the outlines come from the entities and there is exactly one
  // face; otherwise they mean faces.
  return Extract(*this, UsesEntityOutlines() && GetNumberOfFaces() == 1, request, system, items);
}

int32_t QmStoredSRawTessData::ExtractRepresentationItems(const QmTessExtractionRequest& request,
                                                         QmCoordinateSystem* system,
                                                         QmCountedPtrArray<QmRepresentationItem>& items) {
  // The raw form has a single face record, so an index can only usefully mean an entity.
  return Extract(*this, true, request, system, items);
}
