#pragma once
// THuffman: the Huffman coder of the compressed tessellation form. It codes
// one array of 8-bit or 16-bit symbols into one self-contained section (a
// QmVJBitBuffer holding the code table, the symbol count and the codes)
// and decodes such a section back.
//
// Section layout, fields least significant bit first, codes most
// significant bit first: the used-symbol count in width + 1 bits, the
// length-field width w in 8 bits, then per used table index (ascending)
// the index in width bits, its code length in w bits and its code in that
// many bits; the symbol count in 32 bits; the code of every symbol. Every
// code starts with a marker bit 1 followed by the tree path (0 left, 1
// right); the length counts the marker.
//
// Table index of a value v: v when v >= 0, else 2^width + v. Decoding maps
// an index of 2^(width - 1) or more back to a negative value unless the
// unsigned flag is set.
#include <array>
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "serialization/compressedbrep/QmVJBitBuffer.h"

struct HuffmanCodeEntry {
  uint32_t m_uiFrequency = 0;
  // Code bits, bit 0 first (codes up to 128 bits when read from a table).
  std::array<uint64_t, 2> m_aCode{};
  uint8_t m_ucLength = 0;  // 0: value not used
};

template <class T>
class QM_KERNEL_API THuffman {
 public:
  // Decoder over a copy of a section read from a stream.
  THuffman(uint8_t width, bool unsignedSymbols, const QmVJBitBuffer& source);
  // Encoder over a copy of the symbols.
  THuffman(uint8_t width, bool unsignedSymbols, const std::vector<T>& symbols);
  THuffman(const THuffman&) = delete;
  THuffman& operator=(const THuffman&) = delete;
  virtual ~THuffman() = default;

  // Codes the symbols into the bit buffer (flushed); false when a symbol
  // lies outside the alphabet or the tree is deeper than 63 levels. An
  // empty array gives a table without values and a count of 0.
  bool Encode();
  // Decodes the section into the symbols; false on a malformed table, a
  // missing marker bit, a path off the tree or the end of the data.
  bool Decode();

  virtual bool WriteCodeTable();
  virtual bool ReadCodeTable();
  virtual bool CountFrequencies();
  bool BuildTree();
  bool BuildDecodingTree();

  const std::vector<T>& GetSymbols() const { return m_aSymbols; }
  const QmVJBitBuffer& GetBits() const { return m_oBits; }
  uint32_t GetAlphabetSize() const { return m_uiAlphabetSize; }
  uint32_t GetUsedSymbols() const { return m_usUsedSymbols; }
  int32_t GetMaximalCodeLength() const { return m_cMaxCodeLength; }
  // The entry of a table index, null before a table exists or past it.
  const HuffmanCodeEntry* GetEntry(uint32_t index) const;
  // The table index of a symbol value (see above).
  uint32_t TableIndex(T value) const;

 private:
  struct Node {
    T symbol = 0;
    int32_t weight = 0;
    int32_t entry = -1;  // table index of a leaf of the coding tree
    int32_t child[2] = {-1, -1};
  };
  bool IsLess(int32_t a, int32_t b) const;
  bool IsGreater(int32_t a, int32_t b) const { return IsLess(b, a); }
  void Push(std::vector<int32_t>& heap, int32_t node) const;
  int32_t Pop(std::vector<int32_t>& heap) const;
  bool AssignCodes(int32_t node, uint64_t code, uint32_t depth);
  // The symbol of a leaf of the decoding tree.
  T SymbolOf(int32_t node) const;
  // Decodes symbols k onward (up to n) by the lookup of several bits at a
  // time, as long as a whole window of bits is left; false where Decode
  // fails.
  bool DecodeByTable(uint32_t n, uint32_t& k);

  std::vector<T> m_aSymbols;
  QmVJBitBuffer m_oBits;
  std::vector<Node> m_aNodes;  // the tree; the root is node m_iRoot
  int32_t m_iRoot = -1;
  std::vector<HuffmanCodeEntry> m_aTable;
  uint32_t m_uiAlphabetSize = 0;
  uint32_t m_usUsedSymbols = 0;
  uint8_t m_ucWidth = 0;
  int8_t m_cMaxCodeLength = 0;
  uint8_t m_ucUnsigned = 0;
};

extern template class THuffman<char>;
extern template class THuffman<short>;
