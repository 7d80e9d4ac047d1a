#pragma once
// QmStoredFaceTessData: the record of one face of a stored solid
// tessellation. It says which stretch of the tessellation's wire and
// triangulated index arrays belongs to the face and how it is organised:
// the used-entities word (one bit per entity kind, the kinds laid out in
// ascending bit order), the triangulated sizes (per triangle kind its
// triangle count; per fan or strip kind the number of fans or strips, then
// one entry per fan or strip: vertex count in bits 0-29, bit 30 one normal
// for the whole entity), the wire sizes (bits 0-13 the number of wire
// indexes, bit 14 an edge stripe of kind 2, bit 15 the wire closes its
// loop), the styles, vertex colours and identifiers of the face. Every
// index is a float offset into its array. The record never points to its
// tessellation: operations that read the arrays take them as arguments.
#include <cstdint>

#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmBoundingSphere.h"

struct QmFaceTessData;
class QmStoredSTessData;
class QmMatrix;
class QmgVector3d;
class QmSolidFaceTessData;
class QmPolyBrepData;
class QmgTransformation;
class QmgBox;
struct QmTessEdge;
struct QmTessEdgePair;
class QmTessEdgeChain;
class QmBrepModel;
class QmPolyBrepModel;
class QmStoredSCalcTessData;
class QmStoredSRawTessData;
class QmgCurve;
template <class T>
class QmgCountedPtr;

// Entity kind groups of the used-entities word.
inline constexpr uint16_t kQmStoredPolyFaceKinds = 0x1111;
inline constexpr uint16_t kQmStoredTriangleKinds = 0x2222;
inline constexpr uint16_t kQmStoredFanKinds = 0x4444;
inline constexpr uint16_t kQmStoredStripKinds = 0x8888;
inline constexpr uint16_t kQmStoredWireSizeMask = 0x3FFF;
inline constexpr uint16_t kQmStoredWireEdgeKind2 = 0x4000;
inline constexpr uint16_t kQmStoredWireClosing = 0x8000;
inline constexpr uint32_t kQmStoredSizeMask = 0x3FFFFFFFu;
inline constexpr uint32_t kQmStoredOneNormalEntity = 0x40000000u;

struct QM_KERNEL_API QmStoredFaceTessData {
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmStoredFaceTessData() = default;
  QmStoredFaceTessData(const QmStoredFaceTessData&) = default;
  // Copies every field, arrays by content.
  QmStoredFaceTessData& operator=(const QmStoredFaceTessData&) = default;
  ~QmStoredFaceTessData() = default;

  // Size entry i masked with 0x3FFFFFFF, and with all its bits; 0 when i is
  // not below the count.
  uint32_t GetMaskedTriangulatedSize(uint32_t i) const;
  uint32_t GetTriangulatedSize(uint32_t i) const;
  // Wire size i masked with 0x3FFF; a position out of range ends in
  // ThrowStrongAssertFailed, as does SetWireClosing.
  uint32_t GetWireSize(int32_t i) const;
  void SetWireClosing(int32_t i, bool closing);
  // The number of wires carrying the closing bit.
  uint32_t GetClosingWireCount() const;
  // The transparency (0-255) of the first style: 255 without a style or
  // for a style index not below the session's line-style count.
  uint8_t GetStyleTransparency() const;

  // The entities, counted in layout order (a triangle of a triangle kind,
  // a fan or a strip each one entity), and the triangles (a fan or strip
  // of m vertices has m - 2). Poly-face kinds hold none.
  uint32_t GetEntityCount() const;
  uint32_t GetEntityCountOfKinds(uint16_t mask) const;
  uint32_t GetTriangleCount() const;
  // Entity k: the address of its first index entry (indexes + the face's
  // start + its place; meaningless for null indexes), its vertex count,
  // one-normal flag and kind bit. All outputs 0 when there is no entity k.
  // Returns 0.
  uint32_t LocateEntity(const uint32_t* indexes, uint32_t k, const uint32_t*& first, uint32_t& vertexCount,
                        uint8_t& oneNormal, uint16_t& kind) const;
  // 1 for a triangle, m - 2 for a fan or strip, 0 without entity k.
  uint32_t GetEntityTriangleCount(uint32_t k) const;
  // The point-index entries of the three vertices of triangle t, in
  // triangle order (fan j: 0, j + 1, j + 2; strip j: j, j + 1, j + 2 for even
  // j, j + 2, j + 1, j for odd j). Only the untextured kinds are searched.
  // 0, or -1 when t is past them.
  int32_t LocateTriangle(const uint32_t* indexes, uint32_t t, const uint32_t* entries[3]) const;
  // The same as pointers to the x coordinate of each point.
  int32_t GetTrianglePoints(const float* coordinates, const uint32_t* indexes, uint32_t t,
                            const float* points[3]) const;

