// Refinement of the face tessellations of a body: triangles are split at
// edge midpoints until no edge is longer than the maximum.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgSurface.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmNormalizedPoolOfPoints.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

constexpr char16_t kSource[] = u"tessellation/arrayoftessdata";

// The most triangles one refinement may leave over all faces of the array.
// A request that needs more is refused before anything changes, and a
// refinement that gets there anyway stops with status 200, every triangle
// still valid but some edges still too long.
constexpr uint64_t kMaxRefinedTriangles = uint64_t{1} << 24;
// The largest float count of a pool, normal or parameter array: offsets
// are 32-bit.
constexpr uint64_t kMostFloats = 0xFFFFFFFFu;

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// A float triple as a hash key (-0 counts as +0).
struct FloatKey {
  uint32_t bits[3];
  bool operator==(const FloatKey& o) const { return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2]; }
};
struct FloatKeyHash {
  std::size_t operator()(const FloatKey& k) const {
    return (std::size_t{k.bits[0]} * 73856093u) ^ (std::size_t{k.bits[1]} * 19349663u) ^ (std::size_t{k.bits[2]} * 83492791u);
  }
};
FloatKey KeyOf(const float* v, int n) {
  FloatKey k{{0, 0, 0}};
  for (int i = 0; i < n; ++i) {
    const float f = v[i] == 0.0f ? 0.0f : v[i];
    std::memcpy(&k.bits[i], &f, sizeof f);
  }
  return k;
}

// Finds or appends float n-tuples in an array; only the tuples appended
// since the finder was made are searched, unless all is asked.
class TupleFinder {
 public:
  TupleFinder(QmTArray<float>& array, int n, bool all) : m_array(array), m_n(n) {
    if (!all) return;
    for (uint32_t i = 0; i + n <= array.GetCount(); i += n) m_known.emplace(KeyOf(array.GetData() + i, n), i);
  }
  uint32_t FindOrAdd(const float* value) {
    const FloatKey key = KeyOf(value, m_n);
    const auto found = m_known.find(key);
    if (found != m_known.end()) return found->second;
    const uint32_t at = m_array.GetCount();
    for (int i = 0; i < m_n; ++i) m_array.Append(value[i]);
    m_known.emplace(key, at);
    return at;
  }

 private:
  QmTArray<float>& m_array;
  int m_n;
  std::unordered_map<FloatKey, uint32_t, FloatKeyHash> m_known;
};

// The periodic parameter directions of a face's surface over its domain.
struct Periods {
  bool periodic[2] = {false, false};
  double minimum[2] = {0, 0};
  double maximum[2] = {0, 0};
  float period[2] = {0, 0};
};

Periods PeriodsOf(const QmFace* face) {
  Periods p;
  if (face == nullptr || face->GetSurface() == nullptr) return p;
  QmgDomain domain;
  face->GetUVDomain(domain);
  if (domain.IsEmpty()) return p;
  const double lo[2] = {domain.m_min.m_dX, domain.m_min.m_dY};
  const double hi[2] = {domain.m_max.m_dX, domain.m_max.m_dY};
  for (int k = 0; k < 2; ++k) {
    p.minimum[k] = lo[k];
    p.maximum[k] = hi[k];
    p.period[k] = static_cast<float>(hi[k] - lo[k]);
    p.periodic[k] = face->GetSurface()->IsPeriodic(k == 0) && p.period[k] > 0.0f;
  }
  return p;
}

// The midpoint parameter of a and b on one direction.
double MidParameter(double a, double b, const Periods& periods, int k) {
  double mid = (a + b) / 2;
  if (!periods.periodic[k]) return mid;
  const double period = periods.period[k];
  const double d = a - b;
  if (d > period / 2)
    mid = (a + b + period) / 2;
  else if (d < -period / 2)
    mid = (a + b - period) / 2;
  if (mid < periods.minimum[k])
    mid += period;
  else if (mid >= periods.maximum[k])
    mid -= period;
  return mid;
}

struct Vertex {
  QmFaceVertex v;
  uint32_t parameter = 0;
};

