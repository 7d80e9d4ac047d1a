/*
 * Turns the leaders, symbols and position of a markup into a leader set and a placement for the
 * drawing item. InitFromMarkup sets a missing colour and hands over to BuildLeadersFromMarkup,
 * which derives the placement from a plane, adds leaders through AddLeader and AddLeaderPoint, and
 * sets sizes, anchors and continuations by the index AddLeader returned. The two mapping functions
 * turn symbol numbers into arrow kinds, with -1 for no arrow. A second leader goes another way:
 * TakeSecondLeader puts its points into m_aPositions as plane coordinates and not into the leader
 * set.
 */
#include "markup/QmKRiLink.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmuMallocException.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupPosition2d.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgSurface.h"
#include "view/QmView.h"

QM_CHECK_IDENTITY(QmKRiLink, QmKRiMarkup);

namespace {

// The packed anchor of a markup leader: the low 5 bits the code (31 =
// none), the bits above the signed index.
int32_t LeaderAttachWord(const QmMarkupLeader& leader) { return leader.m_iSymbolKind; }
// The leader-symbol kind at the text end.
int32_t LeaderEndSymbolKind(const QmMarkupLeader& leader) { return static_cast<int32_t>(leader.m_uiLeaderValue); }
// Bit 0 of a markup's display flags: the placement goes to the second
// placement.
bool UsesAlternativePlacement(const QmMarkup& markup) { return (markup.m_usOptionWord & 1u) != 0; }

// The shift keeps the sign, so a word of -1 gives index -1 and code 31, reported as -1. A word of
// 67 gives index 2 and code 3, as 67 = 2 * 32 + 3.
void UnpackAnchor(int32_t word, int32_t& index, int32_t& code) {
  index = word >> 5;
  code = word & 31;
  if (code == 31) code = -1;
}

// ComputePoint3d reports success as 0. Callers that test the result leave a failing point out;
// those that ignore it go on with the origin they set beforehand.
bool Point3d(const QmMarkupPosition* position, QmgVector3d& out) {
  return position != nullptr && position->ComputePoint3d(out) == 0;
}

}  // namespace

QmKRiLink::QmKRiLink() {
  m_uiItemFlags |= kQmKRiHasLeaderSet;
  m_oLinkGi.m_pOwner = this;
}

QmKRiLink::QmKRiLink(const QmKRiLink& other)
    : QmKRiMarkup(other),
      m_pReference(other.m_pReference),
      m_ucFlag(other.m_ucFlag),
      m_aPositions(other.m_aPositions),
      m_pItemArrow(other.m_pItemArrow),
      m_ucLinkByte(other.m_ucLinkByte) {
  if (other.m_uiEntryCount != 0 && other.m_pEntries != nullptr) {
    // An entry is two 64-bit words, so 3 entries need 48 bytes. The block must come from
    // QmKGeomAllocate because the destructor returns it with QmKGeomFree. Pointer and count are
    // set only after the allocation succeeded.
    const uint32_t bytes = CheckedMultiplyUInt32(other.m_uiEntryCount, sizeof(QmKRiLinkEntry));
    void* block = QmKGeomAllocate(bytes);
    if (block == nullptr) throw QmuMallocException{bytes};
    std::memcpy(block, other.m_pEntries, bytes);
    m_pEntries = static_cast<QmKRiLinkEntry*>(block);
    m_uiEntryCount = other.m_uiEntryCount;
  }
  // m_uiFlags is not in the initialiser list, so it starts from 0 and the source's other flags are
  // not carried over.
  m_uiFlags |= kQmKRiLinkCopied;
  m_uiItemFlags |= kQmKRiHasLeaderSet;
  m_pOwner = this;
  m_oLinkGi.m_pOwner = this;
}

QmKRiLink::~QmKRiLink() {
  ReleaseCountedPtr(m_pReference);
  QmKGeomFree(m_pEntries);
  m_pEntries = nullptr;
  m_uiEntryCount = 0;
}

// A kind outside 0 to 33 adds no arrow at that end, which is how the -1 of the mapping functions
// becomes a plain line end.
int32_t QmKRiLink::AddLeader(QmCstPtr<QmgCountedObjectWithType> reference, const QmgVector3d& point,
                             int32_t startKind, int32_t endKind) {
  reference.Reset();
  auto* leader = new QmKListPointGi;
  leader->m_aPoints.Append(point);
  if (startKind >= 0 && startKind < 34) leader->m_pStartArrow = new QmKRiArrow(static_cast<uint8_t>(startKind));
  if (endKind >= 0 && endKind < 34) leader->m_pEndArrow = new QmKRiArrow(static_cast<uint8_t>(endKind));
  m_oLinkGi.m_apLeaders.Append(leader);
  return static_cast<int32_t>(m_oLinkGi.m_apLeaders.GetCount()) - 1;
}

