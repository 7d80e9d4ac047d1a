#pragma once
// GxMemBlockMgr: a pool of fixed-size, zeroed elements handed out by index
// and kept in blocks of a fixed number of elements. Elements are never
// freed one by one; the pool is released as a whole. Elements must be
// plain records that are valid when zeroed.
#include <cstddef>
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"

class GxMemPool;

class QM_GEOMLIB_API GxMemBlockMgr {
 public:
  GxMemBlockMgr(std::size_t elementSize, uint32_t elementsPerBlock, GxMemPool* pool);
  GxMemBlockMgr(const GxMemBlockMgr&) = delete;
  GxMemBlockMgr& operator=(const GxMemBlockMgr&) = delete;
  ~GxMemBlockMgr();

  // The block of the index, made (with every block before it) when
  // missing; null when an allocation fails.
  void* GetBlock(uint32_t blockIndex);
  // The address of element i, its block made when missing; the count of
  // elements handed out becomes at least i + 1. Null without memory.
  void* GetElement(uint32_t index);
  // The element at index count, then counted; null without memory.
  void* NewElement();
  // Every element handed out, in the order of hand-out; the array is
  // emptied first. kGxOutOfMemory when a block or the array cannot grow.
  GxStatus GetAllElements(GxTA<void*>& elements);
  void FreeAllBlocks();

  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetBlockCount() const { return m_aBlocks.GetCount(); }
  uint32_t GetElementsPerBlock() const { return m_uiElementsPerBlock; }

 private:
  std::size_t m_uElementSize;
  uint32_t m_uiElementsPerBlock;
  GxTA<void*> m_aBlocks;
  uint32_t m_uiCount = 0;
  GxMemPool* m_pPool;
};
