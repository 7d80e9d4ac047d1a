#pragma once
// The additional-data array of an object: counted references to items, in
// insertion order.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgAdditionalData.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgMemoryObject.h"

inline constexpr uint32_t kQmgNotFound = 0xFFFFFFFFu;

class QMKGEOM_API QmgArrayOfAdditionalData : public QmgMemoryObject {
 public:
  QmgArrayOfAdditionalData() = default;
  QmgArrayOfAdditionalData(const QmgArrayOfAdditionalData&) = delete;
  QmgArrayOfAdditionalData& operator=(const QmgArrayOfAdditionalData&) = delete;
  virtual ~QmgArrayOfAdditionalData();

  uint32_t GetCount() const { return m_items.Count(); }
  // The item at an index, null when out of range (no reference taken).
  QmgAdditionalData* GetAt(uint32_t index) const;
  // Appends the item (takes a reference); false on null or no memory.
  bool Add(QmgAdditionalData* item);
  // Replaces the item at an index; false when out of range or item null.
  bool SetAt(uint32_t index, QmgAdditionalData* item);
  // Removes the item at an index (drops the reference); false when out of range.
  bool RemoveAt(uint32_t index);
  // Index of the first item of the kind, kQmgNotFound when none.
  uint32_t FindIndex(uint32_t kind) const;
  QmgAdditionalData* Find(uint32_t kind) const;
  void RemoveAll();
  // Deep copy for entity copies: a clone of every item whose clone flag is
  // set, in order. Null when memory runs out.
  QmgArrayOfAdditionalData* Clone() const;

 private:
  QmgArray<QmgAdditionalData*> m_items;
};
