// The kept triangles of a face run written into the face tessellation:
// point indices of the face's pool, surface normals per vertex (cached in
// the vertex), optional parameter pairs and region numbers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgSurfaceAnalyser.h"
#include "qmkgeom/QmgTypeIds.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/delaunay2/DelaunayFaceRun.h"
#include "tessellation/delaunay2/TriangulateBooleanPolygon.h"

namespace qmdelaunay {
namespace {

constexpr uint32_t kUnset = 0xFFFFFFFFu;

}  // namespace

int32_t AppendNormal(QmTArray<float>& normals, const QmgVector3d& n) {
  const uint32_t index = normals.GetCount();
  normals.Append(static_cast<float>(n.m_dX));
  normals.Append(static_cast<float>(n.m_dY));
  normals.Append(static_cast<float>(n.m_dZ));
  return static_cast<int32_t>(index);
}

QmFaceTriangle& AppendSixIndexRecord(QmTArray<QmFaceTriangle>& records) {
  QmFaceTriangle record;
  for (QmFaceVertex& v : record.m_aVertices) v = {kUnset, kUnset};
  const uint32_t i = records.Append(record);
  return records[i];
}

int ReleaseDelaunayCaches() { return 0; }

int32_t DelaunayFaceRun::VertexNormalIndex(DelaunayVertex* v, const double uv[2], QmNormalizedPoolOfPoints* pool) {
  // A vertex gets its normal only where the surface is regular, so a
  // normal already made (in the face's pool, the only one of the run)
  // answers for every copy of the vertex.
  if (v->m_normalIndex != -1) return v->m_normalIndex;
  if (pool == nullptr) return -1;
  const QmgVector2d p(uv[0], uv[1]);
  QmgVector3d n;
  const bool found = m_surface->GetType() == kQmgTypeSphere ? m_surface->EvaluateNormal(p, &n) == 0
                                                            : m_analyser && m_analyser->EvaluateRegularNormal(p, &n) == 0;
  if (found) {
    if (!m_settings.sameSense) n = n * -1.0;
    v->m_normalIndex = AppendNormal(pool->m_oNormalizedCoordinates, n);
    return v->m_normalIndex;
  }
  return -1;  // singular point or no normal there: the caller uses the triangle's
}

void DelaunayFaceRun::FixSingularCornerTexture(const DelaunayVertex* v, int corner, QmTArray<float>& uvPairs,
                                               QmTArray<uint32_t>& uvIndices,
                                               std::vector<uint32_t>& uvOf) {
  // The current triangle's three entries are the last ones.
  const uint32_t base = uvIndices.GetCount() - 3;
  auto pair = [&](int k) {
    const uint32_t at = uvIndices[base + static_cast<uint32_t>(k)];
    return at + 1 < uvPairs.GetCount() ? QmgVector2d(uvPairs[at], uvPairs[at + 1]) : QmgVector2d(0.0, 0.0);
  };
  const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
  const QmgVector2d a = pair(others[corner][0]), b = pair(others[corner][1]), p = pair(corner);
  // At a singular corner the parameter pair of the vertex says nothing of
  // where the triangle meets it: the pair is moved next to the middle of
  // the other two corners, so that a texture is not smeared across the
  // triangle.
  const QmgVector2d m((a.m_dX + b.m_dX) / 2, (a.m_dY + b.m_dY) / 2);
  const QmgVector2d w(m.m_dY - a.m_dY, m.m_dX - a.m_dX);
  const double w2 = w.m_dX * w.m_dX + w.m_dY * w.m_dY;
  const double t = w2 >= 1e-12 ? (w.m_dX * (p.m_dX - m.m_dX) + w.m_dY * (p.m_dY - m.m_dY)) / w2 : 0.0;
  const uint32_t index = uvPairs.GetCount();
  uvPairs.Append(static_cast<float>(m.m_dX + t * w.m_dX));
  uvPairs.Append(static_cast<float>(m.m_dY + t * w.m_dY));
  uvOf[v->m_id] = index;
  uvIndices[base + static_cast<uint32_t>(corner)] = index;
}

int DelaunayFaceRun::WriteTriangulation(const FaceTriangulationOutputs& outputs,
                                        const std::vector<std::pair<DelaunayTriangle*, uint32_t>>* regions) {
  m_mesh.RenumberVertices();
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  const uint8_t flags = m_settings.outputFlags;
  const bool plain = (flags & (8 | 128)) == 0 && (flags & 32) != 0;
  const bool withNormals = (flags & 8) != 0 || ((flags & 128) == 0 && !plain);
  uint32_t maxId = 0;
  // The triangles written, in the mesh's order, tested once.
  std::vector<DelaunayTriangle*> kept;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    for (int i = 0; i < 3; ++i) maxId = std::max(maxId, t->m_corner[i]->m_id);
    if (!t->m_bExterior && !IsDegenerateTriangle3d(t->m_corner[0]->m_pointIndex, t->m_corner[1]->m_pointIndex,
                                                   t->m_corner[2]->m_pointIndex, pool))
      kept.push_back(t);
  });
  if (kept.empty() || maxId < 3) return -1;
  if ((flags & (8 | 128)) != 0) return WriteTriangleStrips((flags & 8) != 0);

  auto* normalPool = withNormals ? dynamic_cast<QmNormalizedPoolOfPoints*>(pool) : nullptr;
  QmTArray<QmgVector2d>* byPoint = plain ? nullptr : outputs.parameterByPoint;
  QmTArray<float>* uvPairs = plain ? nullptr : outputs.uvPairs;
  QmTArray<uint32_t>* uvIndices = plain ? nullptr : outputs.uvIndices;
  QmTArray<uint32_t>* regionNumbers = plain ? nullptr : outputs.regionNumbers;
  if (byPoint != nullptr && pool != nullptr) {
    while (byPoint->GetCount() < pool->GetNumberOfPoints()) byPoint->Append(QmgVector2d(0.0, 0.0));
  }
  // The texture pair of each vertex by its number (1..maxId), and of the
  // vertices seen across the seam by shift bits (1: u, 2: v, 3: both),
  // made when first needed.
  constexpr uint32_t kNoPair = UINT32_MAX;
  std::vector<uint32_t> uvOf;
  std::vector<uint32_t> uvAcross[4];
  if (uvPairs != nullptr) uvOf.assign(maxId + 1, kNoPair);
  std::map<const DelaunayTriangle*, uint32_t> regionOf;
  if (regions != nullptr)
    for (const auto& r : *regions) regionOf[r.first] = r.second;
  const double su = m_mesh.stScaleU, sv = m_mesh.stScaleV;
  // Every kept triangle becomes one record: the block grows once.
  if (const uint64_t records = uint64_t{m_face.m_aTriangles.GetCount()} + kept.size();
      records > m_face.m_aTriangles.GetCapacity() && records <= UINT32_MAX)
    m_face.m_aTriangles.SetCapacity(static_cast<uint32_t>(records));
  // The pool's normals take at most one per corner: the body's array,
  // which every face appends to, grows at least by half at a time instead
  // of by a tenth per append that fills it.
  if (normalPool != nullptr) {
    QmTArray<float>& normals = normalPool->m_oNormalizedCoordinates;
    const uint64_t most = uint64_t{normals.GetCount()} + 9 * uint64_t{kept.size()};
    const uint64_t grown = std::max(most, uint64_t{normals.GetCapacity()} + normals.GetCapacity() / 2);
    if (most > normals.GetCapacity() && grown <= UINT32_MAX) normals.SetCapacity(static_cast<uint32_t>(grown));
  }
  for (DelaunayTriangle* t : kept) {
    DelaunayVertex* c[3] = {t->m_corner[1], t->m_corner[2], t->m_corner[0]};
    const uint8_t shift[3] = {t->m_shift[1], t->m_shift[2], t->m_shift[0]};
    for (int i = 0; i < 3; ++i) {
      DelaunayVertex* v = c[i];
      if (byPoint != nullptr && v->m_pointIndex / 3 < byPoint->GetCount())
        (*byPoint)[v->m_pointIndex / 3] = QmgVector2d(v->u / su, v->v / sv);
      if (uvPairs != nullptr) {
        // A corner that the triangle sees across the seam has its own pair,
        // one period on, so that the texture does not stretch back across.
        std::vector<uint32_t>& pairs = shift[i] == 0 ? uvOf : uvAcross[shift[i]];
        if (pairs.empty()) pairs.assign(maxId + 1, kNoPair);
        uint32_t& pair = pairs[v->m_id];
        if (pair == kNoPair) {
          pair = uvPairs->GetCount();
          double at[2];
          m_mesh.CornerUV(t, (i + 1) % 3, at);
          uvPairs->Append(static_cast<float>(at[0] / su));
          uvPairs->Append(static_cast<float>(at[1] / sv));
        }
        if (uvIndices != nullptr) uvIndices->Append(pair);
      }
    }
    if (regionNumbers != nullptr && regions != nullptr) {
      const auto it = regionOf.find(t);
      regionNumbers->Append(it == regionOf.end() ? 0u : it->second);
    }
    QmFaceTriangle& record = AppendSixIndexRecord(m_face.m_aTriangles);
    for (int i = 0; i < 3; ++i) record.m_aVertices[i].m_uiPoint = c[i]->m_pointIndex;
    if (normalPool == nullptr) continue;
    // The triangle's own normal stands in at singular corners.
    QmgVector3d n = (QmgVector3d(c[0]->x, c[0]->y, c[0]->z) - QmgVector3d(c[1]->x, c[1]->y, c[1]->z))
                        .Cross(QmgVector3d(c[1]->x, c[1]->y, c[1]->z) - QmgVector3d(c[2]->x, c[2]->y, c[2]->z));
    if (n.SquaredLength() > 1e-24) n = n * (1.0 / std::sqrt(n.SquaredLength()));
    if (!m_settings.sameSense) n = n * -1.0;
    int32_t own = -1;
    for (int i = 0; i < 3; ++i) {
      const double uv[2] = {c[i]->u / su + m_settings.uOffset, c[i]->v / sv + m_settings.vOffset};
      int32_t index = VertexNormalIndex(c[i], uv, normalPool);
      if (index < 0 && uvPairs != nullptr && uvIndices != nullptr && uvIndices->GetCount() >= 3)
        FixSingularCornerTexture(c[i], i, *uvPairs, *uvIndices, uvOf);
      if (index >= 0) {
        const float* vn = &normalPool->m_oNormalizedCoordinates[static_cast<uint32_t>(index)];
        const double dot = vn[0] * n.m_dX + vn[1] * n.m_dY + vn[2] * n.m_dZ;
        const double tolerance = 5e-9;
        if (double(vn[0]) * vn[0] + double(vn[1]) * vn[1] + double(vn[2]) * vn[2] >= 1e-24 && dot < 0 &&
            m_surface->IsSingularAt(QmgVector2d(uv[0], uv[1]), tolerance))
          index = -1;
      }
      if (index < 0) {
        if (own < 0) own = AppendNormal(normalPool->m_oNormalizedCoordinates, n);
        index = own;
      }
      record.m_aVertices[i].m_uiNormal = static_cast<uint32_t>(index);
    }
  }
  m_face.m_uiTriangleCount = m_face.m_aTriangles.GetCount();
  return 0;
}

