#pragma once
// QmKRiFastener: a fastener drawing item: the symbol of a screw, hole or
// dowel (concentric circles, a hexagon, filled quarter sectors) chosen by
// the markup's type text, at a 2D position in the plane of its placement
// or facing the viewer at a 3D origin, and its symbol size. Type id 11,
// kind chain 11, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRiLink.h"

class QM_KERNEL_API QmKRiFastener : public QmKRiLink {
  QM_IDENTITY(QmKRiFastener)
  QM_KRI_CLONE(QmKRiFastener)

 public:
  QmKRiFastener() = default;
  // The link part, kind, position and sizes; the view origin at zero.
  QmKRiFastener(const QmKRiFastener& other);
  ~QmKRiFastener() override;

  // The symbol size copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }
  // The symbol size copied in (nothing when size is the member itself).
  void SetSymbolSize(const double size[2]) { CopySymbolSizeIn(m_adSymbolSize, size); }
  // The symbol size saved into the two doubles of the markup part.
  // The symbol size into the two doubles of the markup part, the position
  // into the saved position.
  void SaveAnchor() override {
    CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize);
    m_adSavedPosition[0] = m_adPosition[0];
    m_adSavedPosition[1] = m_adPosition[1];
  }

  // The kind from the type text; the placement or view origin from the
  // position. 0, 0xFFFFFFFF for a null markup; a markup of another class
  // ends in ThrowStrongAssertFailed.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // False without placement.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  bool GetPosition2d(double out[2]) const override {
    out[0] = m_adPosition[0];
    out[1] = m_adPosition[1];
    return true;
  }
  void SetPosition2d(const double position[2]) override {
    m_adPosition[0] = position[0];
    m_adPosition[1] = position[1];
  }
  // 0 any other text, 1 "capscr", 2 "thrho", 3 "genho", 4 "cbho", 5
  // "cbthrho", 6 "dowel", 7 "cbdowelho".
  static uint32_t KindOfTypeText(const QmString& text);

  double m_adSymbolSize[2] = {0.0, 0.0};
  uint32_t m_uiKind = 0;
  double m_adPosition[2] = {0.0, 0.0};
  double m_adViewOrigin[3] = {0.0, 0.0, 0.0};
};
