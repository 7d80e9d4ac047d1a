#pragma once
// QmAttributeUnitTable: the session's table of attribute units, to which
// real attribute values refer by index (QmSingleModellerAttribute::SetUnit).
// The session owns the units; an index stays valid until the session's
// tables are reset.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmStepSession;
class QmModellerAttributeUnit;

class QM_KERNEL_API QmAttributeUnitTable {
 public:
  static constexpr uint32_t kNotAdded = 0xFFFFFFFFu;
  // The index of a unit equal to the given one (QmModellerAttributeUnit's
  // equality), a copy appended when there is none. kNotAdded when the
  // table is full (65535, the index of no unit, is never given).
  static uint32_t FindOrAdd(QmStepSession& session, const QmModellerAttributeUnit& unit);
  // The unit of that index, null outside the table.
  static const QmModellerAttributeUnit* Get(QmStepSession& session, uint32_t index);
  static uint32_t GetCount(QmStepSession& session);
};
