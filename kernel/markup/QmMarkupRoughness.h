#pragma once
// QmMarkupRoughness: a surface roughness markup. Type id 1000616, PRC
// type 502.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkup.h"
#include "base/QmStringWithFont.h"
#include "core/QmCstPtr.h"
#include "markup/QmMarkupTextProperties.h"
#include "qmkgeom/QmgVector3d.h"
#include "markup/QmRoughnessValues.h"

class QM_KERNEL_API QmMarkupRoughness : public QmMarkup {
  QM_IDENTITY(QmMarkupRoughness)

 public:
  QmMarkupRoughness() = default;
  QmMarkupRoughness(const QmMarkupRoughness&) = default;
  ~QmMarkupRoughness() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupRoughness(*this); }
  // Texts by number: 1 to 6 the six first texts, 7 and 8 the first two
  // of the last three; any other number reads text 1 and sets nothing.
  const QmStringWithFont& GetText(uint32_t index) const { return m_asTexts[TextSlot(index)]; }
  void SetText(uint32_t index, const QmStringWithFont& text) {
    if (index >= 1 && index <= 8) m_asTexts[TextSlot(index)] = text;
  }
  static uint32_t TextSlot(uint32_t index) { return index >= 1 && index <= 6 ? index - 1 : index == 7 || index == 8 ? index : 0; }

  // The first to tenth texts: the six first, a further one, the last
  // three.
  QmStringWithFont m_asTexts[10];
  uint8_t m_ucRoughnessFlag = 1;
  QmCstPtr<QmRoughnessValues> m_pValues;
  // The first to fourth codes; by default the basic symbol (kind 1) and
  // bar kind 3, what records that do not carry the last code mean.
  uint32_t m_auiCodes[4] = {0, 1, 0, 3};
  QmCstPtr<QmMarkupTextProperties> m_pTextProperties;
  QmgVector3d m_oVector;
  uint8_t m_ucTrailingFlag = 0;
};
