// The face splitting registered in the B-rep tools table
// (topology/tools/QmBrepToolsServices.h), through which physical
// properties, the conversion to NURBS and the copy-and-convert of bodies
// split faces: at the seams of every face's surface and along its loops.
#include "topology/tools/QmBrepToolsServices.h"
#include "zrlibwrapper/QmSplitFaces.h"

namespace {

uint32_t SplitFacesOfBody(QmBrepData& body) {
  QmKernelTools::SplitFacesOptions options;
  options.m_bIgnoreSurfaceClosure = true;
  options.m_bSplitLoops = true;
  return QmKernelTools::SplitFaces(body, options, nullptr);
}

const bool g_registered = [] {
  BrepToolsServices().splitFaces = &SplitFacesOfBody;
  return true;
}();

}  // namespace
