/*
 * Defines the constructors: the default one keeps the member initialisers of the class, the other
 * replaces both values.
 */
#include "representation/QmTransformationPrimitive.h"

QM_CHECK_IDENTITY(QmTransformationPrimitive, QmCsgPrimitive);

QmTransformationPrimitive::QmTransformationPrimitive() = default;

QmTransformationPrimitive::QmTransformationPrimitive(uint8_t flag, uint32_t value)
    : m_ucFlag(flag), m_uiValue(value) {}

QmTransformationPrimitive::~QmTransformationPrimitive() = default;
