#include "tessellation/QmTessDataConversionParameter.h"

QmTessDataConversionParameter::~QmTessDataConversionParameter() = default;
