/*
 * Builds the solid between a circle of radius r1 at the origin and one of radius r2 at the end of
 * the axis, handing over to the cone when one radius is zero. Points and normals are written
 * first, and their offsets are then reused by the index lists of three faces in order: top disc,
 * bottom disc, side. Both circles lie in planes of constant y whatever the axis, which only moves
 * the top one.
 */
#include <cmath>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmTessGeometry.h"

bool CreateCylinderTessellation(QmStoredSCalcTessData& target, float r1, float r2, const double axis[3],
                                const QmPrimitiveTessParameters& parameters) {
  if (r1 == 0.0f && r2 == 0.0f) return false;
  if (axis[0] == 0.0 && axis[1] == 0.0 && axis[2] == 0.0) return false;
  // The circle that remains is the cone's base: at the origin when r2 is zero, at the axis end
  // when r1 is zero. The test is exact, so a tiny radius still gets two discs.
  if (r2 == 0.0f) return CreateConeTessellation(target, r1, axis, false, parameters);
  if (r1 == 0.0f) return CreateConeTessellation(target, r2, axis, true, parameters);
  const uint32_t n = parameters.GetNumberOfCirclePoints();
  // n counts the repeated closing point and n - 1 is a divisor below, so a single point would
  // divide by zero.
  if (n < 2) return false;
  float o[3];
  parameters.GetOrigin(o);
  const float a[3] = {static_cast<float>(axis[0]), static_cast<float>(axis[1]), static_cast<float>(axis[2])};
  const bool textured = parameters.m_bTextureCoordinates != 0;
  qmprim::Writer w(target);
  // Two centres and two rings of n points, three floats each: n = 5 gives 12 points, so 36 floats.
  const uint32_t floats = 6 * (n + 1);
  w.points.SetCapacity(w.points.GetCount() + floats);
  w.normals.SetCapacity(w.normals.GetCount() + floats);
  const float step = static_cast<float>(2.0 * qmprim::kPi / static_cast<double>(n - 1));
  const uint32_t top = w.Point(o[0] + a[0], o[1] + a[1], o[2] + a[2]);
  w.Normal(axis[0], axis[1], axis[2]);
  const uint32_t bottom = w.Point(o[0], o[1], o[2]);
  w.Normal(-axis[0], -axis[1], -axis[2]);
  // Point and normal offsets go separately: a target that already holds
  // faces need not hold as many normals as points.
  std::vector<uint32_t> tops(n), bots(n), topNormals(n), botNormals(n);
  // Each angle from its own multiple of the step, the last point repeating
  // the first, so that the seam closes however fine the circle.
  const double exactStep = 2.0 * qmprim::kPi / static_cast<double>(n - 1);
  for (uint32_t i = 0; i < n; ++i) {
    // With n = 5 the step is pi / 2 and i = 4 wraps to 0, so points 0 and 4 share the angle pi /
    // 2.
    const double theta = qmprim::kPi / 2 + static_cast<double>(i % (n - 1)) * exactStep;
    const float cs = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
    tops[i] = w.Point(o[0] + a[0] + r2 * cs, o[1] + a[1], o[2] + a[2] - r2 * sn);
    topNormals[i] = w.Normal(r2 * cs, 0.0, -r2 * sn);
    bots[i] = w.Point(o[0] + r1 * cs, o[1], o[2] - r1 * sn);
    botNormals[i] = w.Normal(r1 * cs, 0.0, -r1 * sn);
  }
  uint32_t sideTexture = 0, disc = 0;
  if (textured) qmprim::AppendCircleTextures(target, n, step, &sideTexture, &disc);

  // The discs' winding follows the side of the bottom circle the axis
  // leaves from.
  double nb[3];
  // Taken once all points are written, since an append may move the array.
  const float* p = w.points.GetData();
  qmstored::TriangleUnitNormal(p + bottom, p + bots[0], p + bots[n > 1 ? 1 : 0], nullptr, nb);
  // For a positive r1 and n above 3 the normal points to +y, so up means that the axis has a
  // positive y; a horizontal axis gives false.
  const bool up = nb[0] * axis[0] + nb[1] * axis[1] + nb[2] * axis[2] > 0.0;

  // All three records are made at once because growing the list again could leave the pointer
  // dangling.
  target.m_aFaces.resize(target.m_aFaces.size() + 3);
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 3];
  const uint16_t discKind = textured ? 0x4000 : 0x0040;
  auto vertex = [&](uint32_t texture, uint32_t point) {
    if (textured) w.indexes.Append(texture);
    w.indexes.Append(point);
  };
  const uint32_t last = n - 1, prev = n >= 2 ? n - 2 : 0, prev2 = n >= 3 ? n - 3 : 0;

  QmStoredFaceTessData& topDisc = faces[0];
  w.Begin(topDisc, discKind);
  topDisc.m_aTriangulatedSizes.Append(1);
  topDisc.m_aTriangulatedSizes.Append((n + 1) + kQmStoredOneNormalEntity);
  if (up) {
    w.indexes.Append(w.TriangleNormal(top, tops[0], tops[n > 1 ? 1 : 0]));
    vertex(disc, top);
    for (uint32_t i = 0; i < n; ++i) vertex(disc + 2 + 2 * i, tops[i]);
  } else {
    w.indexes.Append(w.TriangleNormal(top, tops[last], tops[prev]));
    for (uint32_t i = n; i-- > 0;) vertex(disc + 2 + 2 * i, tops[i]);
    vertex(disc, top);
  }

  QmStoredFaceTessData& bottomDisc = faces[1];
  w.Begin(bottomDisc, discKind);
  bottomDisc.m_aTriangulatedSizes.Append(1);
  bottomDisc.m_aTriangulatedSizes.Append((n + 1) + kQmStoredOneNormalEntity);
  // The bottom ring runs against the top one's order, so that the two discs face opposite ways.
  if (up) {
    w.indexes.Append(w.TriangleNormal(bottom, bots[prev], bots[prev2]));
    vertex(disc, bottom);
    for (uint32_t i = n; i-- > 0;) vertex(disc + 2 + 2 * i, bots[i]);
  } else {
    w.indexes.Append(w.TriangleNormal(bottom, bots[0], bots[n > 1 ? 1 : 0]));
    vertex(disc, bottom);
    for (uint32_t i = 0; i < n; ++i) vertex(disc + 2 + 2 * i, bots[i]);
  }
  if (parameters.WantsOutlines()) {
    w.BeginOutline(topDisc);
    w.OutlineWire(topDisc, up ? tops : qmprim::Reversed(tops), true);
    w.BeginOutline(bottomDisc);
    w.OutlineWire(bottomDisc, up ? qmprim::Reversed(bots) : bots, true);
  }

  QmStoredFaceTessData& side = faces[2];
  w.Begin(side, textured ? 0x0800 : 0x0008);
  side.m_aTriangulatedSizes.Append(1);
  side.m_aTriangulatedSizes.Append(2 * n);
  // Starting each pair at the end with the higher y keeps the strip's triangles facing outwards
  // whether the axis points up or down.
  const bool topFirst = a[1] > 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t first = topFirst ? tops[i] : bots[i], second = topFirst ? bots[i] : tops[i];
    w.indexes.Append(topFirst ? topNormals[i] : botNormals[i]);
    vertex(sideTexture + 4 * i, first);
    w.indexes.Append(topFirst ? botNormals[i] : topNormals[i]);
    vertex(sideTexture + 4 * i + 2, second);
  }
  if (parameters.WantsOutlines()) {
    w.BeginOutline(side);
    // One loop round the unrolled wall: along the bottom, across at the seam, back along the top
    // and across again; only the last wire passes true.
    w.OutlineWire(side, bots, false);
    w.OutlineWire(side, {bots[last], tops[last]}, false);
    w.OutlineWire(side, qmprim::Reversed(tops), false);
    w.OutlineWire(side, {tops[0], bots[0]}, true);
  }
  parameters.SetFaceStyles(textured ? 1 : 0, target.m_aFaces);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