  // Where the line through point along direction (in the frame of the
  // matrix when given) crosses the face's triangles: the crossings sorted by
  // x, then y, then z, a crossing within tolerance of the last one kept
  // dropped; triangles whose plane makes an absolute cosine below tolerance
  // with the line are missed. The output is emptied first (unless the face
  // has no sizes). True when it holds a point. coordinateFloats and
  // indexCount bound the reads here and in the queries below: the walk ends
  // at an entity past the indexes, a triangle with a point outside the
  // coordinates is passed over.
  bool IntersectLine(const float* coordinates, const uint32_t* triangulatedIndexes, const double point[3],
                     const double direction[3], const QmMatrix* matrix, double tolerance,
                     QmTArray<QmgVector3d>& out, uint64_t coordinateFloats = UINT64_MAX,
                     uint64_t indexCount = UINT64_MAX) const;
  // The first triangle (in triangle order) whose prism contains the point
  // (its edges included, the distance to its plane not looked at): its
  // three point pointers and its unit normal, and 1; 0 when none.
  uint32_t FindTriangleAtPoint(const float* coordinates, const uint32_t* triangulatedIndexes, const double point[3],
                               const float* triangle[3], double normal[3], uint64_t coordinateFloats = UINT64_MAX,
                               uint64_t indexCount = UINT64_MAX) const;
  // The frame at the point on the triangle under it: origin the point, x
  // along the triangle's first edge, z along its normal. 0; -1, the frame
  // unchanged, when no triangle lies under the point (the tessellation's
  // arrays bound the reads).
  int32_t ComputeFrameAtPoint(QmStoredSTessData& tessellation, const double point[3],
                              QmgTransformation& frame) const;
  // The hit of the line with the face's triangles nearest to the line
  // point (the line and distances in the tessellation's own frame; the hit
  // returned in the matrix's frame). With a hit and a matrix, a given
  // vector is replaced by its image under the matrix's linear part,
  // normalised (a too short image is left as it is). 1 on a hit, else 0.
  uint8_t IntersectLineNearest(const float* coordinates, const uint32_t* triangulatedIndexes, const double point[3],
                               const double direction[3], const QmMatrix* matrix, double tolerance, double hit[3],
                               double* vector, uint64_t coordinateFloats = UINT64_MAX,
                               uint64_t indexCount = UINT64_MAX) const;
  // Whether the segment p-q meets the face: the nearest hit of the line
  // from p towards q lies within the segment, give or take the tolerance.
  bool IntersectsSegment(const float* coordinates, const uint32_t* triangulatedIndexes, const double p[3],
                         const double q[3], const QmMatrix* matrix, double tolerance, double hit[3],
                         uint64_t coordinateFloats = UINT64_MAX, uint64_t indexCount = UINT64_MAX) const;
  // The x, y, z floats of the face's wires appended in wire order: all
  // (loop -1), one loop (wire -1; true once its closing wire is in), or one
  // wire of a loop. Loops end at a wire with the closing bit. A point past
  // coordinateFloats ends the walk with false.
  bool AppendWirePoints(const float* coordinates, const uint32_t* wireIndexes, uint32_t loop, uint32_t wire,
                        QmTArray<float>& points, uint64_t coordinateFloats = UINT64_MAX,
                        uint64_t wireIndexCount = UINT64_MAX) const;
  // The closed outline of entity k (its first point repeated), or one edge
  // of it (triangle: 0-1, 1-2, 2-0; fan: 0-1, the rim, last-0; strip: 0-1,
  // the odd side, the end edge, the even side down to 0). False, nothing
  // appended, without entity k, for an edge past the entity's, or for a
  // point or entry outside the arrays.
  bool AppendEntityBoundsPoints(const float* coordinates, const uint32_t* indexes, uint32_t k,
                                QmTArray<float>& points, uint64_t coordinateFloats = UINT64_MAX,
                                uint64_t indexCount = UINT64_MAX) const;
  bool AppendEntityBoundsEdgePoints(const float* coordinates, const uint32_t* indexes, uint32_t k, uint32_t edge,
                                    QmTArray<float>& points, uint64_t coordinateFloats = UINT64_MAX,
                                    uint64_t indexCount = UINT64_MAX) const;
  // The edge of entity k's closed outline (numbered as above) that starts
  // at outline step s, the steps numbering the points of the whole outline
  // from 0; corner is set (else 0) where the outline turns onto another
  // edge. A triangle's step is its edge; a closed fan (its vertices 1 and
  // m - 1 on one point) is all rim (edge 0); an open fan goes 0, the rim,
  // then edge 2 from step m - 1; a strip of m vertices goes 0, the odd side
  // up to step h - 1 (h = m / 2), the end edge at step h, the even side
  // from h + 1 to m. -1 without entity k, for a step past the outline or
  // for an entry outside the index array.
  int32_t GetBoundsEdgeOfStep(const uint32_t* indexes, uint32_t k, uint32_t step, uint8_t& corner,
                              uint64_t indexCount = UINT64_MAX) const;
  // Appends one box per entity in layout order (the triangle kinds with
  // one normal per vertex only withTriangles), the points through the
  // matrix when given; an entity without points gets the empty box. The
  // capacity is set to the entity count first (more boxes than that are
  // cut). Nothing happens without triangulated sizes. indexCount and
  // coordinateFloats bound the reads: a point outside them is passed over.
  // Returns 0.
  int32_t ComputeEntityBoxes(const float* coordinates, const uint32_t* triangulatedIndexes, QmTArray<QmgBox>& boxes,
                             const QmMatrix* matrix, bool withTriangles, uint64_t coordinateFloats = UINT64_MAX,
                             uint64_t indexCount = UINT64_MAX) const;
  // The box of every point the entities use, through the matrix when given:
  // 0, or -1 when no point is found.
  int32_t ComputeBoundingBox(const float* coordinates, const uint32_t* triangulatedIndexes, double box[6],
                             const QmMatrix* matrix, uint64_t coordinateFloats = UINT64_MAX,
                             uint64_t indexCount = UINT64_MAX) const;
  // The sphere from a valid box: 0; -1 for an empty box, the sphere kept.
  int32_t SetBoundingSphereFromBox(const double box[6]);
  // Appends the record's entities to newIndexes with one texture index
  // (the point number x 2) before each point index, the kinds becoming
  // their textured forms (a record already textured is copied as it is),
  // and moves the triangulated start to the record's place in newIndexes.
  // An entity past indexCount ends in ThrowStrongAssertFailed.
  void InsertTextureIndexes(const uint32_t* triangulatedIndexes, QmTArray<uint32_t>& newIndexes,
                            uint64_t indexCount = UINT64_MAX);
  // Whether every entity's entries lie within indexCount entries of the
  // index array and each of its point entries starts a whole point (a
  // multiple of 3) among coordinateFloats floats. The walk ends at the first entity that fails,
  // so a size entry that claims more than the array holds costs no more
  // than the array.
  bool PointEntriesFit(const uint32_t* triangulatedIndexes, uint64_t indexCount, uint64_t coordinateFloats) const;
  // The hit of the line with the triangles of entity k nearest to the
  // line point, as IntersectLineNearest; a short vector image becomes the
  // zero vector. 1 on a hit, else 0 (also for an entity past indexCount).
  uint8_t IntersectLineWithEntity(uint32_t k, const float* coordinates, const uint32_t* triangulatedIndexes,
                                  const double point[3], const double direction[3], const QmMatrix* matrix,
                                  double tolerance, double hit[3], double* vector,
                                  uint64_t coordinateFloats = UINT64_MAX, uint64_t indexCount = UINT64_MAX) const;

