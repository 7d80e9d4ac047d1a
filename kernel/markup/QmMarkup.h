#pragma once
// QmMarkup: a markup of the model (product manufacturing information:
// dimensions, tolerances, notes, tables, welding ...). Type id 1000601,
// PRC type 502.
//
// The base holds what every kind shares: the position (held by this
// markup alone: a position somebody else holds is copied when it is set),
// the linked items (counted; while an item belongs to the markup, the
// markup is a cyclic-reference father of the item's entity and
// occurrence), the leaders (counted; they point only at linked items of
// this markup), the behaviour word, the display flags, the anchor code,
// the layout frame the dimension items leave and the shared drawing.
//
// Copies (the copy constructor, Clone, DeepClone) refer to linked items
// of their own: every item is copied, and the position and the leaders of
// the copy are moved to the copies by index. The drawing is shared.
#include <array>
#include <cstdint>
#include <optional>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupLinkedItem.h"
#include "markup/QmMarkupPosition.h"
#include "qmkgeom/QmgBox.h"
#include "tessellation/QmMarkupTessData.h"

struct QmCloneRegistry;
class QmCascadedAttributes;
class QmFilter;
class QmGraphicParameters;
class QmMarkupTessParam;
class QmView;
class ZRVQVisitor;
struct ZrPMIValProps;

class QM_KERNEL_API QmMarkup : public QmStep {
  QM_IDENTITY(QmMarkup)

 public:
  // Tessellation index -1, behaviour 0, no anchor, no frame origin.
  QmMarkup() = default;
  // See above; the copy belongs to no view.
  QmMarkup(const QmMarkup& other);
  QmMarkup& operator=(const QmMarkup&) = delete;
  // Leaves the fathers of its items' entities, then releases drawing,
  // leaders, items and position.
  ~QmMarkup() override;

  // A new markup of the same kind by its copy constructor (count 0).
  virtual QmMarkup* Clone() const;
  // Clone, with every linked item of the clone recorded under the clone
  // and the clone recorded as this markup's clone in the registry.
  virtual QmMarkup* DeepClone(QmCloneRegistry& registry) const;

  // Enter and (when it gave 0) leave of the visitor, for every kind of
  // markup; the first non-zero result is returned.
  virtual uint32_t Accept(ZRVQVisitor& visitor);

  // The PRC markup type and subtype of the kind (markup/QmMarkupPRCTypes.def);
  // 0.
  virtual uint32_t GetPRCTypeAndSubType(uint32_t& type, uint32_t& subtype) const;
  // Lets go of what the markup keeps only to be drawn (the kinds drawn
  // from a representation item release that item's tessellation). The
  // base keeps everything.
  virtual void ReleaseGraphicsData() {}
  // Whether type and subtype name a PRC markup type and one of its
  // subtypes. With fix, a type above 15 becomes 0 and a subtype out of its
  // type's range 0, and the answer is true.
  static bool ValidateMarkupTypeAndSubType(uint32_t& type, uint32_t& subtype, bool fix);

  // ---- linked items, leaders, position ---------------------------------------------
  // Appends the item once (a present item is not added again) and makes
  // the markup a father of its entity; an item whose entity is not a
  // markup marks the markup linked to geometry. 0, 0xFFFFFFFF for null.
  uint32_t AddLinkedItem(QmMarkupLinkedItem* item);
  // Removes the item and the markup from its entity's fathers (that
  // result). 0xFFFFFFFF for null or an absent item. The mark of linked
  // geometry stays.
  uint32_t RemoveLinkedItem(QmMarkupLinkedItem* item);
  // Whether some linked item refers to a markup.
  bool HasMarkupLinkedItem() const;
  // Appends the leader once; a leader of exactly one reference position
  // brings that position's linked item along (AddLinkedItem). 0,
  // 0xFFFFFFFF for null or a present leader.
  uint32_t AddLeader(QmMarkupLeader* leader);
  // The new position (null: none); one held elsewhere is replaced by its
  // Clone. A reference position brings its linked item along.
  void SetPosition(QmMarkupPosition* position);
  QmMarkupPosition* GetPosition() const { return m_pPosition.Get(); }
  void SetFrameOrigin(double x, double y) { m_oFrameOrigin = std::array<double, 2>{x, y}; }

