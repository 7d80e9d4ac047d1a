#include "readers/QmReaderData.h"

QmReaderData::QmReaderData(const QmString& name, const QmString& extensions, const QmString& library,
                           uint32_t value)
    : m_oName(name), m_oExtensions(extensions), m_oLibrary(library), m_uiValue(value) {}

QmReaderData::~QmReaderData() = default;
