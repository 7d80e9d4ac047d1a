#pragma once
// The stored surface tessellations (the "S" family). The common part
// holds the normals and texture coordinates (counted float holders, shared
// like the coordinates), the wire and triangulated indexes (counted index
// holders), the bounding sphere and the normal settings (crease angle -1:
// none). The calculated forms hold one face record per face, the raw form
// one record for all entities; the poly-face forms keep poly-B-rep data
// pending until first use.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBoundingSphere.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmPolyBrepData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"
#include "tessellation/anytessdata/QmStoredTessData.h"

class QmSharedIndexArray;
class QmPolyBrepData;
class QmgAxis2Placement;
class QmArrayOfTessData;

class QM_KERNEL_API QmStoredSTessData : public QmStoredTessData {
  QM_IDENTITY(QmStoredSTessData)

 public:
  static constexpr uint16_t kDefaultState = 32;

  QmStoredSTessData();
  // Releases the triangulated indexes, wire indexes, texture coordinates
  // and normals (the coordinates go with the base).
  ~QmStoredSTessData() override;

  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  uint64_t GetSwapByteCount() const override;

  // The box of the points, through the matrix when given (an identity
  // matrix is passed over): 0, or -1 without a coordinate array.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  // The whole box, and one box per face whose points give one (faces
  // without points are left out). 0, or -1 without coordinates.
  int32_t ComputeFaceBoundingBoxes(double box[6], QmTArray<QmgBox>& faceBoxes, const QmMatrix* matrix) override;
  // The box of the points a face's entities use: 0, or -1 for none.
  int32_t ComputeFaceBox(const QmStoredFaceTessData& face, double box[6], const QmMatrix* matrix);
  // Extends the frame's intervals by every point. Returns 0.
  int32_t ExtendBoxInFrame(QmTessFrameBox& box) override;
  // A known sphere is kept unless forced; a valid box given enlarges it;
  // otherwise the faces' boxes set each face's sphere and together the
  // tessellation's. 0, or -1 when nothing can be bounded.
  int32_t ComputeBoundingSphere(double box[6], bool force) override;
  // The calculated forms: the frame of record face (-1 out of range).
  int32_t ComputeFaceFrameAtPoint(const double point[3], int32_t face, QmgTransformation& frame) override;

  float* GetNormals() const override;
  uint32_t GetNumberOfNormals() const override;
  uint32_t* GetTriangulatedIndexes() const override;
  uint32_t* GetWireIndexes() const override;
  float* GetTextureCoordinates() const override;
  uint32_t GetNumberOfTextureCoordinates() const override;
  bool MustRecalculateNormals() const override { return m_ucMustRecalculateNormals != 0; }
  uint8_t GetNormalsRecalculationFlags() const override { return m_ucNormalsRecalculationFlags; }
  double GetCreaseAngle() const override { return m_fCreaseAngle; }
  bool UsesEntityOutlines() const override { return (m_usState & kQmStoredEntityOutlines) != 0; }
  uint32_t GetNumberOfTriangles() const override;
  uint32_t GetNumberOfPrimitives() const override;
  // Face -1: all coordinates. With entity outlines: the outline of entity a
  // of the face (edge b, or the whole with b = -1), or with a = -1 every
  // entity's outline (then false). With stored wires: loop a, wire b (-1:
  // all). False for a face out of range.
  bool GetEntityPoints(int32_t face, uint32_t entityOrLoop, uint32_t edgeOrWire, QmTArray<float>& points) override;

  // Points through the matrix, normals through its linear part (not
  // renormalised); nothing after a reload from a file image.
  void Transform(const QmMatrix& matrix) override;
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t FromBaseTessData(Qm3DTessData& source) override;
  // A faceted B-rep body of the triangles (count 0 in *brep): 0, or -1
  // without triangles.
  int32_t ToBrepData(QmBrepData** brep) override;
  // Planar texture coordinates (mode 1) over the two longest box axes.
  int32_t ComputeTextureCoordinates(int32_t mode) override;
  // Removes the face's wire and triangulated entries and its record.
  int32_t RemoveFace(uint32_t face) override;

