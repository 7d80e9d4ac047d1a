/*
 * Elements live in equal blocks, and an index is split by division into a block and a slot within
 * it. Only the table of block pointers grows, so an address handed out holds until FreeAllBlocks,
 * after which the pool can be filled anew.
 */
#include "geomlib/cache/GxMemBlockMgr.h"

#include "geomlib/base/GxAlloc.h"

// Zero sizes become 1, because the number of elements per block is used as a divisor.
GxMemBlockMgr::GxMemBlockMgr(std::size_t elementSize, uint32_t elementsPerBlock, GxMemPool* pool)
    : m_uElementSize(elementSize == 0 ? 1 : elementSize),
      m_uiElementsPerBlock(elementsPerBlock == 0 ? 1 : elementsPerBlock),
      m_pPool(pool) {}

GxMemBlockMgr::~GxMemBlockMgr() { FreeAllBlocks(); }

void* GxMemBlockMgr::GetBlock(uint32_t blockIndex) {
  if (blockIndex >= kGxArrayLimit) return nullptr;
  while (m_aBlocks.GetCount() <= blockIndex) {
    void* block = GxCalloc(m_uiElementsPerBlock, m_uElementSize, m_pPool);
    if (block == nullptr) return nullptr;
    const uint32_t count = m_aBlocks.GetCount();
    m_aBlocks.Add(block);
    // An unchanged count shows that Add failed; the block is freed because nothing else holds it.
    if (m_aBlocks.GetCount() != count + 1) {
      GxFree(block);
      return nullptr;
    }
  }
  return m_aBlocks[blockIndex];
}

void* GxMemBlockMgr::GetElement(uint32_t index) {
  char* block = static_cast<char*>(GetBlock(index / m_uiElementsPerBlock));
  if (block == nullptr) return nullptr;
  // Asking for index 5 in a new pool makes the count 6: the skipped elements count as handed out,
  // still zeroed.
  if (index >= m_uiCount) m_uiCount = index + 1;
  return block + std::size_t{index % m_uiElementsPerBlock} * m_uElementSize;
}

void* GxMemBlockMgr::NewElement() {
  if (m_uiCount == 0xFFFFFFFFu) return nullptr;
  return GetElement(m_uiCount);
}

GxStatus GxMemBlockMgr::GetAllElements(GxTA<void*>& elements) {
  elements.SetSize(0);
  elements.SetCapacity(m_uiCount);
  if (m_uiCount != 0 && elements.GetCapacity() < m_uiCount) return kGxOutOfMemory;
  for (uint32_t b = 0; elements.GetCount() < m_uiCount; ++b) {
    char* block = static_cast<char*>(GetBlock(b));
    if (block == nullptr) return kGxOutOfMemory;
    // Ten elements in blocks of 4 are collected as 4, 4 and 2.
    for (uint32_t i = 0; i < m_uiElementsPerBlock && elements.GetCount() < m_uiCount; ++i)
      elements.Add(block + std::size_t{i} * m_uElementSize);
  }
  return kGxSuccess;
}

void GxMemBlockMgr::FreeAllBlocks() {
  for (uint32_t i = 0; i < m_aBlocks.GetCount(); ++i) GxFree(m_aBlocks[i]);
  m_aBlocks.SetSize(0);
  m_uiCount = 0;
}
