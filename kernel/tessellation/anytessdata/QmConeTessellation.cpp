#include <cmath>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"


bool CreateConeTessellation(QmStoredSCalcTessData& target, float r, const double axis[3], bool apexAtOrigin,
                            const QmPrimitiveTessParameters& parameters) {
  if (std::fabs(r) <= 1e-6f) return false;
  const uint32_t n = parameters.GetNumberOfCirclePoints();
  if (n < 2) return false;
  float o[3];
  parameters.GetOrigin(o);
  const float a[3] = {static_cast<float>(axis[0]), static_cast<float>(axis[1]), static_cast<float>(axis[2])};
  float centre[3], apex[3];
  for (int k = 0; k < 3; ++k) {
    centre[k] = apexAtOrigin ? o[k] + a[k] : o[k];
    apex[k] = apexAtOrigin ? o[k] : o[k] + a[k];
  }
  const bool textured = parameters.m_bTextureCoordinates != 0;
  qmprim::Writer w(target);
  const uint32_t floats = 3 * (n + 2);
  w.points.SetCapacity(w.points.GetCount() + floats);
  w.normals.SetCapacity(w.normals.GetCount() + floats);
  const float step = static_cast<float>(2.0 * qmprim::kPi / static_cast<double>(n - 1));
  // Point and normal offsets go separately: a target that already holds
  // faces need not hold as many normals as points.
  std::vector<uint32_t> ring(n), ringNormal(n);
  // Circle angles from pi / 2 on, each from its own multiple of the step
  // (a running sum would open the seam on fine circles); written in reverse
  // when the apex lies below the base. The last point repeats the first.
  // The apex below the base turns the circle round, so that the base faces
  // away from the apex whichever end sits at the origin.
  const bool reverse = apexAtOrigin ? axis[1] > 0.0 : axis[1] < 0.0;
  const double exactStep = 2.0 * qmprim::kPi / static_cast<double>(n - 1);
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t i = reverse ? n - 1 - j : j;
    const double angle = qmprim::kPi / 2 + static_cast<double>(i % (n - 1)) * exactStep;
    const float x = centre[0] + r * static_cast<float>(std::cos(angle)), y = centre[1];
    const float z = centre[2] - r * static_cast<float>(std::sin(angle));
    ring[j] = w.Point(x, y, z);
    // The normal of the cone's surface at the point: the outward radial
    // direction made perpendicular to the generator through the apex.
    double u[3] = {x - centre[0], 0.0, z - centre[2]};
    double g[3] = {double{x} - apex[0], double{y} - apex[1], double{z} - apex[2]};
    const double gl = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    if (gl > 1e-12) {
      for (double& c : g) c /= gl;
      const double d = u[0] * g[0] + u[1] * g[1] + u[2] * g[2];
      for (int k = 0; k < 3; ++k) u[k] -= d * g[k];
    }
    ringNormal[j] = w.Normal(u[0], u[1], u[2]);
  }
  const uint32_t c = w.Point(centre[0], centre[1], centre[2]);
  w.Normal(0.0, reverse ? 1.0 : -1.0, 0.0);
  const uint32_t k = w.Point(apex[0], apex[1], apex[2]);
  const uint32_t kn = w.Normal(axis[0], axis[1], axis[2]);
  uint32_t sideTexture = 0, disc = 0;
  if (textured) qmprim::AppendCircleTextures(target, n, step, &sideTexture, &disc);

  target.m_aFaces.resize(target.m_aFaces.size() + 2);
  QmStoredFaceTessData& base = target.m_aFaces[target.m_aFaces.size() - 2];
  // The base normal is taken after the lateral face's record is made, so
  // both references stay valid.
  w.Begin(base, textured ? 0x4000 : 0x0040);
  base.m_aTriangulatedSizes.Append(1);
  base.m_aTriangulatedSizes.Append((n + 1) + kQmStoredOneNormalEntity);
  w.indexes.Append(w.TriangleNormal(c, ring[n - 1], ring[n - 2 < n ? n - 2 : 0]));
  if (textured) w.indexes.Append(disc);
  w.indexes.Append(c);
  for (uint32_t i = n; i-- > 0;) {
    if (textured) w.indexes.Append(disc + 2 + 2 * i);
    w.indexes.Append(ring[i]);
  }
  if (parameters.WantsOutlines()) {
    w.BeginOutline(base);
    w.OutlineWire(base, qmprim::Reversed(ring), true);
  }

  QmStoredFaceTessData& side = target.m_aFaces.back();
  if (!textured) {
    w.Begin(side, 0x0004);
    side.m_aTriangulatedSizes.Append(1);
    side.m_aTriangulatedSizes.Append(n + 1);
    w.indexes.Append(kn), w.indexes.Append(k);
    for (uint32_t i = 0; i < n; ++i) w.indexes.Append(ringNormal[i]), w.indexes.Append(ring[i]);
  } else {
    w.Begin(side, 0x0200);
    side.m_aTriangulatedSizes.Append(n - 1);
    for (uint32_t j = 0; j + 1 < n; ++j) {
      const uint32_t t = sideTexture + 4 * j;
      for (uint32_t e : {kn, t, k, ringNormal[j], t + 2, ring[j], ringNormal[j + 1], t + 6, ring[j + 1]})
        w.indexes.Append(e);
    }
  }
  if (parameters.WantsOutlines()) {
    w.BeginOutline(side);
    w.OutlineWire(side, {ring[0], ring[n - 1]}, false);
    w.OutlineWire(side, qmprim::Reversed(ring), false);
    w.OutlineWire(side, {ring[n > 1 ? 1 : 0], ring[0]}, true);
  }
  parameters.SetFaceStyles(textured ? 1 : 0, target.m_aFaces);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
