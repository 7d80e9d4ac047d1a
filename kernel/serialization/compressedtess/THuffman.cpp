#include "serialization/compressedtess/THuffman.h"

#include <algorithm>
#include <cstring>
#include <utility>

template <class T>
THuffman<T>::THuffman(uint8_t width, bool unsignedSymbols, const QmVJBitBuffer& source)
    : m_oBits(source), m_uiAlphabetSize(1u << (width > 16 ? 16 : width)), m_ucWidth(width > 16 ? 16 : width),
      m_ucUnsigned(unsignedSymbols ? 1 : 0) {
  m_oBits.RewindRead();
}

template <class T>
THuffman<T>::THuffman(uint8_t width, bool unsignedSymbols, const std::vector<T>& symbols)
    : m_aSymbols(symbols), m_uiAlphabetSize(1u << (width > 16 ? 16 : width)), m_ucWidth(width > 16 ? 16 : width),
      m_ucUnsigned(unsignedSymbols ? 1 : 0) {}

template <class T>
const HuffmanCodeEntry* THuffman<T>::GetEntry(uint32_t index) const {
  return index < m_aTable.size() ? &m_aTable[index] : nullptr;
}

template <class T>
uint32_t THuffman<T>::TableIndex(T value) const {
  const int32_t v = static_cast<int32_t>(value);
  return v >= 0 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(static_cast<int64_t>(m_uiAlphabetSize) + v);
}

template <class T>
bool THuffman<T>::CountFrequencies() {
  m_aTable.assign(m_uiAlphabetSize, HuffmanCodeEntry{});
  for (T s : m_aSymbols) {
    const uint32_t i = TableIndex(s);
    if (i >= m_uiAlphabetSize) return false;
    ++m_aTable[i].m_uiFrequency;
  }
  return true;
}

template <class T>
bool THuffman<T>::IsLess(int32_t a, int32_t b) const {
  const Node& x = m_aNodes[static_cast<std::size_t>(a)];
  const Node& y = m_aNodes[static_cast<std::size_t>(b)];
  if (x.weight != y.weight) return x.weight < y.weight;
  return x.symbol < y.symbol;
}

// Binary heap with 1-based positions; heap[0] is unused.
template <class T>
void THuffman<T>::Push(std::vector<int32_t>& heap, int32_t node) const {
  heap.push_back(node);
  std::size_t k = heap.size() - 1;
  while (k > 1 && IsGreater(heap[k / 2], heap[k])) {
    std::swap(heap[k / 2], heap[k]);
    k /= 2;
  }
}

template <class T>
int32_t THuffman<T>::Pop(std::vector<int32_t>& heap) const {
  const int32_t top = heap[1];
  const std::size_t n = heap.size() - 1;
  heap[1] = heap[n];
  heap.pop_back();
  const std::size_t last = n - 1;
  std::size_t k = 1;
  std::size_t j = 2;
  while (j <= last) {
    if (j + 1 <= last && !IsLess(heap[j], heap[j + 1])) ++j;
    if (!IsGreater(heap[k], heap[j])) break;
    std::swap(heap[k], heap[j]);
    k = j;
    j = 2 * k;
  }
  return top;
}

template <class T>
bool THuffman<T>::BuildTree() {
  if (m_aTable.empty()) return false;
  m_aNodes.clear();
  std::vector<int32_t> heap(1, -1);
  uint32_t used = 0;
  for (uint32_t i = 0; i < m_uiAlphabetSize; ++i) {
    if (m_aTable[i].m_uiFrequency == 0) continue;
    Node leaf;
    leaf.symbol = static_cast<T>(i);
    leaf.weight = static_cast<int32_t>(m_aTable[i].m_uiFrequency);
    leaf.entry = static_cast<int32_t>(i);
    m_aNodes.push_back(leaf);
    Push(heap, static_cast<int32_t>(m_aNodes.size() - 1));
    ++used;
  }
  if (used == 0 || used > 65535) return false;
  m_usUsedSymbols = used;
  while (heap.size() - 1 > 1) {
    const int32_t a = Pop(heap);
    const int32_t b = Pop(heap);
    Node inner;
    inner.weight = static_cast<int32_t>(static_cast<uint32_t>(m_aNodes[static_cast<std::size_t>(a)].weight) +
                                        static_cast<uint32_t>(m_aNodes[static_cast<std::size_t>(b)].weight));
    inner.child[0] = a;
    inner.child[1] = b;
    m_aNodes.push_back(inner);
    Push(heap, static_cast<int32_t>(m_aNodes.size() - 1));
  }
  m_iRoot = Pop(heap);
  m_cMaxCodeLength = 0;
  return AssignCodes(m_iRoot, 1, 1);
}

