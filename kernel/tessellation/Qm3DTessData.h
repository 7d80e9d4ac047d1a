#pragma once
// Qm3DTessData: the surface tessellation of a body (type id 1000228, PRC
// 172): normals and texture coordinates (counted holders, shared like the
// coordinates), the wire and triangulated index arrays, the face records
// and the crease angle used to recompute normals (-1: not set).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"
#include "tessellation/QmBoundingSphere.h"

class QmTextureApplication;

class QmArrayOfTessData;
class QmCascadedAttributes;
struct QmFaceTessData;
struct QmTessMeshDescription;
class QmBrepData;
class QmFace;
class QmTessDataConversionParameter;
template <class T>
class QmCstPtr;

class QM_KERNEL_API Qm3DTessData : public QmBaseTessData {
  QM_IDENTITY(Qm3DTessData)

 public:
  Qm3DTessData() = default;
  // Frees its face records and releases its holders.
  ~Qm3DTessData() override;

  // The floats of the normal and of the texture-coordinate arrays (0
  // without the array) and the number of face records.
  uint32_t GetNumberOfNormalCoordinates() const override;
  uint32_t GetNumberOfTextureCoordinates() const override;
  uint32_t GetNumberOfFaces() const override { return m_uiFaceRecordCount; }
  // Sums over the face records.
  uint32_t GetNumberOfTriangles() const override;
  uint32_t GetNumberOfPrimitives() const override;
  QmFaceTessData* GetFaceTessData(uint32_t index) const override;
  QmFaceTessData* GetFaceTessDataArray(uint32_t& count) const override;
  // The base's coordinates, then the normals, texture coordinates, index
  // arrays and face records.
  void Clear() override;
  // Private copies of every array; bit 0 of the second state byte (bit 8
  // of m_usFlags) is cleared in the copy.
  QmBaseTessData* Clone() const override;

  // The normals and texture coordinates, created empty when there are
  // none; a shared array is not copied.
  QmTArray<float>& GetNormalsForWrite();
  QmTArray<float>& GetTextureCoordinatesForWrite();
  void ShareNormals(QmSharedFloatArray* holder);
  void ShareTextureCoordinates(QmSharedFloatArray* holder);
  // A new private holder with a copy of the array replaces the current one.
  void SetNormalsCopy(const QmTArray<float>& normals);
  void SetTextureCoordinatesCopy(const QmTArray<float>& textureCoordinates);

  // The checks after the content was read from a stream (read: the
  // triangulated stream as read): a wire index past the coordinates or not
  // on a point empties the wire index array and the faces' wires; a face
  // record whose entries do not fit is emptied (its identifiers and
  // behaviour stay). True.
  bool CheckIndexesAfterRead(QmTArray<uint32_t>& read, bool mustRecalculateNormals);
  // Rewrites the wire and triangulated streams after points or normals were
  // merged (maps: new float index by old number). A wire index whose point
  // lies beyond the map ends in ThrowStrongAssertFailed.
  void RemapPointIndexes(const QmTArray<uint32_t>& pointMap, const QmTArray<uint32_t>& normalMap);
  // The shortest edge of all triangles that is longer than 1e-6 (squared
  // lengths below 1e-12 are degenerate: they set hasDegenerate and are left
  // out). False, length untouched, when no edge was taken.
  bool GetSmallestEdgeLength(double& length, uint8_t& hasDegenerate) const;
  // Merges coincident points, then coincident normals, within the
  // tolerance (with useSmallestEdge, at most a tenth of the shortest edge)
  // and rewrites the streams. 0, or the point merge's status with nothing
  // changed.
  uint32_t RemoveDuplicatedVertices(double tolerance, bool useSmallestEdge);
  // The rework a reader runs on a tessellation decoded from the compressed
  // form (options 32): the wires of the faces are rebuilt from their
  // triangles (ComputeWires, method 0x20, existing wires kept). 0, or the
  // status of the wire rebuild. closedRecords (one flag per face record, as
  // the decoder gives them) marks the records none of whose edges is free,
  // whose wires are then drawn without searching for free edges.
  uint32_t Rework(uint32_t options, const std::vector<uint8_t>* closedRecords = nullptr);
  static constexpr uint32_t kReworkAfterCompressedRead = 32;
  QmSharedFloatArray* GetNormalsHolder() const { return m_pNormals; }
  QmSharedFloatArray* GetTextureCoordinatesHolder() const { return m_pTextureCoordinates; }
  // Builds the normals from the triangles: a corner gets the area-weighted
  // normal of the triangles of its face around its vertex that meet across
  // smooth edges (two triangles of one face record whose normals differ by
  // less than the crease angle, in radians), else its triangle's own normal;
  // the normal entries of the face records are rewritten. pointCount: the
  // coordinate floats / 3. 0, or 0xFFFFFFFF when a corner finds no normal.
  uint32_t RecalculateNormals(uint32_t pointCount, const double* creaseAngle, uint32_t flag);
  // Replaces the face records by count empty records owned by this
  // tessellation (0: none); returns the array.
  QmFaceTessData* SetNumberOfFaces(uint32_t count);

