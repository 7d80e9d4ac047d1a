/*
 * Creates, copies, compares and frees a small value block whose name text is its own buffer. The
 * constructors duplicate the name and the destructor frees it, so blocks do not share a buffer and
 * can be destroyed in any order. Setting a colour stores no colour in the block: the colour goes
 * into the session's colour table, a style naming it goes into the line-style table, and the block
 * keeps just the style's index.
 */
#include "core/QmGraphics.h"

#include <cstdlib>
#include <new>

#include "core/QmPRCBase.h"
#include "core/QmSessionGraphicsTables.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmRgbColors.h"
#include "core/QmWideText.h"
#include "qmkgeom/QmKGeomTrace.h"

void* QmGraphics::operator new(std::size_t bytes) {
  // Serves single blocks only; the array form of new is a separate operator and does not come
  // through here.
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
  // An empty name leaves the pointer null instead of storing an empty text. This matters to
  // operator==, where a null name equals only another null name.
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

QmGraphics& QmGraphics::operator=(const QmGraphics& other) {
  // Without this return AssignWideText would get the same buffer as source and target.
  if (this == &other) return *this;
  m_usLayer = other.m_usLayer;
  m_usStyle = other.m_usStyle;
  m_usBehaviour = other.m_usBehaviour;
  AssignWideText(m_pName, other.m_pName);
  m_uiCADIdentifier = other.m_uiCADIdentifier;
  m_uiCADPersistentIdentifier = other.m_uiCADPersistentIdentifier;
  m_uiPRCUniqueIdentifier = other.m_uiPRCUniqueIdentifier;
  m_oPhysics.m_usMaterialIndex = other.m_oPhysics.m_usMaterialIndex;
  m_oPhysics.m_usSecondValue = other.m_oPhysics.m_usSecondValue;
  return *this;
}

QmGraphics::~QmGraphics() { FreeWideText(m_pName); }

bool QmGraphics::operator==(const QmGraphics& other) const {
  if (this == &other) return true;
  // The plain numbers come first, so the name texts are walked only when all of them agree.
  return m_usLayer == other.m_usLayer && m_usStyle == other.m_usStyle && m_usBehaviour == other.m_usBehaviour &&
         m_uiCADIdentifier == other.m_uiCADIdentifier &&
         m_uiCADPersistentIdentifier == other.m_uiCADPersistentIdentifier &&
         m_uiPRCUniqueIdentifier == other.m_uiPRCUniqueIdentifier && WideTextEqual(m_pName, other.m_pName) &&
         m_oPhysics == other.m_oPhysics;
}

void QmGraphics::SetColour(float red, float green, float blue, bool apply, bool son) {
  const QmSessionGraphicsTables& tables = SessionGraphicsTables();
  // Both tables are checked before either is used, so a refusal cannot leave a colour behind that
  // no style names.
  if (tables.colours == nullptr || tables.lineStyles == nullptr) {
    // Without a session there is no table to hold the colour.
    QmKGeomTraceError(0xFFFFFFFFu, u"core/graphics", __LINE__, 0);
    return;
  }
  // The colour has to be added first because the style refers to it by its index.
  const uint32_t colour = tables.colours->AddColor(red, green, blue);
  // A colour (not a material), the continuous pattern 0, width 0.1, opaque.
  QmCategory1LineStyle style;
  style.m_uiColourOrMaterial = colour;
  style.SetLinePatternIndex(0);
  style.m_fWidth = 0.1f;
  style.m_ucTransparency = 255;
  m_usStyle = tables.lineStyles->AddLineStyle(style, nullptr);
  // The bit is added to those already set: the default behaviour 0x0001 becomes 0x0009 with son
  // set and 0x0011 without it.
  if (apply) m_usBehaviour |= son ? kQmGraphicsSonHeritageColour : kQmGraphicsFatherHeritageColour;
}