// About the fewest triangles a triangle of the pool ends as: each final
// one has no edge above the length, so it covers at most an equilateral
// triangle of that edge, and the longest edge needs a triangle per piece.
// Midpoints that round onto the ends stop the splitting, so the length is
// taken no shorter than the finest float spacing along the axes the
// triangle spans.
double FewestTrianglesAfterRefinement(const float* points, uint32_t floats, const QmFaceTriangle& t, double length) {
  double p[3][3];
  for (int k = 0; k < 3; ++k) {
    const uint32_t at = t.m_aVertices[k].m_uiPoint;
    if (uint64_t{at} + 2 >= floats) return 1.0;
    for (int j = 0; j < 3; ++j) p[k][j] = points[at + j];
  }
  double edge = 0.0;
  for (int e = 0; e < 3; ++e) {
    const double* a = p[(e + 1) % 3];
    const double* b = p[(e + 2) % 3];
    edge = std::max(edge, std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])));
  }
  if (!(edge > length) || !std::isfinite(edge)) return 1.0;
  double spacing = std::numeric_limits<double>::infinity();
  for (int j = 0; j < 3; ++j) {
    const double lo = std::min({p[0][j], p[1][j], p[2][j]}), hi = std::max({p[0][j], p[1][j], p[2][j]});
    if (!(hi > lo)) continue;
    const float nearest = static_cast<float>(lo <= 0.0 && hi >= 0.0 ? 0.0 : std::min(std::fabs(lo), std::fabs(hi)));
    spacing = std::min(spacing, double{std::nextafter(nearest, std::numeric_limits<float>::infinity())} - nearest);
  }
  const double m = std::max(length, spacing);
  double u[3], v[3];
  for (int j = 0; j < 3; ++j) u[j] = p[1][j] - p[0][j], v[j] = p[2][j] - p[0][j];
  const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double area = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / 2;
  return std::max({2.0, area / (std::sqrt(3.0) / 4 * m * m), edge / m});
}

class FaceRefiner {
 public:
  FaceRefiner(double maxEdgeLength, QmNormalizedPoolOfPoints& pool, TupleFinder& points, TupleFinder& normals,
              QmTArray<float>* parameters, TupleFinder* parameterFinder)
      : m_max(maxEdgeLength),
        m_pool(pool),
        m_points(points),
        m_normals(normals),
        m_parameters(parameters),
        m_parameterFinder(parameterFinder) {}

  // Starts the count of triangles over all faces.
  void CountTriangles(uint64_t triangles) { m_triangles = triangles; }
  // False once the refinement had to stop at the bounds.
  bool Refine(QmSolidFaceTessData& face, QmTArray<uint32_t>* parameterIndexes, const Periods& periods) {
    m_face = &face;
    m_parameterIndexes = m_parameters != nullptr ? parameterIndexes : nullptr;
    m_periods = periods;
    for (uint32_t i = 0; i < face.m_aTriangles.GetCount() && !m_stopped;) {
      if (!Split(i)) ++i;
    }
    return !m_stopped;
  }

 private:
  const float* PointAt(uint32_t offset) const { return m_pool.GetCoordinates()->GetData() + offset; }

  Vertex VertexOf(uint32_t triangle, int corner) const {
    Vertex v;
    v.v = m_face->m_aTriangles[triangle].m_aVertices[corner];
    if (m_parameterIndexes != nullptr) v.parameter = (*m_parameterIndexes)[3 * triangle + corner];
    return v;
  }

  // The midpoint vertex of a and b; false when it rounds to one of them.
  bool Midpoint(const Vertex& a, const Vertex& b, Vertex& out) {
    const float* pa = PointAt(a.v.m_uiPoint);
    const float* pb = PointAt(b.v.m_uiPoint);
    float mid[3];
    for (int k = 0; k < 3; ++k) mid[k] = static_cast<float>((double(pa[k]) + double(pb[k])) / 2);
    if (KeyOf(mid, 3) == KeyOf(pa, 3) || KeyOf(mid, 3) == KeyOf(pb, 3)) return false;
    out.v.m_uiPoint = m_points.FindOrAdd(mid);
    const QmTArray<float>& n = m_pool.m_oNormalizedCoordinates;
    float normal[3] = {0, 0, 0};
    if (uint64_t{a.v.m_uiNormal} + 2 < n.GetCount() && uint64_t{b.v.m_uiNormal} + 2 < n.GetCount()) {
      double s[3];
      for (int k = 0; k < 3; ++k) s[k] = (double(n.GetData()[a.v.m_uiNormal + k]) + n.GetData()[b.v.m_uiNormal + k]) / 2;
      const double squared = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
      if (squared > 1e-24)
        for (int k = 0; k < 3; ++k) normal[k] = static_cast<float>(s[k] / std::sqrt(squared));
    }
    out.v.m_uiNormal = m_normals.FindOrAdd(normal);
    if (m_parameterIndexes != nullptr) {
      const float* ua = m_parameters->GetData() + a.parameter;
      const float* ub = m_parameters->GetData() + b.parameter;
      float uv[2];
      for (int k = 0; k < 2; ++k) uv[k] = static_cast<float>(MidParameter(ua[k], ub[k], m_periods, k));
      out.parameter = m_parameterFinder->FindOrAdd(uv);
    }
    return true;
  }

