// Registers the native record form's bodies of the entity roots: the
// native pre-pass, the native base content and its read of QmStep.
#include "core/QmEntityRootServices.h"
#include "core/QmStep.h"
#include "serialization/native/QmNativeBaseContent.h"
#include "serialization/native/QmNativeEntityFactory.h"

namespace {

uint32_t StepPrepareSerialization(QmStep& entity, QmSerialization& writer) {
  return QmNativeEntityFactory::Prepare(entity, writer);
}

uint32_t StepSerializeBaseContent(QmStep& entity, QmSerialization& writer) {
  return QmNativeBaseContent::WriteStep(entity, writer);
}

uint32_t StepDeserialize(QmStep& entity, QmDeserialization& reader) {
  return QmNativeBaseContent::ReadStep(entity, reader) != 0 ? 1u : 0u;
}

const bool g_bNativeRootsRegistered = [] {
  QmEntityRootServices& s = EntityRootServices();
  s.stepPrepareSerialization = &StepPrepareSerialization;
  s.stepDeserialize = &StepDeserialize;
  s.stepSerializeBaseContent = &StepSerializeBaseContent;
  return true;
}();

}  // namespace
