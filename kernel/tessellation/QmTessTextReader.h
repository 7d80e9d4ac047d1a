#pragma once
// QmTessTextReader: the numbers of a text file or of a memory block, one
// white-space separated word at a time (line breaks carry no meaning). The
// file is read in blocks through the OS layer, so memory grows with the
// words read, never with a count written in the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class QmTessTextReader {
 public:
  explicit QmTessTextReader(std::FILE* file) : m_pFile(file) {}
  QmTessTextReader(const char* data, std::size_t size) : m_pData(data), m_uiSize(size) {}
  QmTessTextReader(const QmTessTextReader&) = delete;
  QmTessTextReader& operator=(const QmTessTextReader&) = delete;

  // The next word as a decimal integer of 32 bits (optional sign), as an
  // unsigned byte (0 to 255) or as a float. False at the end of the text,
  // or when the word is not wholly such a number (out of range included).
  bool ReadInt(int32_t& value);
  bool ReadByte(uint8_t& value);
  bool ReadFloat(float& value);

 private:
  // The next word into m_acWord (null-terminated); false at the end or for
  // a word longer than the buffer.
  bool NextWord();
  // The next byte, or -1 at the end.
  int NextChar();

  std::FILE* m_pFile = nullptr;
  const char* m_pData = nullptr;
  std::size_t m_uiSize = 0;
  std::size_t m_uiPos = 0;
  char m_acBlock[4096];
  char m_acWord[80];
};
