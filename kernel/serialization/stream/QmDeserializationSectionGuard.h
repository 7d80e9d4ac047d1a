#pragma once
// QmDeserializationSectionGuard: the section guard of the file read data (the
// sections being read; QmSectionState.h).
#include "serialization/markup/QmSectionState.h"

using QmDeserializationSectionGuard = QmSectionGuard;
