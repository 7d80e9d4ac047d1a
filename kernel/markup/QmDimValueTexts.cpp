#include "markup/QmDimValueTexts.h"

#include <algorithm>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmSimpleToleranceFormat.h"

void QmDimValueTexts::ClearBlocks() {
  for (auto& block : m_aBlocks) block = QmCstPtr<QmBaseRichText>();
  for (auto& metrics : m_aBlockMetrics) metrics = QmRichTextMetrics{};
}

void QmDimValueTexts::BuildBlock(Block b, const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                 float size) {
  if (text.IsEmpty()) return;
  m_aBlocks[b] = MakeMarkupRichText(text, parameters, size, 0.0f);
  m_aBlockMetrics[b] = MeasureMarkupRichText(m_aBlocks[b].Get(), parameters);
}

float QmDimValueTexts::GetChainTextAngle(const QmBaseRichText* block) {
  float angle = -99999.0f;
  // A chain is walked to its end, at most this many blocks.
  constexpr uint32_t kMaxBlocks = 1u << 20;
  for (uint32_t i = 0; block != nullptr && i < kMaxBlocks; ++i, block = block->m_pNext.Get())
    angle = std::max(angle, block->GetTextAngle());
  return angle;
}

float QmDimValueTexts::GetMaxSizeValue() const {
  float angle = 0.0f;
  for (const auto& block : m_aBlocks) angle = std::max(angle, GetChainTextAngle(block.Get()));
  return angle;
}

std::array<const QmSimpleToleranceFormat*, 2> QmDimValueTexts::GetSimpleFormats(const QmToleranceFormat* format) {
  if (const auto* simple = dynamic_cast<const QmSimpleToleranceFormat*>(format)) return {simple, nullptr};
  if (const auto* combined = dynamic_cast<const QmCombinateToleranceFormat*>(format))
    return {dynamic_cast<const QmSimpleToleranceFormat*>(combined->m_pFirst.Get()),
            dynamic_cast<const QmSimpleToleranceFormat*>(combined->m_pSecond.Get())};
  return {nullptr, nullptr};
}
