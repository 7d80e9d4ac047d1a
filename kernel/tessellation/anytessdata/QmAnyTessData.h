#pragma once
// QmAnyTessData: the root of the stored (compact) tessellations that
// representation items keep (type id 1000211): the three topology
// identifiers (the first two travel with the file, the third is in memory
// only), the file image the arrays were last reloaded from, the flags byte
// (bit 0: arrays loaded from a file image, bit 1: compressed encoding) and
// the position of the arrays in a swap file. It declares the operations
// through which the kernel reads and converts any stored tessellation; the
// root answers as a tessellation without faces, points or triangles.
#include <cstdint>
#include <cstdio>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmFileMapMgr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QmMatrix;
class Qm3DTessData;
class Qm3DWireTessData;
class QmBrepData;
class QmgTransformation;
class QmgBox;
class QmCoordinateSystem;
class QmRepresentationItem;
struct QmStoredFaceTessData;
struct QmTessExtractionRequest;
struct QmTessFrameBox;
struct QmTessellationRequest;

inline constexpr uint8_t kQmAnyTessLoadedFromImage = 0x01;
inline constexpr uint8_t kQmAnyTessCompressed = 0x02;

class QM_KERNEL_API QmAnyTessData : public QmMemoryManageableObject {
  QM_IDENTITY(QmAnyTessData)

 public:
  QmAnyTessData() = default;
  QmAnyTessData(const QmAnyTessData&) = delete;
  QmAnyTessData& operator=(const QmAnyTessData&) = delete;
  // Releases the file image.
  ~QmAnyTessData() override;

