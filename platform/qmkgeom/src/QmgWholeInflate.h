#pragma once
// The one-call inflate of a whole zlib stream held in memory, where the
// build has libdeflate (QMKGEOM_HAVE_LIBDEFLATE): the input streams use it
// for a compressed part whose bytes they hold, and go back to zlib's
// window-by-window inflate whenever it answers false.
#include <cstddef>
#include <cstdint>

// Whether this build has the one-call inflate.
bool QmgHasWholeInflate();

// Inflates the zlib stream at the start of bytes (count bytes; what
// follows the stream is left alone). True with *out (a block of
// QmKGeomAllocate, freed with QmKGeomFree), *outBytes and *usedBytes (the
// stream's bytes, its check value included); false, with *out null, for
// anything else: no one-call inflate, a stream that is corrupt, truncated,
// asks for a dictionary or a window under 32 KB (zlib alone judges those),
// an output beyond maxOutput bytes, or no memory. The output block grows
// with the real output only (from a few times the input, doubled each time
// it is short, so the work stays within twice the output's).
bool QmgInflateWhole(const uint8_t* bytes, std::size_t count, uint64_t maxOutput, uint8_t** out,
                     std::size_t* outBytes, std::size_t* usedBytes);
