// Building poly B-rep data from tessellation that exists already: from a
// stored surface tessellation in PRC form (entities decoded face by face,
// the faces' first styles kept as style ranges) and from the face
// tessellations of a computed array (triangles only, over a pool that keeps
// only the points and normals in use).
#include <vector>

#include "core/QmHandOut.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmFaceTriangleCorners.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace {

namespace id = qm::ident;
using PB = QmPolyBrepData;

// The ranges of maximal runs of consecutive entities (in numbering order)
// whose faces share one style record; entities of unstyled faces (record
// -1) lie in none.
void AppendStyleRanges(const std::vector<int32_t>& recordOfEntity, const std::vector<uint16_t>& styleOfRecord,
                       QmObjectArray<QmPolyBrepStyleRange>& out) {
  int32_t current = -1;
  QmPolyBrepStyleRange open;
  for (size_t k = 0; k < recordOfEntity.size(); ++k) {
    const int32_t r = recordOfEntity[k];
    const int32_t entity = static_cast<int32_t>(k);
    if (r != current) {
      if (current != -1) out.Append(open);
      current = r;
      if (r != -1) open = QmPolyBrepStyleRange{entity, entity, styleOfRecord[static_cast<size_t>(r)]};
    } else if (current != -1) {
      open.m_iLast = entity;
    }
  }
  if (current != -1) out.Append(open);
}

// Reads the u32 entry at position i of the index array, or fails.
struct IndexReader {
  const uint32_t* data = nullptr;
  uint64_t count = 0;
  bool ok = true;
  uint32_t operator()(uint64_t i) {
    if (i >= count) {
      ok = false;
      return 0;
    }
    return data[i];
  }
};

// A float index of the coordinate or normal array, as the entities keep it.
bool Fits(uint32_t index, uint32_t floats) { return uint64_t{index} + 3 <= floats && index <= 0x7FFFFFFFu; }

}  // namespace

uint32_t QmPolyBrepData::CreateFromStoredTessData(QmStoredSTessData& stored, double tolerance, QmPolyBrepData*& out) {
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints());
  pool->m_oOwnCoordinates = stored.GetCoordinatesForWrite();
  pool->m_oNormalizedCoordinates = stored.GetNormalsForWrite();
  const uint32_t pointFloats = pool->m_oOwnCoordinates.GetCount();
  const uint32_t normalFloats = pool->m_oNormalizedCoordinates.GetCount();
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), tolerance));

  uint32_t faceCount = 0;
  const QmStoredFaceTessData* faces = stored.GetFaces(&faceCount);
  if (faces == nullptr) faceCount = 0;
  IndexReader read;
  read.data = stored.GetTriangulatedIndexes();
  read.count = read.data != nullptr ? stored.GetNumberOfTriangulatedIndexes() : 0;

  // Per kind (triangles, fans, strips and their one-normal forms), the style
  // record of each entity, to number them afterwards.
  std::vector<int32_t> records[6];
  std::vector<uint16_t> styleOfRecord;
  int32_t currentRecord = -1;
  uint16_t currentStyle = kNoStyle;
  for (uint32_t f = 0; f < faceCount; ++f) {
    const QmStoredFaceTessData* face = faces + f;
    const uint16_t style = face->m_aStyles.GetCount() != 0 ? face->m_aStyles[0] : kNoStyle;
    if (style != currentStyle) {
      currentStyle = style;
      if (style != kNoStyle) {
        styleOfRecord.push_back(style);
        currentRecord = static_cast<int32_t>(styleOfRecord.size() - 1);
      } else {
        currentRecord = -1;
      }
    }
    // The untextured kinds only: textured entities are not carried over.
    qmstored::ForEachEntity(*face, 0x00EE, [&](const qmstored::FacePrimitive& e) {
      const uint64_t base = uint64_t{face->m_uiTriangulatedStart} + e.firstEntry;
      const uint32_t n = e.vertexCount;
      // Entities follow one another: one that runs past the index array
      // ends the face (a lying count allocates nothing and is not walked).
      if (base + e.EntryCount() > read.count) return false;
      read.ok = n != 0;
      auto point = [&](uint32_t v) {
        const uint32_t p = read(base + e.PointEntry(v));
        if (!Fits(p, pointFloats)) read.ok = false;
        return static_cast<int32_t>(p);
      };
      auto normal = [&](uint32_t v) {
        const uint32_t q = read(base + e.NormalEntry(v));
        if (!Fits(q, normalFloats)) read.ok = false;
        return static_cast<int32_t>(q);
      };
      const uint16_t kind = e.kind;
      if (kind == 0x2) {
        QmPolyBrepTriangle t;
        for (uint32_t v = 0; v < 3; ++v) t.m_aVertices[v] = QmPolyFaceIndexPair{point(v), normal(v)};
        if (!read.ok) return true;
        data->m_aTriangles.Append(t);
        records[0].push_back(currentRecord);
      } else if (kind == 0x20) {
        QmPolyBrepTriangleNoNormal t;
        for (uint32_t v = 0; v < 3; ++v) t.m_aiPoints[v] = point(v);
        const int32_t q = normal(0);
        if (!read.ok) return true;
        for (int k = 0; k < 3; ++k) t.m_afNormal[k] = pool->m_oNormalizedCoordinates[static_cast<uint32_t>(q) + k];
        data->m_aTrianglesNoNormal.Append(t);
        records[3].push_back(currentRecord);
      } else if (e.oneNormal) {
        // A one-normal fan or strip with a single normal: the normal once
        // per vertex.
        QmTArray<int> points;
        points.SetCapacity(n);
        for (uint32_t v = 0; v < n && read.ok; ++v) points.Append(point(v));
        const int32_t q = normal(0);
        if (!read.ok) return true;
        const float* nf = pool->m_oNormalizedCoordinates.GetData() + q;
        QmTArray<float> normals;
        normals.SetCapacity(3 * n);
        for (uint32_t v = 0; v < n; ++v)
          for (int k = 0; k < 3; ++k) normals.Append(nf[k]);
        if (kind == 0x40) {
          QmTriangleFanNoNormal fan;
          fan.m_aIndexes = points;
          fan.m_aNormals = normals;
          data->m_aFansNoNormal.Append(fan);
          records[4].push_back(currentRecord);
        } else {
          QmTriangleStripeNoNormal strip;
          strip.m_aIndexes = points;
          strip.m_aNormals = normals;
          data->m_aStripesNoNormal.Append(strip);
          records[5].push_back(currentRecord);
        }
      } else {
        // Fans and strips with a normal per vertex (the unmarked one-normal
        // kinds among them) keep their pairs.
        QmObjectArray<int32_t> indexes;
        indexes.Reserve(2 * n);
        for (uint32_t v = 0; v < n && read.ok; ++v) {
          indexes.Append(point(v));
          indexes.Append(normal(v));
        }
        if (!read.ok) return true;
        if (qmtess::IsFanKind(kind)) {
          QmTriangleFan fan;
          fan.m_aIndexes = indexes;
          data->m_aFans.Append(fan);
          records[1].push_back(currentRecord);
        } else {
          QmTriangleStripe strip;
          strip.m_aIndexes = indexes;
          data->m_aStripes.Append(strip);
          records[2].push_back(currentRecord);
        }
      }
      return true;
    });
  }
  data->UpdateEntityFlags();
  if (!styleOfRecord.empty()) {
    std::vector<int32_t> all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    AppendStyleRanges(all, styleOfRecord, data->m_aStyleRanges);
  }
  out = QmHandOut(data);
  return 0;
}

