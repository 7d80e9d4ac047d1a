// Fills, when the library loads, the entries through which the model file
// server writes a served item's tessellation request with its tessellation
// and the client body reads it back as a server-stream reader.
#include "model/QmModelFileServerServices.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmGraphicParametersRecord.h"
#include "serialization/stream/QmSerialization.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmClientBrepDataServices.h"

namespace {

void RegisterTessellationRequestServices() {
  ModelFileServerServices().serializeRequest = [](QmGraphicParameters& request, QmSerialization& writer) -> uint32_t {
    return QmGraphicParametersRecord::Serialize(request, writer) == 1 ? 0u : 0xFFFFFFFFu;
  };
  ClientBrepDataServices().deserializeRequest = [](QmGraphicParameters& request,
                                                   QmDeserialization& reader) -> uint32_t {
    QmTessReadMode mode;
    mode.m_bServerStream = true;
    return QmGraphicParametersRecord::Deserialize(request, reader, mode) != 0 ? 1u : 0u;
  };
}

const bool g_bTessellationRequestServicesRegistered = (RegisterTessellationRequestServices(), true);

}  // namespace
