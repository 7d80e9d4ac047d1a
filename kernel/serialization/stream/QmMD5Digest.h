#pragma once
// QmMD5Digest: the MD5 message digest (RFC 1321), used to derive the
// 128-bit identifiers of file structures from their content. Feed bytes
// with Update in as many pieces as needed, then Finish gives the 16 digest
// bytes; the object may then be Reset and used again.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmMD5Digest {
 public:
  static constexpr std::size_t kDigestBytes = 16;

  QmMD5Digest() { Reset(); }

  void Reset();
  void Update(const void* bytes, std::size_t count);
  // Pads the message, writes the digest into out and leaves the object to
  // be Reset before further use.
  void Finish(uint8_t (&out)[kDigestBytes]);

  // The digest of one buffer.
  static void Compute(const void* bytes, std::size_t count, uint8_t (&out)[kDigestBytes]);

 private:
  void Transform(const uint8_t block[64]);

  uint32_t m_auiState[4];
  uint64_t m_ullBitCount;
  uint8_t m_aucBuffer[64];
  std::size_t m_uiBuffered;
};
