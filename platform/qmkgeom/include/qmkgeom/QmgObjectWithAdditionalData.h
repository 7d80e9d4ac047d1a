#pragma once
// Counted root with an optional additional-data array: the first base of
// every model object of the kernel.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgCountedPtr.h"

class QMKGEOM_API QmgObjectWithAdditionalData : public QmgCountedObjectWithType {
 public:
  // Count 0, no additional data.
  QmgObjectWithAdditionalData() = default;
  // A copy starts with count 0 and a clone of the source's array.
  QmgObjectWithAdditionalData(const QmgObjectWithAdditionalData& other);
  // Assignment replaces the array by a clone of the source's (keeps the count).
  QmgObjectWithAdditionalData& operator=(const QmgObjectWithAdditionalData& other);
  // Releases the additional data.
  ~QmgObjectWithAdditionalData() override;

  // Attaches the item (the array is created when absent); 0 on success,
  // 200 for a null item or no memory.
  uint32_t AddAdditionalData(QmgAdditionalData* item);
  QmgArrayOfAdditionalData* GetAdditionalData() { return m_pAdditionalData; }
  const QmgArrayOfAdditionalData* GetAdditionalDataConst() const { return m_pAdditionalData; }
  // First item of the kind as a counted reference, or null.
  QmgCountedPtr<QmgAdditionalData> FindAdditionalData(uint32_t kind) const;
  // Index of the first item of the kind, 0xFFFFFFFF when none.
  uint32_t FindAdditionalDataPointer(uint32_t kind) const;
  // Removes the first item of the kind: 0 when removed, 0xFFFFFFFF when
  // there is none.
  uint32_t RemoveAdditionalData(uint32_t kind);
  // Adopts the array (null detaches and frees the current one). The second
  // argument is reserved, callers pass 0.
  void SetAdditionalData(QmgArrayOfAdditionalData* array, int32_t reserved = 0);

 protected:
  QmgArrayOfAdditionalData* m_pAdditionalData = nullptr;
};
