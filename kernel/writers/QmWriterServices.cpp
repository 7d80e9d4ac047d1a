// Fills the writer entries of the service tables with the writer plug-in
// table's calls when the library loads: the QmStep family, transformations,
// pure faces, colour tables and the model file each write through the entry
// of their kind.
#include "core/QmEntityRootServices.h"
#include "core/QmStep.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmRgbColorsServices.h"
#include "model/QmModelFile.h"
#include "model/QmModelFileStreamServices.h"
#include "representation/QmNewPureFace.h"
#include "representation/QmPureFaceCurveServices.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "transformation/QmGeneralTransformation3d.h"
#include "transformation/QmTransformation3d.h"
#include "transformation/QmTransformationStreamServices.h"
#include "writers/QmWriterPlugins.h"

namespace {

int32_t WriteStep(QmStep& entity, QmModelFileWriterData* writerData) {
  return CallWriterFunction(WriterKindOf(entity), &entity, writerData);
}

int32_t WriteTransformation(QmTransformation3d& t, QmModelFileWriterData* writerData) {
  QmWriterKind kind = QmWriterKind::Transformation3d;
  if (t.IsKindOf(qm::ident::QmCartesianTransformation3d::id))
    kind = QmWriterKind::CartesianTransformation3d;
  else if (t.IsKindOf(qm::ident::QmGeneralTransformation3d::id))
    kind = QmWriterKind::GeneralTransformation3d;
  return CallWriterFunction(kind, &t, writerData);
}

int32_t WritePureFace(QmNewPureFace& face, QmModelFileWriterData* writerData) {
  return CallWriterFunction(QmWriterKind::NewPureFace, &face, writerData);
}

int32_t WriteColours(QmRgbColors& colours, QmModelFileWriterData* writerData) {
  return CallWriterFunction(QmWriterKind::RgbColors, &colours, writerData);
}

int32_t WriteModelFile(QmModelFile& model, QmModelFileWriterData* writerData) {
  return CallWriterFunction(QmWriterKind::ModelFile, &model, writerData);
}

void RegisterWriterServices() {
  EntityRootServices().stepWriteByPlugin = &WriteStep;
  TransformationStreamServices().writeByPlugin = &WriteTransformation;
  PureFaceCurveServices().writeByPlugin = &WritePureFace;
  ModelFileStreamServices().writeByPlugin = &WriteModelFile;
  RgbColorsServices().writeByPlugin = &WriteColours;
}

// Registers when the library loads.
const bool g_bWriterServicesRegistered = (RegisterWriterServices(), true);

}  // namespace