  void Store(uint32_t at, const Vertex& a, const Vertex& b, const Vertex& c) {
    QmFaceTriangle& t = m_face->m_aTriangles[at];
    t.m_aVertices[0] = a.v, t.m_aVertices[1] = b.v, t.m_aVertices[2] = c.v;
    if (m_parameterIndexes != nullptr) {
      uint32_t* p = m_parameterIndexes->GetData() + 3 * at;
      p[0] = a.parameter, p[1] = b.parameter, p[2] = c.parameter;
    }
  }

  void Append(const Vertex& a, const Vertex& b, const Vertex& c) {
    QmTArray<QmFaceTriangle>& triangles = m_face->m_aTriangles;
    const uint32_t count = triangles.GetCount();
    if (count == triangles.GetCapacity()) {
      const uint64_t grown = count == 0 ? 1 : 2 * uint64_t{count};
      triangles.SetCapacity(grown > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(grown));
    }
    triangles.Append(QmFaceTriangle{});
    ++m_triangles;
    if (m_parameterIndexes != nullptr) {
      const uint64_t wanted = 3 * uint64_t{triangles.GetCapacity()};
      if (wanted > m_parameterIndexes->GetCapacity() && wanted <= 0xFFFFFFFFu)
        m_parameterIndexes->SetCapacity(static_cast<uint32_t>(wanted));
      for (int k = 0; k < 3; ++k) m_parameterIndexes->Append(0);
    }
    Store(count, a, b, c);
  }

  // Whether one more split (three new triangles, three midpoints) stays
  // within the bounds; once not, the refinement stops.
  bool Room() {
    const QmTArray<float>* points = m_pool.GetCoordinates();
    const uint64_t parameterFloats = m_parameters != nullptr ? m_parameters->GetCount() : 0;
    if (m_triangles + 3 > kMaxRefinedTriangles || (points != nullptr && points->GetCount() + 9 > kMostFloats) ||
        m_pool.m_oNormalizedCoordinates.GetCount() + 9 > kMostFloats || parameterFloats + 6 > kMostFloats ||
        3 * (uint64_t{m_face->m_aTriangles.GetCount()} + 3) > kMostFloats)
      m_stopped = true;
    return !m_stopped;
  }

  // Splits triangle i once; false when none of its edges is marked.
  bool Split(uint32_t i) {
    if (m_parameterIndexes != nullptr && uint64_t{3} * i + 2 >= m_parameterIndexes->GetCount()) {
      // A parameter array shorter than the triangles: no parameters from here on.
      m_parameterIndexes = nullptr;
    }
    Vertex c[3];
    double p[3][3];
    const uint32_t floats = m_pool.GetCoordinates() == nullptr ? 0 : m_pool.GetCoordinates()->GetCount();
    for (int k = 0; k < 3; ++k) {
      c[k] = VertexOf(i, k);
      if (uint64_t{c[k].v.m_uiPoint} + 2 >= floats) return false;
      const float* f = PointAt(c[k].v.m_uiPoint);
      for (int j = 0; j < 3; ++j) p[k][j] = f[j];
    }
    if (m_parameterIndexes != nullptr)
      for (int k = 0; k < 3; ++k)
        if (uint64_t{c[k].parameter} + 1 >= m_parameters->GetCount()) m_parameterIndexes = nullptr;
    double length[3];
    bool marked[3];
    int longest = -1;
    for (int e = 0; e < 3; ++e) {
      const double* a = p[(e + 1) % 3];
      const double* b = p[(e + 2) % 3];
      length[e] = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
      marked[e] = length[e] > m_max;
      if (marked[e] && (longest < 0 || length[e] > length[longest])) longest = e;
    }
    if (longest < 0) return false;
    if (!Room()) return false;
    Vertex v[6];
    bool m[3];
    for (int k = 0; k < 3; ++k) {
      v[k] = c[(longest + k) % 3];
      m[k] = marked[(longest + k) % 3];
    }
    for (int e = 0; e < 3; ++e)
      if (m[e] && !Midpoint(v[(e + 1) % 3], v[(e + 2) % 3], v[3 + e])) m[e] = false;
    if (!m[0]) {
      // The longest edge can no longer be split: try the others as they are.
      if (!m[1] && !m[2]) return false;
      const int next = m[1] ? 1 : 2;
      Vertex r[6];
      bool rm[3];
      for (int k = 0; k < 3; ++k) {
        r[k] = v[(next + k) % 3];
        r[3 + k] = v[3 + (next + k) % 3];
        rm[k] = m[(next + k) % 3];
      }
      for (int k = 0; k < 6; ++k) v[k] = r[k];
      for (int k = 0; k < 3; ++k) m[k] = rm[k];
    }
    if (m[1] && m[2]) {
      Store(i, v[0], v[5], v[4]);
      Append(v[5], v[1], v[3]);
      Append(v[5], v[3], v[4]);
      Append(v[4], v[3], v[2]);
    } else if (m[1]) {
      Store(i, v[3], v[2], v[4]);
      Append(v[1], v[3], v[4]);
      Append(v[1], v[4], v[0]);
    } else if (m[2]) {
      Store(i, v[1], v[3], v[5]);
      Append(v[5], v[3], v[0]);
      Append(v[3], v[2], v[0]);
    } else {
      Store(i, v[1], v[3], v[0]);
      Append(v[3], v[2], v[0]);
    }
    return true;
  }