  uint32_t GetMemorySize() const override;
  uint32_t GetNumberOfWireIndexes() const;
  uint32_t GetNumberOfTriangulatedIndexes() const;
  void SetMustRecalculateNormals(bool recalculate);
  void SetNormalsRecalculationFlags(uint8_t flags) { m_ucNormalsRecalculationFlags = flags; }
  void SetCreaseAngle(float angle) { m_fCreaseAngle = angle; }
  // The placement's axes scaled by scale and its origin; -1 after a reload
  // from a file image. ScaleCoordinates scales the points only.
  virtual int32_t TransformScaled(const QmgAxis2Placement& placement, double scale);
  virtual int32_t ScaleCoordinates(const double scale[3]);
  // Merges points, then normals, within the tolerance (points: at most a
  // tenth of the shortest edge with limitByShortestEdge) and remaps the
  // indexes. Without normals it only marks the normals for recalculation.
  // 0, or -1 when a merge fails.
  int32_t MergeCoincidentPoints(float tolerance, bool limitByShortestEdge);
  // Wire indexes through the point map (new float offset by old point
  // number); a number past the map ends in ThrowStrongAssertFailed.
  virtual void RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap);
  // The shortest edge of the triangles (degenerate: an edge of length 0
  // was met): false without triangles.
  bool ComputeMinimumEdgeLength(double* length, bool* degenerate);

  // The normal of the triangle of point indexes i0, i1, i2 appended to the
  // normals, its float offset in *normalIndex (a degenerate triangle reuses
  // normal 0, appending the zero vector to an empty array). Always true.
  bool AddTriangleNormal(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t* normalIndex);
  // One normal index per point of the fan (centre: the normalised sum of
  // its triangles' normals; last rim point: the last triangle's) or strip
  // (the last two points: the first triangle's). False without triangles.
  bool ComputeFanNormalIndexes(const QmTArray<uint32_t>& fan, QmTArray<uint32_t>& normals);
  bool ComputeStripNormalIndexes(const QmTArray<uint32_t>& strip, QmTArray<uint32_t>& normals);
  // The two longest axes of the box, longest first: false on a tie that
  // leaves no choice.
  static bool ChooseTextureAxes(const QmTessFrameBox& box, uint32_t* first, uint32_t* second);

  // The arrays, created empty when absent; shared arrays are not copied.
  QmTArray<float>& GetNormalsForWrite();
  QmTArray<float>& GetTextureCoordinatesForWrite();
  QmTArray<uint32_t>& GetTriangulatedIndicesForWrite();
  QmTArray<uint32_t>& GetWireIndicesForWrite();
  void ShareNormals(QmSharedFloatArray* holder);
  void ShareTextureCoordinates(QmSharedFloatArray* holder);
  void ShareTriangulatedIndexes(QmSharedIndexArray* holder);
  void ShareWireIndexes(QmSharedIndexArray* holder);

  QmSharedFloatArray* m_pNormals = nullptr;
  QmSharedFloatArray* m_pTextureCoordinates = nullptr;
  QmSharedIndexArray* m_pWireIndexes = nullptr;
  QmSharedIndexArray* m_pTriangulatedIndexes = nullptr;
  QmBoundingSphere m_oBoundingSphere;
  uint8_t m_ucMustRecalculateNormals = 0;
  uint8_t m_ucNormalsRecalculationFlags = 0;
  float m_fCreaseAngle = -1.0f;
  // The tolerance of the compressed form read (Qm3DTessData's, carried
  // through the stored form; 0: none).
  double m_dCompressedTolerance = 0.0;
};

