#pragma once
// The compressed form of a body served by a model-file server (the
// server's compressed-body answer), and its reader on the client side.
//
// Block layout:
//   bytes 0 to 3   N, the length of the body stream, unsigned 32-bit,
//                  least significant byte first;
//   bytes 4 to N+3 a PRC bit stream of the library's current version
//                  holding the body as the geometry section holds a
//                  compressed one: the UnsignedInteger 156, the body's
//                  base content, the compressed content (QmVJCompressedBrep.h).
// The block holds nothing else: the request, its chord height and the
// three reals the server passes do not change it; the body is compressed
// with the coder's default tolerance request (0.1).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmBrepData;
class QmGraphicParameters;
class QmModelFileServer;

// Appends the block of the served item's body to out and gives its byte
// count; 0xFFFFFFFF, out unchanged, when the item has no body or the body
// cannot be compressed.
QM_KERNEL_API uint32_t WriteServedBodyCompressed(QmModelFileServer& server, uint32_t itemIndex,
                                                 QmGraphicParameters* request, double chordHeight, double callerReal,
                                                 double itemReal0, double itemReal1, QmTArray<uint8_t>& out);

// Reads a block into an empty body that is already in its topology
// context. 1 on success; -1 for a block whose length does not match its
// data or whose body does not read (the body is then partly built: drop
// it).
QM_KERNEL_API int32_t ReadServedBodyCompressed(const uint8_t* bytes, uint32_t count, QmBrepData& body);
