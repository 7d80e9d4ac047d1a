// The sphere and the dome: latitude rings of N points (the first and last
// coinciding), made for k = M ... 0 at theta_k = k x 2 pi / M, pole
// triangles and four-vertex strips between consecutive rings; every point
// carries its own normal at its own offset.
#include <cmath>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Gathers the ring points of one curved face and writes its index entries. Add fills points, and
// textures when textured is set, in creation order; Pole and Quad then name points by their
// position in that order, so place j of ring r is r x n + j.
struct Rings {
  qmprim::Writer& w;
  bool textured;
  QmTArray<float>* texture = nullptr;
  std::vector<uint32_t> points{};    // L: point offsets in creation order
  std::vector<uint32_t> textures{};  // T: texture offsets
  // The centre and the inverse squared radii of the ellipsoid: a point's
  // normal is the gradient of its surface there.
  float centre[3] = {0.0f, 0.0f, 0.0f};
  // All ones suit the sphere, as Normal divides by the length anyway. A dome with A = 2, B = 1
  // uses 0.25 and 1: the offset (1.414, -0.707, 0) becomes (0.354, -0.707, 0), normalised to
  // (0.447, -0.894, 0).
  float inverse[3] = {1.0f, 1.0f, 1.0f};

  uint32_t L(std::size_t i) const {
    if (i >= points.size()) ThrowStrongAssertFailed();
    return points[i];
  }
  uint32_t T(std::size_t i) const {
    if (i >= textures.size()) ThrowStrongAssertFailed();
    return textures[i];
  }
  void Add(float x, float y, float z, float u, float v) {
    const uint32_t at = w.Point(x, y, z);
    // One normal per point, in the same order, lets Pole and Quad write a single offset for both.
    w.Normal((x - centre[0]) * inverse[0], (y - centre[1]) * inverse[1], (z - centre[2]) * inverse[2]);
    points.push_back(at);
    if (textured) {
      textures.push_back(texture->GetCount());
      texture->Append(u), texture->Append(v);
    }
  }
  // Writes one triangle as normal and point pairs, 6 indexes, or as normal, texture and point, 9
  // indexes. The texture offset t is passed separately because the one pole point has a different
  // u in each triangle.
  void Pole(uint32_t p, std::size_t a, std::size_t b, uint32_t t) {
    if (!textured) {
      for (uint32_t e : {p, p, L(a), L(a), L(b), L(b)}) w.indexes.Append(e);
    } else {
      for (uint32_t e : {p, t, p, L(a), T(a), L(a), L(b), T(b), L(b)}) w.indexes.Append(e);
    }
  }
  // The corners must alternate between the two rings, as a strip makes its triangles from a, b, c
  // and b, c, d.
  void Quad(std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    for (std::size_t x : {a, b, c, d}) {
      w.indexes.Append(L(x));
      if (textured) w.indexes.Append(T(x));
      w.indexes.Append(L(x));
    }
  }
};

}  // namespace

