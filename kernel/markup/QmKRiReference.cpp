/*
 * Reads a datum markup into the texts, codes and leader of a reference symbol and computes the
 * sizes and positions it is drawn with. InitFromMarkup lets the link part place the item first,
 * then uses that placement's matrix and its inverse to hold the leader in plane coordinates, while
 * start, end and direction are kept in model space. PlaceOnLeader works on the last leader point
 * and on the text widths, which must be measured before it runs. The static functions touch no
 * item state.
 */
#include "markup/QmKRiReference.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "markup/QmKRiArrow.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupTessParam.h"
#include "transformation/QmMatrix.h"
#include "markup/QmMarkupNumberText.h"

QM_CHECK_IDENTITY(QmKRiReference, QmKRiLink);

// The saved position, the saved leader end, the line height and the last frame size are not copied
// either and start at their defaults.
QmKRiReference::QmKRiReference(const QmKRiReference& other)
    : QmKRiLink(other),
      m_sLeaderStart(other.m_sLeaderStart),
      m_sPosition3d(other.m_sPosition3d),
      m_sLeaderDirection(other.m_sLeaderDirection),
      m_uiTargetAreaShape(other.m_uiTargetAreaShape),
      m_sCenter(other.m_sCenter),
      m_pLinkDrawData(other.m_pLinkDrawData),
      m_bSplitSymbol(other.m_bSplitSymbol),
      m_sText2(other.m_sText2),
      m_sIndividually(other.m_sIndividually),
      m_dSymbolRadius(other.m_dSymbolRadius),
      m_bText2InText1(other.m_bText2InText1),
      m_fText1Width(other.m_fText1Width),
      m_fText2Width(other.m_fText2Width),
      m_iAnchorCode(other.m_iAnchorCode),
      m_iLeaderAttachCode(other.m_iLeaderAttachCode),
      m_uiBalloonShape(other.m_uiBalloonShape),
      m_bBalloon(other.m_bBalloon),
      m_ucKind(other.m_ucKind) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  m_aLeaderPoints = other.m_aLeaderPoints;
}

QmKRiReference::~QmKRiReference() = default;

namespace {

bool HasPlane(const QmMarkupPosition* position) {
  return position != nullptr && position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>()) &&
         static_cast<const QmMarkupPosition2d*>(position)->m_pPlane;
}

// A position as a point of the plane: its own 2D point, or its 3D point
// brought into the plane.
bool PlanePoint(const QmMarkupPosition* position, const QmMatrix& toPlane, QmgVector2d& out) {
  if (position == nullptr) return false;
  if (position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) {
    const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
    out = QmgVector2d(p2->m_adPoint[0], p2->m_adPoint[1]);
    return true;
  }
  QmgVector3d p, local;
  if (position->ComputePoint3d(p) != 0) return false;
  // Dropping the local z projects the point into the plane.
  toPlane.TransformPoint(p, local);
  out = QmgVector2d(local.m_dX, local.m_dY);
  return true;
}

QmgVector3d Direction(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d{b.m_dX - a.m_dX, b.m_dY - a.m_dY, b.m_dZ - a.m_dZ};
  const double l2 = d.m_dX * d.m_dX + d.m_dY * d.m_dY + d.m_dZ * d.m_dZ;
  // Coinciding points give the zero vector, which stands for "no direction"; the negated test
  // catches NaN as well.
  if (!(l2 > 1e-24) || !std::isfinite(l2)) return QmgVector3d{0.0, 0.0, 0.0};
  const double l = std::sqrt(l2);
  return QmgVector3d{d.m_dX / l, d.m_dY / l, d.m_dZ / l};
}

}  // namespace

