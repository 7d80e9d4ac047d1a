#pragma once
// The small writer the primitive builders share: appends points with their
// normals, face records and their entries to a stored solid tessellation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tessellation/anytessdata/QmPrimitiveTessParameters.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"

namespace qmprim {

inline constexpr double kPi = 3.141592653589793;

struct Writer {
  explicit Writer(QmStoredSTessData& t)
      : target(t),
        points(t.GetCoordinatesForWrite()),
        normals(t.GetNormalsForWrite()),
        indexes(t.GetTriangulatedIndicesForWrite()),
        wires(t.GetWireIndicesForWrite()) {}

  // Appends the point and returns its float offset.
  uint32_t Point(float x, float y, float z) {
    const uint32_t at = points.GetCount();
    points.Append(x), points.Append(y), points.Append(z);
    return at;
  }
  uint32_t Normal(double x, double y, double z) {
    double v[3] = {x, y, z};
    const double squared = x * x + y * y + z * z;
    if (squared > 1e-24) {
      const double l = std::sqrt(squared);
      for (double& c : v) c /= l;
    }
    const uint32_t at = normals.GetCount();
    for (double c : v) normals.Append(static_cast<float>(c));
    return at;
  }
  uint32_t TriangleNormal(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t index = 0;
    target.AddTriangleNormal(a, b, c, &index);
    return index;
  }
  void Begin(QmStoredFaceTessData& face, uint16_t kinds) {
    face.m_uiTriangulatedStart = indexes.GetCount();
    face.m_usUsedEntities = kinds;
  }
  // Starts the outline of a face at the end of the shared wire indexes.
  void BeginOutline(QmStoredFaceTessData& face) { face.m_uiWireStart = wires.GetCount(); }
  // Appends one wire of the face's outline. A size holds at most 0x3FFF
  // indexes, so a longer wire goes on in further wires, each from the last
  // point of the one before, and only the last of them carries the closing
  // bit: the sizes always count every index written.
  void OutlineWire(QmStoredFaceTessData& face, const uint32_t* p, std::size_t count, bool closing) {
    if (count == 0) return;
    std::size_t i = 0;
    while (count - i > kQmStoredWireSizeMask) {
      for (std::size_t k = 0; k < kQmStoredWireSizeMask; ++k) wires.Append(p[i + k]);
      face.m_aWireSizes.Append(kQmStoredWireSizeMask);
      i += kQmStoredWireSizeMask - 1;
    }
    const uint16_t size = static_cast<uint16_t>(count - i);
    for (; i < count; ++i) wires.Append(p[i]);
    face.m_aWireSizes.Append(static_cast<uint16_t>(size | (closing ? kQmStoredWireClosing : 0)));
  }
  void OutlineWire(QmStoredFaceTessData& face, const std::vector<uint32_t>& p, bool closing) {
    OutlineWire(face, p.data(), p.size(), closing);
  }
  void OutlineWire(QmStoredFaceTessData& face, std::initializer_list<uint32_t> p, bool closing) {
    OutlineWire(face, p.begin(), p.size(), closing);
  }

  QmStoredSTessData& target;
  QmTArray<float>& points;
  QmTArray<float>& normals;
  QmTArray<uint32_t>& indexes;
  QmTArray<uint32_t>& wires;
};


// The points of a list in reverse order.
inline std::vector<uint32_t> Reversed(const std::vector<uint32_t>& points) {
  return std::vector<uint32_t>(points.rbegin(), points.rend());
}

// Whether the target's arrays can take that many further floats and
// indexes with every offset still held in 32 bits.
inline bool HoldsMore(const QmStoredSTessData& t, uint64_t pointFloats, uint64_t normalFloats,
                      uint64_t textureFloats, uint64_t indexes) {
  constexpr uint64_t kMost = 0xFFFFFFFFu;
  return t.GetNumberOfCoordinates() + pointFloats <= kMost && t.GetNumberOfNormals() + normalFloats <= kMost &&
         t.GetNumberOfTextureCoordinates() + textureFloats <= kMost &&
         t.GetNumberOfTriangulatedIndexes() + indexes <= kMost;
}

// The circle's texture coordinates shared with the cylinder: for each
// circle point the side pair (i / (n - 1), 1), (i / (n - 1), 0), the first
// at offset *sideStart, then the disc centre (0.5, 0.5) at offset
// *discCentre, the disc points and (1, 0.5).
inline void AppendCircleTextures(QmStoredSTessData& target, uint32_t n, float step, uint32_t* sideStart,
                                 uint32_t* discCentre) {
  QmTArray<float>& t = target.GetTextureCoordinatesForWrite();
  *sideStart = t.GetCount();
  for (uint32_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    for (float v : {u, 1.0f, u, 0.0f}) t.Append(v);
  }
  *discCentre = t.GetCount();
  t.Append(0.5f), t.Append(0.5f);
  float theta = static_cast<float>(kPi / 2);
  for (uint32_t i = 0; i < n; ++i, theta += step) {
    t.Append(0.5f + 0.5f * std::cos(theta));
    t.Append(0.5f + 0.5f * std::sin(theta));
  }
  t.Append(1.0f), t.Append(0.5f);
}

}  // namespace qmprim
