// Temporary definition until the outer-loop choice by tessellation lands.
#include "tessellation/QmSolidFaceTessData.h"

int32_t QmSolidFaceTessData::ComputeOuterLoopIndex() {
  if (m_aLoops.m_uiCount == 1) {
    m_usOuterLoopIndex = 0;
    return 0;
  }
  return -1;
}
