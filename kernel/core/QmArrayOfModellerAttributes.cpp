/*
 * Forwards the stream reading and writing of an attribute array to bodies obtained from
 * AttributeStreamServices.
 */
#include "core/QmArrayOfModellerAttributes.h"

#include "core/QmAttributeStreamServices.h"
#include "core/QmEntityRootServices.h"

static_assert(std::is_base_of_v<QmgAdditionalData, QmArrayOfModellerAttributes>);
// The identity's declared base must agree with the C++ base, or the build stops.
static_assert(std::is_same_v<::qm::ident::QmArrayOfModellerAttributes::declared_base,
                             ::qm::ident::QmgAdditionalData>);

QmArrayOfModellerAttributes::~QmArrayOfModellerAttributes() = default;

QmgAdditionalData* QmArrayOfModellerAttributes::Clone() const { return new QmArrayOfModellerAttributes(*this); }

uint32_t QmArrayOfModellerAttributes::Serialize(QmgSerialization& writer) const {
  // The body is fetched at each call, so an object made before registration can still use it
  // afterwards.
  auto body = AttributeStreamServices().modellerAttributesSerialize;
  return body ? body(*this, writer) : kQmStatusNotImplemented;
}

bool QmArrayOfModellerAttributes::Deserialize(QmgDeserialization& reader) {
  auto body = AttributeStreamServices().modellerAttributesDeserialize;
  return body ? body(*this, reader) : RefuseUnregisteredRead(reader);
}
