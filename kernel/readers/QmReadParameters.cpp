#include "readers/QmReadParameters.h"

#include "base/CheckedAllocation.h"
#include "core/QmCountedArrays.h"

namespace {
QmReadParameters* g_pCurrentReadParameters = nullptr;
}  // namespace

QmReadParameters* GetCurrentReadParameters() { return g_pCurrentReadParameters; }

void SetCurrentReadParameters(QmReadParameters* parameters) { g_pCurrentReadParameters = parameters; }

QmReadParameters::~QmReadParameters() {
  ClearStringArray(m_aNames3);
  ClearStringArray(m_aNames2);
  ClearStringArray(m_aNames1);
  ClearStringArray(m_aNames0);
  SafeFree(m_aConfigurationRecords.m_pData);
  m_aConfigurationRecords = {};
}

int32_t QmReadParameters::GetFormatIndex() const { return 0; }
