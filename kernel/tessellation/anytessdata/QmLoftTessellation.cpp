// Solids between two outlines of as many corners: a cap for each outline
// and one face of four-vertex side strips, all three oriented by one test
// so that they face out of the solid; the extrusion of a profile and the
// truncated pyramid are built on it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmTessGeometry.h"

namespace {

// Sum over the corners of (p_i - p_0) x (p_i+1 - p_0), normalised.
void OutlineNormal(const float* c, const std::vector<uint32_t>& outline, double n[3]) {
  n[0] = n[1] = n[2] = 0.0;
  const std::size_t k = outline.size();
  if (k < 2) return;
  const float* p0 = c + outline[0];
  for (std::size_t i = 1; i < k; ++i) {
    const float* a = c + outline[i];
    const float* b = c + outline[(i + 1) % k];
    const double u[3] = {double{a[0]} - p0[0], double{a[1]} - p0[1], double{a[2]} - p0[2]};
    const double v[3] = {double{b[0]} - p0[0], double{b[1]} - p0[1], double{b[2]} - p0[2]};
    n[0] += u[1] * v[2] - u[2] * v[1];
    n[1] += u[2] * v[0] - u[0] * v[2];
    n[2] += u[0] * v[1] - u[1] * v[0];
  }
  qmstored::Normalize(n);
}

// Ear clipping of a simple polygon in the plane of its normal: the
// triangles, in the polygon's winding, as point offsets.
std::vector<uint32_t> ClipEars(const float* c, std::vector<uint32_t> polygon, const double n[3]) {
  std::vector<uint32_t> triangles;
  // Coinciding neighbours (a closing point repeating the first) go first.
  std::vector<uint32_t> distinct;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const uint32_t p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    const double d = std::fabs(double{c[p]} - c[q]) + std::fabs(double{c[p + 1]} - c[q + 1]) + std::fabs(double{c[p + 2]} - c[q + 2]);
    if (d > 1e-12) distinct.push_back(p);
  }
  polygon = distinct;
  auto cross = [&](uint32_t a, uint32_t b, uint32_t d) {
    const double u[3] = {double{c[b]} - c[a], double{c[b + 1]} - c[a + 1], double{c[b + 2]} - c[a + 2]};
    const double v[3] = {double{c[d]} - c[a], double{c[d + 1]} - c[a + 1], double{c[d + 2]} - c[a + 2]};
    return (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] + (u[0] * v[1] - u[1] * v[0]) * n[2];
  };
  std::size_t guard = 0;
  while (polygon.size() > 3 && guard++ < 4 * polygon.size() * polygon.size()) {
    const std::size_t k = polygon.size();
    bool clipped = false;
    for (std::size_t i = 0; i < k && !clipped; ++i) {
      const uint32_t a = polygon[(i + k - 1) % k], b = polygon[i], d = polygon[(i + 1) % k];
      if (cross(a, b, d) <= 0.0) continue;  // reflex or flat corner
      bool inside = false;
      for (std::size_t j = 0; j < k && !inside; ++j) {
        const uint32_t p = polygon[j];
        if (p == a || p == b || p == d) continue;
        inside = cross(a, b, p) >= 0.0 && cross(b, d, p) >= 0.0 && cross(d, a, p) >= 0.0;
      }
      if (inside) continue;
      triangles.insert(triangles.end(), {a, b, d});
      polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) break;
  }
  if (polygon.size() == 3) triangles.insert(triangles.end(), polygon.begin(), polygon.end());
  return triangles;
}

void BuildCap(qmprim::Writer& w, QmStoredFaceTessData& face, std::vector<uint32_t> outline, bool flip,
              bool outlines) {
  if (flip) std::reverse(outline.begin(), outline.end());
  const std::size_t n = outline.size();
  if (n <= 4) {
    w.Begin(face, 0x0040);
    face.m_aTriangulatedSizes.Append(1);
    face.m_aTriangulatedSizes.Append(static_cast<uint32_t>(n) + kQmStoredOneNormalEntity);
    w.indexes.Append(w.TriangleNormal(outline[0], outline[1], outline[n > 2 ? 2 : 1]));
    for (uint32_t p : outline) w.indexes.Append(p);
  } else {
    // A polygon of five corners or more: one-normal triangles of its ears.
    double normal[3];
    OutlineNormal(w.points.GetData(), outline, normal);
    const std::vector<uint32_t> triangles = ClipEars(w.points.GetData(), outline, normal);
    const uint32_t m = w.Normal(normal[0], normal[1], normal[2]);
    w.Begin(face, 0x0020);
    face.m_aTriangulatedSizes.Append(static_cast<uint32_t>(triangles.size() / 3));
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      w.indexes.Append(m);
      for (int k = 0; k < 3; ++k) w.indexes.Append(triangles[t + k]);
    }
  }
  if (outlines) {
    w.BeginOutline(face);
    w.OutlineWire(face, outline, true);
  }
}

