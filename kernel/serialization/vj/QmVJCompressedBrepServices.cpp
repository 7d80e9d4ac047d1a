// Fills the compressed B-rep entries of the topology when the library
// loads: QmBrepData::SerializeCompressed and
// QmSingleWireBody::SerializeCompressed write through the coder; the
// model-file server's compressed-body answer is the coder's served block.
#include "serialization/vj/QmVJCompressedBrep.h"
#include "serialization/vj/QmVJCompressedWireBody.h"
#include "model/QmModelFileServerServices.h"
#include "serialization/vj/QmVJServedBody.h"
#include "topology/QmCompressedBrepServices.h"

namespace {

void RegisterCompressedBrepServices() {
  QmCompressedBrepServices& s = CompressedBrepServices();
  s.writeCompressedBrepData = &WriteCompressedBrepData;
  s.readCompressedBrepData = &ReadCompressedBrepData;
  s.writeCompressedWireBody = &WriteCompressedWireBody;
  s.readCompressedWireBody = &ReadCompressedWireBody;
  ModelFileServerServices().writeServedBodyCompressed = &WriteServedBodyCompressed;
}

const bool g_bCompressedBrepServicesRegistered = (RegisterCompressedBrepServices(), true);

}  // namespace
