#include "markup/QmKRiTolerance.h"

#include <algorithm>
#include <cmath>

QM_CHECK_IDENTITY(QmKRiTolerance, QmKRiLink);

namespace {

constexpr size_t kMaxRows = 255;

}  // namespace

QmKRiTolerance::QmKRiTolerance(const QmKRiTolerance& other)
    : QmKRiLink(other),
      m_bRichTextMode(other.m_bRichTextMode),
      m_bSquareSymbol(other.m_bSquareSymbol),
      m_iFrameColor(other.m_iFrameColor),
      m_aRows(other.m_aRows),
      m_aGroupStarts(other.m_aGroupStarts),
      m_fDescent(other.m_fDescent),
      m_fScaleOffset(other.m_fScaleOffset),
      m_fScale(other.m_fScale),
      m_fAscent(other.m_fAscent),
      m_fRowHeight(other.m_fRowHeight) {
  for (int i = 0; i < 3; ++i) {
    m_adAnchor[i] = other.m_adAnchor[i];
    m_adSavedAnchor[i] = other.m_adSavedAnchor[i];
  }
  for (int i = 0; i < 4; ++i) m_aSideTexts[i] = other.m_aSideTexts[i];
}

QmKRiTolerance::~QmKRiTolerance() = default;

void QmKRiTolerance::StartFrameGroup() { m_aGroupStarts.Append(static_cast<uint8_t>(m_aRows.size())); }

int32_t QmKRiTolerance::AppendRow(QmCstPtr<QmKTolerance> row, uint8_t squareSymbol) {
  // Group starts are row index bytes: a 256th row could not be grouped.
  if (m_aRows.size() >= kMaxRows || row.Get() == nullptr) return -1;
  m_aRows.push_back(row);
  m_bSquareSymbol = squareSymbol;
  return static_cast<int32_t>(m_aRows.size() - 1);
}

int32_t QmKRiTolerance::AddRowWithFrameIndicators(int32_t type, uint8_t squareSymbol,
                                                  const std::vector<QmCstPtr<QmFCFIndicator>>* indicators) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(type));
  if (indicators != nullptr) row->m_aFrameIndicators = *indicators;
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddRowWithRowIndicators(int32_t type, uint8_t squareSymbol,
                                                const std::vector<QmCstPtr<QmFCFDftIndicator>>* indicators) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(type));
  if (indicators != nullptr) row->m_aRowIndicators = *indicators;
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddRichTextRow(QmCstPtr<QmBaseRichText> symbol, uint8_t squareSymbol) {
  QmCstPtr<QmKFeatureControleFrame> row(new QmKFeatureControleFrame(0));
  row->SetSymbolRichText(symbol);
  return AppendRow(row, squareSymbol);
}

int32_t QmKRiTolerance::AddSizeRow(QmCstPtr<QmKToleranceSize> row) { return AppendRow(row, m_bSquareSymbol); }

bool QmKRiTolerance::AddTextToRow(int32_t row, const QmString& text, bool datum, uint8_t raw) {
  if (row < 0 || static_cast<size_t>(row) >= m_aRows.size()) return false;
  m_aRows[row]->AddText(text, datum, raw);
  return true;
}

bool QmKRiTolerance::AddRichTextToRow(int32_t row, QmCstPtr<QmBaseRichText> text) {
  if (row < 0 || static_cast<size_t>(row) >= m_aRows.size()) return false;
  m_aRows[row]->AddRichText(text);
  return true;
}

void QmKRiTolerance::SetSideText(int32_t side, const QmStringWithFont& text) {
  if (side < 0 || side >= 4) return;
  m_aSideTexts[side] = text;
  m_aSideTexts[side].SetFontName(QmString(u"TTF_RTF_CODE"));
}

void QmKRiTolerance::ScaleRows(float factor) {
  for (auto& row : m_aRows) row->Scale(factor);
}

void QmKRiTolerance::GetGroup(uint32_t row, uint32_t& first, uint32_t& end) const {
  first = 0;
  end = static_cast<uint32_t>(m_aRows.size());
  for (uint32_t i = 0; i < m_aGroupStarts.GetCount(); ++i) {
    const uint32_t s = m_aGroupStarts[i];
    if (s <= row) first = s;
    if (s > row) {
      end = std::min<uint32_t>(s, end);
      break;
    }
  }
}

QmToleranceRowRole QmKRiTolerance::GetRowRole(uint32_t row) const {
  QmToleranceRowRole role;
  const uint32_t n = static_cast<uint32_t>(m_aRows.size());
  if (m_aGroupStarts.GetCount() == 0) {
    role.m_bDrawSymbol = true;
    role.m_bTopBorder = false;
    role.m_bBottomBorder = row + 1 < n;
    role.m_bContinued = row + 1 < n;
    return role;
  }
  uint32_t first = 0, end = n;
  GetGroup(row, first, end);
  role.m_bDrawSymbol = row == first;
  if (role.m_bDrawSymbol && end > first + 1)
    role.m_fSymbolOffset = -static_cast<float>(end - first - 1) * m_fRowHeight * 0.5f;
  role.m_bTopBorder = row != first;
  role.m_bBottomBorder = row + 1 != end && row + 1 < n;
  role.m_bContinued = !(row == first && row + 1 == end);
  return role;
}

void QmKRiTolerance::ComputeRowLayout(const QmMarkupTessParam& parameters, float& textHeight, float targetHeight,
                                      int32_t symbolMode) {
  QmToleranceRowMeasures m;
  m.m_fTextHeight = textHeight;
  m.m_fRowHeight = targetHeight;
  float widest = 0.0f;
  for (uint32_t i = 0; i < m_aRows.size(); ++i) {
    m_aRows[i]->Measure(parameters, m, m_bRichTextMode != 0, GetRowRole(i).m_bContinued, m_bSquareSymbol != 0,
                        symbolMode);
    widest = std::max(widest, m_aRows[i]->GetWidth());
  }
  textHeight = m.m_fTextHeight;
  if (textHeight == 0.0f) textHeight = 10.0f;
  m_fDescent = m.m_fDescent;
  m_fAscent = m.m_fAscent;
  m_fRowHeight = m.m_fRowHeight;
  m_fScale = 2.0f;
  m_fScaleOffset = 0.0f;
  if (std::fabs(targetHeight) >= 1e-12f) {
    m_fScale = targetHeight / textHeight;
    m_fScaleOffset = (m_fScale - 1.0f) * 0.5f * textHeight;
    m_fDescent = (targetHeight - textHeight) * 0.5f;
  }
  m_dFrameHeight = static_cast<float>(static_cast<float>(m_aRows.size()) * m_fRowHeight);
  m_dFrameWidth = widest;
}

void QmKRiTolerance::ComputeAttachPoint(QmgVector3d& p) const {
  if (m_aRows.empty()) return;
  const double n = static_cast<double>(m_aRows.size());
  const double H = m_fRowHeight, W = m_dFrameWidth;
  p.m_dY += (n - 1) * H;
  switch (m_iAnchorCode) {
    case 0: p.m_dY -= n * H; break;
    case 1: p.m_dX -= W / 2; p.m_dY -= n * H; break;
    case 2: p.m_dX -= W; p.m_dY -= n * H; break;
    case 10: p.m_dY -= n * H / 2; break;
    case 11: p.m_dX -= W / 2; p.m_dY -= n * H / 2; break;
    case 12: p.m_dX -= W; p.m_dY -= n * H / 2; break;
    case 21: p.m_dX -= W / 2; break;
    case 22: p.m_dX -= W; break;
    default: break;
  }
}
