#pragma once
// One cached converted form of a TStr: a kind, a heap buffer (freed with
// free() by the destructor) and the next form of the chain.
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API TConvertedString {
 public:
  enum Kind : uint32_t {
    kUcs2 = 0,    // UCS-2 text (char16_t)
    kWide = 1,    // UTF-16 text (char16_t)
    kLatin1 = 2,  // Latin-1 bytes
    kAscii = 3,   // ASCII bytes
  };

  TConvertedString(uint32_t kind, void* buffer) : m_uiKind(kind), m_pBuffer(buffer) {}
  TConvertedString(const TConvertedString&) = delete;
  TConvertedString& operator=(const TConvertedString&) = delete;
  virtual ~TConvertedString();

  uint32_t GetKind() const { return m_uiKind; }
  const void* GetBuffer() const { return m_pBuffer; }
  TConvertedString* GetNext() const { return m_pNext; }
  void SetNext(TConvertedString* next) { m_pNext = next; }

 private:
  uint32_t m_uiKind;
  void* m_pBuffer;
  TConvertedString* m_pNext = nullptr;
};