  // Assembles the tessellation of a body from the computed face
  // tessellations of the array (one per B-rep face, null for a face that
  // was not tessellated) over their normalized point pool. The array
  // completes its sphere; given texture coordinates become a private copy.
  // A tessellation without coordinates takes the points the faces use, in
  // pool order and renumbered (the pool's own storage when none is used);
  // one with coordinates gets all pool points appended after its own and
  // the faces' point indexes offset by its float count. Pool normals are
  // appended after existing normals, or taken over. One face record per
  // array entry follows the existing records (faceTextures: one texture
  // index array per entry, entries and the array may be null); an entry
  // without face tessellation gives an empty record marked
  // m_ucNoTessellation. The flags get bit 0 (has faces); the sphere is the
  // array's, or for a tessellation that had faces before, the sphere of all
  // its points. 0, or 0xFFFFFFFF (traced) without pool, for a pool that is
  // not normalized or holds no point (textures are copied by then).
  uint32_t SetFromArrayOfTessData(QmArrayOfTessData& faces, const QmTArray<float>* textureCoordinates,
                                  const QmTArray<uint32_t>* const* faceTextures);
  // The numbers of the pool points (pointCount of them) that the array's
  // face tessellations use in their triangles, strips and boundary loops:
  // map gets one entry per pool point, 0, 1, 2 ... for the used points in
  // pool order, 0xFFFFFFFF for the others; dropped tells whether any point
  // is unused. Returns the number of used points. A point index past the
  // pool ends in ThrowStrongAssertFailed.
  static uint32_t BuildUsedPointMap(const QmArrayOfTessData& faces, uint32_t pointCount, QmTArray<uint32_t>& map,
                                    bool& dropped);
  // Fills the flat mesh: copies of the coordinates and normals (normals
  // recalculated with the crease angle first when there are none), the
  // texture holder shared, per face record its triangle count, texture
  // indexes per vertex and (with attributes) its style: the face's single
  // line attribute cascaded from the attributes and found or added in the
  // session's line-style table, 65535 for a face without or with several
  // (reported); a style shared by all faces becomes the mesh's common
  // style and the per-face array is emptied. Faces without primitives are
  // reported and skipped. 0; 3 (traced) for fewer than 9 coordinate floats
  // or normals that are not whole triples; 404 (traced) for a face whose
  // triangle indexes are not whole triples; CollectFaceTriangles' status.
  uint32_t ExportMesh(QmTessMeshDescription& mesh, const QmCascadedAttributes* attributes);
  // Rebuilds the wires of every face record from its triangles, after
  // emptying all wires when removeExisting is set. Method bit 0x20 (taken
  // first): boundary loops split at corners of 30 degrees, with
  // checkClosed closed = 1 when every primitive edge occurs exactly twice;
  // 0x40: runs of edges shared by the same two faces, closed = 1 when every
  // free edge of a face is shared with another; 0x80: one closed wire per
  // boundary loop; otherwise nothing. A face that keeps its wires gets the
  // new ones after them. 0, or the first non-zero status of a face (0x20).
  uint32_t ComputeWires(bool checkClosed, uint8_t* closed, bool removeExisting, uint16_t method);
  // The same without the closedness check.
  uint32_t ComputeWires(bool removeExisting, uint16_t method);
  // ComputeWires(false, nullptr, false, 0x20) where the records flagged in
  // closedRecords (one flag per record) are known to have no free edge:
  // they take the wires of their primitives' edges without the search.
  uint32_t ComputeBoundaryWires(const std::vector<uint8_t>& closedRecords);