int QmKRiLink::AddLeaderPoint(int32_t leader, const QmgVector3d& point) {
  if (QmKListPointGi* l = m_oLinkGi.GetLeader(leader)) l->m_aPoints.Append(point);
  return 0;
}

// Returns true for an index without a leader too, so the result does not tell whether a bit was
// changed.
bool QmKRiLink::SetLeaderFlag(int32_t leader, bool hidden) {
  if (QmKListPointGi* l = m_oLinkGi.GetLeader(leader)) {
    if (hidden)
      l->m_uiBits |= kQmLeaderHidden;
    else
      l->m_uiBits &= ~kQmLeaderHidden;
  }
  return true;
}

uint32_t QmKRiLink::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam&) {
  return markup ? 0u : 0xFFFFFFFFu;
}

// Several symbols can share an arrow: 5 and 20 both give 5, 31 and 41 both give 18. Results are -1
// or lie in 0 to 33; a new case must stay in that range, as AddLeader adds no arrow for a larger
// kind and reports nothing.
int32_t QmKRiLink::MapLeaderSymbolToArrowKind(int32_t s) {
  switch (s) {
    case 1: return 12;
    case 2: return 11;
    case 5: case 20: return 5;
    case 6: case 23: return 17;
    case 14: return 0;
    case 15: return 3;
    case 16: return 1;
    case 17: return 2;
    case 18: return 7;
    case 19: return 6;
    case 21: return 8;
    case 22: return 16;
    case 24: return 9;
    case 25: return 10;
    case 30: return 14;
    case 31: case 41: return 18;
    case 32: return 19;
    case 33: return 13;
    case 34: return 20;
    case 35: return 22;
    case 36: return 23;
    case 37: return 24;
    case 38: return 25;
    case 39: return 4;
    case 40: return 21;
    case 50: return 26;
    case 51: return 30;
    case 52: return 28;
    case 53: return 29;
    case 54: return 32;
    case 55: return 33;
    case 56: return 27;
    case 57: return 31;
    default: return -1;
  }
}

// Mostly the symbol number minus one, with exceptions that must be kept: 6 gives 6 and 7 gives 5,
// 14 and 20 share 13, and 15 to 17 move up by one to 16 to 18. Symbol 18 gives -1.
int32_t QmKRiLink::MapDimensionSymbolToArrowKind(const QmDimLineSymbol* symbol) {
  if (symbol == nullptr) return -1;
  const uint32_t k = symbol->m_uiKind;
  if (k >= 1 && k <= 5) return static_cast<int32_t>(k) - 1;
  if (k == 6) return 6;
  if (k == 7) return 5;
  if (k >= 8 && k <= 13) return static_cast<int32_t>(k) - 1;
  if (k == 14 || k == 20) return 13;
  if (k >= 15 && k <= 17) return static_cast<int32_t>(k) + 1;
  if (k == 19) return 14;
  if (k == 21) return 21;
  if (k == 22) return 20;
  if (k >= 23 && k <= 26) return static_cast<int32_t>(k) - 1;
  return -1;
}

// For 0.01 the text is "0.010000", the 1 stands at index 3 and the result is 2. For 1 the index is
// 0, and the -1 that follows is raised to 0. Six decimals are printed, so a precision below 1
// gives at most 6.
int QmKRiLink::GetDecimalCount(double precision) {
  char text[512];
  std::snprintf(text, sizeof text, "%lf", precision);
  const char* one = std::strchr(text, '1');
  if (one == nullptr) return 0;
  const int index = static_cast<int>(one - text) - 1;
  return index > 0 ? index : 0;
}

bool QmKRiLink::SetPlacementFromMarkup(const QmMarkup& markup, const QmMarkupPosition* position,
                                       const QmMarkupTessParam& parameters, const QmMatrix* extra) {
  // The plane of a 2D position wins and the view's plane is the fallback. The offset comes from
  // the 2D position even when the plane is the view's; for other positions it stays 0.
  const QmgSurface* plane = nullptr;
  double offset = 0.0;
  if (position != nullptr && position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) {
    const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
    plane = p2->m_pPlane.Get();
    offset = p2->m_dValue;
  }
  if (plane == nullptr && markup.m_pView != nullptr) plane = markup.m_pView->GetPlane();
  if (plane == nullptr) return false;
  const QmgAxis2Placement& axes = plane->GetPlacement();
  // The offset moves the origin along the plane's Z axis: origin (1, 2, 3), axis (0, 0, 1) and
  // offset 5 give (1, 2, 8).
  const QmgVector3d origin = axes.m_origin + axes.m_zAxis * offset;
  auto* placement = new QmKRiPlacement(axes, QmCstPtr<QmgCountedObjectWithType>());
  placement->m_adOrigin[0] = origin.m_dX;
  placement->m_adOrigin[1] = origin.m_dY;
  placement->m_adOrigin[2] = origin.m_dZ;
  if (extra != nullptr) {
    QmMatrix m;
    placement->ComputeMatrix(m, parameters);
    m = *extra * m;
    // Elements 0 to 2 and 4 to 6 hold the X and Y axes and 12 to 14 the origin, so the combined
    // transform ends up in the placement itself.
    for (int r = 0; r < 3; ++r) {
      placement->m_adXAxis[r] = m[r];
      placement->m_adYAxis[r] = m[4 + r];
      placement->m_adOrigin[r] = m[12 + r];
    }
  }
  if (UsesAlternativePlacement(markup)) {
    m_pSecondPlacement.Reset();
    m_pSecondPlacement.Adopt(placement);
  } else {
    m_pPlacement.Reset();
    m_pPlacement.Adopt(placement);
  }
  m_ucPositionSet = 1;
  return true;
}

