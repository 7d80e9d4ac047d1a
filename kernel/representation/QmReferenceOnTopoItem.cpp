#include "representation/QmReferenceOnTopoItem.h"

QM_CHECK_IDENTITY(QmReferenceOnTopoItem, QmStep);

QmReferenceOnTopoItem::QmReferenceOnTopoItem(const QmReferenceOnTopoItem& other)
    : QmStep(other),
      m_pBody(other.m_pBody),
      m_pStoredTessellation(other.m_pStoredTessellation),
      m_pComputedTessellation(other.m_pComputedTessellation),
      m_aItems(other.m_aItems),
      m_uiKind(other.m_uiKind),
      m_aIndexes(other.m_aIndexes) {}

QmReferenceOnTopoItem::~QmReferenceOnTopoItem() = default;
