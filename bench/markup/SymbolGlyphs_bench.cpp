// Built-in symbol glyphs drawn into a markup tessellation: glyphs per
// second over all glyphs of the map, and the map's lookups alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "markup/tess/QmSymbolGlyphDrawing.h"
#include "markup/tess/QmSymbolGlyphMap.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// Times two operations over one list of keys: drawing each glyph and merely finding it. AllKeys
// copies the keys out of the map before the timed loops, so walking the map is not measured. Both
// benchmarks count one item per key, which lets their rates be compared directly.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<SymbolGlyphKey> AllKeys() {
  std::vector<SymbolGlyphKey> keys;
  for (const auto& entry : GetSymbolGlyphMap()) keys.push_back(entry.first);
  return keys;
}

void BM_TessellateEveryGlyph(benchmark::State& state) {
  const std::vector<SymbolGlyphKey> keys = AllKeys();
  QmSymbolGlyphScaleInputs inputs;
  inputs.m_bUseTextSize = true;
  for (auto _ : state) {
    QmMarkupTessData tessellation;
    // Starts at zero with each fresh tessellation, and the same variable is passed to every draw
    // of that pass.
    double advance = 0;
    for (const SymbolGlyphKey& key : keys)
      DrawSymbolGlyph(tessellation, inputs, kIdentity, advance, 3.5, 1, 1, false, false, key.m_iCode, key.m_iFontKind);
    benchmark::DoNotOptimize(tessellation.GetFloatCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_TessellateEveryGlyph);

void BM_LookUpEveryGlyph(benchmark::State& state) {
  const std::vector<SymbolGlyphKey> keys = AllKeys();
  for (auto _ : state) {
    for (const SymbolGlyphKey& key : keys) {
      // A new glyph for each lookup keeps one result from carrying over into the next.
      SymbolGlyph glyph;
      benchmark::DoNotOptimize(FindSymbolGlyph(key.m_iCode, key.m_iFontKind, glyph));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_LookUpEveryGlyph);

}  // namespace
