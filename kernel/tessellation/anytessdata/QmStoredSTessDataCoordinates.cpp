// The operations of the stored solid tessellations that change points,
// normals, texture coordinates or the layout of the index arrays as a whole.
#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredFaceEntityWalk.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmTessFrameBox.h"
#include "tessellation/anytessdata/QmTessGeometry.h"
#include "transformation/QmMatrix.h"

void QmStoredSTessData::Transform(const QmMatrix& matrix) {
  if (IsLoadedFromImage()) return;
  qmstored::TransformPoints(matrix, GetCoordinatesForWrite());
  if (m_pNormals != nullptr && m_pNormals->m_aValues.GetCount() != 0)
    qmstored::TransformVectors(matrix, m_pNormals->m_aValues);
}

int32_t QmStoredSTessData::TransformScaled(const QmgAxis2Placement& placement, double scale) {
  if (IsLoadedFromImage()) return -1;
  Transform(qmstored::PlacementMatrix(placement, scale));
  return 0;
}

int32_t QmStoredSTessData::ScaleCoordinates(const double scale[3]) {
  if (IsLoadedFromImage()) return -1;
  qmstored::TransformPoints(qmstored::DiagonalMatrix(scale), GetCoordinatesForWrite());
  return 0;
}

int32_t QmStoredSTessData::MergeCoincidentPoints(float tolerance, bool limitByShortestEdge) {
  if (m_pNormals == nullptr || m_pNormals->m_aValues.GetCount() == 0) {
    SetMustRecalculateNormals(true);
    return 0;
  }
  double cap = -1.0;
  if (limitByShortestEdge) {
    bool degenerate = false;
    if (!ComputeMinimumEdgeLength(&cap, &degenerate)) cap = -1.0;
  }
  QmTArray<uint32_t> pointRemap;
  if (MergeCoincidentCoordinates(tolerance, GetCoordinatesForWrite(), pointRemap, cap) != 0) return -1;
  QmTArray<uint32_t> normalRemap;
  const int32_t normalStatus =
      MergeCoincidentCoordinates(tolerance, m_pNormals->m_aValues, normalRemap, -1.0) != 0 ? -1 : 0;
  QmTArray<int32_t> pointMap;
  QmTArray<int32_t> normalMap;
  pointMap.SetCapacity(pointRemap.GetCount());
  for (uint32_t i = 0; i < pointRemap.GetCount(); ++i) pointMap.Append(static_cast<int32_t>(pointRemap.GetData()[i]));
  if (normalStatus == 0) {
    normalMap.SetCapacity(normalRemap.GetCount());
    for (uint32_t i = 0; i < normalRemap.GetCount(); ++i)
      normalMap.Append(static_cast<int32_t>(normalRemap.GetData()[i]));
  } else {
    // The normals stay as they were: their indexes map to themselves.
    const uint32_t normals = m_pNormals->m_aValues.GetCount() / 3;
    normalMap.SetCapacity(normals);
    for (uint32_t i = 0; i < normals; ++i) normalMap.Append(static_cast<int32_t>(3 * i));
  }
  RemapIndexes(pointMap, normalMap);
  return normalStatus;
}

namespace {

uint32_t MapIndex(const QmTArray<int32_t>& map, uint32_t floatIndex) {
  return static_cast<uint32_t>(map[floatIndex / 3]);
}

}  // namespace

void QmStoredSTessData::RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>&) {
  if (m_pWireIndexes == nullptr) return;
  QmTArray<uint32_t>& wires = m_pWireIndexes->m_aValues;
  for (uint32_t i = 0; i < wires.GetCount(); ++i) wires.GetData()[i] = MapIndex(pointMap, wires.GetData()[i]);
}

