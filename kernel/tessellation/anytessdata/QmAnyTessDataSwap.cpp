// The swap-file layers of the stored tessellations. Each object writes its
// arrays as raw blocks (4 bytes an element, as in memory) at the position
// it records, and reloads them from the same place of a file image: the
// coordinates; for the solid classes then the normals, wire indexes and
// triangulated indexes; for the wire classes the wire starts; for the 2D
// class one 40-byte block per wire record, passed over on reload. Absent
// and empty arrays take no bytes; the counts stay in the object.
#include <cstring>

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmSharedFloatArray.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"
#include "tessellation/anytessdata/QmStoredSTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "tessellation/anytessdata/QmSharedIndexArray.h"

namespace {

template <class Holder>
uint64_t BlockBytes(const Holder* holder) {
  return holder == nullptr ? 0 : uint64_t{holder->m_aValues.GetCount()} * 4;
}

// Writes the block of a present array: 0, or -1 for a short write.
template <class Holder>
int32_t WriteBlock(std::FILE* stream, const Holder* holder, uint32_t* bytes) {
  if (holder == nullptr) return 0;
  const uint32_t count = holder->m_aValues.GetCount();
  if (count != 0) {
    const std::size_t size = std::size_t{count} * 4;
    if (std::fwrite(holder->m_aValues.GetData(), 1, size, stream) != size) return -1;
  }
  if (bytes != nullptr) *bytes += count * 4;
  return 0;
}

// Replaces a present, non-empty array by a new one read from the image at
// offset + *running; other holders of the old array keep it.
template <class Holder>
void ReadBlock(const QmFileMapMgr* image, uint32_t offset, Holder*& holder, uint32_t& running) {
  if (image == nullptr) ThrowStrongAssertFailed();
  if (holder == nullptr || holder->m_aValues.GetCount() == 0) return;
  const uint32_t count = holder->m_aValues.GetCount();
  Holder* fresh = Holder::Create();
  try {
    fresh->m_aValues.SetCapacity(count);
  } catch (...) {
    fresh->Release();
    throw;
  }
  std::memcpy(fresh->m_aValues.GetData(), static_cast<const unsigned char*>(image->m_pView) + offset + running,
              std::size_t{count} * 4);
  fresh->m_aValues.m_uiCount = count;
  holder->Release();
  holder = fresh;
  running += count * 4;
}

}  // namespace

// --- QmAnyTessData ---------------------------------------------------------

int32_t QmAnyTessData::WriteToFile(std::FILE* stream, uint32_t*) {
  if (IsLoadedFromImage() || stream == nullptr) return -1;
  const long position = std::ftell(stream);
  if (position < 0 || static_cast<unsigned long>(position) > 0xFFFFFFFFul) return -1;
  m_uiFileOffset = static_cast<uint32_t>(position);
  return 0;
}

int32_t QmAnyTessData::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  if (image.Get() == nullptr) return -1;
  // The image must hold every block before anything is replaced: a cut or
  // foreign image leaves the object as it was.
  const uint64_t needed = GetSwapByteCount();
  if (needed != 0 && (image->m_pView == nullptr || uint64_t{m_uiFileOffset} + needed > image->m_ullSize)) return -1;
  m_pFileImage = image.Get();
  m_ucFlags = static_cast<uint8_t>(m_ucFlags | kQmAnyTessLoadedFromImage);
  if (bytes != nullptr) *bytes = 0;
  return 0;
}

// --- QmStoredTessData ------------------------------------------------------

uint64_t QmStoredTessData::GetSwapByteCount() const { return BlockBytes(m_pCoordinates); }

int32_t QmStoredTessData::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (const int32_t status = QmAnyTessData::WriteToFile(stream, bytes); status != 0) return status;
  return WriteBlock(stream, m_pCoordinates, bytes);
}

int32_t QmStoredTessData::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  uint32_t running = 0;
  if (const int32_t status = QmAnyTessData::ReadFromFile(image, nullptr); status != 0) return status;
  ReadBlock(m_pFileImage.Get(), m_uiFileOffset, m_pCoordinates, running);
  if (bytes != nullptr) *bytes = running;
  return 0;
}

