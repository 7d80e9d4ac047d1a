#include "readers/QmReaderData.h"

QmReaderData::QmReaderData(const QmString& prefix, const QmString& moduleFile, const QmString& resourceLibrary,
                           uint32_t formatId)
    : m_oPrefix(prefix), m_oModuleFile(moduleFile), m_oResourceLibrary(resourceLibrary), m_uiFormatId(formatId) {}

QmReaderData::~QmReaderData() = default;