namespace qmstored {

void RemapFaceEntries(const QmStoredFaceTessData& face, QmTArray<uint32_t>& indexes,
                      const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap) {
  ForEachEntity(face, [&](const FacePrimitive& p) {
    const uint64_t base = uint64_t{face.m_uiTriangulatedStart} + p.firstEntry;
    if (base + p.EntryCount() > indexes.GetCount()) ThrowStrongAssertFailed();
    uint32_t* e = indexes.GetData() + base;
    if (p.oneNormal) e[0] = MapIndex(normalMap, e[0]);
    for (uint32_t v = 0; v < p.vertexCount; ++v) {
      if (!p.oneNormal) e[p.NormalEntry(v)] = MapIndex(normalMap, e[p.NormalEntry(v)]);
      e[p.PointEntry(v)] = MapIndex(pointMap, e[p.PointEntry(v)]);
    }
    return true;
  });
}

}  // namespace qmstored

void QmStoredSCalcTessData::RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap) {
  QmStoredSTessData::RemapIndexes(pointMap, normalMap);
  if (m_pTriangulatedIndexes == nullptr) return;
  for (const QmStoredFaceTessData& face : m_aFaces)
    qmstored::RemapFaceEntries(face, m_pTriangulatedIndexes->m_aValues, pointMap, normalMap);
}

void QmStoredSRawTessData::RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap) {
  QmStoredSTessData::RemapIndexes(pointMap, normalMap);
  if (m_pTriangulatedIndexes == nullptr) return;
  qmstored::RemapFaceEntries(m_oFace, m_pTriangulatedIndexes->m_aValues, pointMap, normalMap);
}

bool QmStoredSTessData::ComputeMinimumEdgeLength(double* length, bool* degenerate) {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  const uint32_t* indexes = GetTriangulatedIndexes();
  const uint32_t floats = GetNumberOfCoordinates();
  if (faces == nullptr || indexes == nullptr || floats == 0) return false;
  const float* c = m_pCoordinates->m_aValues.GetData();
  bool found = false;
  double best = 0.0;
  for (uint32_t f = 0; f < count; ++f) {
    const uint32_t* entries[3];
    const uint32_t triangles = faces[f].GetTriangleCount();
    for (uint32_t t = 0; t < triangles; ++t) {
      if (faces[f].LocateTriangle(indexes, t, entries) != 0) break;
      for (int k = 0; k < 3; ++k) {
        const uint32_t a = *entries[k], b = *entries[(k + 1) % 3];
        if (uint64_t{a} + 2 >= floats || uint64_t{b} + 2 >= floats) continue;
        const double dx = double{c[a]} - c[b], dy = double{c[a + 1]} - c[b + 1], dz = double{c[a + 2]} - c[b + 2];
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared < 1e-12) {
          if (degenerate != nullptr) *degenerate = true;
          continue;
        }
        const double l = std::sqrt(squared);
        if (!found || l < best) best = l;
        found = true;
      }
    }
  }
  if (found && length != nullptr) *length = best;
  return found;
}

bool QmStoredSTessData::AddTriangleNormal(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t* normalIndex) {
  const QmTArray<float>& c = GetCoordinatesForWrite();
  double n[3] = {0.0, 0.0, 0.0};
  if (uint64_t{i0} + 2 < c.GetCount() && uint64_t{i1} + 2 < c.GetCount() && uint64_t{i2} + 2 < c.GetCount())
    qmstored::TriangleUnitNormal(c.GetData() + i0, c.GetData() + i1, c.GetData() + i2, nullptr, n);
  *normalIndex = 0;
  QmTArray<float>& normals = GetNormalsForWrite();
  if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) <= 1e-6) {
    if (normals.GetCount() == 0)
      for (int k = 0; k < 3; ++k) normals.Append(0.0f);
    return true;
  }
  *normalIndex = normals.GetCount();
  for (int k = 0; k < 3; ++k) normals.Append(static_cast<float>(n[k]));
  return true;
}

