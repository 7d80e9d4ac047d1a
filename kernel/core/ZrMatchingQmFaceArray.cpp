/*
 * Owns the malloc block of pointers but not the faces behind them: a copy duplicates the pointers
 * alone, and destruction frees just the block.
 */
#include "core/ZrMatchingQmFaceArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

static_assert(::qm::ident::AnswersAsRoot<::qm::ident::ZrMatchingQmFaceArray>());

ZrMatchingQmFaceArray::ZrMatchingQmFaceArray(uint32_t count, QmFace** faces, double value)
    : m_uiCount(faces ? count : 0), m_ppFaces(faces), m_dValue(value) {}

ZrMatchingQmFaceArray::ZrMatchingQmFaceArray(const ZrMatchingQmFaceArray& other)
    : QmMemoryManageableObject(other), m_dValue(other.m_dValue) {
  // A source with count 0 leaves the copy at the defaults, a null block and count 0.
  if (other.m_uiCount == 0 || other.m_ppFaces == nullptr) return;
  const std::size_t bytes = std::size_t{other.m_uiCount} * sizeof(QmFace*);
  m_ppFaces = static_cast<QmFace**>(std::malloc(bytes));
  if (m_ppFaces == nullptr) throw std::bad_alloc();
  std::memcpy(m_ppFaces, other.m_ppFaces, bytes);
  m_uiCount = other.m_uiCount;
}

ZrMatchingQmFaceArray::~ZrMatchingQmFaceArray() { std::free(m_ppFaces); }
