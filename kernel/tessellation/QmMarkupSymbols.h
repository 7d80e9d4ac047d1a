#pragma once
// The built-in signs of markup symbol entities (1 plus, 2 star, 3 cross,
// any other kind the filled octagon), each drawn in the unit square
// centred on the origin (z = 0), and the writer of a symbol entity.
//
// A symbol entity carries the index of a vector-picture fill pattern made
// of its sign; the fill-pattern table (find or add by equality) supplies
// that index.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkupTessData;

// A new tessellation of the sign of the kind, bit 3 of its behaviour
// byte clear; null when there is no memory.
QM_KERNEL_API QmMarkupTessData* MakeMarkupSymbolTessellation(int32_t kind);

// Appends a symbol entity: code 0x5200001, float count 3, the pattern
// index, and the position's three floats. Returns the index of the last
// code word appended.
QM_KERNEL_API uint32_t AddMarkupSymbolEntity(QmMarkupTessData& tessellation, float x, float y, float z,
                                             uint32_t patternIndex);

// Each makes its sign afresh (MakeMarkupSymbolTessellation), turns it into
// a vector-picture fill pattern of size 1 x 1 and finds or adds that in
// the session's fill-pattern table: the pattern index; 0xFFFFFFFF without
// a session or memory.
QM_KERNEL_API uint32_t MakeSymbolPlusPattern();
QM_KERNEL_API uint32_t MakeSymbolStarPattern();
QM_KERNEL_API uint32_t MakeSymbolCrossPattern();
QM_KERNEL_API uint32_t MakeSymbolOctagonPattern();
