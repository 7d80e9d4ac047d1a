// The graphics a product-information entry's overrides give the entity it
// names: an entity reference (or a markup linked item) carrying the
// override's placement, style, layer and show state.
#include "readers/QmSpecifictreatement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/QmGraphics.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterial.h"
#include "graphic/QmRgbColor.h"
#include "markup/QmMarkupLinkedItem.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "product/QmStepSession.h"
#include "transformation/QmTransformation3d.h"

namespace {

// Doubles as a request in GetOrAddLineStyle: passed as the colour index, it means "keep the
// source's colour or material".
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr float kOverrideLineWidth = 0.1f;

// The override kinds a reference records in its behaviour word.
constexpr uint32_t kOverridesShow = 1;
constexpr uint32_t kOverridesStyle = 2;
constexpr uint32_t kOverridesPlacement = 4;
constexpr uint32_t kOverridesRemoval = 8;

// Only the return value of GetBehaviour counts here; the word it writes is ignored.
bool OverridesNothing(const QmStepEntityReference& reference) {
  uint32_t value = 0;
  return !reference.GetBehaviour(value);
}

// The line style of the material in the session's style table; false when
// the material is opaque and names no colour (nothing to override).
bool StyleOfMaterial(const QmCstPtr<QmMaterial>& material, bool forceTransparent, uint16_t& style) {
  // OpacityOf gives 255 for an alpha outside 0 to 1, so a material with an unusable alpha counts
  // as opaque.
  const uint32_t opacity = QmSpecifictreatement::OpacityOf(*material);
  const int32_t colourIndex = material->GetRgbColorIndex();
  uint32_t colour = colourIndex < 0 ? kNone : static_cast<uint32_t>(colourIndex);
  // Without a colour, alpha 1.0 gives opacity 255 and ends here, while alpha 0.5 gives 127 and
  // goes on to a style that refers to the material.
  if (colour == kNone && opacity >= 255) return false;
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return false;
  // Held until return, so the material and the line style that stores its index are added under
  // one lock.
  const QmSessionTablesLock lock;
  QmCategory1LineStyle lineStyle;
  // A texture application goes in by material even when it names a colour. From here on the
  // variable holds a material index, not a colour index.
  if (colour == kNone || material->IsTextureApplication()) {
    colour = session->m_oMaterials.AddMaterial(material);
    lineStyle.SetMaterialIndex(static_cast<int32_t>(colour));
  } else {
    lineStyle.SetRgbColorIndex(colour);
  }
  lineStyle.SetLinePatternIndex(0);
  lineStyle.m_fWidth = kOverrideLineWidth;
  lineStyle.SetTransparency(static_cast<uint8_t>(opacity));
  // forceTransparent marks the transparency as defined even at 255, which an opaque style would
  // otherwise leave undefined.
  lineStyle.SetTransparencyDefined(forceTransparent || opacity < 255);
  style = session->m_oLineStyles.AddLineStyle(lineStyle);
  return true;
}

}  // namespace

