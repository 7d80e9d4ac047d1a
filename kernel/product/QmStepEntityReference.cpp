#include "product/QmStepEntityReference.h"

QM_CHECK_IDENTITY(QmStepEntityReference, QmStep);

QmStepEntityReference::QmStepEntityReference(const QmStepEntityReference& other)
    : QmStep(other), m_pTarget(other.m_pTarget), m_pPlacement(other.m_pPlacement), m_uiValue(other.m_uiValue) {}

QmStepEntityReference::~QmStepEntityReference() = default;
