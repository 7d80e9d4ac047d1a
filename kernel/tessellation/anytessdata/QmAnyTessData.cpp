/*
 * Supplies the answers a stored tessellation gives when its class overrides nothing: mostly -1,
 * false, or null with a count of 0. A few methods are built on other virtual ones instead, so a
 * class that overrides GetFaces or ToBaseTessData also changes what the face count, the
 * transparency query and CreateBaseTessData return.
 */
#include "tessellation/anytessdata/QmAnyTessData.h"

#include "qmkgeom/QmgBox.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/anytessdata/QmStoredFaceTessData.h"

QM_CHECK_IDENTITY(QmAnyTessData, QmMemoryManageableObject);

QmAnyTessData::~QmAnyTessData() = default;

int32_t QmAnyTessData::ComputeBoundingBox(double box[6], const QmMatrix*) {
  // The minimum x of 1 exceeds the maximum x of -1, which marks the box as empty even for a caller
  // that ignores the status.
  box[0] = 1.0, box[1] = 0.0, box[2] = 0.0, box[3] = -1.0, box[4] = 0.0, box[5] = 0.0;
  return -1;
}

int32_t QmAnyTessData::ExtendBoxInFrame(QmTessFrameBox&) { return -1; }

int32_t QmAnyTessData::ComputeFaceBoundingBoxes(double*, QmTArray<QmgBox>&, const QmMatrix*) { return -1; }

int32_t QmAnyTessData::ComputeBoundingSphere(double*, bool) { return -1; }

uint32_t QmAnyTessData::GetNumberOfFaceTessData() const {
  uint32_t count = 0;
  GetFaces(&count);
  return count;
}

bool QmAnyTessData::GetFaceTransparency(int32_t face, uint8_t* transparency) const {
  uint32_t count = 0;
  const QmStoredFaceTessData* faces = GetFaces(&count);
  // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
  if (faces == nullptr || face < 0 || static_cast<uint32_t>(face) >= count) return false;
  // A null transparency is allowed and leaves a plain test of the face number.
  if (transparency != nullptr) *transparency = faces[face].GetStyleTransparency();
  return true;
}

const uint16_t* QmAnyTessData::GetFaceStyles(int32_t, uint32_t* count) const {
  if (count != nullptr) *count = 0;
  return nullptr;
}

bool QmAnyTessData::HasVertexColors(bool* onAllFaces) const {
  if (onAllFaces != nullptr) *onAllFaces = false;
  return false;
}

const QmStoredFaceTessData* QmAnyTessData::GetFaces(uint32_t* count) const {
  if (count != nullptr) *count = 0;
  return nullptr;
}

QmStoredFaceTessData* QmAnyTessData::GetFaces(uint32_t* count) {
  if (count != nullptr) *count = 0;
  return nullptr;
}

bool QmAnyTessData::GetEntityPoints(int32_t, uint32_t, uint32_t, QmTArray<float>&) { return false; }

int32_t QmAnyTessData::ToBaseTessData(const QmTessellationRequest&, Qm3DTessData**) { return -1; }

int32_t QmAnyTessData::FromBaseTessData(Qm3DTessData&) { return -1; }

int32_t QmAnyTessData::CreateBaseTessData(const QmTessellationRequest& request, Qm3DTessData** created) {
  if (created == nullptr) return -1;
  *created = new Qm3DTessData;
  // The new object stays in *created even when the conversion returns -1, as the root's does, so
  // the caller has to dispose of it in that case too.
  return ToBaseTessData(request, created);
}

int32_t QmAnyTessData::ComputeFaceFrameAtPoint(const double*, int32_t, QmgTransformation&) { return -1; }

int32_t QmAnyTessData::ExtractRepresentationItems(const QmTessExtractionRequest&, QmCoordinateSystem*,
                                                  QmCountedPtrArray<QmRepresentationItem>&) {
  return -1;
}