  // Appends the point, normal and (with textures given and a textured
  // face) texture indexes of every triangle of face record face, fans and
  // strips split into triangles: 0, or 20 for a face not below the count.
  // An entry past the triangulated index array ends in
  // ThrowStrongAssertFailed.
  uint32_t CollectFaceTriangles(uint32_t face, QmTArray<unsigned int>& points, QmTArray<unsigned int>& normals,
                                QmTArray<unsigned int>* textures) const;
  // Empties both outputs, then toggles the edges of every triangle (and,
  // when solid is false, every pair of consecutive points of every wire) in
  // a set of point-index pairs; triangles with two equal point indexes go
  // to degenerate (three indexes each) instead. The edges left, ascending,
  // go to freeEdges as (smaller, larger). 0, or 402 when an edge is left.
  uint32_t FindFreeEdges(bool solid, QmTArray<unsigned int>& degenerate, QmTArray<unsigned int>& freeEdges) const;
  // Appends the unit normal of the triangle of point indexes a, b, c and
  // gives its index: true. A triangle without normal gives index 0 and
  // false, the zero vector being appended when there is no normal yet.
  bool AddTriangleNormal(uint32_t a, uint32_t b, uint32_t c, uint32_t& normalIndex);
  // One normal per triangle of a fan or strip of point indexes; normals
  // receives one index per point (the first normal repeats after the
  // triangles' own). False when no triangle has a normal.
  bool ComputeFanNormals(const QmTArray<unsigned int>& fan, QmTArray<unsigned int>& normals);
  bool ComputeStripNormals(const QmTArray<unsigned int>& strip, QmTArray<unsigned int>& normals);

  // A faceted B-rep of the triangles: one planar face per triangle (a loop
  // of three co-edges AB, BC, CA), edges and vertices shared by point
  // index, all in one shell of one connex of a new body (topology context
  // tolerance 1e-4); each face carries the line style of its face record
  // (its first line attribute, else 65535). Triangles with two equal point
  // indexes or without area are left out. out receives the body with count
  // 0, as creation operations hand out (QmHandOut).
  // Returns 0.
  uint32_t ConvertToBrepData(QmBrepData*& out) const;
  // Builds the triangle face of point indexes a, b, c into face: its plane
  // (normal (B - A) x (C - A), given as floats) and outer loop. orientation
  // receives 1. 0, or 0xFFFFFFFF for a degenerate triangle or an edge that
  // cannot be made.
  uint32_t MakeTriangleFace(uint32_t a, uint32_t b, uint32_t c, QmFace& face, uint8_t& orientation,
                            QmTessDataConversionParameter& parameter) const;

