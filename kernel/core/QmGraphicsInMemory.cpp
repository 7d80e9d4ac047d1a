#include "core/QmGraphicsInMemory.h"

#include <new>

QmGraphicsInMemory::QmGraphicsInMemory(const QmGraphicsInMemory& other)
    : QmMemoryManageableObject(other), m_aBytes(other.m_aBytes) {
  if (other.m_pGraphics != nullptr && other.m_uiGraphicsCapacity != 0) {
    // The pool's array new answers null when it has no memory.
    m_pGraphics = new QmGraphics[other.m_uiGraphicsCapacity];
    if (m_pGraphics == nullptr) throw std::bad_alloc();
    m_uiGraphicsCapacity = other.m_uiGraphicsCapacity;
    m_uiGraphicsCount = other.m_uiGraphicsCount;
    for (uint32_t i = 0; i < m_uiGraphicsCount; ++i) {
      m_pGraphics[i].m_usLayer = other.m_pGraphics[i].m_usLayer;
      m_pGraphics[i].m_usStyle = other.m_pGraphics[i].m_usStyle;
      m_pGraphics[i].m_usBehaviour = other.m_pGraphics[i].m_usBehaviour;
    }
  }
}

QmGraphicsInMemory::~QmGraphicsInMemory() {
  delete[] m_pGraphics;
  m_pGraphics = nullptr;
  m_uiGraphicsCount = 0;
  m_uiGraphicsCapacity = 0;
}
