/*
 * Builds a pyramid as two face records, the base strip and the four side triangles, over five
 * shared points. The sign of the base area against the apex height first decides whether the walk
 * is flipped. The base normal, the strip, the side triangles and the outlines all follow that one
 * flag, so that they agree on the facing.
 */
#include <cmath>

#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"

bool CreatePyramidTessellation(QmStoredSCalcTessData& target, float w0, float h, float, float, const double apex[3],
                               const QmPrimitiveTessParameters& parameters) {
  float o[3];
  parameters.GetOrigin(o);
  qmprim::Writer w(target);
  target.m_aFaces.resize(target.m_aFaces.size() + 2);
  // Taken after the resize, which may move the records; the vector must not grow again while this
  // pointer is in use.
  QmStoredFaceTessData* faces = &target.m_aFaces[target.m_aFaces.size() - 2];
  w.points.SetCapacity(w.points.GetCount() + 15);
  const float d[3] = {static_cast<float>(apex[0]), static_cast<float>(apex[1]), static_cast<float>(apex[2])};
  const uint32_t c = w.Point(o[0] + w0 * 0.5f + d[0], o[1] + d[1], o[2] + h * 0.5f + d[2]);
  const uint32_t p0 = w.Point(o[0], o[1], o[2]);
  const uint32_t p1 = w.Point(o[0] + w0, o[1], o[2]);
  const uint32_t p2 = w.Point(o[0] + w0, o[1], o[2] + h);
  const uint32_t p3 = w.Point(o[0], o[1], o[2] + h);
  double ny = -static_cast<double>(w0) * h;
  ny = ny > 0.0 ? 1.0 : (ny < 0.0 ? -1.0 : 0.0);
  // For w0 = h = 2 the base normal is -y: apex height 3 keeps it, apex height -3 gives a product
  // of 3 and turns it to +y.
  const bool flipped = ny * apex[1] > 0.0;
  if (flipped) ny = -ny;
  const uint32_t m = w.Normal(0.0, ny, 0.0);

  QmStoredFaceTessData& base = faces[0];
  w.Begin(base, 0x0080);
  base.m_aTriangulatedSizes.Append(1);
  base.m_aTriangulatedSizes.Append(4 + kQmStoredOneNormalEntity);
  w.indexes.Append(m);
  const uint32_t strip[2][4] = {{p0, p1, p3, p2}, {p3, p2, p0, p1}};
  const uint32_t outline[2][4] = {{p0, p1, p2, p3}, {p3, p2, p1, p0}};
  for (uint32_t p : strip[flipped ? 1 : 0]) w.indexes.Append(p);
  if (parameters.WantsOutlines()) {
    w.BeginOutline(base);
    w.OutlineWire(base, outline[flipped ? 1 : 0], 4, true);
  }

  QmStoredFaceTessData& sides = faces[1];
  w.Begin(sides, 0x0020);
  sides.m_aTriangulatedSizes.Append(4);
  const uint32_t ring[4] = {p0, p3, p2, p1};
  for (int i = 0; i < 4; ++i) {
    // Not flipped: (p0, p3, c), (p3, p2, c), ...; flipped: (p0, p1, c), (p1, p2, c), ...
    const uint32_t t1 = flipped ? ring[(4 - i) % 4] : ring[i];
    const uint32_t t2 = flipped ? ring[(3 - i) % 4] : ring[(i + 1) % 4];
    w.indexes.Append(w.TriangleNormal(t1, t2, c));
    w.indexes.Append(t1), w.indexes.Append(t2), w.indexes.Append(c);
  }
  if (parameters.WantsOutlines()) {
    const uint32_t first = flipped ? p3 : p0, last = flipped ? p0 : p3;
    w.BeginOutline(sides);
    // Three wires make one outline: apex to corner, round the base, last corner back to the apex,
    // where the closing bit goes.
    w.OutlineWire(sides, {c, first}, false);
    w.OutlineWire(sides, outline[flipped ? 1 : 0], 4, false);
    w.OutlineWire(sides, {last, c}, true);
  }
  parameters.SetFaceStyles(0, target.m_aFaces);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
