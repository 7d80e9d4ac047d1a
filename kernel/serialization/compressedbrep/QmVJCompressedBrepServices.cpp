// Fills the compressed B-rep entries of the topology when the library
// loads: QmBrepData::SerializeCompressed and
// QmSingleWireBody::SerializeCompressed write through the coder, the native
// curve items below 6300 take the coder's compressed curve form (on the
// grid of the model file's unit); the model-file server's compressed-body
// answer is the coder's served block.
#include "serialization/compressedbrep/QmVJCompressedBrep.h"
#include "serialization/compressedbrep/QmVJCompressedCurveItem.h"
#include "serialization/compressedbrep/QmVJCompressedWireBody.h"
#include "model/QmModelFileServerServices.h"
#include "serialization/compressedbrep/QmVJServedBody.h"
#include "model/QmModelFile.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "topology/QmCompressedBrepServices.h"

namespace {

// The unit of the model file written or read (1 without one).
double UnitOf(QmModelFile* model) { return model != nullptr ? model->GetUnit() : 1.0; }

int32_t WriteCompressedCurve(QmSerialization& writer, QmCurve& item) {
  return WriteCompressedCurveItemToStream(writer, writer.GetVersion(), item, writer.GetBodyCompressionTolerance(),
                                          UnitOf(writer.GetModelFile()));
}

int32_t ReadCompressedCurve(QmDeserialization& reader, QmCurve& item) {
  return ReadCompressedCurveItemFromStream(reader, reader.GetAuthoringVersion(), item, UnitOf(reader.GetModelFile()));
}

void RegisterCompressedBrepServices() {
  QmCompressedBrepServices& s = CompressedBrepServices();
  s.writeCompressedBrepData = &WriteCompressedBrepData;
  s.readCompressedBrepData = &ReadCompressedBrepData;
  s.writeCompressedWireBody = &WriteCompressedWireBody;
  s.readCompressedWireBody = &ReadCompressedWireBody;
  s.writeCompressedCurve = &WriteCompressedCurve;
  s.readCompressedCurve = &ReadCompressedCurve;
  ModelFileServerServices().writeServedBodyCompressed = &WriteServedBodyCompressed;
}

const bool g_bCompressedBrepServicesRegistered = (RegisterCompressedBrepServices(), true);

}  // namespace