// Members are filled while the checks run, so after a result other than 0 the item may be partly
// set.
int32_t QmKRiReference::InitFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return -1;
  // Stored before the kind test, so it is set even when 1 is returned for a markup that is not a
  // datum.
  m_iAnchorCode = markup->m_uiOptionValue == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(markup->m_uiOptionValue);
  const auto* datum = dynamic_cast<const QmMarkupDatum*>(markup.Get());
  if (datum == nullptr) return 1;
  // The datum's texts are plain strings.
  auto plain = [](const QmString& text) { return QmStringWithFont(text, QmString(u"")); };
  if (datum->m_ucDatumFlag != 0) {
    // A size of 0 means the first text is shown as written. With a size, the text is made from the
    // number, but only for datum code -1; for another code the first text keeps its former value.
    if (datum->m_dThirdReal == 0.0)
      m_sText1 = plain(datum->m_sFirstText);
    else if (datum->m_iDatumCode == -1)
      m_sText1 = plain(FormatTargetSize(datum->m_dThirdReal, datum->m_dFirstReal, parameters.m_dUnitFactor, 0.0));
    m_sText2 = plain(datum->m_sSecondText);
    m_bSplitSymbol = 1;
    m_uiTargetAreaShape = static_cast<uint32_t>(datum->m_iDatumMode);
    // The markup gives a diameter, halved here: 8 becomes a radius of 4. Near 0 the radius stays
    // unset and ComputeRadius derives it from the texts.
    if (std::fabs(datum->m_dSecondReal) >= 1e-12) m_dSymbolRadius = datum->m_dSecondReal * 0.5;
  } else {
    if (datum->m_sFirstText.IsEmpty()) return -1;
    m_sText1 = plain(datum->m_sFirstText);
    if (datum->m_ucSecondFlag != 0) m_sIndividually = QmString(u"INDIVIDUALLY");
  }
  // A handle of its own for the link part, so that the caller's handle, and with it the raw datum
  // pointer used below, stays as it is.
  QmCstPtr<QmMarkup> held = markup;
  if (QmKRiLink::InitFromMarkup(held, parameters) != 0) return -1;

  const QmMarkupPosition* position = datum->GetPosition();
  QmgVector3d at{0.0, 0.0, 0.0};
  if (position == nullptr || position->ComputePoint3d(at) != 0) return -1;
  const QmMarkupLeader* first = datum->m_aLeaders.GetCount() != 0 ? datum->m_aLeaders.GetAt(0) : nullptr;
  const bool plane = datum->m_oFrameOrigin.has_value() || HasPlane(position);
  if (!plane) {
    // Without a leader both points coincide and the direction becomes zero; with one, the start
    // moves to the leader's last position.
    m_sLeaderStart = m_sPosition3d = at;
    if (first != nullptr) {
      const uint32_t n = first->m_aPositions.GetCount();
      if (n == 0 || first->m_aPositions.GetAt(n - 1) == nullptr ||
          first->m_aPositions.GetAt(n - 1)->ComputePoint3d(m_sLeaderStart) != 0)
        return -1;
    }
    m_sLeaderDirection = Direction(m_sLeaderStart, m_sPosition3d);
    return 0;
  }
  if (first == nullptr) {
    m_sLeaderStart = m_sPosition3d = at;
    m_sLeaderDirection = QmgVector3d{0.0, 0.0, 0.0};
    SetPlacementFromMarkup(*datum, position, parameters, nullptr);
    return 0;
  }
  const uint32_t n = first->m_aPositions.GetCount();
  if (n == 0) return 1;
  // The link initialisation placed the item by the leader's first
  // position; the leader itself is the item's own polyline, from the
  // symbol's side back to the referenced geometry, ended by the markup
  // position.
  QmMatrix m, toPlane;
  if (m_pPlacement) m_pPlacement->ComputeMatrix(m, parameters);
  // A matrix that cannot be inverted falls back to the default one, so 3D positions are then taken
  // by their model x and y.
  if (!toPlane.SetInverse(m)) toPlane = QmMatrix();
  // A second leader hanging on the first goes to the link part: its
  // points, and its symbol as the link part's arrow.
  if (const QmMarkupLeader* second = first->m_pNextLeader.Get()) TakeSecondLeader(*second, m);
  m_aLeaderPoints = QmTArray<QmgVector2d>();
  QmgVector2d last{0.0, 0.0}, firstPoint{0.0, 0.0};
  // Walked backwards, with the symbol's position appended after the loop: positions 0, 1, 2 give
  // the polyline 2, 1, 0, symbol. Positions that cannot be computed are skipped, so last is the
  // first usable point from the far end.
  for (uint32_t k = n; k-- > 0;) {
    QmgVector2d point;
    if (!PlanePoint(first->m_aPositions.GetAt(k), toPlane, point)) continue;
    if (m_aLeaderPoints.GetCount() == 0) last = point;
    firstPoint = point;
    m_aLeaderPoints.Append(point);
  }
  if (m_aLeaderPoints.GetCount() == 0) return 1;
  QmgVector2d symbol;
  if (!PlanePoint(position, toPlane, symbol)) return -1;
  m_aLeaderPoints.Append(symbol);
  // With a single position, firstPoint equals last and the direction would be zero, so the
  // symbol's point is taken as the end instead.
  const QmgVector2d end = n >= 2 ? firstPoint : symbol;
  m.TransformPoint(QmgVector3d{last.m_dX, last.m_dY, 0.0}, m_sLeaderStart);
  m.TransformPoint(QmgVector3d{end.m_dX, end.m_dY, 0.0}, m_sPosition3d);
  m_sLeaderDirection = Direction(m_sLeaderStart, m_sPosition3d);
  // Only the low five bits hold the attach code, and 31 stands for -1: a symbol kind of 43 gives
  // 11, the middle of the box.
  const int32_t code = first->m_iSymbolKind & 31;
  m_iLeaderAttachCode = code == 31 ? -1 : code;
  return 0;
}

