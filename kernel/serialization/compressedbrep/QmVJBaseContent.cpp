/*
 * Chooses the record form by a dynamic_cast on the stream: a kernel PRC stream is handed to
 * QmTopologyPRC, while on another stream the few fields are coded here one by one. The body
 * functions build on the item functions and put the behaviour byte after the item content, so
 * writer and reader must keep the same field order.
 */
#include "serialization/compressedbrep/QmVJBaseContent.h"

#include "base/QmString.h"
#include "core/QmTopoItem.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgDeserialization.h"
#include "qmkgeom/QmgSerialization.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/topology/QmTopologyPRC.h"
#include "topology/QmBody.h"

void WriteVJTopoItemBaseContent(QmgSerialization& stream, QmTopoItem& item) {
  if (auto* writer = dynamic_cast<QmSerialization*>(&stream); writer != nullptr) {
    QmTopologyPRC::WriteItemBaseContent(item, *writer);
    return;
  }
  stream.WriteBit(false);
}

bool ReadVJTopoItemBaseContent(QmgDeserialization& stream, QmTopoItem& item) {
  if (auto* reader = dynamic_cast<QmDeserialization*>(&stream); reader != nullptr)
    return QmTopologyPRC::ReadItemBaseContent(item, *reader) != 0;
  bool has = false;
  if (!stream.ReadBit(&has)) return false;
  if (!has) return true;
  uint32_t attributes = 0;
  if (!stream.ReadUnsignedInteger(&attributes)) return false;
  // No attribute is decoded here, so after a non-zero count the name could not be located and the
  // read stops.
  if (attributes != 0) {
    stream.SetErrorOnce(1);
    return false;
  }
  bool sameName = false;
  if (!stream.ReadBit(&sameName)) return false;
  // A set bit means that no string follows; the item then keeps the name it has.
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
  // Read only to move the stream past the identifier; the value is dropped.
  return stream.ReadUnsignedInteger(&identifier);
}

void WriteVJBodyBaseContent(QmgSerialization& stream, QmBody& body) {
  WriteVJTopoItemBaseContent(stream, body);
  stream.WriteCharacter(0);
}

bool ReadVJBodyBaseContent(QmgDeserialization& stream, QmBody& body) {
  if (auto* reader = dynamic_cast<QmDeserialization*>(&stream); reader != nullptr)
    return QmTopologyPRC::ReadBodyBaseContent(body, *reader) != 0;
  if (!ReadVJTopoItemBaseContent(stream, body)) return false;
  char behaviour = 0;
  return stream.ReadCharacter(&behaviour);
}
