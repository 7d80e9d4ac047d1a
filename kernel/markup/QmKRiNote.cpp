#include "markup/QmKRiNote.h"

QM_CHECK_IDENTITY(QmKRiNote, QmKRiLink);

QmKRiNote::QmKRiNote(const QmKRiNote& other) : QmKRiLink(other), m_uiAnchorValue(other.m_uiAnchorValue) {
  for (int i = 0; i < 3; ++i) {
    m_adAnchor[i] = other.m_adAnchor[i];
    m_aucAnchorBytes[i] = other.m_aucAnchorBytes[i];
  }
}

QmKRiNote::~QmKRiNote() = default;
