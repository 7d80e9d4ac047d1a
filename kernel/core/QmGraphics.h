#pragma once
// QmGraphics: the graphics block a QmStep entity may own (layer, line
// style, behaviour bits, physics part, name and identifiers). A plain value
// object: not counted, owned by exactly one entity, copied with it.
//
// This form holds the fields, the constructors and the destructor that the
// entity roots rely on; assignment, comparison, SetColour and the physics
// part's stream form come with the rest of the graphics block.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmPRCBase;

inline constexpr uint16_t kQmNoLayer = 65535;
inline constexpr uint16_t kQmNoStyle = 65535;
inline constexpr uint16_t kQmNoMaterial = 65535;

// The physical-properties reference embedded in every block.
class QM_KERNEL_API QmPhysics : public QmgMemoryObject {
 public:
  QmPhysics() = default;
  QmPhysics(const QmPhysics&) = default;
  QmPhysics& operator=(const QmPhysics&) = default;
  virtual ~QmPhysics();

  uint16_t m_usMaterialIndex = kQmNoMaterial;
  uint16_t m_usSecondValue = 0;
};

class QM_KERNEL_API QmGraphics : public QmgMemoryObject {
 public:
  // Blocks live on the general-purpose heap, not in the sibling library's
  // pool; a failed allocation throws std::bad_alloc.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* block) noexcept;

  // Layer and style 65535, behaviour 1, no name, identifiers 0.
  QmGraphics() = default;
  // Behaviour 1, persistent and unique identifiers 0; the name is copied
  // only when the text is non-null and does not start with 0.
  QmGraphics(uint32_t cadIdentifier, const QmString& name, uint16_t layer, uint16_t style,
             uint16_t materialIndex);
  // A default block with a copy of the entity's name and identifiers.
  explicit QmGraphics(const QmPRCBase& entity);
  QmGraphics(const QmGraphics& other);
  QmGraphics& operator=(const QmGraphics&) = delete;
  virtual ~QmGraphics();

  const char16_t* GetName() const { return m_pName; }

  uint16_t m_usLayer = kQmNoLayer;
  uint16_t m_usStyle = kQmNoStyle;
  uint16_t m_usBehaviour = 1;
  QmPhysics m_oPhysics;
  char16_t* m_pName = nullptr;
  uint32_t m_uiCADIdentifier = 0;
  uint32_t m_uiCADPersistentIdentifier = 0;
  uint32_t m_uiPRCUniqueIdentifier = 0;
};
