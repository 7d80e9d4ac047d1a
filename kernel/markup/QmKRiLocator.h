#pragma once
// QmKRiLocator: a locator drawing item: a small symbol (circle, waves,
// diamond, square, circle and square) at a 2D position in the plane of
// its placement, a stem to its right, six short texts round the symbol and
// the stem, and one polyline leader ending in an open arrow head on the
// located geometry; and its symbol size. Type id 8, kind chain 8, 13, 1.
#include <algorithm>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmKRiLink.h"
#include "markup/QmLinesRichText.h"

class QM_KERNEL_API QmKRiLocator : public QmKRiLink {
  QM_IDENTITY(QmKRiLocator)
  QM_KRI_CLONE(QmKRiLocator)

 public:
  // Flagged as a text item.
  QmKRiLocator() { m_uiItemFlags |= kQmKRiTextItem; }
  // Symbol type, cell texts and widths, position, leader points and
  // arrow; no cell blocks (laid out again when drawn).
  QmKRiLocator(const QmKRiLocator& other);
  ~QmKRiLocator() override;

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The symbol size copied in (nothing when size is the member itself),
  // which is the size of the item's symbol; true.
  bool SetSymbolSize(const double size[2]) {
    CopySymbolSizeIn(m_adSymbolSize, size);
    return true;
  }
  // The symbol size saved into the two doubles of the markup part.
  // The symbol size into the two doubles of the markup part, the position
  // into the saved position.
  void SaveAnchor() override {
    CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize);
    m_adSavedPosition[0] = m_adPosition[0];
    m_adSavedPosition[1] = m_adPosition[1];
  }

  // 0; 0xFFFFFFFF for a null markup or one whose leader gives no place;
  // a markup of another class ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // False without placement.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  bool GetPosition2d(double out[2]) const override {
    out[0] = m_adPosition[0];
    out[1] = m_adPosition[1];
    return true;
  }
  // Stores the position and appends it to the leader points.
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
    AddPosition2d(position, -1);
  }
  // Appends a leader point; a kind from 0 gives the leader arrow when there
  // is none yet (a kind of 34 or more: false, no arrow).
  bool AddPosition2d(const double point[2], int32_t arrowKind);
  // The origin of cell k's text for text height h.
  void GetCellOrigin(uint32_t cell, double h, double& x, double& y) const;
  // max(w1, w2) + h: the length of the stem.
  double GetCellWidth(double h) const { return std::max(m_afCellWidths[1], m_afCellWidths[2]) + h; }
  // The symbol text of a locator kind and sub-kind ("E", "H", "CH" ...).
  static QmString SymbolText(uint32_t kind, int32_t subKind);

  double m_adSymbolSize[2] = {0.0, 0.0};
  // 0 circle, 1 waves, 2 diamond, 3 square, 4 circle and square.
  uint32_t m_uiSymbolType = 0xFFFFFFFFu;
  QmStringWithFont m_asCellTexts[6];
  QmExclusivePtr<QmLinesRichText> m_apCellBlocks[6];
  float m_afCellWidths[6] = {0, 0, 0, 0, 0, 0};
  double m_adPosition[2] = {0.0, 0.0};
  QmTArray<QmgVector2d> m_aLeaderPoints;
  QmCstPtr<QmKRiArrow> m_pLeaderArrow;
};
