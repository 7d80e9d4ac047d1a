#pragma once
// The PRC writer operations that the model-file server calls. The PRC
// writer of models registers its functions here; an entry that is not
// registered gives the answer noted beside it (traced by the server), so a
// server stays usable (no bytes, a clean status) before the writer exists.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QmGraphicParameters;
class QmModelFile;
class QmModelFileServer;
class QmPRCFileWriteData;
class QmSerialization;

// The answer of an operation that nobody has registered.
inline constexpr uint32_t kQmServerStatusNotAvailable = 0xFFFFFFFFu;

struct QmModelFileServerServices {
  // QmSerialization::BeginFile: starts a PRC file on the writer with the
  // write data and the root model file. 0 on success. Unregistered:
  // 0xFFFFFFFF (nothing is written).
  uint32_t (*beginFile)(QmSerialization& writer, QmPRCFileWriteData& data, QmModelFile& root) = nullptr;
  // SetCurrentFileStructureIndex on the write data: the file structure at
  // the index becomes the current one; 0xFFFFFFFF clears it. Unregistered:
  // nothing.
  void (*setCurrentFileStructure)(QmPRCFileWriteData& data, uint32_t index) = nullptr;
  // The native write of a tessellation request, its tessellation array
  // included. 0 on success. Unregistered: 0xFFFFFFFF.
  uint32_t (*serializeRequest)(QmGraphicParameters& request, QmSerialization& writer) = nullptr;
  // WriteServedBodyCompressed (server, item index, request or null, chord
  // height, the caller's real, the item's two reals): appends the
  // compressed body to out and gives the byte count. Unregistered:
  // 0xFFFFFFFF, out unchanged.
  uint32_t (*writeServedBodyCompressed)(QmModelFileServer& server, uint32_t itemIndex, QmGraphicParameters* request,
                                        double chordHeight, double callerReal, double itemReal0, double itemReal1,
                                        QmTArray<uint8_t>& out) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmModelFileServerServices& ModelFileServerServices();