bool QmStoredSTessData::ComputeFanNormalIndexes(const QmTArray<uint32_t>& fan, QmTArray<uint32_t>& out) {
  const uint32_t n = fan.GetCount();
  if (n < 3) return false;
  out.SetCapacity(out.GetCount() + n);
  const uint32_t first = out.GetCount();
  out.Append(0);
  for (uint32_t k = 1; k + 1 < n; ++k) {
    uint32_t index = 0;
    AddTriangleNormal(fan[0], fan[k], fan[k + 1], &index);
    out.Append(index);
  }
  QmTArray<float>& normals = GetNormalsForWrite();
  double sum[3] = {0.0, 0.0, 0.0};
  for (uint32_t k = first + 1; k < out.GetCount(); ++k)
    for (int a = 0; a < 3; ++a) sum[a] += normals[out[k] + a];
  qmstored::Normalize(sum);
  out[first] = normals.GetCount();
  for (int a = 0; a < 3; ++a) normals.Append(static_cast<float>(sum[a]));
  const uint32_t last = out[out.GetCount() - 1];
  while (out.GetCount() - first < n) out.Append(last);
  return true;
}

bool QmStoredSTessData::ComputeStripNormalIndexes(const QmTArray<uint32_t>& strip, QmTArray<uint32_t>& out) {
  const uint32_t n = strip.GetCount();
  if (n < 3) return false;
  out.SetCapacity(out.GetCount() + n);
  const uint32_t first = out.GetCount();
  for (uint32_t k = 0; k + 2 < n; ++k) {
    uint32_t index = 0;
    if (k % 2 == 0)
      AddTriangleNormal(strip[k], strip[k + 1], strip[k + 2], &index);
    else
      AddTriangleNormal(strip[k + 2], strip[k + 1], strip[k], &index);
    out.Append(index);
  }
  const uint32_t firstNormal = out[first];
  while (out.GetCount() - first < n) out.Append(firstNormal);
  return true;
}

