#pragma once
// QmTransformedGeometryMap: the record of one transformation run over
// topology, so that a vertex, edge, curve or surface that several items
// share is transformed exactly once. Callers look an item up, transform it
// when it is not there, then set it with the value 1; a failing
// transformation ends the run before the item is set. The map holds no
// references: its keys must outlive the run.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmMapPtrToPtr.h"

class QM_KERNEL_API QmTransformedGeometryMap {
 public:
  QmTransformedGeometryMap();
  QmTransformedGeometryMap(const QmTransformedGeometryMap&) = delete;
  QmTransformedGeometryMap& operator=(const QmTransformedGeometryMap&) = delete;
  ~QmTransformedGeometryMap();

  // Stores the value for the item (insert or replace). 0.
  uint32_t SetAt(const void* item, int32_t value);
  // 0 with the value when the item was set; 0xFFFFFFFF when it was not
  // (value untouched).
  uint32_t Lookup(const void* item, uint32_t& value) const;

 private:
  QmMapPtrToPtr m_first;  // kept for the layout the runs share; unused here
  QmMapPtrToPtr m_done;   // item -> marker
};
