// Slw treatment: the display overrides an instance's record lists for the
// instances below it, each named by its path of instance names.
#include <cmath>
#include <string_view>

#include "base/QmStringView.h"
#include "core/QmGraphics.h"
#include "core/QmSessionTablesLock.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmMaterial.h"
#include "product/QmKernelStart.h"
#include "product/QmProductInformationEntry.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepSession.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "transformation/QmTransformation3d.h"

namespace {

constexpr std::u16string_view kNoInstance = u"-1";
// Show flags whose bit 0 and mark give the target's state as it was read,
// rather than a change to apply.
constexpr uint16_t kReadBackState = 0x4000;

const QmProductInformationSlwcorvel* OverrideSource(QmProductOccurrence* occurrence) {
  QmExclusivePtr<QmProductInformation>* end = occurrence->FindProductInformation();
  const auto* slw = end != nullptr ? dynamic_cast<const QmProductInformationSlwcorvel*>(end->Get()) : nullptr;
  if (slw != nullptr && QmStringView(slw->m_oInstanceName) != kNoInstance) return slw;
  slw = dynamic_cast<const QmProductInformationSlwcorvel*>(FindPrototypeProductInformation(occurrence));
  if (slw != nullptr && QmStringView(slw->m_oInstanceName) != kNoInstance) return slw;
  return nullptr;
}

void SetBit(uint16_t& word, uint16_t bit, bool on) {
  word = static_cast<uint16_t>(on ? (word | bit) : (word & ~bit));
}

// The material's style in the session: the material itself, width 1,
// its transparency.
void ApplyMaterial(QmGraphics& graphics, const QmCstPtr<QmMaterial>& material) {
  QmStepSession* session = GetGlobalSession();
  if (session == nullptr) return;
  const QmSessionTablesLock lock;
  QmCategory1LineStyle style;
  style.SetMaterialIndex(static_cast<int32_t>(session->m_oMaterials.AddMaterial(material)));
  style.SetLinePatternIndex(0);
  style.m_fWidth = 1.0f;
  style.SetTransparency(QmSpecifictreatement::OpacityOf(*material));
  style.SetTransparencyDefined(true);
  graphics.m_usStyle = session->m_oLineStyles.AddLineStyle(style);
  graphics.m_usBehaviour =
      static_cast<uint16_t>(graphics.m_usBehaviour | kQmGraphicsFatherHeritageColour |
                            kQmGraphicsFatherHeritageTransparency);
}

void ApplyEntry(QmProductOccurrence& target, const QmProductInformationEntry& entry) {
  if (entry.m_pLocation != nullptr && entry.m_pLocation.Get() != target.GetLocation())
    target.SetLocation(entry.m_pLocation.Get());
  QmGraphics* graphics = target.GetGraphics();
  if (graphics == nullptr) return;
  if (entry.m_pMaterial != nullptr) ApplyMaterial(*graphics, entry.m_pMaterial);
  const bool shown = (entry.m_usShowFlags & QmProductInformationEntry::kShown) != 0;
  if ((entry.m_usShowFlags & kReadBackState) != 0) {
    SetBit(graphics->m_usBehaviour, kQmGraphicsShow, shown);
    SetBit(graphics->m_usBehaviour, kQmGraphicsRemoved, entry.m_bMark);
    return;
  }
  SetBit(graphics->m_usBehaviour, kQmGraphicsShow, shown);
  SetBit(graphics->m_usBehaviour, kQmGraphicsFatherHeritageShow, !shown);
  if (entry.m_bMark) SetBit(graphics->m_usBehaviour, kQmGraphicsRemoved, true);
}

}  // namespace

QmProductOccurrence* QmSlwSpecifictreatment::FollowInstancePath(QmProductOccurrence* occurrence,
                                                              const std::vector<QmString>& path) {
  QmProductOccurrence* current = occurrence;
  for (const QmString& name : path) {
    if (current == nullptr) return nullptr;
    QmProductOccurrence* next = nullptr;
    const QmCountedPtrArray<QmProductOccurrence>& children = current->GetChildren();
    for (uint32_t i = 0; i < children.GetCount() && next == nullptr; ++i) {
      const auto* slw =
          dynamic_cast<const QmProductInformationSlwcorvel*>(FindPrototypeProductInformation(children.GetAt(i)));
      if (slw != nullptr && QmStringView(slw->m_oInstanceName) == QmStringView(name)) next = children.GetAt(i);
    }
    current = next;
  }
  return current;
}

int32_t QmSlwSpecifictreatment::TreatOccurrence(QmProductOccurrence* root) { return TreatOccurrenceBelow(root, 0); }

int32_t QmSlwSpecifictreatment::TreatOccurrenceBelow(QmProductOccurrence* occurrence, uint32_t depth) {
  if (occurrence == nullptr) return -1;
  if (depth >= kMaxTreeDepth) return 0;
  const QmCountedPtrArray<QmProductOccurrence> children = occurrence->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) TreatOccurrenceBelow(children.GetAt(i), depth + 1);
  const QmProductInformationSlwcorvel* source = OverrideSource(occurrence);
  if (source == nullptr) return 0;
  for (const QmProductInformationEntry* entry : source->m_aEntries) {
    if (entry == nullptr || entry->m_uiKind != QmProductInformationEntry::kDisplayOverride) continue;
    QmProductOccurrence* target = FollowInstancePath(occurrence, entry->m_aTexts);
    if (target == nullptr || target == occurrence) continue;
    ApplyEntry(*target, *entry);
  }
  return 0;
}
