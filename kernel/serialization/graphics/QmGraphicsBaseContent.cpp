/*
 * Passes the base content of a graphics entity straight on to QmPRCBaseContent and keeps the list
 * of referencable type codes, which neither Write nor Read consults.
 */
#include "serialization/graphics/QmGraphicsBaseContent.h"

#include "core/QmPRCBase.h"
#include "serialization/prc/QmPRCBaseContent.h"

bool QmGraphicsBaseContent::IsReferencableType(uint32_t t) {
  // Ranges include both ends: 723 and 726 are in, 722 and 727 are out.
  return t == 203 || t == 204 || (t >= 232 && t <= 240) || t == 310 || t == 311 || t == 320 ||
         (t >= 501 && t <= 506) || t == 701 || t == 702 || t == 711 || t == 712 || t == 721 ||
         (t >= 723 && t <= 726) || (t >= 731 && t <= 734) || t == 741 || t == 742;
}

uint32_t QmGraphicsBaseContent::Write(const QmPRCBase& entity, uint32_t, QmSerialization& writer) {
  // The base content writer takes the entity's type from the entity.
  return QmPRCBaseContent::WriteBase(const_cast<QmPRCBase&>(entity), writer);
}

int QmGraphicsBaseContent::Read(QmPRCBase& entity, uint32_t, QmDeserialization& reader) {
  return QmPRCBaseContent::ReadBase(entity, reader);
}
