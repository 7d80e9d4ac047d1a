// Representation items cut out of a stored solid tessellation.
#include "tessellation/anytessdata/QmStoredSTessData.h"

int32_t QmStoredSRawTessData::ExtractRepresentationItems(const QmTessExtractionRequest&, QmCoordinateSystem*,
                                                         QmTArray<QmRepresentationItem*>&) {
  return -1;
}