  // Reads the text form: white-space separated numbers giving, in order,
  // the coordinate float count N and N floats, the flag byte (low byte of
  // m_usFlags), the normal float count and floats, the texture float count
  // and floats, the wire index count and entries, the triangulated index
  // count and entries, the sphere (radius, then centre x, y, z), the face
  // record count F, the must-recalculate value (non-zero: true), the
  // recalculation flags and the crease angle. F default face records are
  // made; nothing else is read for them. A new tessellation is stored in
  // out before reading. 0, or 0xFFFFFFFF when a value is missing or not a
  // number of its kind, a count is negative or not a multiple of its group
  // (3 for points and normals, 2 for texture coordinates), an index entry
  // is negative, a triangulated entry lies past every array, or F exceeds
  // the index entries by more than 65536; what was read stays in out.
  static uint32_t ReadText(std::FILE* file, QmCstPtr<Qm3DTessData>& out);
  // The same from a block of text in memory.
  static uint32_t ReadText(const char* text, std::size_t size, QmCstPtr<Qm3DTessData>& out);

  // A cube of side 100 centred at the origin for tests: eight points, six
  // normals (+x, -x, +y, -y, +z, -z), and on textured kinds the texture
  // coordinates (0, 0), (1, 0), (0, 1), (1, 1). Its six sides (top, +y,
  // bottom, -y, +x, -x) go into one face record or one each (bit 0 of the
  // flags set for six), laid out by kind: 0x2, 0x4, 0x8, 0x20, 0x40, 0x80
  // and their textured forms (0x200 ... 0x8000) their own, any other kind
  // stored as given over the entries of plain triangles. Each side has two
  // triangles, one strip or one fan and one closed wire of five points;
  // with colours, every vertex reference gets its side's RGBA colour.
  // Textured records carry textureStyle as their line attribute, others
  // 65535. The new tessellation goes into out.
  // A textured kind given the texture style 65535 first makes one from test
  // texture 1 without transformation (MakeTestTextureStyle).
  static void MakeSampleCube(QmCstPtr<Qm3DTessData>& out, bool singleFace, uint16_t kind, uint16_t textureStyle,
                             bool colours);

  // Test textures by number: 1 to 3 read "texture1.bmp", "texture2.png" and
  // "texture3.jpg" whole from the test picture directory (none set: they
  // make nothing); 4 to 7 generate a 32 x 32 checker picture of 3, 4, 1 and
  // 2 bytes per pixel. Each texture gets a white generic material of its own
  // in the session; with transformation, the texture is moved by (0.5, 0.5)
  // and turned by pi / 4. The application carries the mapping-attribute
  // word given. False (out null) when nothing could be made.
  static bool MakeTestTexture(int32_t number, bool withTransformation, uint32_t applicationCode,
                              QmCstPtr<QmTextureApplication>& out);
  // A line style in the session's table applying the listed test textures
  // as one chain (the first heads it, the next links in list order); out
  // is 65535 when no texture was made.
  static void MakeTestTextureStyle(const QmTArray<int>& numbers, bool withTransformation, uint16_t& out);
  // The directory the picture test textures are read from (kernel path;
  // empty: none). A process setting.
  static void SetTestPictureDirectory(const QmString& directory);
  static const QmString& GetTestPictureDirectory();

  QmSharedFloatArray* m_pNormals = nullptr;
  QmSharedFloatArray* m_pTextureCoordinates = nullptr;
  QmTArray<unsigned int> m_aWireIndexes;
  QmTArray<unsigned int> m_aTriangulatedIndexes;
  QmBoundingSphere m_oBoundingSphere;
  // Owned: allocated by SetNumberOfFaces (new[]).
  QmFaceTessData* m_pFaceRecords = nullptr;
  uint32_t m_uiFaceRecordCount = 0;
  uint8_t m_ucMustRecalculateNormals = 0;
  uint8_t m_ucNormalsRecalculationFlags = 0;
  float m_fCreaseAngle = -1.0f;
  // The quantisation tolerance of the compressed form the tessellation was
  // read from (0: not read compressed). Written compressed again, it keeps
  // this tolerance or a finer one, so that its points stay where they are.
  double m_dCompressedTolerance = 0.0;
};