  // ---- content, drawing ----------------------------------------------------------------
  // Moves the base content of source into this markup (the PRC reader's
  // generic markup handing over to its semantic kind): source is left
  // without position, items, leaders, drawing and view. 0.
  uint32_t TakeContentFrom(QmMarkup& source);
  // Grows box (minimum and maximum corners) by the drawing: its anchor
  // point alone when display flag 0 is set or the position is a 3D one of
  // a markup outside views, else its whole box; then by each leader's
  // drawing. 0, 0xFFFFFFFF without drawing or anchor point, else the
  // status of the last box computed.
  uint32_t ComputeBoundingBox(QmgBox& box) const;
  // The drawing, built by the markup tessellation when the markup has
  // none (then, unless the parameters keep graphics, a graphics markup lets
  // its graphics data go). 0; 0xFFFFFFFF when it cannot be built (the
  // markup tessellation is not available yet).
  uint32_t EnsureTessellation(const QmGraphicParameters& parameters);
  // Lays the markup out and draws it into its drawing through the markup
  // tessellation; flag true is a second pass, which leaves a drawing
  // already made as it is and only makes the text item again. Its status;
  // 0xFFFFFFFF when the markup tessellation is not available.
  uint32_t Tessellate(const QmMarkupTessParam& parameters, bool flag);
  // The markup's validation properties into record (reset first): the
  // area and curve length of the curves, faces, edges and B-rep models its
  // linked items refer to, and of the faces of a poly-B-rep model's
  // tessellation they name by index; the length, segments and length-weighted centre of the
  // lines its leaders and then itself draw, and the area, triangles and
  // area-weighted centre of their triangles (primitives shorter or smaller
  // than 1e-12 left out; with outlines, triangles are read as their
  // outlines; with entities, what is drawn is measured as the curves and
  // faces made of it). Without any line the line centre is the origin of
  // the position's surface, when it has one. 0.
  uint32_t ComputeValidationProperties(ZrPMIValProps& record, bool outlines, bool entities) const;
  // A copy of other's drawing (its CloneInto) replaces this one's; none
  // when other has none.
  void CopyTessellationFrom(const QmMarkup& other);
  void ReleaseTessellation() { m_pTessellation.Reset(); }
  // Calls Translate of every leader.
  void TranslateLeaders(double dx, double dy, double dz);

  // ---- layer filters -----------------------------------------------------------------
  // Whether the markup is shown: its cascaded attributes from the father's
  // show it and IsExcludedByLayerFilters is false.
  static bool IsShownByLayerFilters(const QmMarkup& markup, QmCascadedAttributes& father,
                                    const QmArrayBase<QmCstPtr<QmFilter>>& filters);
  // The markup's layer against every active filter in order, the last one
  // deciding: a filter that includes excludes the layers it does not list,
  // one that excludes only the layers it lists. False without active
  // filter.
  static bool IsExcludedByLayerFilters(const QmMarkup& markup, const QmArrayBase<QmCstPtr<QmFilter>>& filters);