  // Wires computed from the triangles, appended to the face's wires (a
  // face without wires gets its wire start at the end of the shared wire
  // index array); each new wire has edge identifier -1 and the last wire
  // of a loop the closing bit. A wire longer than 0x3FFF indexes goes on
  // in a further wire from its last point.
  // Boundary wires: the edges used by one entity outline only, chained
  // into loops, each loop split where a turn's cosine falls below the
  // angle in radians of angleDegrees (compared with the cosine itself) or
  // changes its sense. collect: every outline edge also goes to pairs. A
  // face without boundary edge gets the entity edge wires. 0, or the
  // result of ComputeEntityEdgeWires.
  int32_t ComputeBoundaryWires(QmStoredSTessData& tessellation, const float* coordinates,
                               uint32_t coordinateFloats, double angleDegrees, bool collect,
                               QmTArray<QmTessEdgePair>& pairs);
  // The same loops, one wire each. Returns 0.
  int32_t ComputeBoundaryLoopWires(QmStoredSTessData& tessellation);
  // The pieces of the boundary-edge table (filled for all faces) that
  // touch this face, one wire each. Returns 0.
  int32_t ComputeWiresFromEdgeTable(QmStoredSTessData& tessellation, uint32_t faceNumber, QmTessEdgeChain& chain);
  // Every outline edge of every entity as a wire of its own, the last of
  // each entity closing. 0, or -1 when the face has no entity.
  int32_t ComputeEntityEdgeWires(QmStoredSTessData& tessellation);
  // The outline edges of the entities as pairs (consecutive equal points
  // kept, so that a degenerate entity makes the closedness test fail).
  void CollectEntityEdgePairs(QmStoredSTessData& tessellation, QmTArray<QmTessEdgePair>& pairs) const;

