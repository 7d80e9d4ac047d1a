#include "markup/QmKRiWeldingValue.h"

QmKRiWeldingValue::QmKRiWeldingValue() { m_sText = QmString(u""); }

QmKRiWeldingValue::~QmKRiWeldingValue() = default;
