#include "writers/QmModelFileWriterData.h"

QmModelFileWriterData::QmModelFileWriterData()
    : m_oOutputPath(u""), m_oOutputName(u""), m_oAuthor(u""), m_oApplication(u"") {}

QmModelFileWriterData::~QmModelFileWriterData() = default;
