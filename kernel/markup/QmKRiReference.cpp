#include "markup/QmKRiReference.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "markup/QmKTolerance.h"
#include "markup/QmMarkupNumberText.h"

QM_CHECK_IDENTITY(QmKRiReference, QmKRiLink);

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

QmString QmKRiReference::FormatTargetSize(double size, double precision, double unitFactor, double lengthUnit) {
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
    if (textMode) text = QmString(u"-");
    text.ConcatInPlace(m_sText1.GetLength(), m_sText1.GetText());
    if (textMode) text.ConcatInPlace(1, u"-");
  }
  return text;
}

double QmKRiReference::ComputeRadius(float h) const {
  if (std::fabs(m_dSymbolRadius) >= 1e-12) return m_dSymbolRadius;
  const double w = 0.5 * std::max(m_fText1Width, m_fText2Width);
  const double hh = static_cast<double>(h) * h;
  return std::sqrt(w * w + (m_bSplitSymbol != 0 ? hh : hh * 0.25));
}

void QmKRiReference::PlaceOnLeader(float h) {
  const uint32_t n = m_aLeaderPoints.GetCount();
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
  f.m_fMargin = 0.1f * h;
  f.m_fHeight = heightScale != 0.0 && hasText ? static_cast<float>(lineHeight * heightScale)
                                               : 2.0f * f.m_fMargin + h;
  f.m_fWidth = textWidth > h ? textWidth + 2.0f * f.m_fMargin : f.m_fHeight;
  return f;
}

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