QmString QmKRiReference::FormatTargetSize(double size, double precision, double unitFactor, double lengthUnit) {
  // For example, a size of 12 with unit factor 0.5 and length unit 0 is shown as 6 in the wanted
  // decimals.
  const double unit = lengthUnit == 0.0 ? 1.0 : lengthUnit;
  const std::string text = FormatMarkupNumber(unitFactor / unit * size, QmKRiLink::GetDecimalCount(precision)) + " ";
  return QmString(text.c_str());
}

QmString QmKRiReference::ComposeFirstText(bool textMode) const {
  if (m_sText1.IsRtf()) return m_sText1;
  QmString text(u"");
  if (m_uiTargetAreaShape == 1) text = FormatSymbolPlaceholder(0x2300);
  if (m_uiTargetAreaShape == 2) text = FormatSymbolPlaceholder(0x25A1);
  if (!m_sText1.IsEmpty()) {
    // Assigned, not appended: the hyphen replaces the shape placeholder, so shape 1 with text 10
    // reads "-10-". With an empty text the placeholder stays, even in text mode.
    if (textMode) text = QmString(u"-");
    text.ConcatInPlace(m_sText1.GetLength(), m_sText1.GetText());
    if (textMode) text.ConcatInPlace(1, u"-");
  }
  return text;
}

double QmKRiReference::ComputeRadius(float h) const {
  if (std::fabs(m_dSymbolRadius) >= 1e-12) return m_dSymbolRadius;
  // Both rows share the wider width. Widths 6 and 4 at h = 4 give a half width of 3; a split
  // symbol has a full row above its centre line, so its radius is sqrt(9 + 16) = 5, an undivided
  // one's sqrt(9 + 4), about 3.6.
  const double w = 0.5 * std::max(m_fText1Width, m_fText2Width);
  const double hh = static_cast<double>(h) * h;
  return std::sqrt(w * w + (m_bSplitSymbol != 0 ? hh : hh * 0.25));
}

