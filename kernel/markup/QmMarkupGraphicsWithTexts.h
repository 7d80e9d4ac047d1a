#pragma once
// QmMarkupGraphicsWithTexts: a markup made of graphics and texts. Type
// id 1000627, PRC type 502.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmStringWithFont.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupGraphics.h"
#include "qmkgeom/QmgVector2d.h"

class QM_KERNEL_API QmMarkupGraphicsWithTexts : public QmMarkupGraphics {
  QM_IDENTITY(QmMarkupGraphicsWithTexts)

 public:
  QmMarkupGraphicsWithTexts() = default;
  QmMarkupGraphicsWithTexts(const QmMarkupGraphicsWithTexts&) = default;
  ~QmMarkupGraphicsWithTexts() override;

  // A copy of the same kind (count 0).
  QmMarkup* Clone() const override { return new QmMarkupGraphicsWithTexts(*this); }

  // Appends a text (text and font name shared) drawn at the point.
  void AddText(const QmStringWithFont& text, const QmgVector2d& point) {
    m_aTexts.push_back(text);
    m_aTextPoints.push_back(point);
  }

  // The texts and, one per text, the point each is drawn at.
  std::vector<QmStringWithFont> m_aTexts;
  std::vector<QmgVector2d> m_aTextPoints;
};
