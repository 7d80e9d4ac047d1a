#include "core/ZrParsedData.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
ZrParsedData* g_pCurrentParsedData = nullptr;

bool MultiplyFits(std::size_t a, std::size_t b, std::size_t& out) { return !__builtin_mul_overflow(a, b, &out); }
}  // namespace

static_assert(::qm::ident::AnswersAsRoot<::qm::ident::ZrParsedData>());

ZrParsedData::ZrParsedData() { g_pCurrentParsedData = this; }

ZrParsedData::ZrParsedData(const ZrParsedData& other)
    : QmMemoryManageableObject(other),
      m_uiIdentifier(other.m_uiIdentifier),
      m_uiSize(other.m_uiSize),
      m_dValue(other.m_dValue) {
  if (m_uiSize != 0) {
    m_pBuffer = static_cast<uint8_t*>(std::malloc(m_uiSize));
    if (m_pBuffer == nullptr) throw std::bad_alloc();
    std::memcpy(m_pBuffer, other.m_pBuffer, m_uiSize);
    m_uiCapacity = m_uiSize;
  }
}

ZrParsedData::~ZrParsedData() {
  std::free(m_pBuffer);
  m_pBuffer = nullptr;
  g_pCurrentParsedData = nullptr;
}

void ZrParsedData::AdoptBuffer(uint8_t* buffer, uint64_t size, uint64_t capacity) {
  std::free(m_pBuffer);
  m_pBuffer = buffer;
  m_uiSize = size;
  m_uiCapacity = capacity;
}

void SetCurrentParsedData(ZrParsedData* data) { g_pCurrentParsedData = data; }

ZrParsedData* GetCurrentParsedData() { return g_pCurrentParsedData; }

void ResetParsedDataPosition(ZrParsedData* data) {
  if (data != nullptr) data->m_uiReadPosition = 0;
}

std::size_t ReadParsedData(void* destination, std::size_t elementSize, std::size_t elementCount) {
  ZrParsedData* data = g_pCurrentParsedData;
  std::size_t n = 0;
  if (data == nullptr || destination == nullptr || !MultiplyFits(elementSize, elementCount, n)) return 0;
  // A position past the size (set from outside) reads nothing.
  const uint64_t left = data->m_uiReadPosition < data->m_uiSize ? data->m_uiSize - data->m_uiReadPosition : 0;
  if (n > left) n = static_cast<std::size_t>(left);
  if (n != 0) std::memcpy(destination, data->m_pBuffer + data->m_uiReadPosition, n);
  data->m_uiReadPosition += n;
  return n;
}

std::size_t WriteParsedData(const void* source, std::size_t elementSize, std::size_t elementCount) {
  ZrParsedData* data = g_pCurrentParsedData;
  std::size_t n = 0;
  if (data == nullptr || source == nullptr || !MultiplyFits(elementSize, elementCount, n)) return 0;
  const uint64_t oldSize = data->m_uiSize;
  uint64_t newSize = 0;
  if (__builtin_add_overflow(oldSize, n, &newSize)) return 0;
  // Whole blocks of 1,000,000 bytes: a new block is taken when the buffer
  // is empty or the new size reaches the end of the current block, and
  // also whenever the bytes would not fit (a copied or adopted buffer is
  // not a whole number of blocks).
  if (oldSize == 0 || newSize >= (oldSize / kZrParsedDataBlock + 1) * kZrParsedDataBlock ||
      newSize > data->GetCapacity()) {
    const uint64_t capacity = (newSize / kZrParsedDataBlock + 1) * kZrParsedDataBlock;
    auto* grown = static_cast<uint8_t*>(std::realloc(data->m_pBuffer, capacity));
    if (grown == nullptr) return 0;
    data->m_pBuffer = grown;
    data->m_uiCapacity = capacity;
  }
  if (n != 0) std::memcpy(data->m_pBuffer + oldSize, source, n);
  data->m_uiSize = newSize;
  return n;
}