  // Pieces of the face as stand-alone items. The wire of a loop as a
  // curve: a segment for two points, a composite of segments for more, no
  // curve for fewer (0); -1 for a missing loop or wire or a failed curve.
  int32_t CreateWireCurve(const QmStoredSTessData& tessellation, uint32_t loop, uint32_t wire,
                          QmgCountedPtr<QmgCurve>& curve) const;
  // The face copied into a new one-face tessellation (raw with rawCopy)
  // held by a new faceted-surface poly-B-rep model; null on failure.
  QmCstPtr<QmPolyBrepModel> CreatePolyBrepModel(QmStoredSTessData& tessellation, bool rawCopy) const;
  QmCstPtr<QmPolyBrepModel> CreateEntityPolyBrepModel(QmStoredSTessData& tessellation, uint32_t entity) const;
  // Entity k alone in a new raw tessellation: its points and normals in
  // order of first use, its texture indexes left out, the record's styles,
  // box and sphere. Null for a missing entity or entries outside the arrays.
  QmCstPtr<QmStoredSRawTessData> ExtractEntityTessellation(QmStoredSTessData& tessellation, uint32_t entity) const;
  // The face copied (CopyStoredFace) into a new tessellation: 0, or -1
  // with out null.
  int32_t CopyToNewCalcTessellation(QmStoredSTessData& tessellation, QmCstPtr<QmStoredSCalcTessData>& out) const;
  int32_t CopyToNewRawTessellation(QmStoredSTessData& tessellation, QmCstPtr<QmStoredSRawTessData>& out) const;
  // One planar B-rep model per triangle of the face (degenerate ones
  // left out) appended to models: 0 when models then holds one, else -1.
  int32_t CreateTriangleBrepModels(QmStoredSTessData& tessellation, std::vector<QmCstPtr<QmBrepModel>>& models) const;
  // The models of the triangles of entity k (textured kinds none): 0; -1
  // for a missing entity or a strip of fewer than three vertices.
  int32_t CreateEntityTriangleBrepModels(QmStoredSTessData& tessellation, uint32_t entity,
                                         std::vector<QmCstPtr<QmBrepModel>>& models) const;
  // The model of triangle t of the face: 0, or -1 with model null.
  int32_t CreateBrepModelOfTriangle(QmStoredSTessData& tessellation, uint32_t t, QmCstPtr<QmBrepModel>& model) const;

  // The number of triangulated index entries the face occupies (every kind,
  // textured ones included).
  uint64_t GetTriangulatedEntryCount() const;

  // The unit normal of the first triangle (vertices 0, 1, 2) of entity k,
  // its points mapped by the matrix when given; (0, 0, 0) for a degenerate
  // triangle. 0; -1 without coordinates or triangulated indexes, without
  // entity k, for an entity of fewer than three vertices, or for entries or
  // points outside the arrays.
  int32_t ComputeEntityNormal(const QmStoredSTessData& tessellation, uint32_t k, double normal[3],
                              const QmMatrix* matrix) const;
  // The normal of the face, decided by its first entity: without a matrix
  // an entity with one normal gives that stored normal as it is; otherwise
  // the unit normal of its first triangle. 0; -1 without coordinates,
  // normals or triangulated indexes, without entities, or for entries or
  // points outside the arrays.
  int32_t ComputeNormal(const QmStoredSTessData& tessellation, double normal[3], const QmMatrix* matrix) const;

  // Renumbers the face's normal and point indexes in place: a normal index
  // n becomes normalTable[n / 3], a point index p pointTable[p / 3];
  // texture indexes stay. Nothing happens when a table or the index array
  // is empty. Every position is checked before anything is rewritten: an
  // entry past the index array or a number past its table ends in
  // ThrowStrongAssertFailed with the indexes untouched.
  void RemapTriangulatedIndexes(const QmTArray<uint32_t>& pointTable, const QmTArray<uint32_t>& normalTable,
                                QmTArray<uint32_t>& indexes) const;
  // Adds the face's boundary edges (edges of its entity outlines used once
  // in the face, keyed by their point indexes, smaller first) to the sorted
  // edge table: an edge already in the table gets this face as its second
  // face, a new one this face as first face and -1 as second. The table
  // stays sorted. 0; 200 (traced), the table untouched, when the face's
  // entries run past the tessellation's index array.
  uint32_t CollectBoundaryEdges(const QmStoredSTessData& tessellation, uint32_t faceNumber,
                                QmTArray<QmTessEdge>& edges) const;

