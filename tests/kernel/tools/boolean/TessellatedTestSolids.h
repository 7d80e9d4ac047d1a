#pragma once
// Tessellated test solids for the boolean tests: boxes (plain or with
// gridded faces), latitude-longitude spheres, cylinders, straight prisms
// and pyramids as 3D tessellations with outward triangles (and, on request, each
// face record's boundary as closed wires), two of them joined in one mesh
// or one turned inside out, their enclosed volume and their free edges,
// and an operation on two of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tools/boolean/TessellatedSolid.h"

namespace qm::test::boolean {

struct Mesh {
  std::vector<double> points;                    // xyz
  std::vector<std::vector<uint32_t>> faces;      // per face record: point numbers, three a triangle
};

// Every triangle turned to face away from the centre (the shapes are convex).
inline void OrientOutwards(Mesh& m, const double centre[3]) {
  for (auto& face : m.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) {
      const double* a = &m.points[3 * face[t]];
      const double* b = &m.points[3 * face[t + 1]];
      const double* c = &m.points[3 * face[t + 2]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double g[3] = {(a[0] + b[0] + c[0]) / 3 - centre[0], (a[1] + b[1] + c[1]) / 3 - centre[1],
                           (a[2] + b[2] + c[2]) / 3 - centre[2]};
      if (n[0] * g[0] + n[1] * g[1] + n[2] * g[2] < 0) std::swap(face[t + 1], face[t + 2]);
    }
}

inline Mesh Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  Mesh m;
  for (int k = 0; k < 8; ++k)
    m.points.insert(m.points.end(), {k & 1 ? x1 : x0, k & 2 ? y1 : y0, k & 4 ? z1 : z0});
  const uint32_t quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& q : quads) m.faces.push_back({q[0], q[1], q[2], q[0], q[2], q[3]});
  const double centre[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
  OrientOutwards(m, centre);
  return m;
}

// A box whose faces are each a grid of n x n squares (two triangles each),
// so that each face has inner points of its own.
inline Mesh GridBox(const double lo[3], const double hi[3], int n) {
  Mesh m;
  std::map<std::array<double, 3>, uint32_t> numbers;
  auto number = [&](const std::array<double, 3>& p) {
    const auto [at, fresh] = numbers.emplace(p, static_cast<uint32_t>(numbers.size()));
    if (fresh) m.points.insert(m.points.end(), p.begin(), p.end());
    return at->second;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      auto at = [&](int i, int j) {
        std::array<double, 3> p;
        p[axis] = side == 0 ? lo[axis] : hi[axis];
        p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
        p[v] = lo[v] + (hi[v] - lo[v]) * j / n;
        return number(p);
      };
      std::vector<uint32_t> face;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          face.insert(face.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      m.faces.push_back(face);
    }
  const double centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  OrientOutwards(m, centre);
  return m;
}

inline Mesh Sphere(double cx, double cy, double cz, double r, uint32_t rings, uint32_t segments) {
  Mesh m;
  auto add = [&](double theta, double phi) {
    m.points.insert(m.points.end(), {cx + r * std::sin(theta) * std::cos(phi), cy + r * std::sin(theta) * std::sin(phi),
                                     cz + r * std::cos(theta)});
  };
  add(0, 0);
  for (uint32_t i = 1; i < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j) add(M_PI * i / rings, 2 * M_PI * (j + 0.37) / segments);
  add(M_PI, 0);
  const uint32_t south = 1 + (rings - 1) * segments;
  auto ring = [&](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
  m.faces.emplace_back();
  auto& f = m.faces.back();
  for (uint32_t j = 0; j < segments; ++j) f.insert(f.end(), {0, ring(1, j), ring(1, j + 1)});
  for (uint32_t i = 1; i + 1 < rings; ++i)
    for (uint32_t j = 0; j < segments; ++j)
      f.insert(f.end(), {ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
  for (uint32_t j = 0; j < segments; ++j) f.insert(f.end(), {south, ring(rings - 1, j + 1), ring(rings - 1, j)});
  const double centre[3] = {cx, cy, cz};
  OrientOutwards(m, centre);
  return m;
}

// Along z from z0 to z1: the side, the bottom and the top as three records.
inline Mesh Cylinder(double cx, double cy, double r, double z0, double z1, uint32_t segments) {
  Mesh m;
  for (uint32_t j = 0; j < segments; ++j) {
    const double a = 2 * M_PI * (j + 0.21) / segments;
    m.points.insert(m.points.end(), {cx + r * std::cos(a), cy + r * std::sin(a), z0});
    m.points.insert(m.points.end(), {cx + r * std::cos(a), cy + r * std::sin(a), z1});
  }
  const uint32_t bottom = 2 * segments, top = bottom + 1;
  m.points.insert(m.points.end(), {cx, cy, z0, cx, cy, z1});
  m.faces.resize(3);
  for (uint32_t j = 0; j < segments; ++j) {
    const uint32_t b0 = 2 * j, t0 = b0 + 1, b1 = 2 * ((j + 1) % segments), t1 = b1 + 1;
    m.faces[0].insert(m.faces[0].end(), {b0, b1, t1, b0, t1, t0});
    m.faces[1].insert(m.faces[1].end(), {bottom, b1, b0});
    m.faces[2].insert(m.faces[2].end(), {top, t0, t1});
  }
  const double centre[3] = {cx, cy, (z0 + z1) / 2};
  OrientOutwards(m, centre);
  return m;
}

// Along z from z0 to z1 over a counter-clockwise profile (x, y pairs) that
// every vertex of sees from its first point's neighbourhood: the caps are
// fans from the profile's point fan (a point of the profile's kernel).
inline Mesh Prism(const std::vector<double>& profile, const double fan[2], double z0, double z1) {
  Mesh m;
  const auto n = static_cast<uint32_t>(profile.size() / 2);
  for (uint32_t j = 0; j < n; ++j) {
    m.points.insert(m.points.end(), {profile[2 * j], profile[2 * j + 1], z0});
    m.points.insert(m.points.end(), {profile[2 * j], profile[2 * j + 1], z1});
  }
  const uint32_t bottom = 2 * n, top = bottom + 1;
  m.points.insert(m.points.end(), {fan[0], fan[1], z0, fan[0], fan[1], z1});
  m.faces.resize(n + 2);
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t b0 = 2 * j, t0 = b0 + 1, b1 = 2 * ((j + 1) % n), t1 = b1 + 1;
    m.faces[j] = {b0, b1, t1, b0, t1, t0};
    m.faces[n].insert(m.faces[n].end(), {bottom, b1, b0});
    m.faces[n + 1].insert(m.faces[n + 1].end(), {top, t0, t1});
  }
  return m;
}

// A pyramid over a regular polygon of n corners of radius r about (cx, cy)
// in the plane z = z0, with its apex at the point given: the sides, a fan of
// n thin triangles about the apex, as one face record, and the base, a fan
// about its centre, as another.
inline Mesh Pyramid(double cx, double cy, double z0, double r, const double apex[3], uint32_t n) {
  Mesh m;
  for (uint32_t j = 0; j < n; ++j) {
    const double a = 2 * M_PI * (j + 0.31) / n;
    m.points.insert(m.points.end(), {cx + r * std::cos(a), cy + r * std::sin(a), z0});
  }
  const uint32_t top = n, bottom = n + 1;
  m.points.insert(m.points.end(), {apex[0], apex[1], apex[2], cx, cy, z0});
  m.faces.resize(2);
  for (uint32_t j = 0; j < n; ++j) {
    m.faces[0].insert(m.faces[0].end(), {j, (j + 1) % n, top});
    m.faces[1].insert(m.faces[1].end(), {bottom, (j + 1) % n, j});
  }
  const double centre[3] = {cx, cy, z0 + (apex[2] - z0) / 4};
  OrientOutwards(m, centre);
  return m;
}

// Both meshes in one, the second's face records after the first's.
inline Mesh Joined(const Mesh& a, const Mesh& b) {
  Mesh m = a;
  const auto offset = static_cast<uint32_t>(a.points.size() / 3);
  m.points.insert(m.points.end(), b.points.begin(), b.points.end());
  for (std::vector<uint32_t> face : b.faces) {
    for (uint32_t& p : face) p += offset;
    m.faces.push_back(face);
  }
  return m;
}

// Every triangle of the mesh turned.
inline Mesh Turned(Mesh m) {
  for (auto& face : m.faces)
    for (size_t t = 0; t + 2 < face.size(); t += 3) std::swap(face[t + 1], face[t + 2]);
  return m;
}

inline QmCstPtr<Qm3DTessData> ToTessellation(const Mesh& mesh, bool withWires = false) {
  QmCstPtr<Qm3DTessData> tess(new Qm3DTessData);
  QmTArray<float>& xyz = tess->GetCoordinatesForWrite();
  for (double v : mesh.points) xyz.Append(static_cast<float>(v));
  QmFaceTessData* records = tess->SetNumberOfFaces(static_cast<uint32_t>(mesh.faces.size()));
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    records[f].m_usUsedEntitiesFlag = kQmTessTriangle;
    records[f].m_aSizesTriangulated.Append(static_cast<uint32_t>(mesh.faces[f].size() / 3));
    records[f].m_uiStartTriangulated = tess->m_aTriangulatedIndexes.GetCount();
    for (uint32_t p : mesh.faces[f]) {
      tess->m_aTriangulatedIndexes.Append(0);
      tess->m_aTriangulatedIndexes.Append(3 * p);
    }
    if (!withWires) continue;
    // The sides no other triangle of the record runs back along, chained.
    std::map<uint32_t, uint32_t> next;
    std::map<std::pair<uint32_t, uint32_t>, int> sides;
    const std::vector<uint32_t>& t = mesh.faces[f];
    for (size_t k = 0; k + 2 < t.size(); k += 3)
      for (int j = 0; j < 3; ++j) ++sides[{t[k + j], t[k + (j + 1) % 3]}];
    for (const auto& [side, count] : sides)
      if (sides.count({side.second, side.first}) == 0) next[side.first] = side.second;
    records[f].m_uiStartWire = tess->m_aWireIndexes.GetCount();
    while (!next.empty()) {
      const uint32_t start = next.begin()->first;
      uint32_t at = start, size = 0;
      do {
        tess->m_aWireIndexes.Append(3 * at);
        ++size;
        const uint32_t to = next[at];
        next.erase(at);
        at = to;
      } while (at != start && next.count(at) != 0);
      tess->m_aWireIndexes.Append(3 * at);
      records[f].m_aSizesWire.Append((size + 1) | kQmTessClosedWire);
    }
  }
  return tess;
}

// The signed volume enclosed by the triangles of every face record.
inline double Volume(const Qm3DTessData& tess) {
  double volume = 0.0;
  const QmTArray<float>& xyz = const_cast<Qm3DTessData&>(tess).GetCoordinatesForWrite();
  for (uint32_t f = 0; f < tess.GetNumberOfFaces(); ++f) {
    QmTArray<unsigned int> points, normals;
    EXPECT_EQ(tess.CollectFaceTriangles(f, points, normals, nullptr), 0u);
    for (uint32_t t = 0; t + 2 < points.GetCount(); t += 3) {
      const float* a = &xyz[points[t]];
      const float* b = &xyz[points[t + 1]];
      const float* c = &xyz[points[t + 2]];
      volume += (double{a[0]} * (double{b[1]} * c[2] - double{b[2]} * c[1]) -
                 double{a[1]} * (double{b[0]} * c[2] - double{b[2]} * c[0]) +
                 double{a[2]} * (double{b[0]} * c[1] - double{b[1]} * c[0])) /
                6.0;
    }
  }
  return volume;
}

inline uint32_t FreeEdgeCount(const Qm3DTessData& tess) {
  QmTArray<unsigned int> degenerate, free;
  tess.FindFreeEdges(true, degenerate, free);
  return free.GetCount() / 2;
}

enum class BooleanOp { kUnite, kSubtract, kIntersect };

// a op b through two solids built in the construction mode given, from
// tessellations with or without their wires; the result tessellation (null
// when empty), and whether both solids had polygon faces.
inline int32_t RunBoolean(const Mesh& a, const Mesh& b, BooleanOp op, uint32_t mode, bool withWires,
                          QmCstPtr<Qm3DTessData>& out, bool* polygonal = nullptr) {
  using QmKernelTools::Boolean::Tessellated::Solid;
  out = nullptr;
  const QmCstPtr<Qm3DTessData> ta = ToTessellation(a, withWires), tb = ToTessellation(b, withWires);
  QmCstPtr<Solid> sa, sb;
  if (const int32_t status = Solid::Create(ta.Get(), nullptr, nullptr, true, sa, -1, mode); status != 0) return status;
  if (const int32_t status = Solid::Create(tb.Get(), nullptr, nullptr, true, sb, -1, mode); status != 0) return status;
  if (polygonal != nullptr) *polygonal = sa->IsPolygonal() && sb->IsPolygonal();
  bool touching = false;
  const int32_t status = op == BooleanOp::kUnite      ? sa->UniteWithDump(sb.Get(), 1e-5, touching)
                         : op == BooleanOp::kSubtract ? sa->SubtractWithDump(sb.Get(), 1e-5, touching, -1)
                                                      : sa->Intersect(*sb, 1e-5, touching);
  if (status != 0) return status;
  return sa->BuildResultTessellation(out);
}

}  // namespace qm::test::boolean
