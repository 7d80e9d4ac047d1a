#pragma once
// The trace unit of the face splitting and of its helpers.
inline constexpr const char16_t* kQmFaceSplitUnit = u"topology/tools/kerneltools_topology_split";
