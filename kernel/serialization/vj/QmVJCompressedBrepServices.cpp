// Fills the compressed B-rep entries of the topology when the library
// loads: QmBrepData::SerializeCompressed writes through the coder.
#include "serialization/vj/QmVJCompressedBrep.h"
#include "topology/QmCompressedBrepServices.h"

namespace {

void RegisterCompressedBrepServices() {
  QmCompressedBrepServices& s = CompressedBrepServices();
  s.writeCompressedBrepData = &WriteCompressedBrepData;
  s.readCompressedBrepData = &ReadCompressedBrepData;
}

const bool g_bCompressedBrepServicesRegistered = (RegisterCompressedBrepServices(), true);

}  // namespace