template <class T>
bool THuffman<T>::AssignCodes(int32_t root, uint64_t rootCode, uint32_t rootDepth) {
  // Iterative walk: the tree of a skewed alphabet may be deep.
  struct Item {
    int32_t node;
    uint64_t code;
    uint32_t depth;
  };
  std::vector<Item> stack{{root, rootCode, rootDepth}};
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    const Node& n = m_aNodes[static_cast<std::size_t>(it.node)];
    if (n.child[0] < 0 && n.child[1] < 0) {
      HuffmanCodeEntry& e = m_aTable[static_cast<std::size_t>(n.entry)];
      e.m_aCode = {it.code, 0};
      e.m_ucLength = static_cast<uint8_t>(it.depth);
      if (static_cast<int32_t>(it.depth) > m_cMaxCodeLength) m_cMaxCodeLength = static_cast<int8_t>(it.depth);
      continue;
    }
    if (it.depth + 1 > 63) return false;
    stack.push_back({n.child[1], it.code * 2 + 1, it.depth + 1});
    stack.push_back({n.child[0], it.code * 2, it.depth + 1});
  }
  return true;
}

namespace {
uint32_t LengthFieldWidth(int32_t maxLength) {
  if (maxLength <= 1) return 1;
  uint32_t w = 1;
  while ((1u << (w - 1)) < static_cast<uint32_t>(maxLength)) ++w;
  return w;
}
}  // namespace

template <class T>
bool THuffman<T>::WriteCodeTable() {
  const uint32_t w = LengthFieldWidth(m_cMaxCodeLength);
  m_oBits.WriteBits(m_usUsedSymbols, m_ucWidth + 1u);
  m_oBits.WriteBits(w, 8);
  for (uint32_t i = 0; i < m_uiAlphabetSize; ++i) {
    const HuffmanCodeEntry& e = m_aTable[i];
    if (e.m_uiFrequency == 0) continue;
    m_oBits.WriteBits(i, m_ucWidth);
    m_oBits.WriteBits(e.m_ucLength, w);
    for (uint32_t b = 0; b < e.m_ucLength; ++b) m_oBits.AppendBit(static_cast<uint32_t>(e.m_aCode[0] >> b) & 1u);
  }
  return true;
}

template <class T>
bool THuffman<T>::Encode() {
  if (m_aSymbols.empty() && m_iRoot < 0) {
    // An empty array: a table without values and no symbol.
    m_oBits.WriteBits(0, m_ucWidth + 1u);
    m_oBits.WriteBits(1, 8);
    m_oBits.WriteBits(0, 32);
    m_oBits.Flush();
    return true;
  }
  if (m_aTable.empty() && !CountFrequencies()) return false;
  if (m_iRoot < 0 && !BuildTree()) return false;
  if (!WriteCodeTable()) return false;
  m_oBits.WriteBits(static_cast<uint32_t>(m_aSymbols.size()), 32);
  for (T s : m_aSymbols) {
    const HuffmanCodeEntry& e = m_aTable[TableIndex(s)];
    for (uint32_t b = e.m_ucLength; b-- > 0;) m_oBits.AppendBit(static_cast<uint32_t>(e.m_aCode[0] >> b) & 1u);
  }
  m_oBits.Flush();
  return true;
}