// --- QmStoredSTessData -----------------------------------------------------

uint64_t QmStoredSTessData::GetSwapByteCount() const {
  return QmStoredTessData::GetSwapByteCount() + BlockBytes(m_pNormals) + BlockBytes(m_pWireIndexes) +
         BlockBytes(m_pTriangulatedIndexes);
}

int32_t QmStoredSTessData::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (const int32_t status = QmStoredTessData::WriteToFile(stream, bytes); status != 0) return status;
  if (WriteBlock(stream, m_pNormals, bytes) != 0 || WriteBlock(stream, m_pWireIndexes, bytes) != 0 ||
      WriteBlock(stream, m_pTriangulatedIndexes, bytes) != 0)
    return -1;
  return 0;
}

int32_t QmStoredSTessData::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  uint32_t running = 0;
  if (const int32_t status = QmStoredTessData::ReadFromFile(image, &running); status != 0) return status;
  const QmFileMapMgr* held = m_pFileImage.Get();
  ReadBlock(held, m_uiFileOffset, m_pNormals, running);
  ReadBlock(held, m_uiFileOffset, m_pWireIndexes, running);
  ReadBlock(held, m_uiFileOffset, m_pTriangulatedIndexes, running);
  if (bytes != nullptr) *bytes = running;
  return 0;
}

// --- the poly-face forms: nothing to swap before conversion ----------------

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (m_ucConverted == 0) return 0;
  return QmStoredSTessData::WriteToFile(stream, bytes);
}

int32_t QmStoredArrayOfSolidFaceTessDataPolyFace::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  if (m_ucConverted == 0) {
    if (bytes != nullptr) *bytes = 0;
    return 0;
  }
  return QmStoredSTessData::ReadFromFile(image, bytes);
}

int32_t QmStoredSRawTessDataPolyFace::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (m_ucConverted == 0) return 0;
  return QmStoredSTessData::WriteToFile(stream, bytes);
}

int32_t QmStoredSRawTessDataPolyFace::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  if (m_ucConverted == 0) {
    if (bytes != nullptr) *bytes = 0;
    return 0;
  }
  return QmStoredSTessData::ReadFromFile(image, bytes);
}

// --- wire classes ----------------------------------------------------------

uint64_t QmStoredWTessData::GetSwapByteCount() const {
  return QmStoredTessData::GetSwapByteCount() + uint64_t{m_aWireIndexes.GetCount()} * 4;
}

int32_t QmStoredWTessData::WriteToFile(std::FILE* stream, uint32_t* bytes) {
  if (const int32_t status = QmStoredTessData::WriteToFile(stream, bytes); status != 0) return status;
  const uint32_t count = m_aWireIndexes.GetCount();
  if (count != 0) {
    const std::size_t size = std::size_t{count} * 4;
    if (std::fwrite(m_aWireIndexes.GetData(), 1, size, stream) != size) return -1;
  }
  if (bytes != nullptr) *bytes += count * 4;
  return 0;
}

int32_t QmStoredWTessData::ReadFromFile(QmCstPtr<QmFileMapMgr> image, uint32_t* bytes) {
  uint32_t running = 0;
  if (const int32_t status = QmStoredTessData::ReadFromFile(image, &running); status != 0) return status;
  const uint32_t count = m_aWireIndexes.GetCount();
  if (count != 0) {
    QmTArray<unsigned int> fresh;
    fresh.SetCapacity(count);
    std::memcpy(fresh.GetData(),
                static_cast<const unsigned char*>(m_pFileImage->m_pView) + m_uiFileOffset + running,
                std::size_t{count} * 4);
    fresh.m_uiCount = count;
    QmMoveArrayStorage(m_aWireIndexes, fresh);
    running += count * 4;
  }
  if (bytes != nullptr) *bytes = running;
  return 0;
}