int DelaunayFaceRun::WriteTriangleStrips(bool withNormals) {
  QmPoolOfPoints* pool = m_face.GetPoolOfPoints();
  auto* normalPool = withNormals ? dynamic_cast<QmNormalizedPoolOfPoints*>(pool) : nullptr;
  const double su = m_mesh.stScaleU, sv = m_mesh.stScaleV;
  auto keptTriangle = [&](const DelaunayTriangle* t) {
    return !m_mesh.IsDummy(t) && !t->m_bDead && !t->m_bExterior &&
           !IsDegenerateTriangle3d(t->m_corner[0]->m_pointIndex, t->m_corner[1]->m_pointIndex,
                                   t->m_corner[2]->m_pointIndex, pool);
  };
  std::map<const DelaunayTriangle*, bool> used;
  auto free = [&](const DelaunayTriangle* t) { return keptTriangle(t) && !used[t]; };
  auto freeNeighbours = [&](const DelaunayTriangle* t) {
    int n = 0;
    for (int e = 0; e < 3; ++e) n += free(t->m_neighbour[e]) ? 1 : 0;
    return n;
  };
  std::vector<DelaunayTriangle*> order;
  m_mesh.ForEachLiveTriangle([&](DelaunayTriangle* t) {
    if (keptTriangle(t)) order.push_back(t);
  });
  // Strips start preferably where the kept region ends (few free
  // neighbours), so that they run along it instead of cutting it.
  std::stable_sort(order.begin(), order.end(), [&](const DelaunayTriangle* a, const DelaunayTriangle* b) {
    return freeNeighbours(a) < freeNeighbours(b);
  });
  auto entry = [&](DelaunayVertex* v, const DelaunayTriangle* t) {
    QmFaceVertex fv{v->m_pointIndex, kUnset};
    if (normalPool != nullptr) {
      const double uv[2] = {v->u / su + m_settings.uOffset, v->v / sv + m_settings.vOffset};
      int32_t index = VertexNormalIndex(v, uv, normalPool);
      if (index < 0) {
        const DelaunayVertex* c[3] = {t->m_corner[1], t->m_corner[2], t->m_corner[0]};
        QmgVector3d n = (QmgVector3d(c[1]->x, c[1]->y, c[1]->z) - QmgVector3d(c[0]->x, c[0]->y, c[0]->z))
                            .Cross(QmgVector3d(c[2]->x, c[2]->y, c[2]->z) - QmgVector3d(c[0]->x, c[0]->y, c[0]->z));
        if (n.SquaredLength() > 1e-24) n = n * (1.0 / std::sqrt(n.SquaredLength()));
        if (!m_settings.sameSense) n = n * -1.0;
        index = AppendNormal(normalPool->m_oNormalizedCoordinates, n);
      }
      fv.m_uiNormal = static_cast<uint32_t>(index);
    }
    return fv;
  };
  std::vector<QmFaceVertex> strip;
  for (DelaunayTriangle* start : order) {
    if (used[start]) continue;
    // Begin with the edge that leads to a free neighbour (any edge when none).
    int o = 0;
    for (int e = 0; e < 3; ++e)
      if (free(start->m_neighbour[e])) {
        o = e;
        break;
      }
    used[start] = true;
    OrientedTriangle cur{start, o};
    strip.clear();
    strip.push_back(entry(DelaunayMesh::Apex(cur), start));
    strip.push_back(entry(DelaunayMesh::Org(cur), start));
    strip.push_back(entry(DelaunayMesh::Dest(cur), start));
    DelaunayVertex* x = DelaunayMesh::Org(cur);
    DelaunayVertex* y = DelaunayMesh::Dest(cur);
    for (;;) {
      // The next triangle shares the strip's last two vertices.
      int edge = -1;
      for (int e = 0; e < 3; ++e) {
        const OrientedTriangle ot{cur.tri, e};
        const DelaunayVertex* a = DelaunayMesh::Org(ot);
        const DelaunayVertex* b = DelaunayMesh::Dest(ot);
        if ((a == x && b == y) || (a == y && b == x)) edge = e;
      }
      if (edge < 0) break;
      const OrientedTriangle next = DelaunayMesh::Sym({cur.tri, edge});
      if (!free(next.tri)) break;
      used[next.tri] = true;
      DelaunayVertex* z = DelaunayMesh::Apex(next);
      strip.push_back(entry(z, next.tri));
      x = y;
      y = z;
      cur = next;
    }
    m_face.AddTriangleStrip(strip.data(), static_cast<uint32_t>(strip.size()));
  }
  m_face.m_uiStripCount = m_face.m_aStripLengths.GetCount();
  return 0;
}

