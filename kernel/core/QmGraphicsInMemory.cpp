/*
 * Packs the graphics of a row of faces into one code each plus the blocks where they change, and
 * unpacks them again. Capture and Expand walk the faces in the same order and keep the same
 * running block, starting from a default one; a change to one walk must be made in the other, or
 * blocks land on the wrong faces. For faces only layer, style and behaviour are carried, not name,
 * identifiers or physics.
 */
#include "core/QmGraphicsInMemory.h"

#include <new>

QmGraphicsInMemory::QmGraphicsInMemory(const QmGraphicsInMemory& other)
    : QmMemoryManageableObject(other),
      m_aBytes(other.m_aBytes),
      m_aGeometryGraphics(other.m_aGeometryGraphics),
      m_uiGeometryCount(other.m_uiGeometryCount) {
  if (other.m_pGraphics != nullptr && other.m_uiGraphicsCapacity != 0) {
    // The pool's array new answers null when it has no memory.
    m_pGraphics = new QmGraphics[other.m_uiGraphicsCapacity];
    if (m_pGraphics == nullptr) throw std::bad_alloc();
    m_uiGraphicsCapacity = other.m_uiGraphicsCapacity;
    m_uiGraphicsCount = other.m_uiGraphicsCount;
    // Only the blocks in use are filled; spare ones up to the capacity stay default.
    for (uint32_t i = 0; i < m_uiGraphicsCount; ++i) {
      m_pGraphics[i].m_usLayer = other.m_pGraphics[i].m_usLayer;
      m_pGraphics[i].m_usStyle = other.m_pGraphics[i].m_usStyle;
      m_pGraphics[i].m_usBehaviour = other.m_pGraphics[i].m_usBehaviour;
    }
  }
}

QmGraphicsInMemory::~QmGraphicsInMemory() {
  delete[] m_pGraphics;
  m_pGraphics = nullptr;
  m_uiGraphicsCount = 0;
  m_uiGraphicsCapacity = 0;
}

namespace {

bool SameGraphics(const QmGraphics& a, const QmGraphics& b) {
  // The mask leaves out the two top behaviour bits. A face that differs only in them counts as the
  // same and comes back with the bits of the running block.
  return a.m_usLayer == b.m_usLayer && a.m_usStyle == b.m_usStyle &&
         (a.m_usBehaviour & 0x3FFF) == (b.m_usBehaviour & 0x3FFF);
}

void CopyBlock(QmGraphics& to, const QmGraphics& from) {
  to.m_usLayer = from.m_usLayer;
  to.m_usStyle = from.m_usStyle;
  to.m_usBehaviour = from.m_usBehaviour;
}

}  // namespace

QmGraphicsInMemory* QmGraphicsInMemory::Capture(const uint8_t* hasGraphics, const QmGraphics* records,
                                                uint32_t faceCount) {
  std::vector<uint32_t> blocks;
  QmTArray<unsigned char> codes;
  codes.SetCapacity(faceCount);
  QmGraphics current;
  bool any = false;
  for (uint32_t f = 0; f < faceCount; ++f) {
    if (hasGraphics == nullptr || records == nullptr || hasGraphics[f] == 0) {
      codes.Append(0);
      continue;
    }
    any = true;
    if (SameGraphics(records[f], current)) {
      codes.Append(1);
      continue;
    }
    // Example: faces with no graphics, style 5, style 5 and style 7 (all else default) give the
    // codes 0, 3, 1, 3 and two stored blocks.
    codes.Append(3);
    blocks.push_back(f);
    CopyBlock(current, records[f]);
  }
  // Faces whose graphics all equal the default block still give a record, with codes 1 and no
  // blocks.
  if (!any) return nullptr;
  QmGraphicsInMemory* kept = new QmGraphicsInMemory;
  kept->m_aBytes = codes;
  if (!blocks.empty()) {
    kept->m_pGraphics = new QmGraphics[blocks.size()];
    if (kept->m_pGraphics == nullptr) throw std::bad_alloc();
    kept->m_uiGraphicsCapacity = kept->m_uiGraphicsCount = static_cast<uint32_t>(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) CopyBlock(kept->m_pGraphics[i], records[blocks[i]]);
  }
  return kept;
}

uint32_t QmGraphicsInMemory::Expand(std::vector<uint8_t>& hasGraphics, std::vector<QmGraphics>& records) const {
  const uint32_t n = m_aBytes.GetCount();
  hasGraphics.resize(n);
  records.resize(n);
  QmGraphics current;
  uint32_t next = 0;
  for (uint32_t f = 0; f < n; ++f) {
    const uint8_t code = m_aBytes.GetData()[f];
    hasGraphics[f] = code & 1;
    if ((code & 1) == 0) continue;
    // If the blocks run out, a code 3 acts like a 1 and the running block is used again.
    if ((code & 2) != 0 && next < m_uiGraphicsCount) CopyBlock(current, m_pGraphics[next++]);
    CopyBlock(records[f], current);
  }
  return 0;
}