uint32_t QmPolyBrepData::CreateFromArrayOfTessData(const QmArrayOfTessData& array, QmCstPtr<QmPolyBrepData>& out) {
  out = nullptr;
  QmPoolOfPoints* source = array.GetPoolOfPoints();
  if (source == nullptr || !source->IsKindOf(id::TypeOf<id::QmNormalizedPoolOfPoints>())) return 0xFFFFFFFFu;
  const auto& from = static_cast<const QmNormalizedPoolOfPoints&>(*source);
  const QmTArray<float>* points = from.GetCoordinates();
  const uint32_t pointFloats = points != nullptr ? points->GetCount() : 0;
  const uint32_t normalFloats = from.m_oNormalizedCoordinates.GetCount();
  std::vector<uint32_t> pointMark(pointFloats, 0xFFFFFFFFu), normalMark(normalFloats, 0xFFFFFFFFu);
  uint64_t total = 0;
  uint32_t pointsUsed = 0, normalsUsed = 0;
  // Every face's single triangles and the triangles of its strips.
  std::vector<std::vector<QmFaceTriangle>> faces;
  for (uint32_t e = 0; e < array.GetCount(); ++e) {
    const QmTessData* tess = array.GetAt(e);
    if (tess == nullptr || !tess->IsKindOf(id::TypeOf<id::QmSolidFaceTessData>())) continue;
    faces.push_back(CollectFaceTriangles(static_cast<const QmSolidFaceTessData&>(*tess)));
    for (const QmFaceTriangle& t : faces.back())
      for (const QmFaceVertex& v : t.m_aVertices) {
        if (!Fits(v.m_uiPoint, pointFloats) || !Fits(v.m_uiNormal, normalFloats)) return 200;
        if (pointMark[v.m_uiPoint] == 0xFFFFFFFFu) pointMark[v.m_uiPoint] = 0, ++pointsUsed;
        if (normalMark[v.m_uiNormal] == 0xFFFFFFFFu) normalMark[v.m_uiNormal] = 0, ++normalsUsed;
      }
    total += faces.back().size();
  }
  if (total == 0 || total > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints());
  pool->m_oOwnCoordinates.SetCapacity(3 * pointsUsed);
  pool->m_oNormalizedCoordinates.SetCapacity(3 * normalsUsed);
  for (uint32_t i = 0; i < pointFloats; ++i) {
    if (pointMark[i] == 0xFFFFFFFFu) continue;
    pointMark[i] = pool->m_oOwnCoordinates.GetCount();
    for (int k = 0; k < 3; ++k) pool->m_oOwnCoordinates.Append((*points)[i + k]);
  }
  for (uint32_t i = 0; i < normalFloats; ++i) {
    if (normalMark[i] == 0xFFFFFFFFu) continue;
    normalMark[i] = pool->m_oNormalizedCoordinates.GetCount();
    for (int k = 0; k < 3; ++k) pool->m_oNormalizedCoordinates.Append(from.m_oNormalizedCoordinates[i + k]);
  }
  QmCstPtr<QmPolyBrepData> data(new QmPolyBrepData(pool.Get(), kDefaultTolerance));
  data->m_aTriangles.Reserve(static_cast<uint32_t>(total));
  for (const std::vector<QmFaceTriangle>& face : faces)
    for (const QmFaceTriangle& t : face) {
      QmPolyBrepTriangle made;
      for (int k = 0; k < 3; ++k) {
        const QmFaceVertex& v = t.m_aVertices[k];
        made.m_aVertices[k] = QmPolyFaceIndexPair{static_cast<int32_t>(pointMark[v.m_uiPoint]),
                                                  static_cast<int32_t>(normalMark[v.m_uiNormal])};
      }
      data->m_aTriangles.Append(made);
    }
  data->UpdateEntityFlags();
  out = data;
  return 0;
}
