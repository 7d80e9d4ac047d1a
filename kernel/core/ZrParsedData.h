#pragma once
// ZrParsedData: a growable byte buffer with a read position that a reader
// module attaches to an entity (additional data of kind 2013) to keep its
// own parsed data with the model. One object at a time is the current
// parsed data, which the stream functions below read and write; the
// current pointer is a plain global without a lock.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"

// The buffer grows in whole steps of this many bytes.
inline constexpr uint64_t kZrParsedDataBlock = 1000000;

class QM_KERNEL_API ZrParsedData : public QmMemoryManageableObject {
 public:
  // Identifier 0, no data, position 0, value -1.0; becomes the current
  // parsed data.
  ZrParsedData();
  // Identifier, size and value copied, the data copied into a buffer of
  // exactly size bytes, position 0. Does not become current.
  ZrParsedData(const ZrParsedData& other);
  ZrParsedData& operator=(const ZrParsedData&) = delete;
  // Frees the buffer; afterwards there is no current parsed data.
  ~ZrParsedData() override;

  // Bytes of buffer the object owns (a whole number of blocks once
  // written to, exactly the size after a copy).
  uint64_t GetCapacity() const { return m_uiCapacity; }
  // Takes a heap block (malloc) of capacity bytes holding size bytes of
  // data; the old buffer is freed. Used when the data comes from outside.
  void AdoptBuffer(uint8_t* buffer, uint64_t size, uint64_t capacity);

  uint32_t m_uiIdentifier = 0;
  uint64_t m_uiSize = 0;
  uint8_t* m_pBuffer = nullptr;
  uint64_t m_uiReadPosition = 0;
  double m_dValue = -1.0;
  // Bytes allocated for the buffer.
  uint64_t m_uiCapacity = 0;
};

// The current parsed data (null allowed).
QM_KERNEL_API void SetCurrentParsedData(ZrParsedData* data);
QM_KERNEL_API ZrParsedData* GetCurrentParsedData();
// The read position of the object becomes 0.
QM_KERNEL_API void ResetParsedDataPosition(ZrParsedData* data);
// Copies up to size x count bytes from the current object's read position
// (fewer when the end comes first) and advances it; returns the bytes
// copied. 0 without a current object, a null destination or an element
// count whose byte count overflows.
QM_KERNEL_API std::size_t ReadParsedData(void* destination, std::size_t elementSize, std::size_t elementCount);
// Appends size x count bytes to the current object; returns the bytes
// written. 0 without a current object, for a null source, a byte count
// that overflows or a buffer that cannot grow (the data is then unchanged).
QM_KERNEL_API std::size_t WriteParsedData(const void* source, std::size_t elementSize, std::size_t elementCount);