bool QmStoredSTessData::ChooseTextureAxes(const QmTessFrameBox& box, uint32_t* first, uint32_t* second) {
  *first = *second = 0xFFFFFFFFu;
  const double ex = box.Extent(0), ey = box.Extent(1), ez = box.Extent(2);
  if (ex >= ey && ex >= ez) {
    *first = 0;
    *second = ey >= ez ? 1 : 2;
  } else if (ey > ex && ey > ez) {
    *first = 1;
    *second = ex > ez ? 0 : 2;
  } else if (ez > ey && ez > ex) {
    *first = 2;
    *second = ey > ex ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

int32_t QmStoredSTessData::ComputeTextureCoordinates(int32_t mode) {
  if (mode != 1 || GetNumberOfTextureCoordinates() != 0 || GetNumberOfCoordinates() == 0) return -1;
  QmTessFrameBox box;
  ExtendBoxInFrame(box);
  uint32_t axes[2];
  if (!ChooseTextureAxes(box, &axes[0], &axes[1])) return 0;
  const QmTArray<float>& c = m_pCoordinates->m_aValues;
  const uint32_t points = c.GetCount() / 3;
  QmTArray<float> values[2];
  for (int which = 0; which < 2; ++which) {
    const uint32_t a = axes[which];
    const float extent = static_cast<float>(box.Extent(static_cast<int>(a)));
    if (extent == 0.0f) continue;
    const float minimum = static_cast<float>(box.m_adIntervals[a][0]);
    values[which].SetCapacity(points);
    for (uint32_t i = 0; i < points; ++i) values[which].Append((c.GetData()[3 * i + a] - minimum) / extent);
  }
  if (values[0].GetCount() == 0 || values[1].GetCount() == 0) return 0;
  QmTArray<float>& texture = GetTextureCoordinatesForWrite();
  texture.SetCapacity(texture.GetCount() + 2 * points);
  for (uint32_t i = 0; i < points; ++i) {
    texture.Append(values[0].GetData()[i]);
    texture.Append(values[1].GetData()[i]);
  }
  return 0;
}

int32_t QmStoredSCalcTessData::ComputeTextureCoordinates(int32_t mode) {
  // Faces whose entries run past the index array cannot be rewritten:
  // refused before anything changes.
  const uint64_t indexCount = GetNumberOfTriangulatedIndexes();
  for (const QmStoredFaceTessData& face : m_aFaces)
    if (uint64_t{face.m_uiTriangulatedStart} + face.GetTriangulatedEntryCount() > indexCount &&
        face.GetTriangulatedEntryCount() != 0)
      return -1;
  if (QmStoredSTessData::ComputeTextureCoordinates(mode) != 0) return -1;
  if (GetNumberOfTextureCoordinates() == 0 || m_pTriangulatedIndexes == nullptr) return 0;
  // Every vertex gets the texture coordinate of its point (point number x 2)
  // before its point index; the kinds become their textured forms.
  const QmTArray<uint32_t>& old = m_pTriangulatedIndexes->m_aValues;
  QmTArray<uint32_t> rebuilt;
  rebuilt.SetCapacity(old.GetCount());
  for (QmStoredFaceTessData& face : m_aFaces) face.InsertTextureIndexes(old.GetData(), rebuilt, old.GetCount());
  QmMoveArrayStorage(m_pTriangulatedIndexes->m_aValues, rebuilt);
  return 0;
}

namespace {

// Removes [first, last) of the array (last clamped to the count).
void RemoveRange(QmTArray<uint32_t>& a, uint32_t first, uint32_t last) {
  const uint32_t c = a.GetCount();
  if (last > c) last = c;
  if (!(first <= last && c > 0 && first < c && first != last)) return;
  uint32_t* d = a.GetData();
  for (uint32_t i = last; i < c; ++i) d[first + i - last] = d[i];
  a.m_uiCount = c - last + first;
}

}  // namespace

int32_t QmStoredSTessData::RemoveFace(uint32_t face) {
  uint32_t count = 0;
  QmStoredFaceTessData* faces = GetFaces(&count);
  if (faces == nullptr || face >= count) return -1;
  QmStoredFaceTessData& record = faces[face];
  uint32_t wires = 0;
  for (uint32_t i = 0; i < record.m_aWireSizes.GetCount(); ++i)
    wires += record.m_aWireSizes.GetData()[i] & kQmStoredWireSizeMask;
  if (wires > 0) {
    if (m_pWireIndexes != nullptr)
      RemoveRange(m_pWireIndexes->m_aValues, record.m_uiWireStart, record.m_uiWireStart + wires);
    for (uint32_t i = 0; i < count; ++i)
      if (i != face && faces[i].m_uiWireStart > record.m_uiWireStart) faces[i].m_uiWireStart -= wires;
  }
  uint64_t entries = 0;
  qmstored::ForEachEntity(record, 0x00EE, [&](const qmstored::FacePrimitive& p) {
    entries += p.EntryCount();
    return true;
  });
  const uint32_t m = static_cast<uint32_t>(entries);
  if (m > 0) {
    if (m_pTriangulatedIndexes != nullptr)
      RemoveRange(m_pTriangulatedIndexes->m_aValues, record.m_uiTriangulatedStart, record.m_uiTriangulatedStart + m);
    for (uint32_t i = 0; i < count; ++i)
      if (i != face && faces[i].m_uiTriangulatedStart > record.m_uiTriangulatedStart)
        faces[i].m_uiTriangulatedStart -= m;
  }
  record.m_uiExtraWireStart = 0;
  record.m_uiWireStart = 0;
  record.m_uiTriangulatedStart = 0;
  record.m_usUsedEntities = 0;
  record.m_aWireSizes.SetCapacity(0);
  if (auto* calc = dynamic_cast<QmStoredSCalcTessData*>(this); calc != nullptr)
    calc->m_aFaces.erase(calc->m_aFaces.begin() + face);
  return 0;
}
