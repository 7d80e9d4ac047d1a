#pragma once
// VJTessMesh: the indexed mesh that the compressed tessellation writer
// builds from a Qm3DTessData: points, triangles with their per-corner
// attributes (normal, colour record, texture coordinate), their face index
// and style, the per-face-record flags, and the edge adjacency (two
// triangles per edge at most: a triangle that would make an edge
// non-manifold, or that repeats another, is detached onto copies of its
// points).
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedtess/PrcPt.h"

class Qm3DTessData;
class QmFileGraphicsTables;

struct VJMeshEdge {
  int32_t tri[2] = {-1, -1};
  uint8_t gate = 0;   // marked as a gate by the encoder
  uint8_t crease = 0; // bit 0 tested, bit 1 crease
};

class QM_KERNEL_API VJTessMesh {
 public:
  static uint64_t EdgeKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
  }

  // Builds the mesh from tess; styles are translated through tables (null:
  // no written styles). -1 when the tessellation cannot be compressed: a
  // face-less tessellation without exactly one face record, an index off its
  // array, vertex colours on fans or strips, more than one texture
  // coordinate set per vertex, no triangle at all.
  int32_t Build(const Qm3DTessData& tess, const QmFileGraphicsTables* tables);
  // Rebuilds the edge adjacency from the triangles (detaching as above).
  int32_t BuildAdjacency();
  // has-faces clear: regions grown across edges whose two sides' normals
  // differ by at most angleDegrees become the face indices, each with its
  // flat flag.
  int32_t SegmentByCreaseAngle(double angleDegrees);

  uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_aTriangles.size() / 3); }
  VJMeshEdge* FindEdge(uint32_t a, uint32_t b) {
    auto it = m_oEdges.find(EdgeKey(a, b));
    return it == m_oEdges.end() ? nullptr : &it->second;
  }
  // The triangle on the other side of edge (a, b) from t, or -1.
  int32_t Across(uint32_t a, uint32_t b, int32_t t) {
    const VJMeshEdge* e = FindEdge(a, b);
    if (e == nullptr) return -1;
    return e->tri[0] == t ? e->tri[1] : e->tri[0];
  }

  std::vector<PrcTessPt> m_aVertices;
  std::vector<uint32_t> m_aTriangles;            // three point indexes per triangle
  std::vector<int32_t> m_aTriangleFace;          // face index (record, or region)
  std::vector<uint32_t> m_aTriangleRecord;       // face record of each triangle
  std::vector<uint16_t> m_aTriangleStyle;        // written style + 1, 0 none
  std::vector<PrcPt> m_aCornerNormals;           // three per triangle
  std::vector<std::array<uint8_t, 5>> m_aCornerColours;      // (alpha flag, R, G, B, A)
  std::vector<std::pair<double, double>> m_aCornerTextures;  // textured records only
  // Per face record.
  std::vector<uint32_t> m_aTexturedCounts;
  std::vector<uint32_t> m_aFaceTriangleCounts;
  std::vector<uint8_t> m_aColourFlags;
  std::vector<uint8_t> m_aMultiStyle;
  std::vector<uint8_t> m_aBehaviourBytes;
  // Per face index.
  std::vector<uint8_t> m_aFlat;
  bool m_bHasFaces = false;
  bool m_bSomeBehaviour = false;
  float m_fCreaseAngle = -1.0f;
  uint8_t m_ucRecalculationFlags = 0;
  PrcTessPt m_oMin{3.4028234663852886e38, 3.4028234663852886e38, 3.4028234663852886e38};
  PrcTessPt m_oMax{-3.4028234663852886e38, -3.4028234663852886e38, -3.4028234663852886e38};
  std::unordered_map<uint64_t, VJMeshEdge> m_oEdges;
};
