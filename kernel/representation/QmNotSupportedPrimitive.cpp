/*
 * Gives the primitive its identity check, the constructor's text setup and its destructor.
 */
#include "representation/QmNotSupportedPrimitive.h"

QM_CHECK_IDENTITY(QmNotSupportedPrimitive, QmCsgPrimitive);

QmNotSupportedPrimitive::QmNotSupportedPrimitive() { m_sText = QmString(u""); }

QmNotSupportedPrimitive::~QmNotSupportedPrimitive() = default;
