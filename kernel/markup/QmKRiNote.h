#pragma once
// QmKRiNote: a text note drawing item: the link part, its anchor with its
// anchor code and three bytes (anchor flag, end-mark flag, rich text), the
// saved anchor, its text box (min x, min y, max x, max y; empty 1.0, 0,
// -1.0, 0 by default) and its minimum width and height (-1.0: not given).
// Type id 7, kind chain 7, 13, 1.
//
// A note reads a text or rich-text markup, lays its text out as one
// block, places the block so that the point of the anchor code (of the
// text box, or of the frame) lies on the anchor, and draws its leaders,
// its frame and its text: in the plane of its placement, or without one
// screen-aligned at its 3D anchor.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "core/QmExclusivePtr.h"
#include "markup/QmKRiLink.h"
#include "markup/QmLinesRichText.h"

class QM_KERNEL_API QmKRiNote : public QmKRiLink {
  QM_IDENTITY(QmKRiNote)
  QM_KRI_CLONE(QmKRiNote)

 public:
  // Flagged as a text item.
  QmKRiNote() { m_uiItemFlags |= kQmKRiTextItem; }
  // The QmKRiLink copy; the anchor, the value and the three bytes copied;
  // the saved anchor cleared; the layout doubles and the sizes set to
  // their defaults, whatever the source holds.
  QmKRiNote(const QmKRiNote& other);
  ~QmKRiNote() override;

  // The anchor point and its byte flag.
  void SetAnchor(const double point[3], uint8_t flag) override {
    for (int i = 0; i < 3; ++i) m_adAnchor[i] = point[i];
    m_aucAnchorBytes[0] = flag;
  }
  // The anchor copied to the saved anchor.
  void SaveAnchor() override {
    for (int i = 0; i < 3; ++i) m_adSavedAnchor[i] = m_adAnchor[i];
  }
  void GetSavedAnchor(double out[3]) const override {
    for (int i = 0; i < 3; ++i) out[i] = m_adSavedAnchor[i];
  }

  // The anchor, through the drafting standard's transformation when the
  // parameters give one.
  bool GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  // The anchor before the text-box offset of the last drawing.
  bool GetAttachPoint(double out[3], const QmMarkupTessParam& parameters) const override;
  // The item's hidden bit and bit 0x4 of every leader.
  void SetHidden(bool hidden) override;
  // 0; 0xFFFFFFFF null markup, 1 a text markup without texts, 2 a markup
  // that is not a text.
  uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) override;
  void ComputeLayout(const QmMarkupTessParam& parameters) override;
  void BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                           QmMarkupDrawingState& state) override;
  // Draws the leaders towards the text box; whether any was drawn.
  virtual bool BuildLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                            QmMarkupDrawingState& state);
  bool SetLeaderFlagA(int32_t leader, bool on) {
    return m_oLinkGi.GetLeaderCount() != 0 && m_oLinkGi.SetLeaderBit8(leader, on);
  }
  bool SetLeaderFlagB(int32_t leader, bool on) {
    return m_oLinkGi.GetLeaderCount() != 0 && m_oLinkGi.SetLeaderBit2000(leader, on);
  }
  bool GetLeaderFlagA(int32_t leader) const { return m_oLinkGi.IsLeaderBit8Set(leader); }
  // Text = the string, to be parsed as RTF or font-coded text.
  void SetRichText(const QmString& text) {
    m_sText = text;
    m_aucAnchorBytes[2] = 1;
  }
  // Placed by its markup's position, with a second placement and a
  // visible first leader.
  bool UsesSecondPlacement() const;
  // The offset of the text origin from the anchor for a w x h box and
  // the anchor code (the frame's extent when the anchor is on the frame).
  void ComputeTextOffset(double w, double h, float lineSpacing, const QmMarkupTessParam& parameters, double& dx,
                         double& dy) const;
  const QmLinesRichText* GetTextBlock() const { return m_pTextBlock.Get(); }

  double m_adAnchor[3] = {0.0, 0.0, 0.0};
  uint32_t m_uiAnchorValue = 0;
  uint8_t m_aucAnchorBytes[3] = {0, 0, 0};
  double m_adSavedAnchor[3] = {0.0, 0.0, 0.0};
  double m_adLayout[4] = {1.0, 0.0, -1.0, 0.0};
  float m_afSizes[2] = {-1.0f, -1.0f};
  uint8_t m_ucOption = 0;
  double m_adAttachPoint[3] = {0.0, 0.0, 0.0};
  // Set: the anchor code names a point of the frame, not of the text box.
  uint8_t m_ucAnchorOnFrame = 0;
  QmExclusivePtr<QmLinesRichText> m_pTextBlock;

 protected:
  // The rule mode and rule position of the block from the leader set.
  void SetRulesFromTextKind(QmLinesRichText& block) const;
  // The text and frame (DrawNote): offset (dx, dy) of the text origin.
  void DrawNote(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                double dx, double dy, bool leadersDrawn);
  double m_adOffset[2] = {0.0, 0.0};
};