template <class T>
bool THuffman<T>::ReadCodeTable() {
  uint32_t count = 0;
  uint32_t w = 0;
  if (!m_oBits.ReadBits(m_ucWidth + 1u, &count) || count > 65535) return false;
  if (!m_oBits.ReadBits(8, &w) || w > 32) return false;
  m_aTable.assign(m_uiAlphabetSize, HuffmanCodeEntry{});
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t index = 0;
    uint32_t length = 0;
    if (!m_oBits.ReadBits(m_ucWidth, &index) || index >= m_uiAlphabetSize) return false;
    if (!m_oBits.ReadBits(w, &length) || length > 128) return false;
    HuffmanCodeEntry& e = m_aTable[index];
    e.m_aCode = {0, 0};
    for (uint32_t b = 0; b < length; ++b) {
      const int32_t bit = m_oBits.ReadBit();
      if (bit < 0) return false;
      if (bit != 0) e.m_aCode[b / 64] |= uint64_t{1} << (b % 64);
    }
    e.m_ucLength = static_cast<uint8_t>(length);
  }
  m_usUsedSymbols = count;
  return true;
}

template <class T>
bool THuffman<T>::BuildDecodingTree() {
  m_aNodes.assign(1, Node{});
  m_iRoot = 0;
  for (uint32_t i = 0; i < m_uiAlphabetSize; ++i) {
    const HuffmanCodeEntry& e = m_aTable[i];
    if (e.m_ucLength == 0) continue;
    int32_t node = 0;
    if (e.m_ucLength == 1) {
      // The single-value case hangs directly under the root.
      Node leaf;
      leaf.symbol = static_cast<T>(i);
      leaf.entry = static_cast<int32_t>(i);
      m_aNodes.push_back(leaf);
      m_aNodes[0].child[1] = static_cast<int32_t>(m_aNodes.size() - 1);
      continue;
    }
    for (int32_t b = static_cast<int32_t>(e.m_ucLength) - 2; b >= 0; --b) {
      const int side = static_cast<int>((e.m_aCode[static_cast<uint32_t>(b) / 64] >> (b % 64)) & 1u);
      if (b == 0) {
        Node leaf;
        leaf.symbol = static_cast<T>(i);
        leaf.entry = static_cast<int32_t>(i);
        m_aNodes.push_back(leaf);
        m_aNodes[static_cast<std::size_t>(node)].child[side] = static_cast<int32_t>(m_aNodes.size() - 1);
      } else {
        int32_t next = m_aNodes[static_cast<std::size_t>(node)].child[side];
        if (next < 0) {
          m_aNodes.push_back(Node{});
          next = static_cast<int32_t>(m_aNodes.size() - 1);
          m_aNodes[static_cast<std::size_t>(node)].child[side] = next;
        }
        node = next;
      }
    }
  }
  return true;
}

namespace {
// The bits a lookup takes at most, and the symbol count from which the
// lookup table pays for its making; the wider lookup (fewer codes left to
// walk bit by bit) from the count that pays for its larger table.
constexpr uint32_t kLookupBits = 10;
constexpr uint32_t kLookupMinSymbols = 1024;
constexpr uint32_t kWideLookupBits = 12;
constexpr uint32_t kWideLookupMinSymbols = 16384;
}  // namespace

template <class T>
T THuffman<T>::SymbolOf(int32_t node) const {
  const uint32_t index = static_cast<uint32_t>(m_aNodes[static_cast<std::size_t>(node)].entry);
  int32_t value = static_cast<int32_t>(index);
  if (m_ucUnsigned == 0 && index >= m_uiAlphabetSize / 2) value -= static_cast<int32_t>(m_uiAlphabetSize);
  return static_cast<T>(value);
}

