#pragma once
// QmPRCOlderSceneList: the older list of lights and cameras that product
// occurrences of PRC streams below 7031 carry in place of their scene
// display parameters: a count and the lights, then a count and the
// cameras, each with its type code.
//
// The list holds no scene of its own: it reads back as scenes with their
// own fields at their defaults, the first holding every light and the
// first camera, each further camera in a scene of its own. A writer
// checks first that the occurrence's scenes are of that shape
// (CarriesScenes); any others have no place in the list and are refused.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmProductOccurrence;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmPRCOlderSceneList {
 public:
  // True when the occurrence's scene display parameters read back from
  // the list as they are: no scene, or scenes of the shape above, none
  // with a name, attributes, activity, second flag, rotation centre,
  // clipping plane or style.
  static bool CarriesScenes(const QmProductOccurrence& occurrence);
  // Writes the list of the occurrence's scenes: their lights, then their
  // cameras, in the order of the scenes. Returns 0 when a light or camera
  // fails its write.
  static uint32_t Write(const QmProductOccurrence& occurrence, QmSerialization& writer);
  // Reads the list into scenes of the occurrence. The cameras are also
  // collected in the read data (each once), for streams whose occurrence
  // blocks list no cameras. Non-zero on success.
  static int Read(QmProductOccurrence& occurrence, QmDeserialization& reader);
};
