#pragma once
// EModellerType: the code of the CAD system a model comes from (2 the
// first reader's format, 24 PRC, ...). The readers and the product
// information classes answer their format with one of these codes.
#include <cstdint>

enum EModellerType : int32_t {};
