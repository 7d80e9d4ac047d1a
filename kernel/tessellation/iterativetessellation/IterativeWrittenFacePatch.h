#pragma once
// A new edge point put into a face that is already written out: each
// written triangle that holds the split segment (between two consecutive
// points of the edge's chain) becomes two, the new point their shared
// corner, with a normal and, when the call keeps texture coordinates, a
// texture coordinate for it. The face on the other side of the edge then
// keeps sharing every point of the edge without being meshed again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmFace;
class QmNormalizedPoolOfPoints;
class QmSolidFaceTessData;
struct IterativeTessContext;

// The written record of one face.
struct IterativeWrittenFace {
  const QmFace* face = nullptr;
  bool reversed = false;  // written against its surface's normal
  QmSolidFaceTessData* tess = nullptr;
  QmTArray<uint32_t>* textureIndexes = nullptr;  // three offsets of a u per triangle, or null
};

class QM_KERNEL_API IterativeWrittenFacePatch {
 public:
  // textureCoordinates: the call's u and v pairs, or null.
  IterativeWrittenFacePatch(IterativeTessContext& context, QmNormalizedPoolOfPoints& pool,
                            QmTArray<float>* textureCoordinates)
      : m_context(context), m_pool(pool), m_textures(textureCoordinates) {}

  // Whether some written triangle of the face has the segment from store
  // point a to store point b (either way) as an edge.
  bool Holds(const IterativeWrittenFace& face, uint32_t a, uint32_t b);
  // Splits every written triangle of the face on the segment (a, b) at the
  // store point m, which lies at the fraction r from a to b along the edge
  // (onChord: on the polyline's chord, whose texture coordinate is then
  // interpolated; else on the curve, dropped onto the surface). The number
  // of triangles split (0: none holds the segment; nothing changed).
  uint32_t Split(const IterativeWrittenFace& face, uint32_t a, uint32_t b, uint32_t m, double r, bool onChord);

 private:
  // Per written face: its triangles by their directed corner pairs.
  std::unordered_map<uint64_t, std::vector<uint32_t>>& EdgesOf(const IterativeWrittenFace& face);

  IterativeTessContext& m_context;
  QmNormalizedPoolOfPoints& m_pool;
  QmTArray<float>* m_textures;
  std::unordered_map<const QmSolidFaceTessData*, std::unordered_map<uint64_t, std::vector<uint32_t>>> m_edges;
};
