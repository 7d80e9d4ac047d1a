#include "writers/QmModelFileWriterData.h"

QmModelFileWriterData::QmModelFileWriterData()
    : m_oOutputPath(u""), m_oOutputName(u""), m_oAuthor(u""), m_oApplication(u"") {}

QmModelFileWriterData::QmModelFileWriterData(const QmModelFileWriterData& other) = default;

QmModelFileWriterData& QmModelFileWriterData::operator=(const QmModelFileWriterData& other) {
  if (this == &other) return *this;
  QmWriterData::operator=(other);
  m_oOutputPath = other.m_oOutputPath;
  m_ullWriterValue = other.m_ullWriterValue;
  m_oOutputName = other.m_oOutputName;
  m_oAuthor = other.m_oAuthor;
  m_oApplication = other.m_oApplication;
  m_ullValue = other.m_ullValue;
  m_oLogFile = other.m_oLogFile;
  m_oPrintFunctions = other.m_oPrintFunctions;
  m_aullReserved[0] = other.m_aullReserved[0];
  m_aullReserved[1] = other.m_aullReserved[1];
  m_pLogManager = other.m_pLogManager;
  return *this;
}

QmModelFileWriterData::~QmModelFileWriterData() = default;
