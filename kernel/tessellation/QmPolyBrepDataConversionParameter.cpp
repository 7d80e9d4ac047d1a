#include "tessellation/QmPolyBrepDataConversionParameter.h"

QmPolyBrepDataConversionParameter::~QmPolyBrepDataConversionParameter() = default;
