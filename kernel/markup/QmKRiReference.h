#pragma once
// QmKRiReference: the drawing item of a datum markup or a balloon markup.
// One data model for three symbols: the datum reference (a letter in a
// rectangular frame at the end of a leader), the datum target (a circle
// split by a horizontal line, the target's area size or a text above, its
// label below) and the balloon (an outline chosen by its shape code, with
// one text or, when divided, two). Type id 6, kind chain 6, 13, 1.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmBaseRichText.h"
#include "markup/QmKRiLink.h"
#include "qmkgeom/QmgVector2d.h"
#include "qmkgeom/QmgVector3d.h"

// The size of a datum reference's frame.
struct QmDatumFrameSize {
  float m_fMargin = 0.0f;
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
};

class QM_KERNEL_API QmKRiReference : public QmKRiLink {
  QM_IDENTITY(QmKRiReference)
  QM_KRI_CLONE(QmKRiReference)

 public:
  QmKRiReference() = default;
  // Every member but the first text, the layout centre and the text blocks
  // (leader points of exactly their count).
  QmKRiReference(const QmKRiReference& other);
  ~QmKRiReference() override;

  // The attach point copied out; true.
  bool GetSymbolSize(double out[2]) const {
    CopySymbolSizeOut(m_adSymbolSize, out);
    return true;
  }

  bool AddLeaderPoint(const QmgVector2d& point) {
    m_aLeaderPoints.Append(point);
    return true;
  }
  // A frame is a symbol that is neither split nor a balloon-like kind (2,
  // 3); the others are circles.
  bool IsFrameSymbol() const { return m_bSplitSymbol == 0 && m_ucKind != 2 && m_ucKind != 3; }

  // The text of a datum target's size: the size in display units (unit
  // factor / millimetres per model unit, 0 counting as 1) with the
  // decimals of the precision, followed by one blank.
  static QmString FormatTargetSize(double size, double precision, double unitFactor, double lengthUnit);
  // The first text as shown: the placeholder of the target area shape
  // (circle U+2300 for 1, square U+25A1 for 2), then the text; in text mode
  // the text alone between two hyphens. A rich-text coded text is taken
  // whole.
  QmString ComposeFirstText(bool textMode) const;
  // Places centre and attach point from the leader end and the text
  // widths (m_fText1Width, m_fText2Width) at text height h.
  void PlaceOnLeader(float h);
  // The radius of the circle for text height h: the given one, else the
  // half diagonal of the text box.
  double ComputeRadius(float h) const;
  // The frame of a datum reference: in baseline mode 2h by 2h with a margin
  // of h; otherwise a margin of h / 10 and a height of h plus the margins
  // (or lineHeight x heightScale when the standards give a scale), as wide
  // as high unless the text is wider than h.
  static QmDatumFrameSize ComputeFrameSize(float h, float textWidth, bool baseline, bool hasText,
                                           double heightScale, float lineHeight);
  // Moves p so that the point of the symbol box named by the anchor code
  // lies where p was: for a frame p becomes the lower-left corner, for a
  // circle the centre. boxWidth and boxHeight are the symbol's box.
  static void PlaceByAnchorCode(int32_t anchorCode, bool frame, double boxWidth, double boxHeight,
                                QmgVector2d& p);
  // The offset by which a frame's leader end moves to reach the frame at
  // the attach code over the box (0, 0)-(W, H).
  static QmgVector2d LeaderAttachOffset(int32_t attachCode, double W, double H);

  // The model-space reference point of the symbol; true.
  bool ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const;
  // Fills a datum reference or target from its datum markup: 0; 1 for a
  // markup of another kind or a leader without positions in a plane; -1
  // for a null markup, a datum without its letter, a markup without a
  // position or a failed link initialisation.
  int32_t InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  // Keeps the position, attach point and centre the drawing starts from.
  void SaveAnchor() override;
  // Builds and measures the texts, takes the text height from them and
  // places the symbol on its leader.
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  // The frame or circle, its leader and its texts: in the placement's
  // plane, or in model space facing the view.
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;

  double m_adSymbolSize[2] = {0.0, 0.0};  // the attach point
  QmgVector3d m_sLeaderStart{0.0, 0.0, 0.0};
  QmgVector3d m_sPosition3d{0.0, 0.0, 0.0};
  QmgVector3d m_sLeaderDirection{0.0, 0.0, 0.0};
  uint32_t m_uiTargetAreaShape = 0;
  QmTArray<QmgVector2d> m_aLeaderPoints;
  QmgVector2d m_sCenter{0.0, 0.0};
  QmgVector2d m_sLayoutCenter{0.0, 0.0};
  QmCstPtr<QmgCountedObjectWithType> m_pLinkDrawData;
  uint8_t m_bSplitSymbol = 0;
  QmStringWithFont m_sText1;
  QmStringWithFont m_sText2;
  QmString m_sIndividually;
  double m_dSymbolRadius = 0.0;
  uint8_t m_bText2InText1 = 0;
  float m_fText1Width = 0.0f;
  float m_fText2Width = 0.0f;
  QmCstPtr<QmBaseRichText> m_pText1;
  QmCstPtr<QmBaseRichText> m_pText2;
  QmCstPtr<QmBaseRichText> m_pIndividuallyText;
  int32_t m_iAnchorCode = -1;
  int32_t m_iLeaderAttachCode = 11;
  uint32_t m_uiBalloonShape = 0;
  uint8_t m_bBalloon = 0;
  // The item's kind: 1 a datum, 3 a balloon.
  uint8_t m_ucKind = 1;
  QmgVector3d m_sSavedPosition3d{0.0, 0.0, 0.0};
  // The leader end the layout gave, which every drawing starts from.
  QmgVector2d m_sSavedLeaderEnd{0.0, 0.0};
  // The line height of the first text (layout) and the frame size of the
  // last drawing.
  float m_fText1LineHeight = 0.0f;
  double m_dLastFrameWidth = 0.0;
  double m_dLastFrameHeight = 0.0;
};