// The box and sphere helpers shared by the solid classes.
namespace qmstored {
// The empty box (1, 0, 0)-(-1, 0, 0).
void SetEmptyBox(double box[6]);
bool IsValidBox(const double box[6]);
// Extends box by the point, through the matrix when given.
void AddPointToBox(double box[6], const float* point, const QmMatrix* matrix);
}  // namespace qmstored

class QM_KERNEL_API QmStoredSCalcTessData : public QmStoredSTessData {
  QM_IDENTITY(QmStoredSCalcTessData)

 public:
  QmStoredSCalcTessData() = default;
  ~QmStoredSCalcTessData() override;

  uint32_t GetNumberOfFaces() const override { return static_cast<uint32_t>(m_aFaces.size()); }
  // The record of that index; out of range ends in ThrowStrongAssertFailed.
  QmStoredFaceTessData* GetFace(int32_t index) override;
  const QmStoredFaceTessData* GetFaces(uint32_t* count) const override;
  QmStoredFaceTessData* GetFaces(uint32_t* count) override;
  // Bit 9 when every record has vertex colours (also without records), bit
  // 8 when some do, neither when none.
  void UpdateVertexColorFlags() override;
  bool HasFaceWithSeveralStyles() const override;
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t FromBaseTessData(Qm3DTessData& source) override;
  // Wire indexes, then every face's triangulated entries.
  void RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap) override;
  // Faces (entities, when the one face's outlines come from its entities)
  // as curves, triangle B-rep models or poly-B-rep models.
  int32_t ExtractRepresentationItems(const QmTessExtractionRequest& request, QmCoordinateSystem* system,
                                     QmCountedPtrArray<QmRepresentationItem>& items) override;
  // As the solid form, then each vertex gets a texture index (point number
  // x 2) before its point index and the faces switch to the textured kinds.
  int32_t ComputeTextureCoordinates(int32_t mode) override;
  // A new tessellation of the same class sharing nothing (count 0 in
  // *target): copies of the arrays, the records and the settings.
  virtual int32_t CloneInto(QmStoredTessData** target) const;

  // Recomputes every face's wires by the method the state selects (0x20
  // boundary wires split at 30-degree corners, else 0x40 the shared
  // boundary-edge table, else 0x80 one wire per boundary loop, else none),
  // after emptying the wires when reset asks. checkClosed: *closed gets
  // the closedness (methods 0x20 and 0x40 only). Returns 0.
  int32_t ComputeWires(bool checkClosed, bool* closed, bool reset);
  // Whether every outline edge of the entities is shared by exactly two
  // of them (false without entities).
  bool IsClosed();

  // The records become count default records (kept ones unchanged); the
  // first record, or null for none.
  QmStoredFaceTessData* SetNumberOfFaces(uint32_t count);

  std::vector<QmStoredFaceTessData> m_aFaces;

  // Copies this object's content into a new empty object of its class.
  void CopyContentInto(QmStoredSCalcTessData& target) const;
};

class QM_KERNEL_API QmSCalcTessData : public QmStoredSCalcTessData {
  QM_IDENTITY(QmSCalcTessData)

 public:
  QmSCalcTessData() = default;
  ~QmSCalcTessData() override;

  bool IsCalculated() const override { return true; }
  int32_t CloneInto(QmStoredTessData** target) const override;

  QmGraphicParameters m_oParameters;
};

class QM_KERNEL_API QmCalcArrayOfSolidFaceTessData : public QmSCalcTessData {
  QM_IDENTITY(QmCalcArrayOfSolidFaceTessData)

 public:
  QmCalcArrayOfSolidFaceTessData() = default;
  ~QmCalcArrayOfSolidFaceTessData() override;

