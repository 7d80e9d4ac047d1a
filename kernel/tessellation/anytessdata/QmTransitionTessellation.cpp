// The transition from a horizontal circle at the origin's height to a
// horizontal rectangle moved by a vector: both outlines get 4K - 3 points
// (the last repeating the first), the rectangle's corners matching the
// circle's points at 45, 135, 225 and 315 degrees; a circle cap, a
// rectangle cap and one lateral strip.
#include <cmath>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"
#include "tessellation/anytessdata/QmTessGeometry.h"

bool CreateTransitionTessellation(QmStoredSCalcTessData& target, float r, float A, float B, float e, float f,
                                  const double direction[3], const QmPrimitiveTessParameters& parameters) {
  if (r == 0.0f) return CreatePyramidTessellation(target, A, B, e, f, direction, parameters);
  const uint32_t k = parameters.GetNumberOfCirclePoints() / 4;
  if (k < 2) return false;
  float o[3];
  parameters.GetOrigin(o);
  const float dx = static_cast<float>(direction[0]), dy = static_cast<float>(direction[1]),
              dz = static_cast<float>(direction[2]);
  const float cx = o[0] + dx, cz = o[2] + dz;
  const uint32_t p = 4 * k - 3;
  qmprim::Writer w(target);
  target.m_aFaces.resize(target.m_aFaces.size() + 3);
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 3];
  w.points.SetCapacity(w.points.GetCount() + 6 * p + 6);
  w.normals.SetCapacity(w.normals.GetCount() + 6 * p);
  std::vector<uint32_t> circle(p), rect(p), circleNormal(p), rectNormal(p);
  const double step = qmprim::kPi / (2.0 * (k - 1));
  const float sx = 2 * A / static_cast<float>(k - 1), sz = 2 * B / static_cast<float>(k - 1);
  for (uint32_t j = 0; j < p; ++j) {
    // Each angle from its own multiple of the step; the last point repeats
    // the first.
    const double alpha = -qmprim::kPi / 4 + static_cast<double>(j % (p - 1)) * step;
    const float ca = static_cast<float>(std::cos(alpha)) * r, sa = static_cast<float>(std::sin(alpha)) * r;
    circle[j] = w.Point(ca + cx, o[1], sa + cz);
    circleNormal[j] = w.Normal(ca, 0.0, sa);
    float x, z;
    const uint32_t q = j % (p - 1);
    if (q < k) {
      x = cx + A, z = cz - B + static_cast<float>(q) * sz;
    } else if (q < 2 * k - 1) {
      x = cx + A - static_cast<float>(q - (k - 1)) * sx, z = cz + B;
    } else if (q < 3 * k - 2) {
      x = cx - A, z = cz + B - static_cast<float>(q - (2 * k - 2)) * sz;
    } else {
      x = cx - A + static_cast<float>(q - (3 * k - 3)) * sx, z = cz - B;
    }
    rect[j] = w.Point(x, o[1] + dy, z);
    rectNormal[j] = w.Normal(x - cx, 0.0, z - cz);
  }
  // The circle cap's fan turns around the circle's own centre.
  const uint32_t centre = w.Point(cx, o[1], cz);
  double nc[3];
  qmstored::TriangleUnitNormal(w.points.GetData() + circle[0], w.points.GetData() + circle[1],
                               w.points.GetData() + circle[2], nullptr, nc);
  const bool flip = nc[0] * direction[0] + nc[1] * direction[1] + nc[2] * direction[2] > 0.0;
  const bool outlines = parameters.WantsOutlines();

  QmStoredFaceTessData& disc = faces[0];
  w.Begin(disc, 0x0040);
  disc.m_aTriangulatedSizes.Append(1);
  disc.m_aTriangulatedSizes.Append((p + 1) + kQmStoredOneNormalEntity);
  w.indexes.Append(flip ? w.TriangleNormal(centre, circle[p - 1], circle[p - 2])
                        : w.TriangleNormal(centre, circle[0], circle[1]));
  w.indexes.Append(centre);
  for (uint32_t j = 0; j < p; ++j) w.indexes.Append(circle[flip ? p - 1 - j : j]);

  const uint32_t r0 = rect[0], r1 = rect[k - 1], r2 = rect[2 * k - 2], r3 = rect[3 * k - 3];
  QmStoredFaceTessData& top = faces[1];
  if (k > 2) {
    // Points between the corners: a fan around the rectangle's centre over
    // all of them, so that the cap meets the lateral strip edge for edge.
    const uint32_t middle = w.Point(cx, o[1] + dy, cz);
    w.Begin(top, 0x0040);
    top.m_aTriangulatedSizes.Append(1);
    top.m_aTriangulatedSizes.Append((p + 1) + kQmStoredOneNormalEntity);
    w.indexes.Append(flip ? w.TriangleNormal(middle, rect[0], rect[1]) : w.TriangleNormal(middle, rect[p - 1], rect[p - 2]));
    w.indexes.Append(middle);
    for (uint32_t j = 0; j < p; ++j) w.indexes.Append(rect[flip ? j : p - 1 - j]);
  } else if (!flip) {
    w.Begin(top, 0x0080);
    top.m_aTriangulatedSizes.Append(1);
    top.m_aTriangulatedSizes.Append(4 + kQmStoredOneNormalEntity);
    w.indexes.Append(w.TriangleNormal(r0, r3, r1));
    for (uint32_t v : {r0, r3, r1, r2}) w.indexes.Append(v);
  } else {
    w.Begin(top, 0x0080);
    top.m_aTriangulatedSizes.Append(1);
    top.m_aTriangulatedSizes.Append(4 + kQmStoredOneNormalEntity);
    w.indexes.Append(w.TriangleNormal(r0, r1, r3));
    for (uint32_t v : {r0, r1, r3, r2}) w.indexes.Append(v);
  }
  if (outlines) {
    w.BeginOutline(disc);
    w.OutlineWire(disc, flip ? qmprim::Reversed(circle) : circle, true);
    w.BeginOutline(top);
    w.OutlineWire(top, flip ? std::vector<uint32_t>{r0, r1, r2, r3} : std::vector<uint32_t>{r0, r3, r2, r1}, true);
  }

  // The lateral strip, walked the other way round when the caps are
  // flipped, so that it faces out as well.
  QmStoredFaceTessData& side = faces[2];
  w.Begin(side, 0x0008);
  side.m_aTriangulatedSizes.Append(1);
  side.m_aTriangulatedSizes.Append(2 * p);
  for (uint32_t i = 0; i < p; ++i) {
    const uint32_t j = flip ? i : p - 1 - i;
    w.indexes.Append(rectNormal[j]), w.indexes.Append(rect[j]);
    w.indexes.Append(circleNormal[j]), w.indexes.Append(circle[j]);
  }
  if (outlines) {
    w.BeginOutline(side);
    w.OutlineWire(side, circle, false);
    w.OutlineWire(side, {circle[p - 1], rect[p - 1]}, false);
    w.OutlineWire(side, qmprim::Reversed(rect), false);
    w.OutlineWire(side, {rect[0], circle[0]}, true);
  }
  parameters.SetFaceStyles(0, target.m_aFaces);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
