// The process-wide table of the calls that the face and body geometry
// operations make into the bridge, the tessellators and the context tools.
#include "topology/QmFaceGeometryTools.h"

QmFaceGeometryServices& FaceGeometryServices() {
  static QmFaceGeometryServices services;
  return services;
}