// On -1 the matrix is not written, so a caller must test the status before using it.
int QmKRiLink::ComputePlacement(const QmMarkup& markup, const QmMarkupPosition* position,
                                const QmMarkupTessParam& parameters, QmMatrix* out) {
  if (!SetPlacementFromMarkup(markup, position, parameters, nullptr)) return -1;
  if (out != nullptr) {
    const QmKRiPlacement* p = m_pPlacement ? m_pPlacement.Get() : m_pSecondPlacement.Get();
    if (p != nullptr) p->ComputeMatrix(*out, parameters);
  }
  return 0;
}

uint32_t QmKRiLink::InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  // A colour the item already has is kept.
  if (!m_pColor) SetItemColor(parameters.m_aDefaultMarkupColor);
  return BuildLeadersFromMarkup(*markup, parameters);
}

// The two points and the counter only serve the call; what stays in the item is the points it
// appends to m_aPositions.
void QmKRiLink::TakeSecondLeader(const QmMarkupLeader& second, const QmMatrix& plane) {
  QmgVector2d a{0.0, 0.0}, b{0.0, 0.0};
  uint32_t counter = 0;
  CollectSecondLeaderPoints(second, plane, a, b, counter);
  if (const QmLeaderSymbol* symbol = second.m_pSymbol.Get()) {
    const int32_t kind = MapArrowKind(symbol->m_iKind);
    // A symbol without an arrow kind still gets an arrow object, with 255 as a kind outside the
    // mapped range.
    m_pItemArrow = QmCstPtr<QmKRiArrow>(new QmKRiArrow(kind < 0 ? 255 : static_cast<uint8_t>(kind)));
  }
  if ((second.m_iSymbolKind & ~31) == 0) m_ucLinkByte = 1;
}

int QmKRiLink::CollectSecondLeaderPoints(const QmMarkupLeader& leader, const QmMatrix& plane, QmgVector2d& first,
                                         QmgVector2d& second, uint32_t& counter) {
  const uint32_t n = leader.m_aPositions.GetCount();
  if (n == 0) return -1;
  QmMatrix inverse;
  const bool invertible = inverse.SetInverse(plane);
  // Counts down without wrapping the unsigned index: three positions are visited as 2, 1, 0.
  for (uint32_t k = n; k-- > 0;) {
    const QmMarkupPosition* position = leader.m_aPositions.GetAt(k);
    if (position == nullptr) continue;
    QmgVector2d point(0.0, 0.0);
    if (position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) {
      const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
      point = QmgVector2d(p2->m_adPoint[0], p2->m_adPoint[1]);
    } else {
      QmgVector3d p3;
      if (position->ComputePoint3d(p3) != 0) continue;
      if (invertible) {
        QmgVector3d local;
        inverse.TransformPoint(p3, local);
        point = QmgVector2d(local.m_dX, local.m_dY);
      }
    }
    m_aPositions.Append(point);
    if (counter == 0) first = point;
    if (counter == 1) second = point;
    // Counts only points that were appended, so a null or failing position takes no slot and the
    // next good point can still become first or second.
    ++counter;
  }
  return 0;
}

