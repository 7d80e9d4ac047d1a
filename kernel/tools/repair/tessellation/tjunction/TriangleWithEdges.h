#pragma once
// TriangleWithEdges: a triangle of a stored tessellation with its three
// edges, keyed by their two point indices (smaller first): edge 0 joins
// corners 0 and 1, edge 1 corners 1 and 2, edge 2 corners 0 and 2. Each
// edge knows its triangle and whether it counts as free (used by no other
// triangle). Edges are topological: triangles meet only through equal point
// indices.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/QmKernelExport.h"
#include "tessellation/TriangleIndices.h"

namespace QmKernelTools::Repair::Tessellation {

class TriangleWithEdges;

using EdgeKey = std::pair<uint32_t, uint32_t>;

inline EdgeKey MakeEdgeKey(uint32_t a, uint32_t b) { return a < b ? EdgeKey(a, b) : EdgeKey(b, a); }

struct QM_KERNEL_API TriangleEdge {
  uint32_t m_uiFirst = 0;   // the smaller point index
  uint32_t m_uiSecond = 0;  // the larger point index
  TriangleWithEdges* m_pOwner = nullptr;
  bool m_bFree = false;

  EdgeKey GetKey() const { return {m_uiFirst, m_uiSecond}; }
  bool HasVertex(uint32_t v) const { return m_uiFirst == v || m_uiSecond == v; }
  bool operator==(const TriangleEdge& other) const { return GetKey() == other.GetKey(); }
};

class QM_KERNEL_API TriangleWithEdges : public QmKernel::Tessellation::TriangleIndices {
 public:
  // The triangle copied, its edges built, none free.
  explicit TriangleWithEdges(const QmKernel::Tessellation::TriangleIndices& triangle);
  // Face, triangle index and points; no normal, no texture.
  TriangleWithEdges(uint32_t face, uint32_t triangle, uint32_t p0, uint32_t p1, uint32_t p2);
  // The copy's edges belong to the copy, with the same keys and flags.
  TriangleWithEdges(const TriangleWithEdges& other);
  TriangleWithEdges& operator=(const TriangleWithEdges& other);

  // The edge of the two points (either order), or null.
  TriangleEdge* FindEdge(uint32_t a, uint32_t b);
  bool HasEdge(const EdgeKey& key) const;
  // Flags the edge of the two points free: false without such an edge.
  bool MarkEdgeFree(uint32_t a, uint32_t b);
  // The free edges in edge order.
  std::vector<TriangleEdge*> GetFreeEdges();
  bool HasFreeEdge() const;
  TriangleEdge& GetEdge(uint32_t k) { return m_aEdges[k]; }
  const TriangleEdge& GetEdge(uint32_t k) const { return m_aEdges[k]; }

  // The same triangle record and the same three edge keys.
  bool operator==(const TriangleWithEdges& other) const;

  // Splits the triangle at the point t on the edge into two triangles of
  // the same face and orientation (without triangle index): with o the
  // corner opposite the edge, (o, t, o - 1) and (t, o, o + 1). t gets the
  // normal and texture indices given (none past the list); the others keep
  // theirs. An edge of a new triangle is free when its key is one of the
  // free keys given. 0; 20 (traced) when t is a point of the triangle; the
  // failure of a split whose edge is not one of the triangle's (traced).
  // Nothing goes out on failure.
  int32_t Split(const TriangleEdge& edge, uint32_t t, uint32_t normal, const std::vector<uint32_t>& textures,
                const std::vector<EdgeKey>& freeKeys, std::unique_ptr<TriangleWithEdges>& first,
                std::unique_ptr<TriangleWithEdges>& second) const;

 private:
  void BuildEdges();

  TriangleEdge m_aEdges[3];
};

}  // namespace QmKernelTools::Repair::Tessellation
