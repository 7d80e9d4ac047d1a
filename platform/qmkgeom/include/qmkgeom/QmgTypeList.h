#pragma once
// A list of kind ids (curve or surface type ids) with a membership test,
// used by conversion settings.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgArray.h"

class QMKGEOM_API QmgTypeList {
 public:
  QmgTypeList() = default;
  // Appends the kind unless present; false when no memory.
  bool Add(uint32_t type);
  bool Contains(uint32_t type) const;
  uint32_t Count() const { return m_types.Count(); }
  uint32_t operator[](uint32_t i) const { return m_types[i]; }
  // Same kinds in the same order.
  bool operator==(const QmgTypeList& other) const { return m_types == other.m_types; }

  QmgArray<uint32_t> m_types;
};
