/*
 * Passes an output stream's finished bytes on to a target, which is either a base stream or the
 * stream of a parent serialization. GetBase picks the target, and the sink methods all go through
 * it except SinkFlush, which deals with the base directly. Target errors are copied here with
 * SetErrorOnce, so callers can check this stream alone.
 */
#include "qmkgeom/QmgDataOutputStream.h"

#include "qmkgeom/QmgSerialization.h"

QmgDataOutputStream::QmgDataOutputStream(QmgOutputStream* base, uint32_t blockBytes, bool compress)
    : QmgOutputStream(blockBytes), m_base(base), m_parent(nullptr) {
  SetCompressEachSection(compress);
  if (m_base == nullptr) SetErrorOnce(kQmgStreamSystem);
}

QmgDataOutputStream::QmgDataOutputStream(QmgSerialization* parent, uint32_t blockBytes, bool compress)
    : QmgOutputStream(blockBytes), m_base(nullptr), m_parent(parent) {
  SetCompressEachSection(compress);
  if (m_parent == nullptr || m_parent->GetStream() == nullptr) SetErrorOnce(kQmgStreamSystem);
}

QmgDataOutputStream::~QmgDataOutputStream() = default;

bool QmgDataOutputStream::IsDataStream() const { return true; }

// The parent's stream is looked up on each call, so a change of that stream is followed and a null
// result has to be handled by callers.
QmgOutputStream* QmgDataOutputStream::GetBase() const {
  if (m_base != nullptr) return m_base;
  return m_parent != nullptr ? m_parent->GetStream() : nullptr;
}

bool QmgDataOutputStream::Flush() {
  // The target's error is read after the inherited flush, since that flush may be what makes the
  // target fail.
  bool ok = QmgOutputStream::Flush();
  QmgOutputStream* base = GetBase();
  if (base != nullptr && base->HasError()) SetErrorOnce(base->GetError());
  return ok && !HasError();
}

bool QmgDataOutputStream::Sink(const uint8_t* bytes, std::size_t count) {
  QmgOutputStream* base = GetBase();
  if (base == nullptr) return false;
  base->WriteAligned(bytes, count);
  if (base->HasError()) {
    SetErrorOnce(base->GetError());
    return false;
  }
  return true;
}

uint64_t QmgDataOutputStream::SinkPosition() const {
  QmgOutputStream* base = GetBase();
  return base ? base->Tell() : 0;
}

bool QmgDataOutputStream::SinkSeek(uint64_t position) {
  QmgOutputStream* base = GetBase();
  return base != nullptr && base->Seek(position);
}

bool QmgDataOutputStream::SinkFlush() {
  // Over a base stream the base is flushed too (its bytes are complete);
  // a nested section leaves the parent's stream to the parent.
  if (m_base == nullptr) return true;
  bool ok = m_base->Flush();
  if (!ok) SetErrorOnce(m_base->GetError());
  return ok;
}
