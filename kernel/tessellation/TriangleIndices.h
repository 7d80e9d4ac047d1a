#pragma once
// TriangleIndices: one triangle of a 3D tessellation by its indexes: the
// face, the triangle within the face, and for each corner (0, 1, 2) the
// first-float indexes of its point, its normal and, per texture set, its
// texture coordinates. 0xFFFFFFFF stands for "no corner" and "no index".
// Edges: 0 joins corners (0, 1), 1 joins (1, 2), 2 joins (2, 0).
//
// TriangleOnTessData adds the tessellation whose arrays the indexes
// address (not owned), so that the triangle can give its points.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgVector3d.h"

class QmBaseTessData;

namespace QmKernel::Tessellation {

class QM_KERNEL_API TriangleIndices {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  using Triple = std::array<uint32_t, 3>;

  // PRC triangle kinds (used-entities values of a face record).
  enum Kind : uint32_t {
    kTriangle = 2,
    kTriangleOneNormal = 32,
    kTriangleTextured = 512,
    kTriangleOneNormalTextured = 8192,
  };

  explicit TriangleIndices(uint32_t face = kNone) : m_uiFace(face) {}
  TriangleIndices(uint32_t face, uint32_t triangle, uint32_t p0, uint32_t p1, uint32_t p2)
      : m_uiFace(face), m_uiTriangle(triangle), m_aPoints{p0, p1, p2} {}
  TriangleIndices(uint32_t face, uint32_t p0, uint32_t p1, uint32_t p2) : TriangleIndices(face, kNone, p0, p1, p2) {}
  TriangleIndices(const TriangleIndices&) = default;
  TriangleIndices& operator=(const TriangleIndices&) = default;
  // The moved-from record keeps its indexes and loses its texture triples.
  TriangleIndices(TriangleIndices&& other) noexcept;
  TriangleIndices& operator=(TriangleIndices&& other) noexcept;
  virtual ~TriangleIndices() = default;

  // Same face, triangle, points, normals and texture triples.
  bool operator==(const TriangleIndices& other) const;

  uint32_t GetFaceIndex() const { return m_uiFace; }
  uint32_t GetTriangleIndex() const { return m_uiTriangle; }
  bool HasTriangleIndex() const { return m_uiTriangle != kNone; }
  // kNone for a corner that is not 0, 1 or 2.
  uint32_t GetPointIndex(uint32_t corner) const { return corner < 3 ? m_aPoints[corner] : kNone; }
  uint32_t GetNormalIndex(uint32_t corner) const { return corner < 3 ? m_aNormals[corner] : kNone; }
  const Triple& GetPointIndices() const { return m_aPoints; }
  const Triple& GetNormalIndices() const { return m_aNormals; }
  // Element corner of triple set; kNone when there is none.
  uint32_t GetTextureIndex(uint32_t corner, uint32_t set) const;
  uint32_t GetNumberOfTextureSets() const { return static_cast<uint32_t>(m_aTextures.size()); }
  const std::vector<Triple>& GetTextureIndices() const { return m_aTextures; }
  // 3 when the normals differ, 1 when they are one valid index, 0 when
  // they are all kNone.
  uint32_t GetNormalMode() const;

  void SetFaceAndTriangle(uint32_t face, uint32_t triangle) {
    m_uiFace = face;
    m_uiTriangle = triangle;
  }
  void SetPointIndices(uint32_t p0, uint32_t p1, uint32_t p2) { m_aPoints = {p0, p1, p2}; }
  void SetNormalIndices(uint32_t n0, uint32_t n1, uint32_t n2) { m_aNormals = {n0, n1, n2}; }
  void SetAllNormalIndices(uint32_t n) { m_aNormals = {n, n, n}; }
  void SetTextureIndices(const std::vector<Triple>& triples) { m_aTextures = triples; }
  void AddTextureIndices(const Triple& triple) { m_aTextures.push_back(triple); }
  // Swaps corners 1 and 2 (points, normals, every texture triple).
  void Reverse();

  // The first corner holding the point index, else kNone.
  uint32_t GetCornerOfPoint(uint32_t pointIndex) const;
  // 0 for corners {0, 1}, 1 for {1, 2}, 2 for {0, 2} in either order;
  // kNone otherwise.
  static uint32_t GetEdgeOfCorners(uint32_t a, uint32_t b);
  uint32_t GetEdgeOfPoints(uint32_t pointA, uint32_t pointB) const;
  // 0 -> (0, 1), 1 -> (1, 2), 2 -> (2, 0), else (kNone, kNone).
  static void GetCornersOfEdge(uint32_t edge, uint32_t& a, uint32_t& b);
  static uint32_t GetOppositeCorner(uint32_t edge);
  static uint32_t GetNextCorner(uint32_t corner);
  static uint32_t GetPreviousCorner(uint32_t corner);
  // (smaller point index, larger point index, face index) of the edge.
  void GetEdgeKey(uint32_t edge, Triple& key) const;
  // The corner triples of the two triangles that split this one at a new
  // point (written kNone) on the edge of the two points, both oriented as
  // this one: 0, or -1 (200 traced, both triples kNone) when the points do
  // not form an edge.
  int GetSplitCorners(uint32_t pointA, uint32_t pointB, Triple& first, Triple& second) const;
  // out := the triangle whose slots take the corners of source named by
  // corners, or the new indexes for a kNone slot; one texture triple per
  // texture set of source.
  static void MakeSubTriangle(const TriangleIndices& source, const Triple& corners, uint32_t newPoint,
                              uint32_t newNormal, const std::vector<uint32_t>& newTextures, TriangleIndices& out);

  // Number of index entries of one triangle of the kind with t texture
  // sets: 0, or -1 for another kind.
  static int GetTessIndexCount(uint32_t kind, uint32_t textureSets, uint32_t& count);
  // out := the triangle's entries in the kind: 0, or -1 (traced 200 unless
  // the kind is unknown) when the triangle does not fit the kind.
  int WriteTessIndexes(uint32_t kind, std::vector<uint32_t>& out, uint32_t textureSets) const;

 protected:
  uint32_t m_uiFace = kNone;
  uint32_t m_uiTriangle = kNone;
  Triple m_aPoints{kNone, kNone, kNone};
  Triple m_aNormals{kNone, kNone, kNone};
  std::vector<Triple> m_aTextures;
};

class QM_KERNEL_API TriangleOnTessData : public TriangleIndices {
 public:
  explicit TriangleOnTessData(const QmBaseTessData* tessellation) : m_pTessData(tessellation) {}
  TriangleOnTessData(uint32_t face, const QmBaseTessData* tessellation)
      : TriangleIndices(face), m_pTessData(tessellation) {}

  const QmBaseTessData* GetTessData() const { return m_pTessData; }
  // The corners' points, corner 0 first, from the tessellation's
  // coordinates: false (points unchanged) when there is no tessellation or
  // a point index lies past its coordinates.
  virtual bool GetPoints(QmgVector3d points[3]) const;

 private:
  const QmBaseTessData* m_pTessData = nullptr;
};

}  // namespace QmKernel::Tessellation
