/*
 * Copies, writes and reads the fields common to additional data records. Writer and reader share
 * one order, kind, clone flag, written flag, and must change together.
 */
#include "qmkgeom/QmgAdditionalData.h"

#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

QmgAdditionalData::~QmgAdditionalData() = default;

QmgAdditionalData* QmgAdditionalData::Clone() const { return new QmgAdditionalData(*this); }

void QmgAdditionalData::SerializeBaseContent(QmgSerialization& writer) const {
  writer.WriteUnsignedInteger(m_uiKind);
  writer.WriteCharacter(static_cast<char>(m_ucCloneFlag));
  writer.WriteCharacter(static_cast<char>(m_ucWrittenFlag));
}

bool QmgAdditionalData::Deserialize(QmgDeserialization& reader) {
  uint32_t kind;
  char clone, written;
  // Read into locals so that a failed read leaves the members as they were.
  if (!reader.ReadUnsignedInteger(&kind) || !reader.ReadCharacter(&clone) || !reader.ReadCharacter(&written)) {
    reader.SetErrorOnce(kQmgStreamCorrupt);
    return false;
  }
  m_uiKind = kind;
  m_ucCloneFlag = static_cast<uint8_t>(clone);
  m_ucWrittenFlag = static_cast<uint8_t>(written);
  return true;
}
