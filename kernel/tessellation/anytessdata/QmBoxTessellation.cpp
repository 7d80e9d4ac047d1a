/*
 * Appends a box, or a single rectangle when one of the three half extents is zero, to a stored
 * tessellation. Corners go in first, then optional texture coordinates, then one four-point strip
 * per face, whose indexes refer back to both. Styles and state flags are set last, once the face
 * records exist.
 */
#include "tessellation/anytessdata/QmPrimitiveTessWriter.h"
#include "tessellation/anytessdata/QmPrimitiveTessellation.h"

bool CreateBoxTessellation(QmStoredSCalcTessData& target, float a, float b, float c,
                           const QmPrimitiveTessParameters& parameters) {
  // Checked before the writer is made, so a refused call leaves the target as it was.
  if (a == 0.0f && b == 0.0f && c == 0.0f) return false;
  float o[3];
  parameters.GetOrigin(o);
  qmprim::Writer w(target);
  const bool rectangle = a == 0.0f || b == 0.0f || c == 0.0f;
  // The box indexes its own points and texture coordinates after whatever
  // the target already holds.
  const uint32_t first = w.points.GetCount();
  // Counts floats, not points: 4 corners take 12, 8 corners take 24.
  w.points.SetCapacity(first + (rectangle ? 12 : 24));
  if (!rectangle) {
    w.Point(o[0] - a, o[1] - b, o[2] - c);
    w.Point(o[0] + a, o[1] - b, o[2] - c);
    w.Point(o[0] + a, o[1] + b, o[2] - c);
    w.Point(o[0] - a, o[1] + b, o[2] - c);
    w.Point(o[0] - a, o[1] - b, o[2] + c);
    w.Point(o[0] + a, o[1] - b, o[2] + c);
    w.Point(o[0] + a, o[1] + b, o[2] + c);
    w.Point(o[0] - a, o[1] + b, o[2] + c);
  } else if (a == 0.0f) {
    // Each rectangle case lists its corners around the perimeter, because all three reuse the
    // strip order of face 0, {1, 0, 2, 3}.
    w.Point(o[0], o[1] - b, o[2] - c);
    w.Point(o[0], o[1] - b, o[2] + c);
    w.Point(o[0], o[1] + b, o[2] + c);
    w.Point(o[0], o[1] + b, o[2] - c);
  } else if (b == 0.0f) {
    w.Point(o[0] + a, o[1], o[2] + c);
    w.Point(o[0] + a, o[1], o[2] - c);
    w.Point(o[0] - a, o[1], o[2] - c);
    w.Point(o[0] - a, o[1], o[2] + c);
  } else {
    w.Point(o[0] + a, o[1] - b, o[2]);
    w.Point(o[0] - a, o[1] - b, o[2]);
    w.Point(o[0] - a, o[1] + b, o[2]);
    w.Point(o[0] + a, o[1] + b, o[2]);
  }
  const bool textured = parameters.m_bTextureCoordinates != 0;
  uint32_t firstTexture = 0;
  if (textured) {
    QmTArray<float>& t = target.GetTextureCoordinatesForWrite();
    firstTexture = t.GetCount();
    // All faces share these four corner pairs.
    for (float v : {0.f, 0.f, 1.f, 0.f, 1.f, 1.f, 0.f, 1.f}) t.Append(v);
  }
  // Strip q1 q2 q3 q4 per face (point numbers).
  static constexpr uint32_t kFaces[6][4] = {{1, 0, 2, 3}, {0, 1, 4, 5}, {5, 1, 6, 2},
                                            {2, 3, 6, 7}, {0, 4, 3, 7}, {4, 5, 7, 6}};
  const int faces = rectangle ? 1 : 6;
  target.m_aFaces.reserve(target.m_aFaces.size() + faces);
  for (int f = 0; f < faces; ++f) {
    uint32_t q[4];
    // Indexes are float offsets: with first = 24, point 2 becomes 24 + 3 * 2 = 30.
    for (int k = 0; k < 4; ++k) q[k] = first + 3 * kFaces[f][k];
    const uint32_t n = w.TriangleNormal(q[0], q[1], q[2]);
    QmStoredFaceTessData face;
    w.Begin(face, textured ? 0x8000 : 0x0080);
    face.m_aTriangulatedSizes.Append(1);
    face.m_aTriangulatedSizes.Append(4 + kQmStoredOneNormalEntity);
    // The strip's single normal precedes its vertices; each vertex then adds its texture offset,
    // if textured, and its point.
    w.indexes.Append(n);
    // Float offsets in strip order: 6 before 4 gives (0,1) before (1,1).
    static constexpr uint32_t kTexture[4] = {0, 2, 6, 4};
    for (int v = 0; v < 4; ++v) {
      if (textured) w.indexes.Append(firstTexture + kTexture[v]);
      w.indexes.Append(q[v]);
    }
    if (parameters.WantsOutlines()) {
      w.BeginOutline(face);
      // The last two corners are swapped because a strip zigzags while an outline runs around the
      // face.
      w.OutlineWire(face, {q[0], q[1], q[3], q[2]}, true);
    }
    target.m_aFaces.push_back(face);
  }
  parameters.SetFaceStyles(textured ? 1 : 0, target.m_aFaces);
  target.SetStateFlags(parameters.m_usStateFlags);
  return true;
}