  double m_max;
  QmNormalizedPoolOfPoints& m_pool;
  TupleFinder& m_points;
  TupleFinder& m_normals;
  QmTArray<float>* m_parameters;
  TupleFinder* m_parameterFinder;
  QmSolidFaceTessData* m_face = nullptr;
  QmTArray<uint32_t>* m_parameterIndexes = nullptr;
  Periods m_periods;
  uint64_t m_triangles = 0;
  bool m_stopped = false;
};

}  // namespace

int32_t QmArrayOfTessData::RefineFacesByEdgeLength(double maxEdgeLength, QmBrepData* brep,
                                                   QmTArray<float>* parameters,
                                                   QmTArray<uint32_t>* const* parameterIndexes,
                                                   QmFace* const* faces) {
  if (!(maxEdgeLength > 0.0) || !std::isfinite(maxEdgeLength)) return static_cast<int32_t>(Traced(200, __LINE__));
  if (brep != nullptr) {
    QmTArray<QmFace*> bodyFaces;
    if (const uint32_t status = brep->GetFaces(bodyFaces, nullptr); status != 0)
      return static_cast<int32_t>(Traced(status, __LINE__));
    if (bodyFaces.GetCount() != m_aTessData.m_uiCount) {
      Traced(200, __LINE__);
      return -1;
    }
  }
  auto* pool = dynamic_cast<QmNormalizedPoolOfPoints*>(m_pPoolOfPoints.Get());
  if (pool == nullptr) return static_cast<int32_t>(Traced(200, __LINE__));
  if (pool->GetCoordinates() == nullptr) pool->SetCoordinates(&pool->m_oOwnCoordinates);
  // A length so short that the result could not be held is refused at
  // once, before the first split.
  double fewest = 0.0;
  uint64_t triangles = 0;
  for (uint32_t i = 0; i < m_aTessData.m_uiCount; ++i) {
    const auto* face = dynamic_cast<const QmSolidFaceTessData*>(m_aTessData.m_pData[i].Get());
    if (face == nullptr) continue;
    triangles += face->m_aTriangles.GetCount();
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount() && fewest <= double(kMaxRefinedTriangles); ++t)
      fewest += FewestTrianglesAfterRefinement(pool->GetCoordinates()->GetData(), pool->GetCoordinates()->GetCount(),
                                               face->m_aTriangles.GetData()[t], maxEdgeLength);
    if (fewest > double(kMaxRefinedTriangles)) return static_cast<int32_t>(Traced(200, __LINE__));
  }
  TupleFinder points(*pool->GetCoordinates(), 3, false);
  TupleFinder normals(pool->m_oNormalizedCoordinates, 3, false);
  const bool withParameters = parameters != nullptr && parameterIndexes != nullptr && faces != nullptr;
  std::unique_ptr<TupleFinder> parameterFinder;
  if (withParameters) parameterFinder = std::make_unique<TupleFinder>(*parameters, 2, true);
  FaceRefiner refiner(maxEdgeLength, *pool, points, normals, withParameters ? parameters : nullptr,
                      parameterFinder.get());
  refiner.CountTriangles(triangles);
  for (uint32_t i = 0; i < m_aTessData.m_uiCount; ++i) {
    auto* face = dynamic_cast<QmSolidFaceTessData*>(m_aTessData.m_pData[i].Get());
    if (face == nullptr) continue;
    if (!refiner.Refine(*face, withParameters ? parameterIndexes[i] : nullptr,
                        withParameters ? PeriodsOf(faces[i]) : Periods{}))
      return static_cast<int32_t>(Traced(200, __LINE__));
  }
  return 0;
}