template <class T>
bool THuffman<T>::DecodeByTable(uint32_t n, uint32_t& k) {
  uint32_t longest = 0;
  for (const HuffmanCodeEntry& e : m_aTable) longest = std::max<uint32_t>(longest, e.m_ucLength);
  if (longest == 0) return true;
  // A long section looks up the wide run of bits even where its codes are
  // shorter: the lookup then takes several codes at once (see runs).
  const uint32_t width = n - k >= kWideLookupMinSymbols ? kWideLookupBits : std::min(longest, kLookupBits);
  // For every run of width bits (the first in bit 0): the node the walk
  // from the root reaches, the bits it took and whether that node ends the
  // walk; -1 where the walk fails (no marker bit, a path off the tree, the
  // root reached as a value); the symbol of a node that ends the walk.
  struct Step {
    int32_t node = -1;
    uint8_t bits = 0;
    bool ends = false;
    T symbol = 0;
  };
  std::vector<Step> steps(std::size_t{1} << width);
  for (uint32_t x = 0; x < steps.size(); ++x) {
    Step& step = steps[x];
    if ((x & 1u) == 0) continue;
    int32_t node = 0;
    uint32_t j = 1;
    bool ends = false;
    for (;;) {
      const Node& cur = m_aNodes[static_cast<std::size_t>(node)];
      if (cur.child[0] < 0 && cur.child[1] < 0) {
        ends = true;
        break;
      }
      if (j == width) break;
      node = cur.child[(x >> j) & 1u];
      ++j;
      if (node < 0) break;
    }
    if (node < 0 || (ends && node == 0)) continue;
    step.node = node;
    step.bits = static_cast<uint8_t>(j);
    step.ends = ends;
    if (ends) step.symbol = SymbolOf(node);
  }
  // For every run of width bits: the symbols of the codes that lie whole
  // in it one after the other (up to kRun, the first in symbol[0]) and the
  // bits they take; none where the first code is longer than the run or
  // the walk fails there, which the single step then decides.
  constexpr uint32_t kRun = sizeof(T) == 1 ? 6 : 3;
  struct Run {
    T symbol[kRun] = {};
    uint8_t count = 0;
    uint8_t bits = 0;
  };
  std::vector<Run> runs(steps.size());
  for (uint32_t x = 0; x < runs.size(); ++x) {
    Run& run = runs[x];
    uint32_t taken = 0;
    while (run.count < kRun) {
      // The bits above those left in the run read as 0 here: a code that
      // ends before them lies whole in the run.
      const Step& step = steps[x >> taken];
      if (step.node < 0 || !step.ends || taken + step.bits > width) break;
      run.symbol[run.count++] = step.symbol;
      taken += step.bits;
    }
    run.bits = static_cast<uint8_t>(taken);
  }
  const std::vector<uint32_t>& words = m_oBits.GetWords();
  const uint64_t total = m_oBits.GetBitCount();
  const uint64_t mask = (uint64_t{1} << width) - 1;
  uint64_t at = m_oBits.GetReadPosition();
  // The symbols go to their place through a pointer of their own (a store
  // through a character pointer would otherwise make the compiler reload
  // the cursors after every symbol); the count is cut back to the symbols
  // decoded on the way out.
  const std::size_t first = m_aSymbols.size();
  m_aSymbols.resize(first + (n - k));
  T* out = m_aSymbols.data() + first;
  const uint32_t from = k;
  bool ok = true;
  // Two whole words from the read position on: a window of at least 33
  // bits, from which symbols are taken as long as a whole lookup is left.
  while (k < n && at + 64 <= total) {
    const std::size_t w = static_cast<std::size_t>(at / 32);
    const uint32_t skip = static_cast<uint32_t>(at % 32);
    const uint64_t window = ((static_cast<uint64_t>(words[w + 1]) << 32) | words[w]) >> skip;
    const uint32_t valid = 64 - skip;
    uint32_t used = 0;
    while (k < n && used + width <= valid) {
      if (n - k >= kRun) {
        const Run& run = runs[static_cast<std::size_t>((window >> used) & mask)];
        if (run.count != 0) {
          // Every slot is written, kRun symbols being left, as one block
          // (a few moves instead of a load and store a symbol); those past
          // the count are written again next or cut back on the way out.
          std::memcpy(out, run.symbol, sizeof run.symbol);
          out += run.count;
          k += run.count;
          used += run.bits;
          continue;
        }
      }
      const Step& step = steps[static_cast<std::size_t>((window >> used) & mask)];
      if (step.node < 0) {
        ok = false;
        break;
      }
      if (!step.ends) {
        // A code longer than the lookup: its path on from the node the
        // lookup reached, bit by bit while the window holds its bits (the
        // walk below takes it from the data where it does not).
        uint32_t end = used + step.bits;
        int32_t node = step.node;
        for (;;) {
          const Node& cur = m_aNodes[static_cast<std::size_t>(node)];
          if (cur.child[0] < 0 && cur.child[1] < 0) break;
          if (end >= valid) break;
          node = cur.child[(window >> end) & 1u];
          ++end;
          if (node < 0) break;
        }
        if (node < 0) {
          ok = false;
          break;
        }
        const Node& last = m_aNodes[static_cast<std::size_t>(node)];
        if (last.child[0] >= 0 || last.child[1] >= 0) break;
        used = end;
        *out++ = SymbolOf(node);
        ++k;
        continue;
      }
      used += step.bits;
      *out++ = step.symbol;
      ++k;
    }
    at += used;
    if (!ok || k >= n || at + 64 > total) break;
    if (used + width <= valid) {
      // A code longer than the lookup that runs past the window: its first
      // bits by the lookup, the rest of its path bit by bit from the data.
      const std::size_t wi = static_cast<std::size_t>(at / 32);
      const uint64_t win = ((static_cast<uint64_t>(words[wi + 1]) << 32) | words[wi]) >> (at % 32);
      const Step& step = steps[static_cast<std::size_t>(win & mask)];
      at += step.bits;
      int32_t node = step.node;
      for (;;) {
        const Node& cur = m_aNodes[static_cast<std::size_t>(node)];
        if (cur.child[0] < 0 && cur.child[1] < 0) break;
        if (at >= total) {
          ok = false;
          break;
        }
        const uint32_t bit = (words[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1u;
        ++at;
        node = cur.child[bit];
        if (node < 0) {
          ok = false;
          break;
        }
      }
      if (!ok || node == 0) {
        ok = false;
        break;
      }
      *out++ = SymbolOf(node);
      ++k;
    }
  }
  m_aSymbols.resize(first + (k - from));
  if (!ok) return false;
  m_oBits.SetReadPosition(at);
  return true;
}

template <class T>
bool THuffman<T>::Decode() {
  if (m_aTable.empty() && !ReadCodeTable()) return false;
  if (m_iRoot < 0 && !BuildDecodingTree()) return false;
  uint32_t n = 0;
  if (!m_oBits.ReadBits(32, &n)) return false;
  if (n > m_oBits.GetRemainingBits()) return false;  // each symbol takes at least its marker bit
  m_aSymbols.clear();
  m_aSymbols.reserve(n);
  uint32_t k = 0;
  if (m_usUsedSymbols != 1 && n >= kLookupMinSymbols && !DecodeByTable(n, k)) return false;
  for (; k < n; ++k) {
    if (m_oBits.ReadBit() != 1) return false;
    int32_t node = 0;
    if (m_usUsedSymbols == 1) {
      const Node& root = m_aNodes[0];
      node = root.child[1] >= 0 ? root.child[1] : root.child[0];
      if (node < 0) return false;
      const Node& leaf = m_aNodes[static_cast<std::size_t>(node)];
      if (leaf.child[0] >= 0 || leaf.child[1] >= 0) return false;
    } else {
      for (;;) {
        const Node& cur = m_aNodes[static_cast<std::size_t>(node)];
        if (cur.child[0] < 0 && cur.child[1] < 0) break;
        const int32_t bit = m_oBits.ReadBit();
        if (bit < 0) return false;
        node = cur.child[bit];
        if (node < 0) return false;
      }
      if (node == 0) return false;  // a table without values
    }
    m_aSymbols.push_back(SymbolOf(node));
  }
  return true;
}

template class THuffman<char>;
template class THuffman<short>;
