#pragma once
// QmSerializationSectionGuard: the section guard of the file write data (the
// sections being written; QmSectionState.h).
#include "serialization/markup/QmSectionState.h"

using QmSerializationSectionGuard = QmSectionGuard;
