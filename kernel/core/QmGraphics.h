#pragma once
// QmGraphics: the graphics block a QmStep entity may own (layer, line
// style, behaviour bits, physics part, name and identifiers). A plain value
// object: not counted, owned by exactly one entity, copied with it and
// compared field by field.
#include <cstddef>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "core/QmPhysics.h"
#include "qmkgeom/QmgMemoryObject.h"

class QmPRCBase;

inline constexpr uint16_t kQmNoLayer = 65535;
inline constexpr uint16_t kQmNoStyle = 65535;

// Behaviour bits: 0x0001 to 0x2000 are the PRC graphics behaviour flags,
// 0x4000 and 0x8000 the kernel's own marks.
enum : uint16_t {
  kQmGraphicsShow = 0x0001,
  kQmGraphicsSonHeritageShow = 0x0002,
  kQmGraphicsFatherHeritageShow = 0x0004,
  kQmGraphicsSonHeritageColour = 0x0008,
  kQmGraphicsFatherHeritageColour = 0x0010,
  kQmGraphicsSonHeritageLayer = 0x0020,
  kQmGraphicsFatherHeritageLayer = 0x0040,
  kQmGraphicsSonHeritageTransparency = 0x0080,
  kQmGraphicsFatherHeritageTransparency = 0x0100,
  kQmGraphicsSonHeritageLinePattern = 0x0200,
  kQmGraphicsFatherHeritageLinePattern = 0x0400,
  kQmGraphicsSonHeritageLineWidth = 0x0800,
  kQmGraphicsFatherHeritageLineWidth = 0x1000,
  kQmGraphicsRemoved = 0x2000,
  kQmGraphicsActivePathMark = 0x4000,
  kQmGraphicsGeometricSetMark = 0x8000,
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
  // Layer, style, behaviour, a copy of the name, the identifiers and both
  // physics fields.
  QmGraphics& operator=(const QmGraphics& other);
  virtual ~QmGraphics();

  // Same block; or equal layer, style, behaviour, identifiers, names (unit
  // by unit, case-sensitive, null equal only to null) and physics fields.
  bool operator==(const QmGraphics& other) const;
  bool operator!=(const QmGraphics& other) const { return !(*this == other); }

  const char16_t* GetName() const { return m_pName; }

  // Finds or adds the colour in the session's colour table and an opaque
  // continuous style of width 0.1 in that colour in its line-style table;
  // the style index becomes this block's. With the apply flag the
  // behaviour gains son heritage of colour (son flag set) or father
  // heritage of colour; no bit is cleared. Without the session's tables
  // (QmSessionGraphicsTables.h) the block is left unchanged and the
  // refusal is traced (0xFFFFFFFF).
  void SetColour(float red, float green, float blue, bool apply, bool son);

  uint16_t m_usLayer = kQmNoLayer;
  uint16_t m_usStyle = kQmNoStyle;
  uint16_t m_usBehaviour = kQmGraphicsShow;
  QmPhysics m_oPhysics;
  char16_t* m_pName = nullptr;
  uint32_t m_uiCADIdentifier = 0;
  uint32_t m_uiCADPersistentIdentifier = 0;
  uint32_t m_uiPRCUniqueIdentifier = 0;
};