  bool IsCalculated() const override { return true; }
  // Builds this new tessellation from the per-face tessellations of a B-rep
  // tessellation over one normalized point pool: the points the faces use
  // (in pool order, renumbered when unused points come between), the pool's
  // normals taken over whole, one face record per entry (an empty one for a
  // null entry) and the array's sphere. 0, or -1 (nothing changed) without
  // a normalized pool or without points.
  int32_t SetFromArrayOfTessData(QmArrayOfTessData& source);
  // As the calculated form, and the PRC tessellation is marked calculated.
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t CloneInto(QmStoredTessData** target) const override;
};

// The topology identifier pair and extra word of one face record.
struct QmStoredTopologyTriple {
  uint32_t m_aui[3] = {0, 0, 0};
};

class QM_KERNEL_API QmStoredArrayOfSolidFaceTessData : public QmStoredSCalcTessData {
  QM_IDENTITY(QmStoredArrayOfSolidFaceTessData)

 public:
  QmStoredArrayOfSolidFaceTessData() = default;
  ~QmStoredArrayOfSolidFaceTessData() override;

  int32_t CloneInto(QmStoredTessData** target) const override;

  // Fills this new tessellation from poly-B-rep data: every triangle, fan
  // and strip becomes a face record of its own with the style its entity
  // gets from the data's style ranges (behaviour 0, identifiers 0); the
  // data's pool gives its coordinates and normals over. The source's
  // entities are not changed. -1 (nothing changed) for data holding poly
  // faces or no entity, or without a point pool.
  virtual int32_t SetFromPolyBrepData(QmCstPtr<QmPolyBrepData>& source);
  // Fills this new tessellation from single-face entries that all index the
  // first entry's pool: the pool's coordinates and normals are taken over,
  // then one face record per entry with its style, behaviour and triple
  // (the lists must hold at least one element per entry). merge: the poly
  // faces' triangulations are written as plain entities. 0 (nothing changed
  // without entries), or -1 (nothing changed) when the first entry has no
  // pool.
  int32_t SetFromPolyBrepList(const QmTArray<uint16_t>& styles, const QmTArray<uint8_t>& behaviours,
                              const QmTArray<QmStoredTopologyTriple>& triples,
                              const std::vector<QmCstPtr<QmPolyBrepData>>& entries, bool merge);

  // The style of entity ordinal among the ranges: that of the first range
  // in stored order that holds it (which becomes the cached one, its place
  // the cursor), else 65535. A range that no entity reaches hides none
  // after it. One call costs the ranges; the conversions, which ask for
  // every entity in turn, use QmPolyBrepStyleLookup.
  static uint16_t LookUpEntityStyle(const QmObjectArray<QmPolyBrepStyleRange>& ranges, int32_t ordinal,
                                    int32_t& cursor, QmPolyBrepStyleRange& cached);
};

class QM_KERNEL_API QmStoredArrayOfSolidFaceTessDataPolyFace : public QmStoredArrayOfSolidFaceTessData {
  QM_IDENTITY(QmStoredArrayOfSolidFaceTessDataPolyFace)

 public:
  QmStoredArrayOfSolidFaceTessDataPolyFace();
  ~QmStoredArrayOfSolidFaceTessDataPolyFace() override;

  // Only once the pending entries are converted are there arrays to swap;
  // before that both write and read nothing and answer 0.
  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;

  // Until the pending entries are converted, the questions that need no
  // face records are answered from them: the box and sphere of their pools'
  // points, the triangle and entity counts; transformations and scaling
  // apply to the pools. FlushPolyBrepData triangulates the poly faces and
  // stores every entry as a face record, once (0; -1 with nothing pending);
  // the conversions to PRC and to B-rep data flush first.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  int32_t ComputeBoundingSphere(double box[6], bool force) override;
  uint32_t GetNumberOfTriangles() const override;
  uint32_t GetNumberOfPrimitives() const override;
  int32_t FlushPolyBrepData() override;
  int32_t ToBrepData(QmBrepData** brep) override;
  void Transform(const QmMatrix& matrix) override;
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t ScaleCoordinates(const double scale[3]) override;
  int32_t TransformScaled(const QmgAxis2Placement& placement, double scale) override;
  // Pending: a pending copy over a copy of the pools, with the entries'
  // styles and behaviours. Converted: a converted copy of the base class.
  int32_t CloneInto(QmStoredTessData** target) const override;
  // Splits poly-B-rep data into one pending entry per entity of any kind
  // (poly faces included), each with the style its entity gets from the
  // data's ranges and behaviour 0; every entry shares the data's pool.
  // Returns 0; nothing is converted.
  int32_t SetFromPolyBrepData(QmCstPtr<QmPolyBrepData>& source) override;

