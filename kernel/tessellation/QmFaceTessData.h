#pragma once
// QmFaceTessData: the record of one face inside a 3D tessellation: its
// identifiers and behaviour, its styles, the kinds of primitives it has
// (m_usUsedEntitiesFlag), where its entries start in the tessellation's
// triangulated index array with the size entries of its primitives, its
// wires and its vertex colours.
//
// Kinds are walked in the order of their bits. A triangle kind has one size
// entry, its triangle count t; a fan or strip kind has its count f followed
// by the vertex count n of each fan or strip (low 30 bits; bit 30: one
// normal for the whole fan or strip). The entries of one vertex are N (a
// float index into the normals, a multiple of 3), k texture entries T (float
// indexes into the texture coordinates, even) on textured kinds, and P (a
// float index into the coordinates, a multiple of 3). One-normal kinds hold
// a single N before their vertices. Wire sizes: low 14 bits a point count,
// bit 15 a closed wire. The colour block: byte 0 bit 0 RGBA (else RGB),
// then one colour per vertex reference.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBaseTessData;
class Qm3DTessData;
class QmSolidFaceTessData;

// The kinds of primitives of a face record.
inline constexpr uint16_t kQmTessTriangle = 0x0002;
inline constexpr uint16_t kQmTessTriangleFan = 0x0004;
inline constexpr uint16_t kQmTessTriangleStripe = 0x0008;
inline constexpr uint16_t kQmTessTriangleOneNormal = 0x0020;
inline constexpr uint16_t kQmTessTriangleFanOneNormal = 0x0040;
inline constexpr uint16_t kQmTessTriangleStripeOneNormal = 0x0080;
inline constexpr uint16_t kQmTessTriangleTextured = 0x0200;
inline constexpr uint16_t kQmTessTriangleFanTextured = 0x0400;
inline constexpr uint16_t kQmTessTriangleStripeTextured = 0x0800;
inline constexpr uint16_t kQmTessTriangleOneNormalTextured = 0x2000;
inline constexpr uint16_t kQmTessTriangleFanOneNormalTextured = 0x4000;
inline constexpr uint16_t kQmTessTriangleStripeOneNormalTextured = 0x8000;
// Bit 30 of a fan or strip size entry: one normal for all its vertices.
inline constexpr uint32_t kQmTessOneNormalEntry = 0x40000000u;
inline constexpr uint32_t kQmTessClosedWire = 0x8000u;

// A boundary edge: its smaller and larger point index, and two words whose
// use depends on the table (for the shared edge table: the first and the
// second face, 0xFFFFFFFF for none).
struct QmTessEdgeRecord {
  int32_t m_iLow = 0;
  int32_t m_iHigh = 0;
  uint32_t m_uiWord0 = 0xFFFFFFFFu;
  uint32_t m_uiWord1 = 0xFFFFFFFFu;
};

struct QM_KERNEL_API QmFaceTessData {
  static constexpr uint16_t kNoStyle = 0xFFFF;

  QmFaceTessData() = default;
  QmFaceTessData(const QmFaceTessData&) = default;
  // Copies the record with its arrays.
  QmFaceTessData& operator=(const QmFaceTessData&) = default;
  ~QmFaceTessData() = default;

  // Size entry i without bits 30 and 31 / unchanged; 0 past the end.
  uint32_t GetSizeEntry(uint32_t i) const;
  uint32_t GetRawSizeEntry(uint32_t i) const;
  // t for each triangle kind, n - 2 for each fan or strip of n > 2.
  uint32_t GetTriangleCount() const;
  // t for each triangle kind plus f for each fan or strip kind (over the
  // kinds of the mask only for the second form).
  uint32_t GetNumberOfPrimitives() const { return GetNumberOfPrimitivesOfKinds(0xFFFF); }
  uint32_t GetNumberOfPrimitivesOfKinds(uint16_t kindMask) const;
  // 3t for each triangle kind plus n of every fan and strip: the colours
  // that the colour block must hold.
  uint32_t GetNumberOfVertexReferences() const;
  uint32_t GetNumberOfClosedWires() const;
  // Primitive number p, counted over the kinds in bit order: the address of
  // its first entry (indexData + 4 bytes an entry from the record's start;
  // the byte offset with null), its vertex count, its one-normal flag and
  // its kind bit. Past the last primitive every output is 0. Returns 0.
  uint32_t FindPrimitive(const uint32_t* indexData, uint32_t primitive, const uint32_t*& entry,
                         uint32_t& vertexCount, uint32_t& oneNormal, uint16_t& kind) const;
  // 1 for a triangle, n - 2 for a fan or strip (0 when n < 3 or past the
  // last primitive).
  uint32_t GetNumberOfTrianglesOfPrimitive(uint32_t primitive) const;
  // Whether the record read from a stream refers only to existing points,
  // normals, texture coordinates and wire entries and has a colour block of
  // the right length. Bad normal or texture entries become 0 when the
  // tessellation has such an array; fans and strips of fewer than 3
  // vertices become empty. normalsOmitted: the stream holds no normal
  // entries; skipped counts them over all records of the tessellation.
  bool CheckIndexesAfterRead(const QmBaseTessData& tessellation, QmTArray<uint32_t>& indexes,
                             const QmTArray<uint32_t>& wireIndexes, bool normalsOmitted, uint32_t& skipped);

