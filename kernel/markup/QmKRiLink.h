#pragma once
// QmKRiLink: a markup drawing item that carries leaders: its leader set
// (QmKLinkRiGi), the 2D positions of items placed by points, an arrow of
// its own, its block of link entries (two words each), a counted
// reference, a flag byte, a flag word and its owner. Type id 13, kind
// chain 13, 1.
//
// Leaders are built from the markup's leaders in reverse point order
// (point 0 is the pointed-at end), their end symbols mapped to arrow
// heads.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmKLinkRiGi.h"
#include "markup/QmKRiMarkup.h"
#include "qmkgeom/QmgCountedObjectWithType.h"
#include "qmkgeom/QmgVector2d.h"

class QmDimLineSymbol;
class QmMarkupLeader;
class QmMarkupPosition;

// One link entry: two plain words.
struct QmKRiLinkEntry {
  uint64_t m_uiFirst;
  uint64_t m_uiSecond;
};

// Bit of the flag word that marks an item made as a copy of another.
inline constexpr uint32_t kQmKRiLinkCopied = 0x40u;

class QM_KERNEL_API QmKRiLink : public QmKRiMarkup {
  QM_IDENTITY(QmKRiLink)

 public:
  // A leader set owned by the item, no entry, no reference, flags 0; the
  // item flag of a leader set.
  QmKRiLink();
  // The QmKRiMarkup part; an empty leader set (a copy is built again
  // from its markup); a block of exactly the source's entries, copied
  // byte for byte; the reference, positions, item arrow and link byte
  // taken over. The copy's flag word gets the copied bit (64) and the
  // copy is its own owner.
  QmKRiLink(const QmKRiLink& other);
  QmKRiLink& operator=(const QmKRiLink&) = delete;
  // Releases the reference, frees the entry block, then destroys the link
  // part.
  ~QmKRiLink() override;

  // A new leader at the point with a start arrow of the first kind and an
  // end arrow of the second (each only for a kind from 0 to 33); its
  // index. The reference is released, not kept.
  virtual int32_t AddLeader(QmCstPtr<QmgCountedObjectWithType> reference, const QmgVector3d& point,
                            int32_t startKind, int32_t endKind);
  virtual void SetPosition2d(const double[2]) {}
  // Appends the point to the leader; nothing past the leaders.
  virtual int AddLeaderPoint(int32_t leader, const QmgVector3d& point);
  virtual void SetAnchor(const double[3], uint8_t) {}
  // Sets or clears the hidden bit of the leader.
  virtual bool SetLeaderFlag(int32_t leader, bool hidden);
  // The drawing of the item (nothing at this level).
  virtual void BuildMarkupTessData(QmMarkupTessData&, const QmMarkupTessParam&, QmMarkupDrawingState&) {}
  virtual void SaveAnchor() {}
  virtual void GetSavedAnchor(double[3]) const {}
  // Reads the markup into the item: 0, 0xFFFFFFFF for a null markup.
  virtual uint32_t SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  // The name other families use for it.
  uint32_t BuildTextGeometry(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
    return SetFromMarkup(markup, parameters);
  }

  // The leaders of the markup into the item (see the source); 0.
  uint32_t BuildLeadersFromMarkup(const QmMarkup& markup, const QmMarkupTessParam& parameters);
  // The item's placement from the plane of the position (or of the
  // markup's view): true when a plane was known.
  bool SetPlacementFromMarkup(const QmMarkup& markup, const QmMarkupPosition* position,
                              const QmMarkupTessParam& parameters, const QmMatrix* extra);
  // The same as a status (0, -1 without plane) with the placement matrix.
  int ComputePlacement(const QmMarkup& markup, const QmMarkupPosition* position,
                       const QmMarkupTessParam& parameters, QmMatrix* out);
  // Colour, placement and leaders of a linked item from its markup: 0, or
  // 0xFFFFFFFF for a null markup.
  uint32_t InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters);
  // The positions of a leader, last first, appended to the point list (a
  // 3D point projected into the plane given by origin and axes): the
  // first appended to first, the next to second; -1 for none, else 0.
  int CollectSecondLeaderPoints(const QmMarkupLeader& leader, const QmMatrix& plane, QmgVector2d& first,
                                QmgVector2d& second, uint32_t& counter);
  // A second leader hanging on an item's first leader: its points into
  // the point list, its symbol as the item's arrow, and the arrow flag
  // when its packed code has no bits above the low five.
  void TakeSecondLeader(const QmMarkupLeader& second, const QmMatrix& plane);

  // A leader-symbol kind as an arrow kind; -1 for none.
  static int32_t MapLeaderSymbolToArrowKind(int32_t symbolKind);
  static int32_t MapArrowKind(int32_t symbolKind) { return MapLeaderSymbolToArrowKind(symbolKind); }
  // A dimension line symbol as an arrow kind; -1 for none or null.
  static int32_t MapDimensionSymbolToArrowKind(const QmDimLineSymbol* symbol);
  static int32_t MapMarkupArrowKind(const QmDimLineSymbol* symbol) { return MapDimensionSymbolToArrowKind(symbol); }
  // The number of decimals of a precision: the index of the first "1" of
  // "%lf" minus 1, at least 0.
  static int GetDecimalCount(double precision);

  QmKLinkRiGi m_oLinkGi;
  QmKRiLinkEntry* m_pEntries = nullptr;
  uint32_t m_uiEntryCount = 0;
  QmCstPtr<QmgCountedObjectWithType> m_pReference;
  uint8_t m_ucFlag = 0;
  uint32_t m_uiFlags = 0;
  QmKRiLink* m_pOwner = nullptr;
  QmTArray<QmgVector2d> m_aPositions;
  QmCstPtr<QmKRiArrow> m_pItemArrow;
  uint8_t m_ucLinkByte = 1;
  // Set by notes once leaders were built from the markup.
  uint8_t m_ucHasMarkupLeaders = 0;
};