  // True when at least two entries have different styles.
  bool HasSeveralStyles() const;
  // Replaces the pending entries by one that holds all their entities, in
  // kind order, over the first entry's pool; with several styles, style
  // ranges keep each entity's style. 0, or -1 with nothing pending.
  int32_t MergePendingPolyBrepData();
  // Stores the pending entries as face records (merging the poly faces'
  // triangulations), then empties the pending lists and marks the object
  // converted. The status of the list conversion.
  int32_t StorePendingPolyBrepData();

  // One pending poly-B-rep entry per future face, with its style and
  // behaviour; converted once the face records are made from them.
  std::vector<QmCstPtr<QmPolyBrepData>> m_aPending;
  QmTArray<unsigned short> m_aStyles;
  QmTArray<unsigned char> m_aBehaviours;
  uint8_t m_ucConverted = 0;
};

// The raw form: one face record for the whole mesh. Towards the consumers
// of face tessellations every entity (separate triangle, fan or strip)
// counts as a face of its own: one box and one bounding sphere each. It
// carries no per-face transparency.
class QM_KERNEL_API QmStoredSRawTessData : public QmStoredSTessData {
  QM_IDENTITY(QmStoredSRawTessData)

 public:
  static constexpr uint16_t kDefaultState = 1040;

  QmStoredSRawTessData();
  ~QmStoredSRawTessData() override;

  // The box of the record's points through the matrix when given: 0, or -1
  // when the record gives no box.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  // One box per entity (an entity without points has the empty box) and
  // their union in box. Returns 0.
  int32_t ComputeFaceBoundingBoxes(double box[6], QmTArray<QmgBox>& faceBoxes, const QmMatrix* matrix) override;
  // Four floats per entity (centre, radius: half the box diagonal) in
  // m_aEntitySpheres, computed again only when the entity count changed.
  // Returns 0.
  int32_t ComputeEntityBoundingSpheres() override;
  // Unless forced, a positive tessellation sphere is kept and a known
  // record sphere copied (box not written). Otherwise the record's box sets
  // both spheres. 0, or -1 (spheres unchanged) without a box.
  int32_t ComputeBoundingSphere(double box[6], bool force) override;
  uint32_t GetNumberOfTriangles() const override;
  uint32_t GetNumberOfPrimitives() const override;
  uint32_t GetNumberOfFaceTessData() const override { return GetNumberOfPrimitives(); }
  // Always 255 and false: the raw form has no per-face transparency.
  bool GetFaceTransparency(int32_t face, uint8_t* transparency) const override;
  // With face and entity not -1: the outline of that entity (edge -1) or
  // one edge of it. Otherwise all coordinates: false when there are none.
  bool GetEntityPoints(int32_t face, uint32_t entity, uint32_t edge, QmTArray<float>& points) override;
  // The record's frame at the point; the face index is not used.
  int32_t ComputeFaceFrameAtPoint(const double point[3], int32_t face, QmgTransformation& frame) override;
  // As the solid form, then the record's entities get their texture
  // indexes inserted. 0, or -1 when the solid form fails or (nothing
  // changed) the record's entries run past the index array.
  int32_t ComputeTextureCoordinates(int32_t mode) override;
  int32_t ExtractRepresentationItems(const QmTessExtractionRequest& request, QmCoordinateSystem* system,
                                     QmCountedPtrArray<QmRepresentationItem>& items) override;

