#include "core/QmGraphics.h"

#include <cstdlib>
#include <new>

#include "core/QmPRCBase.h"
#include "core/QmWideText.h"

QmPhysics::~QmPhysics() = default;

void* QmGraphics::operator new(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void QmGraphics::operator delete(void* block) noexcept { std::free(block); }

QmGraphics::QmGraphics(uint32_t cadIdentifier, const QmString& name, uint16_t layer, uint16_t style,
                       uint16_t materialIndex)
    : m_usLayer(layer), m_usStyle(style), m_uiCADIdentifier(cadIdentifier) {
  m_oPhysics.m_usMaterialIndex = materialIndex;
  const char16_t* text = name.GetText();
  if (text != nullptr && text[0] != 0) DuplicateWideText(m_pName, text);
}

QmGraphics::QmGraphics(const QmPRCBase& entity)
    : m_uiCADIdentifier(entity.m_uiCADIdentifier),
      m_uiCADPersistentIdentifier(entity.m_uiCADPersistentIdentifier),
      m_uiPRCUniqueIdentifier(entity.m_uiPRCUniqueIdentifier) {
  DuplicateWideText(m_pName, entity.GetName());
}

QmGraphics::QmGraphics(const QmGraphics& other)
    : QmgMemoryObject(other),
      m_usLayer(other.m_usLayer),
      m_usStyle(other.m_usStyle),
      m_usBehaviour(other.m_usBehaviour),
      m_oPhysics(other.m_oPhysics),
      m_uiCADIdentifier(other.m_uiCADIdentifier),
      m_uiCADPersistentIdentifier(other.m_uiCADPersistentIdentifier),
      m_uiPRCUniqueIdentifier(other.m_uiPRCUniqueIdentifier) {
  DuplicateWideText(m_pName, other.m_pName);
}

QmGraphics::~QmGraphics() { FreeWideText(m_pName); }