void QmKRiReference::PlaceOnLeader(float h) {
  const uint32_t n = m_aLeaderPoints.GetCount();
  // Also kept when the last two leader points coincide, so the symbol then goes to the right.
  QmgVector2d d{1.0, 0.0};
  if (n >= 2) {
    const QmgVector2d a = m_aLeaderPoints[n - 2], b = m_aLeaderPoints[n - 1];
    const double dx = b.m_dX - a.m_dX, dy = b.m_dY - a.m_dY;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0 && std::isfinite(length)) d = {dx / length, dy / length};
  }
  const double R = ComputeRadius(h);
  QmgVector2d attach{m_adSymbolSize[0], m_adSymbolSize[1]};
  if (n >= 2) {
    attach = m_aLeaderPoints[n - 1];
    m_sCenter = {attach.m_dX + R * d.m_dX, attach.m_dY + R * d.m_dY};
    // With a leader from (0, 0) to (10, 0) and R = 2, a plain datum keeps its attach point at (10,
    // 0) and gets its centre at (12, 0). The circles are centred on the leader end instead: centre
    // (10, 0), with the attach point and the leader cut back to (8, 0). As the last leader point
    // is overwritten, another call must start from the uncut end.
    if (m_bSplitSymbol != 0 || m_ucKind == 2 || m_ucKind == 3) {
      m_sCenter = attach;
      attach = {attach.m_dX - R * d.m_dX, attach.m_dY - R * d.m_dY};
      m_aLeaderPoints[n - 1] = attach;
    }
  } else if (!(m_ucKind == 1 && m_bSplitSymbol == 0)) {
    m_sCenter = attach;
    attach.m_dX += R;
  }
  m_adSymbolSize[0] = attach.m_dX;
  m_adSymbolSize[1] = attach.m_dY;
  m_sLayoutCenter = m_sCenter;
}

QmDatumFrameSize QmKRiReference::ComputeFrameSize(float h, float textWidth, bool baseline, bool hasText,
                                                  double heightScale, float lineHeight) {
  QmDatumFrameSize f;
  if (hasText && baseline) {
    f.m_fMargin = h;
    f.m_fWidth = f.m_fHeight = 2.0f * h;
    return f;
  }
  // At h = 5 without a height scale the margin is 0.5 and the height 6; a text 4 wide gives a
  // width of 6, one 8 wide gives 9.
  f.m_fMargin = 0.1f * h;
  f.m_fHeight = heightScale != 0.0 && hasText ? static_cast<float>(lineHeight * heightScale)
                                               : 2.0f * f.m_fMargin + h;
  f.m_fWidth = textWidth > h ? textWidth + 2.0f * f.m_fMargin : f.m_fHeight;
  return f;
}

// The tens of the code name the row (0 top, 1 middle, 2 bottom), the units the column (0 left, 1
// centre, 2 right). A 10 by 6 frame with code 12 moves p by (-10, -3), which leaves the old p at
// the middle of its right side. Codes without a case, such as -1, leave p alone.
void QmKRiReference::PlaceByAnchorCode(int32_t code, bool frame, double w, double v, QmgVector2d& p) {
  double dx = 0.0, dy = 0.0;
  if (frame) {
    switch (code) {
      case 0: dy = -v; break;
      case 1: dx = -w / 2; dy = -v; break;
      case 2: dx = -w; dy = -v; break;
      case 10: dy = -v / 2; break;
      case 11: dx = -w / 2; dy = -v / 2; break;
      case 12: dx = -w; dy = -v / 2; break;
      case 21: dx = -w / 2; break;
      case 22: dx = -w; break;
      default: break;
    }
  } else {
    switch (code) {
      case 0: dx = w / 2; dy = -v / 2; break;
      case 1: dy = -v / 2; break;
      case 2: dx = -w / 2; dy = -v / 2; break;
      case 10: dx = v / 2; break;
      case 12: dx = -w / 2; break;
      case 20: dx = w / 2; dy = v / 2; break;
      case 21: dy = v / 2; break;
      case 22: dx = -w / 2; dy = v / 2; break;
      default: break;
    }
  }
  p.m_dX += dx;
  p.m_dY += dy;
}

// Uses the same code grid, measured from the lower-left corner: code 12 on a 10 by 6 box gives
// (10, 3). Here -1 means the lower-left corner, while an unknown code falls back to the middle of
// the box.
QmgVector2d QmKRiReference::LeaderAttachOffset(int32_t code, double W, double H) {
  switch (code) {
    case 0: return {0.0, H};
    case 1: return {W / 2, H};
    case 2: return {W, H};
    case 10: return {0.0, H / 2};
    case 11: return {W / 2, H / 2};
    case 12: return {W, H / 2};
    case 20: case -1: return {0.0, 0.0};
    case 21: return {W / 2, 0.0};
    case 22: return {W, 0.0};
    default: return {W / 2, H / 2};
  }
}
