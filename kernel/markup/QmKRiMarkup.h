#pragma once
// QmKRiMarkup: a markup drawing item with a placement, a counted item, the
// two font keys of its texts, an option byte and the two doubles its
// symbol size is saved to; its text height, frame flag and type, colours
// (its own, the one its rich text gave) and the markup it was made from.
// Type id 1; its kind chain holds only 1 (it leaves out QmKRi's id 0).
//
// The rich-text colour met while an item's text is parsed is kept per
// thread: ComputeLayout clears it, the parse notes it
// (NoteRichTextColor), TakeRichTextColor hands it to the item.
#include <cstdint>
#include <memory>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKRi.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupTessParam.h"
#include "qmfontmgr/QmFontKey.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

// The two doubles of a symbol size, copied out or in (nothing when the
// size given is the member itself).
inline void CopySymbolSizeOut(const double (&member)[2], double out[2]) {
  out[0] = member[0];
  out[1] = member[1];
}
inline void CopySymbolSizeIn(double (&member)[2], const double size[2]) {
  if (size == member) return;
  member[0] = size[0];
  member[1] = size[1];
}

class QmRgbColor;

class QM_KERNEL_API QmKRiMarkup : public QmKRi {
  QM_IDENTITY(QmKRiMarkup)
  QM_KRI_CLONE(QmKRiMarkup)

 public:
  // No placement, no item, default font keys.
  QmKRiMarkup() = default;
  // The QmKRi part; a placement of its own holding the same item; the
  // counted item shared; the font keys, the byte and the doubles copied.
  QmKRiMarkup(const QmKRiMarkup& other);
  QmKRiMarkup& operator=(const QmKRiMarkup&) = delete;
  // Releases the counted item, then deletes the placement.
  ~QmKRiMarkup() override;

  bool HasPlacement() const override { return m_pPlacement.Get() != nullptr; }
  // The item's colour when set, else the parameters' default markup colour.
  const Colour* GetColor(const QmMarkupTessParam& parameters) const override;
  // The first set of the parameters' forced text colour, the item's
  // rich-text colour and the parameters' markup colour; without any, the
  // default markup colour.
  void ApplyColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                  bool force) override;
  // The parameters' line colour, when they give one.
  void ApplyLineColor(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                      bool force);
  void SetHasFrame(uint8_t hasFrame) { m_ucHasFrame = hasFrame; }
  // The source markup (counted); the caller's reference is handed over.
  void SetMarkup(QmCstPtr<QmMarkup>& markup);
  // This item's placement becomes a copy of the other's, angle 0; nothing
  // when the other has none.
  virtual void ClonePlacementFrom(const QmKRiMarkup& other);
  // Text height from the parameters, rich-text colours cleared; the items
  // with text extend it.
  virtual void ComputeLayout(const QmMarkupTessParam& parameters);
  // Text height (f32)(10 / unit factor x scale) when it is still 0.
  void EnsureTextHeight(const QmMarkupTessParam& parameters);
  // The parameters' text height, else (f32)(2 / unit factor x scale).
  float GetSymbolHeight(const QmMarkupTessParam& parameters) const;
  // The item takes the colour the rich text of this thread met, unless it
  // has one already.
  void TakeRichTextColor();
  // What the rich-text parsing of this thread met (kQmNoPackedColor: none).
  static void NoteRichTextColor(uint32_t packed);
  static uint32_t GetNotedRichTextColor();
  // The own colour, which takes the default markup colour once when the
  // parameters override colours.
  const Colour* ResolveItemColor(const QmMarkupTessParam& parameters);
  float GetAngle() const { return HasPlacement() ? m_pPlacement->m_fAngle : 0.0f; }
  void SetAngle(float degrees);
  bool IsPositionSet() const { return m_ucPositionSet != 0; }
  void SetPositionSet(uint8_t set) { m_ucPositionSet = set; }
  // Gives the item a colour of its own (replacing any).
  void SetItemColor(const Colour& colour) { m_pColor = std::make_unique<Colour>(colour); }
  // The names the dimension and tolerance items use: the text height
  // rule that closes a layout, the rich-text colour taken, the own colour
  // resolved and the leader-end mark.
  void FinishLayout(const QmMarkupTessParam& parameters) { EnsureTextHeight(parameters); }
  void SetLayoutIndexIfUnset() { TakeRichTextColor(); }
  const Colour* GetLineColor(const QmMarkupTessParam& parameters) { return ResolveItemColor(parameters); }
  void DrawLeaderEndMark(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                         const double point[3], const double normal[3], const double direction[3], int32_t kind,
                         const Colour* colour) {
    DrawLeaderEnd(tess, parameters, state, point, normal, direction, kind, colour);
  }
  // The colour of a line style of the session (an index past the table:
  // a style of width 0.1 without pattern nor colour). Try copies only a
  // colour the style has and tells whether it did.
  static bool TryGetLineStyleColor(uint16_t index, QmRgbColor& out);
  static void GetLineStyleColor(uint16_t index, QmRgbColor& out);
  // The mark at the end of a leader or line given by a kind code and a
  // direction (screen-fixed symbols, a screen-size arrow head, a cone).
  void DrawLeaderEnd(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                     const double point[3], const double normal[3], const double direction[3], int32_t kind,
                     const Colour* colour);
  // Replaces the item the placement holds (counted); without placement it
  // ends in ThrowStrongAssertFailed.
  void SetPlacementItem(const QmCstPtr<QmgCountedObjectWithType>& item);
  // Replaces the item's own counted member with the given one.
  void SetCountedItem(QmCstPtr<QmgCountedObjectWithType> item) { m_pItem = item; }

  QmFontKey* GetFontKey() { return &m_oFontKey; }
  QmFontKey* GetSecondFontKey() { return &m_oSecondFontKey; }
  void SetFontKey(const QmFontKey& key) { m_oFontKey = key; }
  void SetSecondFontKey(const QmFontKey& key) { m_oSecondFontKey = key; }
  void SetMarkupByte(uint8_t value) { m_ucMarkupByte = value; }

  QmExclusivePtr<QmKRiPlacement> m_pPlacement;
  QmFontKey m_oFontKey;
  QmFontKey m_oSecondFontKey;
  QmCstPtr<QmgCountedObjectWithType> m_pItem;
  uint8_t m_ucMarkupByte = 0;
  double m_adSavedSymbolSize[2] = {0.0, 0.0};

  uint8_t m_ucHasFrame = 0;
  uint32_t m_uiRichTextColor = kQmNoPackedColor;
  uint32_t m_uiFrameType = 0;
  // The item's colour when the markup gives one; null otherwise.
  std::unique_ptr<Colour> m_pColor;
  QmString m_sSecondName;
  uint8_t m_ucOptionByte = 0;
  // Model units; 0 until computed.
  float m_fTextHeight = 0.0f;
  // While 1 the drawing first runs ComputeLayout.
  uint8_t m_ucNeedsLayout = 1;
  uint8_t m_ucPositionSet = 0;
  QmCstPtr<QmgCountedObjectWithType> m_pReferenceA;
  QmCstPtr<QmgCountedObjectWithType> m_pReferenceB;
  QmCstPtr<QmMarkup> m_pSourceMarkup;
  double m_adSavedAnchorPoint[3] = {0.0, 0.0, 0.0};
  double m_adSavedPosition[2] = {0.0, 0.0};
  float m_fAngleWithoutPlacement = 0.0f;
  // The placement of notes drawn only through their leaders.
  QmExclusivePtr<QmKRiPlacement> m_pSecondPlacement;
};
