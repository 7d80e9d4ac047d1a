#pragma once
// QmKLinkRiGi: the leader set of every linked markup drawing item: its
// leaders (QmKListPointGi), the line boxes of its laid-out text (and a
// second set for items that have one), its frame, the laid-out text the
// anchors correct towards, and its owner. It also keeps the items it
// links to by counted references, a 16-bit option, two pair records, a
// value and the visibility. No type identity.
//
// Leader operations take a leader index: past the count getters answer 0,
// false or nothing and setters do nothing; a negative index ends in
// ThrowStrongAssertFailed.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKBoxList.h"
#include "markup/QmKListPointGi.h"
#include "markup/QmKRiFrame.h"
#include "qmkgeom/QmgCountedObjectWithType.h"

class QmKRiLink;
class QmLinesRichText;
class QmMarkupDrawingState;
class QmMarkupTessData;
class QmMarkupTessParam;
class QmMatrix;

// Two counted references, both null when new; released with the record.
struct QM_KERNEL_API QmKRiPairRecord {
  QmCstPtr<QmgCountedObjectWithType> m_pFirst;
  QmCstPtr<QmgCountedObjectWithType> m_pSecond;
};

class QM_KERNEL_API QmKLinkRiGi : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmKLinkRiGi)

 public:
  // No item, no leader, empty pair records, a default frame, visible.
  QmKLinkRiGi() = default;
  QmKLinkRiGi(const QmKLinkRiGi&) = default;
  // Destroys the frame, then the pair records, then releases the items.
  ~QmKLinkRiGi() override;

  uint32_t GetLeaderCount() const { return m_apLeaders.GetCount(); }
  // The leader, null past the count.
  QmKListPointGi* GetLeader(int32_t i) const;
  bool GetLeader(int32_t i, QmCstPtr<QmKListPointGi>& out) const;
  bool GetLeaderPointsAndArrow(int32_t i, QmTArray<QmgVector3d>& points, QmCstPtr<QmKRiArrow>& arrow) const;
  bool GetLeaderEndArrow(int32_t i, QmCstPtr<QmKRiArrow>& out) const;
  int GetLeaderPointCount(int32_t i) const;
  int32_t GetLeaderAnchorIndex(int32_t i) const;
  int32_t GetLeaderAnchorCode(int32_t i) const;
  // The names the tolerance items use.
  int32_t GetLeaderAttachCode(int32_t i) const { return GetLeaderAnchorCode(i); }
  int32_t GetLeaderAttachIndex(int32_t i) const { return GetLeaderAnchorIndex(i); }
  void SetLeaderAnchor(int32_t i, int32_t index, int32_t code);
  bool GetLeaderGapTable(int32_t i, QmCstPtr<QmMarkupLeaderStub>& out) const;
  void SetLeaderGapTable(int32_t i, const QmCstPtr<QmMarkupLeaderStub>& table);
  void SetLeaderStubMode(int32_t i, uint32_t value);
  // On the start arrow: a length or angle of magnitude 1e-12 or more.
  void SetLeaderArrowSize(int32_t i, double length, double angle);
  // The length of every end arrow of the zone kinds 26 to 33.
  void SetEndArrowLength(double length);
  // The size of the start arrow of each leader that has one.
  void SetArrowSizes(double size);
  bool SetLeaderHidden(int32_t i, bool on);
  bool SetLeaderBit4(int32_t i, bool on);
  bool SetLeaderBit8(int32_t i, bool on);
  bool SetLeaderBit2000(int32_t i, bool on);
  // True on an empty set.
  bool IsLeaderHidden(int32_t i) const;
  bool IsLeaderDrawable(int32_t i) const;
  bool IsLeaderBit8Set(int32_t i) const;
  // Without leaders: whether drafting standards apply; otherwise whether
  // some leader is hidden or drawable.
  bool HasDrawableLeaders(const QmMarkupTessParam& parameters) const;
  bool NeedsDrawing(const QmMarkupTessParam& parameters) const { return HasDrawableLeaders(parameters); }

  // The anchor of leader i for its last point (or the given end point):
  // the attach point on the text or frame and, when a gap applies, the
  // shoulder point. false when no anchor applies (code -1, no frame, an
  // unknown code); has shoulder tells whether the shoulder was found.
  bool ResolveAnchor(int32_t i, const QmgVector3d& end, const QmMarkupTessParam& parameters,
                     QmMarkupDrawingState& state, QmgVector3d& attach, QmgVector3d& shoulder,
                     bool& hasShoulder) const;

  // Draws the leaders that are not hidden (those not drawable only with
  // the per-leader flag of the parameters) with their arrow heads, the
  // connection from each leader's last point to its anchor (origin when
  // none applies) with its shoulder, broken where it crosses the text or
  // the frame when clip is set, the side stubs and the continuations.
  // endMarkColour goes to the end marks drawn without a normal; colour,
  // when given, is the leaders' colour; endArrowSize sizes the end
  // arrows; endMarkFlag draws a lone point's mark as an arrow; reference
  // moves side stubs by origin - reference; frameMatrix orients the end
  // arrows and expresses the side stubs in the text's axes;
  // defaultStartArrow serves leaders without a start arrow. True when a
  // leader was taken for drawing (without leaders: whether standards
  // apply).
  bool DrawLeaders(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                   const QmgVector3d& origin, const QmKRiArrow::Colour* endMarkColour,
                   const QmKRiArrow::Colour* colour, float endArrowSize, uint8_t endMarkFlag,
                   const QmgVector3d& normal, const QmgVector3d* reference, const QmMatrix* frameMatrix,
                   uint8_t clip, const QmKRiArrow* defaultStartArrow) const;
  // The extent of all corners of a box list; false when it has none.
  static bool GetBoxExtent(const QmKBoxList& boxes, QmgVector3d& min, QmgVector3d& max, uint8_t) {
    return boxes.ComputeBox(min, max, nullptr);
  }

  QmCountedPtrArray<QmgCountedObjectWithType> m_apItems;
  uint16_t m_usOption = 0;
  QmKRiPairRecord m_aoPairs[2];
  QmKRiFrame m_oFrame;
  uint32_t m_uiValue = 0;
  bool m_bIsVisible = true;

  QmCountedPtrArray<QmKListPointGi> m_apLeaders;
  // Set: leaders attach to the text line boxes; clear: to the frame.
  uint8_t m_ucAnchorOnText = 0;
  // Set: a leader without anchor code attaches at code 11.
  uint8_t m_ucCentreByDefault = 0;
  QmKBoxList m_oTextLines;
  QmKBoxList m_oSecondTextLines;
  uint32_t m_uiTextKind = 0;
  // Not owned.
  const QmLinesRichText* m_pLaidOutText = nullptr;
  QmKRiLink* m_pOwner = nullptr;
  // Break the connection to the anchor where it crosses the text or frame.
  uint8_t m_ucClipConnections = 1;
  // Set for an item made from a balloon.
  uint8_t m_ucBalloon = 0;
  uint8_t m_ucFrameReady = 0;

 private:
  double GapFor(const QmKListPointGi& leader, int32_t code, int32_t index, const QmMarkupTessParam& parameters,
                bool frameMode) const;
  // Frame mode, a frame that is not drawn, text kinds 0 and 5: moves the
  // attach point (and the shoulder, when found) from the frame's corners
  // to the laid-out text's lines.
  void CorrectTowardText(const QmKListPointGi& leader, int32_t code, const QmMarkupTessParam& parameters,
                         QmMarkupDrawingState& state, QmgVector3d& attach, QmgVector3d& shoulder,
                         bool hasShoulder) const;
};
