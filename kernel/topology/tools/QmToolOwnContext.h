#pragma once
// The topology context that a context-wide tool works on: 200 (traced with
// the tool's unit) when the body has none, -1 when other bodies share it
// (the tool then changes nothing).
#include <cstdint>

#include "topology/QmBrepData.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"

inline uint32_t QmToolOwnContext(const QmBrepData& body, QmTopoContext*& context, const char16_t* unit) {
  context = body.GetTopoContext();
  if (context == nullptr) return QmToolTrace(kQmToolMissing, unit, __LINE__);
  if (context->GetNumberOfBodies() > 1) return kQmToolRefused;
  return 0;
}