bool CreateSphereTessellation(QmStoredSRawTessData& target, float radius, const QmPrimitiveTessParameters& parameters) {
  const uint32_t n = parameters.GetNumberOfCirclePoints();
  // Fewer than 5 points leave no latitude ring between the poles.
  if (n < 5) return false;
  const float R = radius == 0.0f ? 1.0f : radius;
  // m is the number of segments round a ring and h the steps from pole to pole: 9 points give m =
  // 8 and h = 4, hence 3 rings of 9 points.
  const uint32_t m = n - 1, h = m / 2;
  float o[3];
  parameters.GetOrigin(o);
  qmprim::Writer w(target);
  Rings rings{w, parameters.m_bTextureCoordinates != 0};
  if (rings.textured) rings.texture = &target.GetTextureCoordinatesForWrite();
  for (int k = 0; k < 3; ++k) rings.centre[k] = o[k];
  const uint32_t start = w.indexes.GetCount();
  const float dTheta = static_cast<float>(2.0 * qmprim::kPi / m);
  float phi = 0.0f;
  for (uint32_t i = 1; i < h; ++i) {
    phi += dTheta;
    // Place j of a ring holds k = m - j; the test precedes the decrement, so the body sees the
    // unsigned k go down to 0 and never wrapped.
    for (uint32_t k = m + 1; k-- > 0;) {
      const float theta = static_cast<float>(k) * dTheta;
      rings.Add(std::sin(theta) * std::sin(phi) * R + o[0], std::cos(phi) * R + o[1],
                -std::sin(phi) * R * std::cos(theta) + o[2], theta / kTwoPi,
                1.0f - phi / static_cast<float>(qmprim::kPi));
    }
  }
  // The poles bypass Add, so the ring list holds ring points only; the normal must then be
  // appended by hand to keep its offset equal to the point's.
  const uint32_t north = w.Point(o[0], o[1] + R, o[2]);
  w.normals.Append(0.0f), w.normals.Append(1.0f), w.normals.Append(0.0f);
  uint32_t tNorth = 0, tSouth = 0;
  if (rings.textured) {
    tNorth = rings.texture->GetCount();
    for (uint32_t k = m + 1; k-- > 0;) rings.texture->Append(static_cast<float>(k) * dTheta / kTwoPi), rings.texture->Append(1.0f);
  }
  const uint32_t south = w.Point(o[0], o[1] - R, o[2]);
  w.normals.Append(0.0f), w.normals.Append(-1.0f), w.normals.Append(0.0f);
  if (rings.textured) {
    tSouth = rings.texture->GetCount();
    for (uint32_t k = 0; k <= m; ++k) rings.texture->Append(static_cast<float>(k) * dTheta / kTwoPi), rings.texture->Append(0.0f);
  }
  QmStoredFaceTessData& face = target.m_oFace;
  face.m_uiTriangulatedStart = start;
  for (uint32_t j = 0; j < m; ++j) rings.Pole(north, j, j + 1, tNorth + 2 * j);
  const std::size_t q = static_cast<std::size_t>(h - 2) * n;
  // The last ring, from position q = (h - 2) x n, is walked backwards so that the triangles face
  // down; the south textures were written with k rising to match this walk.
  for (uint32_t t = 0; t < m; ++t) rings.Pole(south, q + m - t, q + m - t - 1, tSouth + 2 * t);
  for (uint32_t r = 0; r + 2 < h; ++r) {
    const std::size_t first = static_cast<std::size_t>(r) * n;
    for (uint32_t j = 0; j < m; ++j) rings.Quad(first + j, first + j + n, first + j + 1, first + j + 1 + n);
  }
  const uint32_t strips = m * (h - 2);
  // The strip bit is set only when a strip count goes into the sizes; with 5 points there is a
  // single ring and neither appears.
  face.m_usUsedEntities = static_cast<uint16_t>(rings.textured ? (0x0200 | (strips ? 0x0800 : 0)) : (0x0002 | (strips ? 0x0008 : 0)));
  face.m_usTextureIndexCount = rings.textured ? 1 : 0;
  face.m_aTriangulatedSizes.SetCapacity(0);
  face.m_aTriangulatedSizes.SetCapacity(3);
  face.m_aTriangulatedSizes.Append(2 * m);
  if (strips != 0) {
    face.m_aTriangulatedSizes.Append(strips);
    for (uint32_t s = 0; s < strips; ++s) face.m_aTriangulatedSizes.Append(4);
  }
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}

