#pragma once
// The PRC reader and tessellator operations that the client B-rep data
// calls. Their owners register their functions here; an entry that is not
// registered gives the answer noted beside it (traced by the client body),
// so a client body stays usable (neutral answers, clean statuses) before
// they exist.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmClientBrepData;
class QmDelayedItem;
class QmDeserialization;
class QmGraphicParameters;
class QmPRCFileReadData;
class QmSolidFaceTessData;
class QmgSurface;

// The answer of an operation that nobody has registered.
inline constexpr uint32_t kQmClientStatusNotAvailable = 0xFFFFFFFFu;

struct QmClientBrepDataServices {
  // The file read data that the reader carries, null when it carries none.
  // Unregistered: null.
  QmPRCFileReadData* (*getReadData)(QmDeserialization& reader) = nullptr;
  // SetCurrentFileStructureIndex on the read data: the file structure at
  // the index becomes the current one; 0xFFFFFFFF clears it. Unregistered:
  // nothing.
  void (*setCurrentFileStructure)(QmPRCFileReadData& data, uint32_t index) = nullptr;
  // The native read of a tessellation request, its tessellation array
  // included: 1 on success. Unregistered: 0xFFFFFFFF.
  uint32_t (*deserializeRequest)(QmGraphicParameters& request, QmDeserialization& reader) = nullptr;
  // The native read of the client body's topology context and face
  // sources. 0 on success. Unregistered: 0xFFFFFFFF.
  uint32_t (*readContextAndSources)(QmClientBrepData& body, QmDeserialization& reader) = nullptr;
  // Registers the delayed item (which the read data then owns) at the
  // index of its table. 0 on success. Unregistered: 0xFFFFFFFF (the item
  // is deleted).
  uint32_t (*registerDelayedItem)(QmPRCFileReadData& data, uint32_t index, QmDelayedItem* item) = nullptr;
  // SetInteriorTessellationOptions: the two process-wide options of the
  // interior steps. Unregistered: nothing.
  void (*setInteriorTessellationOptions)(uint8_t optionA, uint8_t optionB) = nullptr;
  // TessellateFaceInterior and TessellateFaceInteriorExtended of one face
  // tessellation on its surface with the request. 0 on success.
  // Unregistered: 0xFFFFFFFF.
  uint32_t (*tessellateFaceInterior)(QmSolidFaceTessData& face, QmgSurface& surface,
                                     QmGraphicParameters& request) = nullptr;
  uint32_t (*tessellateFaceInteriorExtended)(QmSolidFaceTessData& face, QmgSurface& surface,
                                             QmGraphicParameters& request) = nullptr;
  // DelaunayTriangulateWithCrossingFix of one face tessellation, in place,
  // on its surface with the scale and the chord height. 0 on success.
  // Unregistered: 0xFFFFFFFF.
  uint32_t (*delaunayTriangulate)(QmSolidFaceTessData& face, QmgSurface& surface, double scale,
                                  double chordHeight) = nullptr;
};

// The process-wide table (all entries null until their owners register).
QM_KERNEL_API QmClientBrepDataServices& ClientBrepDataServices();