void BuildLoft(QmStoredSCalcTessData& target, const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
               const double direction[3], uint16_t flags, bool open) {
  qmprim::Writer w(target);
  target.m_aFaces.resize(target.m_aFaces.size() + 3);
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 3];
  double na[3];
  OutlineNormal(w.points.GetData(), a, na);
  // An outline collapsed to a segment or a point has no normal of its own:
  // the other one, whose corners run in the same order, gives the sense.
  if (na[0] == 0.0 && na[1] == 0.0 && na[2] == 0.0) OutlineNormal(w.points.GetData(), b, na);
  bool flipA = false, flipB = false, flipSides = false;
  if (a.size() >= 2) {
    if (na[0] * direction[0] + na[1] * direction[1] + na[2] * direction[2] >= 0.0)
      flipA = true;
    else
      flipB = flipSides = true;
  }
  const bool outlines = flags == 32;
  BuildCap(w, faces[0], a, flipA, outlines);
  BuildCap(w, faces[1], b, flipB, outlines);
  QmStoredFaceTessData& sides = faces[2];
  w.Begin(sides, 0x0080);
  sides.m_aTriangulatedSizes.Append(0);
  const std::size_t n = a.size();
  auto side = [&](uint32_t p, uint32_t q, uint32_t r, uint32_t s) {
    // A side that narrows to a triangle (two corners of one outline
    // coinciding) takes its normal from the strip's other triangle.
    double n[3];
    const float* c = w.points.GetData();
    qmstored::TriangleUnitNormal(c + p, c + q, c + r, nullptr, n);
    const bool firstFlat = n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 0.25;
    w.indexes.Append(firstFlat ? w.TriangleNormal(r, q, s) : w.TriangleNormal(p, q, r));
    for (uint32_t v : {p, q, r, s}) w.indexes.Append(v);
    sides.m_aTriangulatedSizes.Append(4 + kQmStoredOneNormalEntity);
  };
  if (!flipSides) {
    for (std::size_t i = 0; i + 1 < n; ++i) side(a[i], a[i + 1], b[i], b[i + 1]);
    if (open) side(a[n - 1], a[0], b[n - 1], b[0]);
  } else {
    if (open) side(a[0], a[n - 1], b[0], b[n - 1]);
    for (std::size_t i = n - 1; i >= 1; --i) side(a[i], a[i - 1], b[i], b[i - 1]);
  }
  sides.m_aTriangulatedSizes[0] = sides.m_aTriangulatedSizes.GetCount() - 1;
  if (outlines) {
    w.BeginOutline(sides);
    w.OutlineWire(sides, a, false);
    w.OutlineWire(sides, {a[n - 1], b[n - 1]}, false);
    w.OutlineWire(sides, qmprim::Reversed(b), false);
    w.OutlineWire(sides, {b[0], a[0]}, true);
  }
  target.SetStateFlags(flags);
}

}  // namespace

bool CreateExtrusionTessellation(QmStoredSCalcTessData& target, float, float, const double direction[3],
                                 const QmTArray<float>& profile, const QmPrimitiveTessParameters& parameters) {
  const uint32_t n = profile.GetCount() / 3;
  if (n < 3) return false;
  float o[3];
  parameters.GetOrigin(o);
  const float d[3] = {static_cast<float>(direction[0]), static_cast<float>(direction[1]),
                      static_cast<float>(direction[2])};
  qmprim::Writer w(target);
  w.points.SetCapacity(w.points.GetCount() + 6 * n);
  std::vector<uint32_t> a, b;
  const float* q = profile.GetData();
  for (uint32_t i = 0; i < n; ++i) {
    a.push_back(w.Point(o[0] + q[3 * i], o[1] + q[3 * i + 1], o[2] + q[3 * i + 2]));
    b.push_back(w.Point(o[0] + q[3 * i] + d[0], o[1] + q[3 * i + 1] + d[1], o[2] + q[3 * i + 2] + d[2]));
  }
  const double gap[3] = {double{q[3 * (n - 1)]} - q[0], double{q[3 * (n - 1) + 1]} - q[1], double{q[3 * (n - 1) + 2]} - q[2]};
  const bool open = std::sqrt(gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2]) >= 1e-12;
  BuildLoft(target, a, b, direction, parameters.m_usStateFlags, open);
  return true;
}

bool CreateTruncatedPyramidTessellation(QmStoredSCalcTessData& target, float a, float b, float c, float d, float e,
                                        float f, const double direction[3],
                                        const QmPrimitiveTessParameters& parameters) {
  if (a == 0.0f && b == 0.0f) return CreatePyramidTessellation(target, c, d, e, f, direction, parameters);
  float o[3];
  parameters.GetOrigin(o);
  const float t[3] = {o[0] + static_cast<float>(direction[0]), o[1] + static_cast<float>(direction[1]),
                      o[2] + static_cast<float>(direction[2])};
  qmprim::Writer w(target);
  w.points.SetCapacity(w.points.GetCount() + 24);
  const std::vector<uint32_t> base = {w.Point(o[0], o[1], o[2]), w.Point(o[0] + c, o[1], o[2]),
                                      w.Point(o[0] + c, o[1], o[2] + d), w.Point(o[0], o[1], o[2] + d)};
  const std::vector<uint32_t> top = {w.Point(t[0], t[1], t[2]), w.Point(t[0] + a, t[1], t[2]),
                                     w.Point(t[0] + a, t[1], t[2] + b), w.Point(t[0], t[1], t[2] + b)};
  // The closing side joins the last corners to the first: it is needed
  // unless both outlines have collapsed there.
  BuildLoft(target, base, top, direction, parameters.m_usStateFlags, d != 0.0f || b != 0.0f);
  return true;
}