  // Filled by the poly-B-rep road (style index, data, merge): the pool's
  // points and normals into the shared arrays and the record from the
  // data's entities; the record's styles by entity.
  int32_t FillFromPolyBrepData(uint16_t styleIndex, QmPolyBrepData& data, bool merge);
  void BuildEntityStyles(QmPolyBrepData& data, uint16_t defaultStyle);
  // The record's wires: boundary wires split at 30-degree corners with
  // state bit 0x20, else every entity outline edge as a wire. The status of
  // that computation.
  int32_t BuildWire();

  // The single face record, whatever the index.
  QmStoredFaceTessData* GetFace(uint32_t index);
  QmStoredFaceTessData* GetFace(int32_t index) override;
  uint32_t GetNumberOfFaces() const override { return 1; }
  const QmStoredFaceTessData* GetFaces(uint32_t* count) const override;
  QmStoredFaceTessData* GetFaces(uint32_t* count) override;
  bool HasNoStyles() const override { return m_oFace.m_aStyles.GetCount() == 0; }
  const uint16_t* GetFaceStyles(int32_t face, uint32_t* count) const override;
  bool HasFaceWithSeveralStyles() const override { return m_oFace.m_aStyles.GetCount() > 1; }
  void UpdateVertexColorFlags() override;
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t FromBaseTessData(Qm3DTessData& source) override;
  void RemapIndexes(const QmTArray<int32_t>& pointMap, const QmTArray<int32_t>& normalMap) override;
  virtual int32_t CloneInto(QmStoredTessData** target) const;

  QmStoredFaceTessData m_oFace;
  // Four floats (centre, radius) per entity, filled on demand.
  QmTArray<float> m_aEntitySpheres;
};

class QM_KERNEL_API QmStoredSRawTessDataPolyFace : public QmStoredSRawTessData {
  QM_IDENTITY(QmStoredSRawTessDataPolyFace)

 public:
  QmStoredSRawTessDataPolyFace();
  ~QmStoredSRawTessDataPolyFace() override;

  int32_t WriteToFile(std::FILE* stream, uint32_t* bytes) override;
  int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) override;
  // Pending (data, not converted): a pending copy with its own copy of the
  // data and pool, and the same style. Empty: 0, target untouched.
  // Converted: the raw form's copy.
  int32_t CloneInto(QmStoredTessData** target) const override;

  // While data is pending, the box, sphere and counts are the data's and
  // transformations and scaling apply to it; FlushPolyBrepData converts it
  // into the face record (0; -1 when empty); the conversions to PRC and to
  // B-rep data flush first.
  int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix) override;
  int32_t ComputeBoundingSphere(double box[6], bool force) override;
  uint32_t GetNumberOfTriangles() const override;
  uint32_t GetNumberOfPrimitives() const override;
  int32_t FlushPolyBrepData() override;
  int32_t ToBrepData(QmBrepData** brep) override;
  void Transform(const QmMatrix& matrix) override;
  int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target) override;
  int32_t ScaleCoordinates(const double scale[3]) override;
  int32_t TransformScaled(const QmgAxis2Placement& placement, double scale) override;
  // The steps of FlushPolyBrepData: the poly faces of the pending data
  // triangulated (0 when converted, -1 without data), and the conversion
  // alone (0 at once without data).
  int32_t TriangulatePendingPolyFaces();
  int32_t ConvertPendingPolyBrepData();
  bool IsPending() const { return m_ucConverted == 0 && m_pPendingData; }

  // The pending poly-B-rep data, its style (0xFFFF: none) and whether it
  // has been converted into the face record.
  QmCstPtr<QmPolyBrepData> m_pPendingData;
  uint16_t m_usStyle = 0xFFFF;
  uint8_t m_ucConverted = 0;
};
