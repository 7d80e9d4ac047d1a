#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

Solid::~Solid() = default;

}  // namespace QmKernelTools::Boolean::Tessellated
