/*
 * Writes and reads the leading block shared by graphics entries: attribute count, name and, for
 * some types, identifiers. Write and Read both branch on IsReferencableType and on the stream
 * version, so a change to either condition alters the layout on both sides.
 */
#include "serialization/QmGraphicsBaseContent.h"

#include "base/QmString.h"
#include "core/QmEntityRootServices.h"
#include "core/QmPRCBase.h"
#include "serialization/QmDeserialization.h"
#include "serialization/QmSerialization.h"
#include "serialization/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
// From this version the CAD identifiers of a referencable entity are written.
constexpr uint32_t kCadIdentifiersVersion = 7043;

}  // namespace

// The ranges include both ends and have gaps: 240 and 723 are in, 241 and 722 are not.
bool QmGraphicsBaseContent::IsReferencableType(uint32_t t) {
  return t == 203 || t == 204 || (t >= 232 && t <= 240) || t == 310 || t == 311 || t == 320 ||
         (t >= 501 && t <= 506) || t == 701 || t == 702 || t == 711 || t == 712 || t == 721 ||
         (t >= 723 && t <= 726) || (t >= 731 && t <= 734) || t == 741 || t == 742;
}

uint32_t QmGraphicsBaseContent::Write(const QmPRCBase& entity, uint32_t prcType, QmSerialization& writer) {
  writer.WriteUnsignedInteger(0);  // attribute block: no attribute
  QmString name;
  entity.GetNameString(name);
  writer.WriteRepeatableString(name);
  if (IsReferencableType(prcType)) {
    // Version 7042 gets the unique identifier alone; 7043 gets the CAD identifier, the persistent
    // one and then the unique one.
    if (writer.GetVersion() >= kCadIdentifiersVersion) {
      writer.WriteUnsignedInteger(entity.m_uiCADIdentifier);
      writer.WriteUnsignedInteger(entity.m_uiCADPersistentIdentifier);
    }
    writer.WriteUnsignedInteger(entity.m_uiPRCUniqueIdentifier);
  }
  return 1;
}

int QmGraphicsBaseContent::Read(QmPRCBase& entity, uint32_t prcType, QmDeserialization& reader) {
  // The qualified call runs QmPRCBase's own reader and not an override in the entity's class. Its
  // result is reduced to 1 or 0.
  if (EntityRootServices().prcBaseDeserializePRC != nullptr) return entity.QmPRCBase::DeserializePRC(reader) != 0 ? 1 : 0;
  uint32_t attributes = 0;
  if (!reader.ReadUnsignedInteger(&attributes)) return QmStreamFailure(reader, kSource, __LINE__);
  // Attributes need the attribute block's reader; refused rather than
  // misread.
  if (attributes != 0) return QmStreamFailure(reader, kSource, __LINE__);
  QmString name;
  if (!reader.ReadRepeatableString(name)) return 0;
  // A null name in the stream leaves the entity's present name in place.
  if (!name.IsNull()) entity.SetName(name);
  if (IsReferencableType(prcType)) {
    // The identifiers are read straight into the entity, so after a failure it may already hold a
    // new name and some of them.
    if (reader.GetVersion() >= kCadIdentifiersVersion &&
        (!reader.ReadUnsignedInteger(&entity.m_uiCADIdentifier) ||
         !reader.ReadUnsignedInteger(&entity.m_uiCADPersistentIdentifier)))
      return QmStreamFailure(reader, kSource, __LINE__);
    if (!reader.ReadUnsignedInteger(&entity.m_uiPRCUniqueIdentifier)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return 1;
}
