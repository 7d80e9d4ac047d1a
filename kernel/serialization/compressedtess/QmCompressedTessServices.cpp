// Registers the compressed tessellation coder in the table through which
// the tessellation section and the tessellation factory reach it.
#include "serialization/tessellation/QmCompressedTessellationServices.h"
#include "serialization/compressedtess/QmCompressedTessCoder.h"
#include "tessellation/Qm3DTessData.h"

namespace {

uint32_t WriteCompressed(QmSerialization& writer, Qm3DTessData& tessellation,
                         const QmCompressedTessellationParameters& given) {
  QmCompressedTessParameters parameters;
  parameters.m_ucRecalculateNormals = given.m_ucMustRecalculateNormals;
  double crease = given.m_dCreaseAngle;
  parameters.m_pdCreaseAngle = &crease;
  // A registered tolerance is the first one tried; without one the coder
  // chooses from the size of the mesh.
  double tolerance = given.m_dTolerance;
  if (tolerance > 0.0) parameters.m_pdTolerance = &tolerance;
  return WriteCompressedTessData(writer, tessellation, parameters) == 1 ? 1u : 0u;
}

uint32_t ReadCompressed(QmDeserialization& reader, Qm3DTessData& tessellation, std::vector<uint8_t>* closedRecords) {
  return ReadCompressed3DTessData(reader, tessellation, closedRecords) == 0 ? 0u : 0xFFFFFFFFu;
}

void RegisterCompressedTessServices() {
  QmCompressedTessellationServices& s = CompressedTessellationServices();
  s.writeCompressed = &WriteCompressed;
  s.readCompressed = &ReadCompressed;
}

const bool g_bCompressedTessServicesRegistered = (RegisterCompressedTessServices(), true);

}  // namespace