  // Fills this empty record from a computed face: identifiers, behaviour
  // and style; one wire per stripe of every loop (bit 14 for a stripe of
  // kind 2, bit 15 on the last of its loop; the working loops are filled
  // from the loops first when empty), the points appended to the target's
  // wire index array; the triangles (Triangle, or TriangleTextured with one
  // texture index per vertex, three per triangle in triangle order) and the
  // strips (TriangleStripe) appended to its triangulated index array. Point
  // indexes P become P + pointOffset, or map[P / 3] x 3 with a point map;
  // normal indexes get the normal offset. Negative stripe indexes are
  // skipped. Returns 0.
  uint32_t SetFromSolidFaceTessData(Qm3DTessData& target, QmSolidFaceTessData& face, uint32_t pointOffset,
                                    uint32_t normalOffset, const QmTArray<uint32_t>* pointMap,
                                    const QmTArray<uint32_t>* textureIndexes);

  // Rewrites the record's entries after points or normals were merged:
  // every normal entry N becomes normalMap[N / 3], every point entry P
  // pointMap[P / 3] (the maps hold new float indexes by old number); texture
  // entries stay. A map position past its map ends in
  // ThrowStrongAssertFailed.
  void RemapIndexes(const QmTArray<uint32_t>& pointMap, const QmTArray<uint32_t>& normalMap,
                    QmTArray<uint32_t>& indexes) const;
  // The edges that occur once among the boundary edges of the face's
  // primitives (sorted by smaller then larger index, signed), or none for a
  // face without triangles.
  void GetFreeEdges(const Qm3DTessData& tessellation, QmTArray<QmTessEdgeRecord>& freeEdges) const;
  // The face's boundary loops split into wires at corners: a wire goes on
  // while each turn stays within the angle (degrees) and keeps its sense
  // (the first turn of a loop is judged by the angle alone); the corner
  // point ends one wire and starts the next; the last wire of a loop gets
  // bit 15. A face without free edges gets the wires of its primitives'
  // edges. With edgePairs, every boundary edge of every primitive is
  // appended to it. 1 when a loop point is not below the float count, else
  // 0.
  uint32_t ComputeWiresFromBoundary(Qm3DTessData& tessellation, const float* coordinates, uint32_t floatCount,
                                    double angleDegrees, QmTArray<QmTessEdgeRecord>* edgePairs);
  // One wire per primitive: the points around it, bit 15 on each. 0, or
  // 0xFFFFFFFF for a face without primitives.
  uint32_t ComputeWiresFromPrimitiveEdges(Qm3DTessData& tessellation);
  // One closed wire (bit 15) per loop of free edges, its points appended to
  // the tessellation's wire index array. Returns 0.
  uint32_t ComputeWiresFromBoundaryLoops(Qm3DTessData& tessellation);
  // Adds the face's free edges to the shared edge table: an edge already in
  // the table gets this face as its second face, a new one is appended with
  // this face as its first. The table is sorted afterwards. Returns 0.
  uint32_t CollectBoundaryEdges(const Qm3DTessData& tessellation, uint32_t faceIndex,
                                QmTArray<QmTessEdgeRecord>& table);
  // One wire per run of the table's edges of this face that separate the
  // same two faces (bit 15 when the run returns to its start, and on the
  // last wire). A face without table edges gets no wire. Returns 0.
  uint32_t ComputeWiresFromSharedEdges(Qm3DTessData& tessellation, uint32_t faceIndex,
                                       const QmTArray<QmTessEdgeRecord>& table);

  // Whether the record stands for a face that failed: marked so, or left
  // without tessellation by the assembly of the body's tessellation (its
  // triangles are missing from the whole).
  bool IsFailed() const { return m_ucFailed != 0 || m_ucNoTessellation != 0; }

  uint32_t m_uiIdentifier = 0;
  uint32_t m_uiPersistentIdentifier = 0;
  uint16_t m_usStyle = kNoStyle;
  // Behaviour bits of the face (1: shown) and the third identifier word
  // (the PRC unique identifier) beside the two above.
  uint16_t m_usBehaviour = 1;
  uint32_t m_uiUniqueIdentifier = 0;
  QmTArray<uint32_t> m_aSizesTriangulated;
  QmTArray<uint32_t> m_aSizesWire;
  // The line attributes (styles) of the face.
  QmTArray<uint16_t> m_aStyles;
  QmTArray<uint8_t> m_aucRGBAVertices;
  uint32_t m_uiStartTriangulated = 0;
  uint32_t m_uiStartWire = 0;
  uint16_t m_usUsedEntitiesFlag = 0;
  uint16_t m_usNumberOfTextureCoordinateIndexes = 0;
  uint8_t m_ucReversed = 0;
  uint8_t m_ucFailed = 0;
  // The record's position in its tessellation, written by the tessellation's
  // visit before the record is visited, so that a visitor handed the bare
  // record reads its face number here.
  uint32_t m_uiFaceIndex = 0;
  // 1 when the body's tessellation found no computed tessellation for the
  // face (it failed or was skipped).
  uint8_t m_ucNoTessellation = 0;
};