  // ---- behaviour word -----------------------------------------------------------------
  // Each setter leaves the other bits and returns the former word with
  // the addressed bits cleared.
  bool GetBehaviourBit0() const { return Bit(0); }
  uint16_t SetBehaviourBit0(bool on) { return SetBit(0, on); }
  bool GetBehaviourBit1() const { return Bit(1); }
  uint16_t SetBehaviourBit1(bool on) { return SetBit(1, on); }
  bool GetBehaviourBit2() const { return Bit(2); }
  uint16_t SetBehaviourBit2(bool on) { return SetBit(2, on); }
  uint32_t GetBehaviourBits2To4() const { return (m_usBehaviour >> 2) & 7u; }
  uint16_t SetBehaviourBits2To4(uint32_t value) { return SetField(2, 7u, value); }
  uint32_t GetBehaviourBits5To6() const { return (m_usBehaviour >> 5) & 3u; }
  uint16_t SetBehaviourBits5To6(uint32_t value) { return SetField(5, 3u, value); }
  // 1 when bit 15 is set, else 2 when bit 7 is set, else 0.
  uint32_t GetBehaviourSide() const;
  // 1 sets bit 15 (7 cleared), 2 sets bit 7 (15 cleared), other values
  // clear both.
  uint16_t SetBehaviourSide(uint32_t side);
  bool GetBehaviourBit8() const { return Bit(8); }
  bool GetBehaviourBit9() const { return Bit(9); }
  // Only sets.
  uint16_t SetBehaviourBit9() { return SetBit(9, true); }
  bool GetBehaviourBit10() const { return Bit(10); }
  uint16_t SetBehaviourBit10(bool on) { return SetBit(10, on); }
  bool GetBehaviourBit11() const { return Bit(11); }
  uint16_t SetBehaviourBit11(bool on) { return SetBit(11, on); }
  bool GetBehaviourBit12() const { return Bit(12); }
  uint16_t SetBehaviourBit12(bool on) { return SetBit(12, on); }
  bool GetBehaviourBit13() const { return Bit(13); }
  // Only sets.
  uint16_t SetBehaviourBit13() { return SetBit(13, true); }
  bool GetBehaviourBit14() const { return Bit(14); }
  uint16_t SetBehaviourBit14(bool on) { return SetBit(14, on); }

  int32_t m_iTessellationIndex = -1;
  uint16_t m_usBehaviour = 0;

  // Where the markup is placed (held by this markup alone), may be null.
  QmCstPtr<QmMarkupPosition> m_pPosition;
  // The entities the markup annotates, in order (other parts name them by
  // their position in this list), each once.
  QmCountedPtrArray<QmMarkupLinkedItem> m_aLinkedItems;
  // Each once.
  QmCountedPtrArray<QmMarkupLeader> m_aLeaders;
  double m_dMarkupDouble = 0.0;
  // Set when an item that refers to an entity other than a markup was
  // added; removal never clears it.
  uint8_t m_ucMarkupFlag = 0;
  // Display flags: bit 0, the markup's box is its anchor point.
  uint16_t m_usOptionWord = 0;
  // The anchor code of the markup's own attach point (0xFFFFFFFF none).
  uint32_t m_uiOptionValue = 0xFFFFFFFFu;
  // When set, the anchor code refers to the markup's frame.
  uint8_t m_ucExtraFlag = 0;
  // The markup's drawing (shared: markups that draw alike may hold one
  // object), may be null. Files carry it in their tessellation table.
  QmCstPtr<QmMarkupTessData> m_pTessellation;

  // The view whose annotations hold the markup (not held); copies start
  // without.
  QmView* m_pView = nullptr;
  // The layout frame the dimension items leave: its size, its rotation in
  // degrees and its origin in the plane of the position.
  double m_dFrameHeight = 0.0;
  double m_dFrameWidth = 0.0;
  double m_dFrameAngle = 0.0;
  std::optional<std::array<double, 2>> m_oFrameOrigin;

 private:
  bool Bit(unsigned bit) const { return ((m_usBehaviour >> bit) & 1u) != 0; }
  uint16_t SetBit(unsigned bit, bool on) { return SetField(bit, 1u, on ? 1u : 0u); }
  uint16_t SetField(unsigned shift, uint32_t mask, uint32_t value);
  // Moves the position and every leader (with its chain of next leaders)
  // from the items of source to the items of this markup at the same
  // index.
  void RetargetLinks(const QmMarkup& source);
  // Releases the father records of every item.
  void LeaveItemFathers();
};