  // Fills this default record from a computed face: its style, behaviour,
  // identifiers and sphere; one wire per stripe of every loop (the loops
  // taken from the face's edge list when it has none), with bit 14 for a
  // stripe of kind 2 and bit 15 on the last of its loop, and the stripes'
  // edge identifiers; its triangles (kind 0x2) and strips (0x8). Points are
  // pointOffset + index, or 3 x renumber[index / 3] with a renumbering
  // table (a point the table does not number ends in
  // ThrowStrongAssertFailed); normals normalOffset + index. Returns 0.
  uint32_t FillFromSolidFace(QmStoredSTessData& target, QmSolidFaceTessData& face, uint32_t pointOffset,
                             uint32_t normalOffset, const QmTArray<int32_t>& renumber);
  // Fills this default record from one face given as poly-B-rep data and
  // appends the face's triangulated indexes to the target's array: one
  // style, the behaviour and identifiers given, the data's sphere and
  // entity-kind word as used entities. Triangles, fans and strips refer to
  // the pool's normals (normalOffset + index) and points (pointOffset +
  // index); one-normal entities append their normals to the target's
  // normal array at normalOffset + normalCursor, the cursor advancing by 3
  // per normal. merge: the triangles, fans and strips of the poly faces'
  // triangulations are written as plain entities of their kind and the
  // poly-face bits cleared; otherwise poly faces keep their bits and write
  // nothing. A position outside an entity or normal array ends in
  // ThrowStrongAssertFailed. Returns 0.
  uint32_t FillFromPolyBrepData(QmStoredSTessData& target, const QmPolyBrepData& face, uint16_t style,
                                uint8_t behaviour, const uint32_t identifiers[3], uint32_t pointOffset,
                                uint32_t normalOffset, uint32_t& normalCursor, bool merge);
  // Fills this default record from a PRC face record, taking its style,
  // vertex-colour, wire-size and triangulated-size arrays over (the PRC
  // record is left with them empty). A PRC record without styles but with
  // a face style keeps that style. Returns 0.
  uint32_t FillFromFaceTessData(QmFaceTessData& face);
  // Fills a PRC face record from this record: identifiers, behaviour,
  // first style (65535 when none) and all styles, used entities, starts,
  // wire and triangulated sizes, vertex colours and texture index count.
  // move: the arrays are taken over and this record keeps them empty.
  uint32_t ToFaceTessData(QmFaceTessData& face, bool move);
  // The same with every fan and strip split into triangles, written into
  // newIndexes (the PRC face's start is its count before): per-vertex
  // kinds become triangles (0x2, 0x200), one-normal entities one-normal
  // triangles (0x20, 0x2000); poly-face bits stay. indexes: the stored
  // triangulated index array. 0, or 0xFFFFFFFF (nothing written, nothing
  // taken) when the face's entities do not fit the index array.
  uint32_t ToTriangulatedFaceTessData(QmFaceTessData& face, const QmTArray<uint32_t>& indexes,
                                      QmTArray<uint32_t>& newIndexes, bool move);

  QmTArray<uint16_t> m_aStyles;
  // Byte 0: bit 0 four components (RGBA), else three; then the colours.
  // Fewer than two bytes: no vertex colours.
  QmTArray<uint8_t> m_aucVertexColors;
  uint16_t m_usBehaviour = 1;
  // Plain, persistent and in-memory identifiers; the first two travel with
  // the file.
  uint32_t m_auiIdentifiers[3] = {0, 0, 0};
  uint32_t m_uiWireStart = 0;
  QmTArray<uint16_t> m_aWireSizes;
  QmTArray<int32_t> m_aWireEdgeIdentifiers;
  uint32_t m_uiExtraWireStart = 0;
  QmTArray<uint16_t> m_aExtraWireSizes;
  uint16_t m_usUsedEntities = 0;
  uint32_t m_uiTriangulatedStart = 0;
  QmTArray<uint32_t> m_aTriangulatedSizes;
  QmBoundingSphere m_oBoundingSphere;
  uint16_t m_usTextureIndexCount = 0;
};
