#pragma once
// QmGenericFeatureTypeData: the data of a feature type that the typed
// feature API knows only generically. Allocated from the sibling
// library's pool but not counted.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgMemoryObject.h"

class QM_KERNEL_API QmGenericFeatureTypeData : public QmgMemoryObject {
 public:
  // Valid, zeros.
  QmGenericFeatureTypeData() = default;
  // A copy refers to the same buffer without owning it.
  QmGenericFeatureTypeData(const QmGenericFeatureTypeData& other);
  QmGenericFeatureTypeData& operator=(const QmGenericFeatureTypeData& other);
  // Frees an owned buffer.
  virtual ~QmGenericFeatureTypeData();

  // The record's bytes: a new buffer replaces the current one (freed when
  // the record owns it) and becomes owned (SetOwnedBuffer: a block of
  // QmKGeomAllocate) or not (SetBuffer); the size is set in every case.
  void SetOwnedBuffer(uint8_t* bytes, uint32_t size);
  void SetBuffer(uint8_t* bytes, uint32_t size);

  bool m_bIsValid = true;
  uint32_t m_uiType = 0;
  uint64_t m_uiData = 0;
  uint8_t* m_pBuffer = nullptr;
  uint32_t m_uiBufferSize = 0;
  bool m_bOwnsBuffer = false;

 private:
  void Keep(uint8_t* bytes, uint32_t size, bool owned);
};
