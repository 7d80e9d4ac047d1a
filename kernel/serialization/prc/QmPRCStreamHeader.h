#pragma once
// QmPRCStreamHeader: the header record that every PRC writer and reader
// embeds: the 32-bit key of the stream, the byte permutation derived from
// it and the string scrambler built on it (streams below version 6300
// scramble their wide strings), the password, two scratch buffers and the
// strings of the header list (below 6300).
//
// Copying a record copies the key, the permutation, both texts and the
// header strings; the copy builds its own scrambler when asked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

class QM_KERNEL_API QmPRCStreamHeader {
 public:
  static constexpr std::size_t kTextBytes = 256;

  QmPRCStreamHeader();
  QmPRCStreamHeader(const QmPRCStreamHeader& other);
  QmPRCStreamHeader& operator=(const QmPRCStreamHeader& other);
  ~QmPRCStreamHeader();

  uint32_t GetKey() const { return m_uiKey; }
  void SetKey(uint32_t key) { m_uiKey = key; }

  // Builds the permutation of the 256 byte values from the key and the
  // scrambler (writer) or descrambler (reader) over it.
  void BuildScrambler(bool forReading);
  bool HasScrambler() const { return !m_aScramble.empty(); }
  void DropScrambler() { m_aScramble.clear(); }
  // Scrambles or descrambles the bytes in place; nothing without a
  // scrambler.
  void Scramble(uint8_t* bytes, std::size_t count) const;
  void Descramble(uint8_t* bytes, std::size_t count) const;

  // The narrow password text (empty when none).
  const char* GetPassword() const { return m_szPassword; }
  // Keeps text when it is shorter than 256 bytes; false otherwise.
  bool SetPassword(const char* text);

  // The two scratch buffers, both at least bytes long (never shrunk).
  uint8_t* GetScratch(std::size_t bytes, int which);

  std::vector<QmString>& GetHeaderStrings() { return m_aHeaderStrings; }
  const std::vector<QmString>& GetHeaderStrings() const { return m_aHeaderStrings; }

 private:
  uint32_t m_uiKey = 0;
  uint8_t m_aucPermutation[256] = {};
  std::vector<uint8_t> m_aScramble;  // forward or inverse table, 256 x 256
  bool m_bForReading = false;
  char m_szSecondText[kTextBytes] = {};
  char m_szPassword[kTextBytes] = {};
  std::vector<uint8_t> m_aScratch[2];
  std::vector<QmString> m_aHeaderStrings;
};