bool CreateDomeTessellation(QmStoredSCalcTessData& target, float a, float b, const QmPrimitiveTessParameters& parameters) {
  const uint32_t n = parameters.GetNumberOfCirclePoints();
  if (n < 2) return false;
  const float A = a == 0.0f ? 1.0f : a, B = b == 0.0f ? 1.0f : b;
  const uint32_t m = n - 1;
  float o[3];
  parameters.GetOrigin(o);
  qmprim::Writer w(target);
  Rings rings{w, parameters.m_bTextureCoordinates != 0};
  if (rings.textured) rings.texture = &target.GetTextureCoordinatesForWrite();
  for (int k = 0; k < 3; ++k) rings.centre[k] = o[k];
  rings.inverse[0] = rings.inverse[2] = 1.0f / (A * A);
  rings.inverse[1] = 1.0f / (B * B);
  target.m_aFaces.resize(target.m_aFaces.size() + 2);
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 2];
  const uint32_t start = w.indexes.GetCount();
  const float dTheta = static_cast<float>(2.0 * qmprim::kPi / m);
  // The rings climb from the pole to the equator in m equal steps: 5 points give 4 rings, 22.5
  // degrees apart.
  const float dPhi = static_cast<float>(qmprim::kPi / (2.0 * m));
  float phi = static_cast<float>(-qmprim::kPi / 2);
  for (uint32_t i = 1; i <= m; ++i) {
    phi += dPhi;
    // Sets the equator exactly, since the summed steps carry rounding; the disc reuses this ring
    // and has to be flat at the origin's height.
    if (i == m) phi = 0.0f;
    for (uint32_t k = m + 1; k-- > 0;) {
      const float theta = static_cast<float>(k) * dTheta;
      rings.Add(std::cos(theta) * std::cos(phi) * A + o[0], std::sin(phi) * B + o[1],
                -std::sin(theta) * std::cos(phi) * A + o[2], theta / kTwoPi,
                1.0f - phi / static_cast<float>(qmprim::kPi));
    }
  }
  const uint32_t pole = w.Point(o[0], o[1] - B, o[2]);
  w.normals.Append(0.0f), w.normals.Append(-1.0f), w.normals.Append(0.0f);
  uint32_t tPole = 0;
  if (rings.textured) {
    tPole = rings.texture->GetCount();
    for (uint32_t k = m + 1; k-- > 0;) rings.texture->Append(static_cast<float>(k) * dTheta / kTwoPi), rings.texture->Append(1.0f);
  }
  QmStoredFaceTessData& surface = faces[0];
  surface.m_uiTriangulatedStart = start;
  for (uint32_t j = 0; j < m; ++j) rings.Pole(pole, j, j + 1, tPole + 2 * j);
  for (uint32_t r = 0; r + 1 < m; ++r) {
    const std::size_t first = static_cast<std::size_t>(r) * n;
    for (uint32_t j = 0; j < m; ++j) rings.Quad(first + j, first + j + n, first + j + 1, first + j + 1 + n);
  }
  const uint32_t strips = m * (m - 1);
  surface.m_usUsedEntities =
      static_cast<uint16_t>(rings.textured ? (0x0200 | (strips ? 0x0800 : 0)) : (0x0002 | (strips ? 0x0008 : 0)));
  surface.m_usTextureIndexCount = rings.textured ? 1 : 0;
  surface.m_aTriangulatedSizes.SetCapacity(3);
  surface.m_aTriangulatedSizes.Append(m);
  if (strips != 0) {
    surface.m_aTriangulatedSizes.Append(strips);
    for (uint32_t s = 0; s < strips; ++s) surface.m_aTriangulatedSizes.Append(4);
  }
  // The flat disc at the equator, one fan with one normal. It carries no
  // texture entries: its kind stays untextured whatever the curved face has.
  // The equator is walked backwards so that the disc faces up, out of the
  // dome, as its normal says.
  QmStoredFaceTessData& disc = faces[1];
  // Begin takes the current end of the indexes as the disc's start, so the entries of the curved
  // face must be complete by now.
  w.Begin(disc, 0x0040);
  const uint32_t up = w.Normal(0.0, 1.0, 0.0);
  disc.m_aTriangulatedSizes.Append(1);
  disc.m_aTriangulatedSizes.Append(n + kQmStoredOneNormalEntity);
  w.indexes.Append(up);
  // Ring m starts at (m - 1) x n: for 5 points the disc takes positions 19 down to 15.
  const std::size_t equator = static_cast<std::size_t>(m - 1) * n;
  for (uint32_t j = n; j-- > 0;) w.indexes.Append(rings.L(equator + j));
  target.SetStateFlags(16);
  return true;
}
