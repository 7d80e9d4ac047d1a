/*
 * Passes bytes, seeks and flushes on to a base output stream and takes over its errors on write
 * and flush; without a base it starts in error and these calls return false.
 */
#include "qmkgeom/QmgLegacyOutputStream.h"

QmgLegacyOutputStream::QmgLegacyOutputStream(QmgSerialization* writer, QmgOutputStream* base)
    : m_writer(writer), m_base(base) {
  if (m_base == nullptr) SetErrorOnce(kQmgStreamSystem);
}

QmgLegacyOutputStream::~QmgLegacyOutputStream() = default;

bool QmgLegacyOutputStream::UsesLegacyDoubles() const { return true; }

bool QmgLegacyOutputStream::Sink(const uint8_t* bytes, std::size_t count) {
  if (m_base == nullptr) return false;
  m_base->WriteAligned(bytes, count);
  // Success is judged by the base's error state, so an error still standing there from earlier
  // also fails this write.
  if (m_base->HasError()) {
    SetErrorOnce(m_base->GetError());
    return false;
  }
  return true;
}

uint64_t QmgLegacyOutputStream::SinkPosition() const { return m_base ? m_base->Tell() : 0; }

bool QmgLegacyOutputStream::SinkSeek(uint64_t position) { return m_base && m_base->Seek(position); }

bool QmgLegacyOutputStream::SinkFlush() {
  if (m_base == nullptr) return false;
  bool ok = m_base->Flush();
  if (!ok) SetErrorOnce(m_base->GetError());
  return ok;
}
