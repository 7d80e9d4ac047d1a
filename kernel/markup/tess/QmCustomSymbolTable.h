#pragma once
// Custom symbols the host registers by name: outlines drawn as polylines
// and groups of texts, kept in one process-wide table under the key
// (8, 0, name). The table is guarded; a lookup copies the entry out (its
// chain is shared and never changed).
#include <cstdint>
#include <string>
#include <vector>

#include "base/QmKernelExport.h"
#include "markup/tess/QmSymbolGlyphDrawing.h"
#include "markup/tess/QmSymbolGlyphMap.h"

// An entry of QmCustomSymbolTessellation nodes: one per polyline, then one
// per text group, each put in front of the chain; code |signedCode|.
QM_KERNEL_API SymbolGlyph BuildCustomSymbolEntry(const std::vector<std::vector<double>>& polylines,
                                                 const std::vector<std::vector<QmCustomSymbolText>>& textGroups,
                                                 double advance, double unit, int32_t signedCode, const char* name);

// Registers a symbol under name unless the name is taken (the first
// definition stays). False for an empty name, a taken one, or when memory
// runs out (nothing registered).
QM_KERNEL_API bool RegisterCustomSymbol(const char* name, const std::vector<std::vector<double>>& polylines,
                                        const std::vector<std::vector<QmCustomSymbolText>>& textGroups,
                                        double advance, double unit, const double offset[2]);
QM_KERNEL_API void ClearCustomSymbols();
QM_KERNEL_API bool LookupCustomSymbol(const std::string& name, SymbolGlyph& glyph);
// Found: width = advance, scaled = unit x advance, offset = origin offset
// (each when given); not found: width and scaled 0, offset untouched.
QM_KERNEL_API bool MeasureCustomSymbol(const std::string& name, double* width, double* scaled, double* offset);
// Draws the named symbol at the matrix's origin; on a hit advance = its
// advance.
QM_KERNEL_API bool DrawCustomSymbol(QmMarkupTessData& tessellation, const QmSymbolGlyphScaleInputs& inputs,
                                    const double matrix[16], double& advance, double textSize,
                                    float horizontalFactor, float verticalFactor, bool italic, bool bold,
                                    const std::string& name);
