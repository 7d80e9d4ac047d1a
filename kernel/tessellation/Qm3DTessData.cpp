/*
 * Manages the storage of a surface tessellation. Normals and texture coordinates sit in counted
 * holders that several owners can share, while the face records are a plain array belonging to
 * this object alone. Sharing adds an owner, and clearing or destroying releases it; Clone instead
 * copies the values into holders of its own. SetNumberOfFaces is where the record array and its
 * count change together, and the sums over the faces rely on the two agreeing.
 */
#include "tessellation/Qm3DTessData.h"

#include <new>

#include "base/QmuMallocException.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmSharedFloatArray.h"

QM_CHECK_IDENTITY(Qm3DTessData, QmBaseTessData);

namespace {
void ReleaseHolder(QmSharedFloatArray*& holder) {
  if (holder == nullptr) return;
  // The member is cleared before the release, so it never points to a holder that may already be
  // gone.
  QmSharedFloatArray* h = holder;
  holder = nullptr;
  h->Release();
}

void ShareHolder(QmSharedFloatArray*& member, QmSharedFloatArray* holder) {
  if (holder == member) return;
  // The new holder gets its owner before the old one is released. Sharing the holder already held
  // returns above, so its count does not change.
  if (holder != nullptr) holder->AddOwner();
  ReleaseHolder(member);
  member = holder;
}
}  // namespace

Qm3DTessData::~Qm3DTessData() {
  delete[] m_pFaceRecords;
  m_pFaceRecords = nullptr;
  ReleaseHolder(m_pTextureCoordinates);
  ReleaseHolder(m_pNormals);
}

uint32_t Qm3DTessData::GetNumberOfNormalCoordinates() const {
  return m_pNormals != nullptr ? m_pNormals->m_aValues.GetCount() : 0;
}

uint32_t Qm3DTessData::GetNumberOfTextureCoordinates() const {
  return m_pTextureCoordinates != nullptr ? m_pTextureCoordinates->m_aValues.GetCount() : 0;
}

uint32_t Qm3DTessData::GetNumberOfTriangles() const {
  uint32_t n = 0;
  // The pointer is not tested here: a null record array must go with a count of 0.
  for (uint32_t i = 0; i < m_uiFaceRecordCount; ++i) n += m_pFaceRecords[i].GetTriangleCount();
  return n;
}

uint32_t Qm3DTessData::GetNumberOfPrimitives() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_uiFaceRecordCount; ++i) n += m_pFaceRecords[i].GetNumberOfPrimitives();
  return n;
}

QmFaceTessData* Qm3DTessData::GetFaceTessData(uint32_t index) const {
  // The result points into the record array and dangles once SetNumberOfFaces or Clear has run.
  return m_pFaceRecords != nullptr && index < m_uiFaceRecordCount ? &m_pFaceRecords[index] : nullptr;
}

QmFaceTessData* Qm3DTessData::GetFaceTessDataArray(uint32_t& count) const {
  count = m_pFaceRecords != nullptr ? m_uiFaceRecordCount : 0;
  return m_pFaceRecords;
}

void Qm3DTessData::Clear() {
  QmBaseTessData::Clear();
  ReleaseHolder(m_pNormals);
  ReleaseHolder(m_pTextureCoordinates);
  m_aWireIndexes.SetCapacity(0);
  m_aTriangulatedIndexes.SetCapacity(0);
  // A count of 0 frees the records and leaves a null array.
  SetNumberOfFaces(0);
}

QmTArray<float>& Qm3DTessData::GetNormalsForWrite() {
  if (m_pNormals == nullptr) m_pNormals = QmSharedFloatArray::Create();
  return m_pNormals->m_aValues;
}

QmTArray<float>& Qm3DTessData::GetTextureCoordinatesForWrite() {
  if (m_pTextureCoordinates == nullptr) m_pTextureCoordinates = QmSharedFloatArray::Create();
  return m_pTextureCoordinates->m_aValues;
}

void Qm3DTessData::ShareNormals(QmSharedFloatArray* holder) { ShareHolder(m_pNormals, holder); }

void Qm3DTessData::ShareTextureCoordinates(QmSharedFloatArray* holder) { ShareHolder(m_pTextureCoordinates, holder); }

QmFaceTessData* Qm3DTessData::SetNumberOfFaces(uint32_t count) {
  QmFaceTessData* records = nullptr;
  if (count != 0) {
    // The new array is made before the old one is freed, so a failed allocation throws with the
    // current records and count intact. Old records are not carried over.
    records = new (std::nothrow) QmFaceTessData[count];
    if (records == nullptr) throw QmuMallocException{uint64_t{count} * sizeof(QmFaceTessData)};
  }
  delete[] m_pFaceRecords;
  m_pFaceRecords = records;
  m_uiFaceRecordCount = count;
  return records;
}

QmBaseTessData* Qm3DTessData::Clone() const {
  Qm3DTessData* copy = new Qm3DTessData;
  if (copy == nullptr) return nullptr;
  // Each copy below may throw. Deleting the half-built copy then frees the holders and records it
  // has so far, and the caller gets the exception.
  try {
    if (m_pCoordinates != nullptr) copy->SetCoordinatesCopy(m_pCoordinates->m_aValues);
    if (m_pNormals != nullptr) copy->m_pNormals = QmSharedFloatArray::CreateCopy(m_pNormals->m_aValues);
    if (m_pTextureCoordinates != nullptr)
      copy->m_pTextureCoordinates = QmSharedFloatArray::CreateCopy(m_pTextureCoordinates->m_aValues);
    // The index arrays are copied entry for entry, so the start positions in the face records hold
    // for the copy too.
    copy->m_aWireIndexes = m_aWireIndexes;
    copy->m_aTriangulatedIndexes = m_aTriangulatedIndexes;
    if (m_pFaceRecords != nullptr && m_uiFaceRecordCount != 0) {
      QmFaceTessData* records = copy->SetNumberOfFaces(m_uiFaceRecordCount);
      for (uint32_t i = 0; i < m_uiFaceRecordCount; ++i) records[i] = m_pFaceRecords[i];
    }
  } catch (...) {
    delete copy;
    throw;
  }
  copy->m_uiValue = m_uiValue;
  // Flags 0x0103, for example, become 0x0003 in the copy.
  copy->m_usFlags = static_cast<uint16_t>(m_usFlags & ~0x100u);
  copy->m_oBoundingSphere = m_oBoundingSphere;
  copy->m_ucMustRecalculateNormals = m_ucMustRecalculateNormals;
  copy->m_ucNormalsRecalculationFlags = m_ucNormalsRecalculationFlags;
  copy->m_fCreaseAngle = m_fCreaseAngle;
  copy->m_dCompressedTolerance = m_dCompressedTolerance;
  return copy;
}