uint32_t QmKRiLink::BuildLeadersFromMarkup(const QmMarkup& markup, const QmMarkupTessParam& parameters) {
  const QmMarkupPosition* position = markup.GetPosition();
  // A markup without a position still gets one leader, at the origin and without arrows, and only
  // the view can supply its plane.
  if (position == nullptr) {
    AddLeader(nullptr, QmgVector3d(0.0, 0.0, 0.0), -1, -1);
    SetPlacementFromMarkup(markup, nullptr, parameters, nullptr);
    return 0;
  }
  QmgVector3d p(0.0, 0.0, 0.0);
  Point3d(position, p);
  const double anchor[3] = {p.m_dX, p.m_dY, p.m_dZ};
  m_oLinkGi.m_ucClipConnections = markup.GetBehaviourBit2() ? 0 : 1;
  const double scale = parameters.GetEffectiveScale();
  bool added = false;
  const uint32_t count = markup.m_aLeaders.GetCount();
  for (uint32_t k = 0; k < count; ++k) {
    const QmMarkupLeader* source = markup.m_aLeaders.GetAt(k);
    if (source == nullptr || source->m_aPositions.GetCount() == 0) continue;
    const uint32_t n = source->m_aPositions.GetCount();
    QmgVector3d q(0.0, 0.0, 0.0);
    // The last position becomes the leader's first point, where the start arrow belongs; the end
    // arrow belongs to position 0.
    Point3d(source->m_aPositions.GetAt(n - 1), q);
    if (k == 0) SetPlacementFromMarkup(markup, source->m_aPositions.GetAt(0), parameters, nullptr);
    if (!added) SetAnchor(anchor, 0);
    int32_t startKind = -1;
    double length = 0.0, angle = 0.0;
    const QmLeaderSymbol* symbol = source->m_pSymbol.Get();
    if (symbol != nullptr) {
      startKind = MapLeaderSymbolToArrowKind(symbol->m_iKind);
      length = symbol->m_dSize * scale;
      angle = symbol->m_dAngle;
    }
    const int32_t endKind = MapLeaderSymbolToArrowKind(LeaderEndSymbolKind(*source));
    const int32_t index = AddLeader(nullptr, q, startKind, endKind);
    added = true;
    if (symbol != nullptr) m_oLinkGi.SetLeaderArrowSize(index, length, angle);
    if (source->FindAdditionalData(QmMarkupLeader::kTranslatableKind)) m_oLinkGi.SetLeaderStubMode(index, 1);
    // With n = 3 this adds positions 1 and 0 after position 2, which AddLeader already took; with
    // n = 1 it adds nothing.
    for (uint32_t j = n - 1; j-- > 0;) {
      QmgVector3d r(0.0, 0.0, 0.0);
      if (Point3d(source->m_aPositions.GetAt(j), r)) AddLeaderPoint(index, r);
    }
    int32_t anchorIndex = 0, anchorCode = -1;
    UnpackAnchor(LeaderAttachWord(*source), anchorIndex, anchorCode);
    m_oLinkGi.SetLeaderAnchor(index, anchorIndex, anchorCode);
    m_oLinkGi.SetLeaderGapTable(index, source->m_pStub);
    // Only the next leader is taken: a chain never makes the item loop.
    const QmMarkupLeader* next = source->m_pNextLeader.Get();
    if (next != nullptr && next != source) {
      QmKListPointGi* leader = m_oLinkGi.GetLeader(index);
      if (!leader->m_pContinuation) leader->m_pContinuation = new QmKListPointGi;
      QmKListPointGi* continuation = leader->m_pContinuation.Get();
      for (uint32_t j = next->m_aPositions.GetCount(); j-- > 0;) {
        QmgVector3d r(0.0, 0.0, 0.0);
        if (Point3d(next->m_aPositions.GetAt(j), r)) continuation->m_aPoints.Append(r);
      }
      // Connects when the index part of the packed word is 0, that is for words from 0 to 31.
      continuation->m_ucConnect = (LeaderAttachWord(*next) >> 5) == 0 ? 1 : 0;
      if (const QmLeaderSymbol* s = next->m_pSymbol.Get()) {
        const int32_t kind = MapLeaderSymbolToArrowKind(s->m_iKind);
        if (!continuation->m_pStartArrow && kind >= 0) continuation->m_pStartArrow = new QmKRiArrow(
            static_cast<uint8_t>(kind));
        if (continuation->m_pStartArrow) {
          // A size or angle next to zero counts as not given and leaves the arrow's own value in
          // place.
          if (std::fabs(s->m_dSize) >= 1e-12) continuation->m_pStartArrow->SetSize(s->m_dSize);
          if (std::fabs(s->m_dAngle) >= 1e-12) continuation->m_pStartArrow->SetAngle(s->m_dAngle);
        }
      }
    }
  }
  if (added) {
    if (GetType() == 7) m_ucHasMarkupLeaders = 1;
    return 0;
  }
  // Reached when no leader had any positions. The stand-alone leader at the markup's position is
  // hidden if the markup lists no leaders at all, but not if its leaders were all null or empty.
  SetPlacementFromMarkup(markup, position, parameters, nullptr);
  SetAnchor(anchor, 0);
  const int32_t index = AddLeader(nullptr, p, -1, -1);
  if (count == 0) m_oLinkGi.SetLeaderHidden(index, true);
  return 0;
}