// Parses the decimal number at the start and ignores what follows: "12abc" gives 12, while "abc",
// an empty text and a null text give 0. A non-ASCII character becomes '?', which ends the number
// just as a letter does.
int32_t QmSpecifictreatement::LeadingNumberOf(const QmString& text) {
  std::string narrow;
  for (const char16_t* p = text.GetText(); p != nullptr && *p != 0; ++p)
    narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
  const long value = std::strtol(narrow.c_str(), nullptr, 10);
  // Where long has 64 bits, a plain cast would wrap; 3000000000 becomes 2147483647 instead.
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The product is truncated, not rounded: 0.5 gives 127 and only 1.0 reaches 255. NaN, infinities
// and values outside 0 to 1 count as opaque.
uint8_t QmSpecifictreatement::OpacityOf(const QmMaterial& material) {
  const float alpha = material.GetDiffuseAlpha();
  if (!std::isfinite(alpha) || alpha < 0.0f || alpha > 1.0f) return 255;
  return static_cast<uint8_t>(alpha * 255.0f);
}

// The handle owns the result, so the raw pointer is good only while the handle keeps it. Graphics
// are set just on a newly made reference; one that already existed comes back as it is, possibly
// without graphics.
QmStepEntityReference* QmSpecifictreatement::GetOrCreateEntityReference(QmCstPtr<QmStepEntityReference>& handle,
                                                                        const QmGraphics* source,
                                                                        const QmStep* entity) {
  if (handle == nullptr) {
    handle = new QmStepEntityReference();
    handle->SetGraphics(NewGraphicsFor(source, entity));
  }
  return handle.Get();
}

// Applies the entry on top of whatever the handle already holds. A null entry leaves the handle
// untouched; otherwise the handle may come back null, so callers must test it again before use.
void QmSpecifictreatement::ApplyStyleOverride(QmCstPtr<QmStepEntityReference>& handle,
                                              const QmProductInformationEntry* entry, QmStep* entity,
                                              const QmGraphics* source, bool applyShow, bool forceTransparent) {
  if (entry == nullptr) return;
  QmStepEntityReference* reference = GetOrCreateEntityReference(handle, source, entity);
  // Needed for a reference that existed before the call, since the next line dereferences the
  // graphics.
  if (reference->GetGraphics() == nullptr) reference->SetGraphics(NewGraphicsFor(source, entity));
  QmGraphics& graphics = *reference->GetGraphics();
  if (entity != nullptr) reference->SetEntity(entity);
  if (entry->m_pLocation != nullptr) {
    // The old coordinate system is dropped before the location is applied, so a reused reference
    // does not carry its former placement into the new one.
    reference->SetCoordinateSystem(nullptr);
    reference->ApplyTransformation(*entry->m_pLocation);
    reference->SetBehaviour(kOverridesPlacement);
  }
  uint16_t style = 0;
  if (entry->m_pMaterial != nullptr && StyleOfMaterial(entry->m_pMaterial, forceTransparent, style)) {
    graphics.m_usStyle = style;
    reference->SetBehaviour(kOverridesStyle);
  }
  // A layer records no override kind in the behaviour word, which is why the last test of this
  // method looks at the layer separately.
  if (entry->m_usLayer < QmProductInformationEntry::kNoLayer) graphics.m_usLayer = entry->m_usLayer;
  const bool shown = (entry->m_usShowFlags & QmProductInformationEntry::kShown) != 0;
  // Hiding is recorded whatever applyShow says; an entry that is shown leaves the show bits alone
  // at this point.
  if (!shown) {
    graphics.m_usBehaviour = static_cast<uint16_t>((graphics.m_usBehaviour & ~kQmGraphicsShow) |
                                                   kQmGraphicsFatherHeritageShow);
    reference->SetBehaviour(kOverridesShow);
  }
  if (entry->m_bMark) {
    graphics.m_usBehaviour = static_cast<uint16_t>(graphics.m_usBehaviour | kQmGraphicsRemoved);
    reference->SetBehaviour(kOverridesRemoval);
  }
  // Reached only when no override kind has been recorded so far. A shown entry with a location,
  // for example, already has its placement recorded and gets no explicit show state.
  if (applyShow && OverridesNothing(*reference)) {
    const uint16_t both = kQmGraphicsShow | kQmGraphicsSonHeritageShow;
    graphics.m_usBehaviour = static_cast<uint16_t>(
        shown ? ((graphics.m_usBehaviour | both) & ~kQmGraphicsFatherHeritageShow)
              : ((graphics.m_usBehaviour & ~both) | kQmGraphicsFatherHeritageShow));
    reference->SetBehaviour(kOverridesShow);
  }
  // A reference that changes nothing is discarded. An entry that is shown and sets just layer 3
  // keeps its reference although no override kind is recorded.
  if (entry->m_usLayer == QmProductInformationEntry::kNoLayer && OverridesNothing(*reference)) handle = nullptr;
}

void QmSpecifictreatement::SetLinkedItemStyle(QmCstPtr<QmMarkupLinkedItem>& handle,
                                              const QmProductInformationEntry* entry,
                                              QmProductOccurrence* occurrence, QmStep* entity,
                                              const QmGraphics* source, bool applyShow, bool forceTransparent) {
  if (handle == nullptr) handle = new QmMarkupLinkedItem();
  // A second handle on the same object lets ApplyStyleOverride treat the linked item as an entity
  // reference. It is not null on entry, so no separate reference is created, and resetting it
  // there does not clear the caller's handle; that is done below.
  QmCstPtr<QmStepEntityReference> reference(handle.Get());
  ApplyStyleOverride(reference, entry, entity, source, applyShow, forceTransparent);
  if (reference == nullptr) {
    handle = nullptr;
    return;
  }
  if (occurrence != nullptr) handle->SetOccurrence(occurrence);
}

// A transparency of 255 asks for the source style's own value. With a source at 100, passing 255
// yields 100, marked as defined; passing 40 yields 40. Without a source style, 255 stays and is
// left undefined. Returns kQmNoStyle when there is no session.
uint16_t QmSpecifictreatement::GetOrAddLineStyle(const QmGraphics* source, uint32_t colourIndex,
                                                 uint8_t transparency) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return kQmNoStyle;
  const QmSessionTablesLock lock;
  QmCategory1LineStyle style;
  style.SetLinePatternIndex(0);
  style.m_fWidth = kOverrideLineWidth;
  style.SetRgbColorIndex(colourIndex);
  const QmCategory1LineStyle* base =
      source != nullptr ? session->m_oLineStyles.GetStyle(source->m_usStyle) : nullptr;
  if (base != nullptr) {
    // The colour index given is a colour; the source's material is taken
    // only with its colour-or-material word.
    if (colourIndex == kNone) style.m_uiColourOrMaterial = base->m_uiColourOrMaterial;
    if (transparency == 255) transparency = base->m_ucTransparency;
    // The copied pattern word also carries the source's transparency bit. It is cleared here
    // because the final transparency, settled just above, decides it again below.
    style.m_uiPattern = base->m_uiPattern & ~kQmLineStyleTransparencyBit;
    style.m_fWidth = base->m_fWidth;
  }
  style.SetTransparency(transparency);
  style.SetTransparencyDefined(transparency < 255);
  return session->m_oLineStyles.AddLineStyle(style);
}

uint16_t QmSpecifictreatement::GetOrAddLineStyleForColour(const QmGraphics* source, const QmRgbColor& colour) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return kQmNoStyle;
  // GetOrAddLineStyle takes the same lock again while this one is held, so the lock must stay
  // re-entrant. Holding it here keeps adding the colour and using its index in one locked step.
  const QmSessionTablesLock lock;
  return GetOrAddLineStyle(source, session->m_oColors.AddColor(colour), 255);
}
