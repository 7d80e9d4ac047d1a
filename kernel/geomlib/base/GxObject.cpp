#include "geomlib/base/GxObject.h"

GxObject::~GxObject() = default;
