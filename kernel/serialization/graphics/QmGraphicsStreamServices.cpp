// Fills, when the library loads, the entries that the graphics records
// provide to the object model: the stream bodies of the physics part of
// every graphics block.
#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"
#include "core/QmPhysics.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmPhysicsStream.h"
#include "serialization/stream/QmSerialization.h"

namespace {

const bool kRegistered = [] {
  QmAttributeStreamServices& services = AttributeStreamServices();
  services.physicsSerialize = [](const QmPhysics& physics, QmgSerialization& writer) -> uint32_t {
    auto* kernelWriter = dynamic_cast<QmSerialization*>(&writer);
    if (kernelWriter == nullptr) return kQmStatusNotImplemented;
    return QmPhysicsStream::Serialize(physics, *kernelWriter);
  };
  services.physicsDeserialize = [](QmPhysics& physics, QmgDeserialization& reader) -> bool {
    auto* kernelReader = dynamic_cast<QmDeserialization*>(&reader);
    if (kernelReader == nullptr) return RefuseUnregisteredRead(reader);
    return QmPhysicsStream::Deserialize(physics, *kernelReader) != 0;
  };
  return true;
}();

}  // namespace
