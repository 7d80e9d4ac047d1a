#include "markup/QmKRiDrawingConverter.h"

#include <cmath>

#include "core/QmStep.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/anytessdata/QmStoredWTessData.h"
#include "transformation/QmMatrix.h"

uint16_t QmKRiDrawingConverter::DashesToStipple(const QmTArray<float>& dashes) {
  double total = 0.0;
  for (uint32_t i = 0; i < dashes.GetCount(); ++i)
    if (std::isfinite(dashes[i]) && dashes[i] > 0.0f) total += dashes[i];
  if (!(total > 0.0)) return 0xFFFF;
  uint32_t bit = 0;
  uint16_t stipple = 0;
  for (uint32_t i = 0; i < dashes.GetCount() && bit < 16; ++i) {
    const double dash = std::isfinite(dashes[i]) && dashes[i] > 0.0f ? dashes[i] : 0.0;
    const uint32_t bits = static_cast<uint32_t>(std::floor(16.0 * dash / total + 0.5));
    for (uint32_t k = 0; k < bits && bit < 16; ++k, ++bit)
      if (i % 2 == 0) stipple = static_cast<uint16_t>(stipple | (1u << bit));
  }
  return stipple;
}

uint16_t QmKRiDrawingConverter::LinePatternToStipple(uint32_t patternIndex, const QmTArray<float>* dashes) {
  switch (patternIndex) {
    case 0: case 9: return 0xFFFF;
    case 1: case 5: return 0x4040;
    case 2: case 6: return 0x00FF;
    case 3: return 0xF18F;
    case 4: return 0xFCCC;
    case 7: return 0xF99F;
    case 8: return 0x0000;
    default: return dashes != nullptr ? DashesToStipple(*dashes) : 0xFFFF;
  }
}

uint32_t QmKRiDrawingConverter::StippleToPattern(uint16_t stipple) {
  switch (stipple) {
    case 0xFCCC: return 4;
    case 0xFFFF: return 0;
    case 0xF99F: return 7;
    case 0x00FF: return 6;
    case 0xF18F: return 3;
    default: return 5;
  }
}

uint32_t QmKRiDrawingConverter::Convert(QmStep* entity, QmMarkupTessData& target, const QmMarkupTessParam& parameters,
                                        const QmKRiPlacement* placement) {
  if (entity == nullptr || !entity->IsKindOf(qm::ident::TypeOf<qm::ident::QmRepresentationItem>())) return 0;
  auto* item = static_cast<QmRepresentationItem*>(entity);
  QmAnyTessData* stored = item->GetStoredTessellation();
  if (stored == nullptr || !stored->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredW2DTessData>())) return 0;
  auto* wires = static_cast<QmStoredW2DTessData*>(stored);
  if (wires->CheckRecordTree() != 0) return 0;
  QmTArray<float> coordinates;
  QmTArray<unsigned int> sizes;
  if (wires->GetEntryPolylines(-1, coordinates, &sizes) != 0) return 0;
  QmMarkupDrawingState state;
  if (placement != nullptr) {
    QmMatrix m;
    placement->ComputeMatrix(m, parameters);
    state.MultiplyMatrix(m);
  } else if (parameters.m_bMatrixActive && !parameters.m_oMatrix.IsIdentity()) {
    state.MultiplyMatrix(parameters.m_oMatrix);
  }
  state.WriteColor(target, parameters.m_aDefaultColor);
  uint32_t written = 0;
  uint32_t at = 0;
  for (uint32_t k = 0; k < sizes.GetCount(); ++k) {
    const uint32_t n = sizes[k];
    if (n == 0) continue;
    if (static_cast<uint64_t>(at) + 3ull * n > coordinates.GetCount()) break;
    target.BeginPolyline();
    for (uint32_t i = 0; i < n; ++i, at += 3)
      target.AddPoint(state.TransformPoint(coordinates[at], coordinates[at + 1], 0.0));
    target.EndEntity();
    ++written;
  }
  return written;
}
