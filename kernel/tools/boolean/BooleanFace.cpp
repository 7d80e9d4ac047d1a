#include "tools/boolean/BooleanFace.h"

#include "tools/boolean/TessellatedSolid.h"

namespace QmKernelTools::Boolean::Tessellated {

Face::~Face() = default;

int32_t Face::Split(Solid& /*other*/, double /*tolerance*/) { return 22; }

int32_t Face::TakeSplitFaces(std::vector<Face*>& /*faces*/) { return 22; }

QmPoolOfPointsFastFind* Face::GetOwnerPool() const {
  return m_pOwner == nullptr ? nullptr : m_pOwner->m_pPool.Get();
}

}  // namespace QmKernelTools::Boolean::Tessellated
