#include "readers/QmReadParameters.h"

#include <string_view>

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

int32_t QmReadParameters::CopyFrom(const QmReadParameters& source) {
  m_iReadState = source.m_iReadState;
  if (source.m_iStandardOptionsGuard == 0 || source.m_iStandardOptionsGuard > 6008) {
    m_aEntityKinds = source.m_aEntityKinds;
    m_bFilterExcludes = source.m_bFilterExcludes;
    m_bReadConstruction = source.m_bReadConstruction;
    m_bReadHidden = source.m_bReadHidden;
    m_bReadActiveFilter = source.m_bReadActiveFilter;
    for (int i = 0; i < 7; ++i) m_aucReadFlags[i] = source.m_aucReadFlags[i];
    m_oConfiguration = source.m_oConfiguration;
    m_iPmiMode = source.m_iPmiMode;
    m_iReaderValue = source.m_iReaderValue;
    m_bReadAttributes = source.m_bReadAttributes;
    m_dDate = source.m_dDate;
    m_dScale = source.m_dScale;
  }
  if (this != &source) {
    m_oTessellation = source.m_oTessellation;
    m_iReadingMode = source.m_iReadingMode;
    m_iReadMode = source.m_iReadMode;
    m_ullValue0 = source.m_ullValue0;
    m_aLayers = source.m_aLayers;
    for (int i = 0; i < 3; ++i) m_aucGeometryFlags[i] = source.m_aucGeometryFlags[i];
    for (int i = 0; i < 5; ++i) m_aucOptions[i] = source.m_aucOptions[i];
    m_iConfigurationIndex = source.m_iConfigurationIndex;
    m_ullValue1 = source.m_ullValue1;
    m_oDefaultDirectory = source.m_oDefaultDirectory;
    m_oLogFile = source.m_oLogFile;
    m_iUnitMode = source.m_iUnitMode;
    for (int i = 0; i < 4; ++i) m_aullValues[i] = source.m_aullValues[i];
    for (int i = 0; i < 3; ++i) m_aucFlags[i] = source.m_aucFlags[i];
    for (int i = 0; i < 13; ++i) m_aucMoreFlags[i] = source.m_aucMoreFlags[i];
    m_oAssemblySearch = source.m_oAssemblySearch;
    m_bLoadGeometry = source.m_bLoadGeometry;
    m_iLoadingLevel = source.m_iLoadingLevel;
    m_bConvertBreps = source.m_bConvertBreps;
    m_bReadAssemblyDetails = source.m_bReadAssemblyDetails;
    m_ucNestedRead = source.m_ucNestedRead;
    m_iLoadStatusMode = source.m_iLoadStatusMode;
    m_aLoadRequests = source.m_aLoadRequests;
    m_oJTName = source.m_oJTName;
  }
  m_iStandardOptionsGuard = source.m_iStandardOptionsGuard;
  if (this != &source) {
    for (const QmString& text : source.m_aStringList) {
      bool held = false;
      for (const QmString& mine : m_aStringList)
        if ((mine.IsNull() && text.IsNull()) ||
            (!mine.IsNull() && !text.IsNull() && std::u16string_view(mine.GetText()) == text.GetText()))
          held = true;
      if (!held) m_aStringList.push_back(text);
    }
  }
  return 0;
}