void DelaunayFaceRun::ReverseOutputOrientation(QmTArray<uint32_t>* uvIndices) {
  for (uint32_t i = 0; i < m_face.m_aTriangles.GetCount(); ++i) {
    QmFaceTriangle& t = m_face.m_aTriangles[i];
    std::swap(t.m_aVertices[0], t.m_aVertices[2]);
  }
  if (uvIndices != nullptr)
    for (uint32_t i = 0; i + 2 < uvIndices->GetCount(); i += 3) std::swap((*uvIndices)[i], (*uvIndices)[i + 2]);
  // A strip turns the other way when read backwards, provided the parity of
  // its first triangle changes too: with an even number of entries a
  // repeated first entry (a triangle of no area) restores it. (Exchanging
  // the first two entries only would change the second triangle's corners.)
  QmTArray<QmFaceVertex> vertices;
  QmTArray<uint32_t> lengths;
  uint32_t first = 0;
  for (uint32_t s = 0; s < m_face.m_aStripLengths.GetCount(); ++s) {
    const uint32_t length = m_face.m_aStripLengths[s];
    if (length == 0 || uint64_t{first} + length > m_face.m_aStripVertices.GetCount()) break;
    uint32_t written = 0;
    if (length % 2 == 0) {
      vertices.Append(m_face.m_aStripVertices[first + length - 1]);
      ++written;
    }
    for (uint32_t k = length; k-- > 0;) vertices.Append(m_face.m_aStripVertices[first + k]);
    lengths.Append(written + length);
    first += length;
  }
  m_face.m_aStripVertices.m_uiCount = 0;
  m_face.m_aStripLengths.m_uiCount = 0;
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) m_face.m_aStripVertices.Append(vertices[i]);
  for (uint32_t i = 0; i < lengths.GetCount(); ++i) m_face.m_aStripLengths.Append(lengths[i]);
}

}  // namespace qmdelaunay
