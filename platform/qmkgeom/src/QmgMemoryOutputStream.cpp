/*
 * Collects written bytes in a growable array: its own block, a caller's vector or a caller's
 * target object. The constructors hide the choice behind m_target, and Sink grows that target,
 * copies the bytes in at m_pos and moves m_pos on. SinkSeek can move m_pos back, after which
 * writing overwrites bytes already there.
 */
#include "qmkgeom/QmgMemoryOutputStream.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "qmkgeom/QmKGeomMemory.h"

class QmgMemoryOutputStream::VectorTarget : public QmgByteArrayTarget {
 public:
  explicit VectorTarget(std::vector<uint8_t>* v) : m_v(v) {}
  std::size_t Size() const override { return m_v->size(); }
  bool Resize(std::size_t bytes) override {
    try {
      // A failed resize becomes a false return, which Sink turns into a stream error.
      m_v->resize(bytes);
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
  uint8_t* Data() override { return m_v->data(); }

 private:
  std::vector<uint8_t>* m_v;
};

namespace {
// The stream's own array when the caller gives none.
class OwnTarget : public QmgByteArrayTarget {
 public:
  ~OwnTarget() override { QmKGeomFree(m_data); }
  std::size_t Size() const override { return m_size; }
  bool Resize(std::size_t bytes) override {
    if (bytes > m_cap) {
      // Capacity doubles from 4096, so 5000 bytes need a block of 8192; the doubling keeps
      // repeated small writes from copying each time.
      std::size_t cap = m_cap < 4096 ? 4096 : m_cap;
      while (cap < bytes) cap *= 2;
      auto* block = static_cast<uint8_t*>(QmKGeomAllocate(cap));
      if (block == nullptr) return false;
      if (m_size != 0) std::memcpy(block, m_data, m_size);
      QmKGeomFree(m_data);
      m_data = block;
      m_cap = cap;
    }
    m_size = bytes;
    return true;
  }
  uint8_t* Data() override { return m_data; }

 private:
  uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_cap = 0;
};
}  // namespace

QmgMemoryOutputStream::QmgMemoryOutputStream() : m_owned(new (std::nothrow) OwnTarget), m_pos(0) {
  m_target = m_owned;
  if (m_target == nullptr) SetErrorOnce(kQmgStreamNoMemory);
}

// Writing starts after the bytes already in the vector.
QmgMemoryOutputStream::QmgMemoryOutputStream(std::vector<uint8_t>& target)
    : m_owned(new (std::nothrow) VectorTarget(&target)), m_pos(target.size()) {
  m_target = m_owned;
  if (m_target == nullptr) SetErrorOnce(kQmgStreamNoMemory);
}

QmgMemoryOutputStream::QmgMemoryOutputStream(QmgByteArrayTarget& target)
    : m_target(&target), m_pos(target.Size()) {}

// For a vector target this frees the wrapper and leaves the caller's vector alone.
QmgMemoryOutputStream::~QmgMemoryOutputStream() { delete m_owned; }

const uint8_t* QmgMemoryOutputStream::GetBuffer() const {
  return m_target ? m_target->Data() : nullptr;
}

std::size_t QmgMemoryOutputStream::GetBufferSize() const { return m_target ? m_target->Size() : 0; }

bool QmgMemoryOutputStream::Sink(const uint8_t* bytes, std::size_t count) {
  if (m_target == nullptr) return false;
  std::size_t end = m_pos + count;
  // The sum has wrapped if it is below m_pos.
  if (end < m_pos) {
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  if (end > m_target->Size() && !m_target->Resize(end)) {
    SetErrorOnce(kQmgStreamNoMemory);
    return false;
  }
  // Data() is asked for after Resize because growing may have moved the block.
  std::memcpy(m_target->Data() + m_pos, bytes, count);
  m_pos = end;
  return true;
}

bool QmgMemoryOutputStream::SinkSeek(uint64_t position) {
  if (m_target == nullptr || position > m_target->Size()) return false;
  m_pos = static_cast<std::size_t>(position);
  return true;
}
