/*
 * Codes the optional information in front of a topology item's own data; the body functions call
 * the item functions, then handle one more byte.
 */
#include "serialization/vj/QmVJBaseContent.h"

#include "base/QmString.h"
#include "core/QmTopoItem.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"

void WriteVJTopoItemBaseContent(QmgSerialization& stream, const QmTopoItem&) { stream.WriteBit(false); }

bool ReadVJTopoItemBaseContent(QmgDeserialization& stream, QmTopoItem& item) {
  bool has = false;
  if (!stream.ReadBit(&has)) return false;
  if (!has) return true;
  uint32_t attributes = 0;
  if (!stream.ReadUnsignedInteger(&attributes)) return false;
  // Attribute records are not parsed here, so reading on after a non-zero value would take their
  // data for the name.
  if (attributes != 0) {
    stream.SetErrorOnce(1);
    return false;
  }
  bool sameName = false;
  if (!stream.ReadBit(&sameName)) return false;
  // When the bit is set no string follows, and the item keeps the name it has.
  if (!sameName) {
    char* name = nullptr;
    if (!stream.ReadString(&name)) return false;
    if (name != nullptr) {
      QmString text;
      Utf8ToQmString(name, text);
      item.SetName(text);
      QmKGeomFree(name);
    }
  }
  uint32_t identifier = 0;
  return stream.ReadUnsignedInteger(&identifier);
}

void WriteVJBodyBaseContent(QmgSerialization& stream, const QmTopoItem& body) {
  WriteVJTopoItemBaseContent(stream, body);
  stream.WriteCharacter(0);
}

bool ReadVJBodyBaseContent(QmgDeserialization& stream, QmTopoItem& body) {
  if (!ReadVJTopoItemBaseContent(stream, body)) return false;
  char behaviour = 0;
  return stream.ReadCharacter(&behaviour);
}