  // Swap file. WriteToFile appends the object's arrays as raw blocks at the
  // stream's position, which it records as the file offset, and adds the
  // bytes written to *bytes: 0, or -1 after a reload from an image, when
  // the position cannot be read or a block is cut short. ReadFromFile
  // reloads the arrays from image bytes + file offset into new arrays
  // (other holders of the old arrays keep them) and stores the bytes used
  // in *bytes (when given): 0, or -1 for a null image or an image too short
  // for the blocks, nothing changed then. The image passed is released in
  // every case; on success the object keeps its own reference.
  virtual int32_t WriteToFile(std::FILE* stream, uint32_t* bytes);
  virtual int32_t ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes);
  // The bytes that WriteToFile writes and ReadFromFile reads for the
  // arrays the object holds now.
  virtual uint64_t GetSwapByteCount() const { return 0; }

  // box: minimum x, y, z then maximum x, y, z, through the matrix when
  // given. 0, or -1 when there is nothing to bound.
  virtual int32_t ComputeBoundingBox(double box[6], const QmMatrix* matrix);
  virtual int32_t ExtendBoxInFrame(QmTessFrameBox& box);
  virtual int32_t ComputeFaceBoundingBoxes(double box[6], QmTArray<QmgBox>& faceBoxes, const QmMatrix* matrix);
  virtual int32_t ComputeBoundingSphere(double box[6], bool force);
  // One sphere per entity, kept by the raw form: 0; the other forms -1.
  virtual int32_t ComputeEntityBoundingSpheres() { return -1; }
  // The frame at the point on the triangle of the face under it (origin
  // the point, x along the triangle's first edge, z along its normal): 0;
  // -1, the frame unchanged, for a face out of range or no triangle there.
  virtual int32_t ComputeFaceFrameAtPoint(const double point[3], int32_t face, QmgTransformation& frame);
  // Stand-alone representation items cut out of the tessellation (wires,
  // triangles, faces or entities as the request asks), appended to items
  // with one reference each: 0, or -1 when nothing could be made.
  virtual int32_t ExtractRepresentationItems(const QmTessExtractionRequest& request, QmCoordinateSystem* system,
                                             QmCountedPtrArray<QmRepresentationItem>& items);

  virtual uint32_t GetNumberOfTriangles() const { return 0; }
  // The number of entities (triangles of the triangle kinds, fans and
  // strips) of all faces.
  virtual uint32_t GetNumberOfPrimitives() const { return 0; }
  // The count that GetFaces reports.
  virtual uint32_t GetNumberOfFaceTessData() const;
  virtual bool IsCalculated() const { return false; }
  // The transparency of the face's first style (255 without style): false
  // and nothing stored for a face out of range.
  virtual bool GetFaceTransparency(int32_t face, uint8_t* transparency) const;
  // Whether the first style of the face is a textured material whose
  // picture carries transparency (false for a face out of range).
  virtual bool GetFaceTextureTransparency(int32_t face) const;
  virtual bool HasFaceWithSeveralStyles() const { return false; }
  virtual bool HasNoStyles() const { return true; }
  virtual const uint16_t* GetFaceStyles(int32_t face, uint32_t* count) const;
  virtual uint32_t GetVertexColorMode() const { return 0; }
  virtual bool HasVertexColors(bool* onAllFaces) const;
  virtual void UpdateVertexColorFlags() {}
  virtual bool HasNoFaces() const { return false; }
  virtual bool MustRecalculateNormals() const { return false; }
  virtual uint8_t GetNormalsRecalculationFlags() const { return 0; }
  virtual double GetCreaseAngle() const { return 0.0; }
  virtual uint32_t GetNumberOfFaces() const { return 0; }
  virtual QmStoredFaceTessData* GetFace(int32_t /*index*/) { return nullptr; }
  virtual const QmStoredFaceTessData* GetFaces(uint32_t* count) const;
  virtual QmStoredFaceTessData* GetFaces(uint32_t* count);
  // The points (three floats each) of wire entityOrWire of face, or of the
  // outline of an entity: false when there is none.
  virtual bool GetEntityPoints(int32_t face, uint32_t entityOrWire, uint32_t edgeOrLoop, QmTArray<float>& points);

  virtual float* GetCoordinates() { return nullptr; }
  virtual uint32_t GetNumberOfCoordinates() const { return 0; }
  virtual float* GetNormals() const { return nullptr; }
  virtual uint32_t GetNumberOfNormals() const { return 0; }
  virtual uint32_t* GetTriangulatedIndexes() const { return nullptr; }
  virtual uint32_t* GetWireIndexes() const { return nullptr; }
  virtual uint32_t* GetWireStarts() { return nullptr; }
  virtual float* GetTextureCoordinates() const { return nullptr; }
  virtual uint32_t GetNumberOfTextureCoordinates() const { return 0; }
  virtual uint16_t GetStateFlags() const { return 0; }
  virtual bool UsesEntityOutlines() const { return false; }

  virtual int32_t FlushPolyBrepData() { return -1; }
  virtual int32_t ToBrepData(QmBrepData** /*brep*/) { return -1; }
  virtual void Transform(const QmMatrix& /*matrix*/) {}
  // The PRC tessellation of the stored one (created in *target when null).
  virtual int32_t ToBaseTessData(const QmTessellationRequest& request, Qm3DTessData** target);
  // Takes the buffers of the PRC tessellation over.
  virtual int32_t FromBaseTessData(Qm3DTessData& source);
  virtual int32_t ToWireTessData(Qm3DWireTessData** /*target*/) { return -1; }
  virtual int32_t FromWireTessData(Qm3DWireTessData& /*source*/) { return -1; }
  // Always a new PRC tessellation in *created, filled by ToBaseTessData.
  virtual int32_t CreateBaseTessData(const QmTessellationRequest& request, Qm3DTessData** created);
  virtual int32_t ComputeTextureCoordinates(int32_t /*mode*/) { return -1; }
  virtual int32_t RemoveFace(uint32_t /*face*/) { return 0; }

  bool IsLoadedFromImage() const { return (m_ucFlags & kQmAnyTessLoadedFromImage) != 0; }
  bool IsCompressed() const { return (m_ucFlags & kQmAnyTessCompressed) != 0; }
  void SetCompressed(bool compressed) {
    m_ucFlags = compressed ? static_cast<uint8_t>(m_ucFlags | kQmAnyTessCompressed)
                           : static_cast<uint8_t>(m_ucFlags & ~kQmAnyTessCompressed);
  }

  uint32_t m_auiIdentifiers[3] = {0, 0, 0};
  QmCstPtr<QmFileMapMgr> m_pFileImage;
  uint8_t m_ucFlags = 0;
  uint32_t m_uiFileOffset = 0;
};
