/*
 * Picks the class of product information to make from a stream and hands the reading itself to
 * that object's Deserialize, while writing goes straight to the object's Serialize. The version is
 * tested first, then the generic bit, then the format index, and each read consumes bytes that the
 * next step relies on being gone. The load state passes through both directions.
 */
#include "serialization/native/QmNativeProductInformation.h"

#include <memory>
#include <new>

#include "product/QmOldProductInformation.h"
#include "product/QmProductInformation.h"
#include "product/QmProductInformationFormats.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialize2";

int Fail(QmDeserialization& reader, int line, uint32_t code = kQmgStreamCorrupt) {
  return QmStreamFailure(reader, kSource, line, code);
}

}  // namespace

uint32_t QmNativeProductInformation::Write(const QmProductInformation* information, const QmProductLoadState& state,
                                           QmSerialization& writer) {
  if (information == nullptr) {
    QmProductInformationGeneric fresh;
    return fresh.Serialize(writer, state) != 0 ? 1u : 0u;
  }
  return information->Serialize(writer, state) != 0 ? 1u : 0u;
}

int QmNativeProductInformation::Read(QmDeserialization& reader, QmProductInformation*& out, QmProductLoadState& state) {
  // Cleared first, so a failed read leaves the caller with null; out is set only after the new
  // object has read its contents.
  out = nullptr;
  // Version 4112 still takes the old record; 4113 is the first with the generic bit.
  if (reader.GetVersion() < kOwnFormVersion) {
    QmOldProductInformation legacy;
    if (!legacy.Deserialize(reader)) return Fail(reader, __LINE__);
    std::unique_ptr<QmProductInformationGeneric> made(new QmProductInformationGeneric);
    if (made == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
    made->InitializeFrom(legacy);
    out = made.release();
    return 1;
  }
  bool generic = false;
  if (!reader.ReadBit(&generic)) return Fail(reader, __LINE__);
  if (generic) {
    std::unique_ptr<QmProductInformationGeneric> made(new QmProductInformationGeneric);
    if (made == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
    if (!made->Deserialize(reader, state)) return 0;
    out = made.release();
    return 1;
  }
  int32_t format = 0;
  if (!reader.ReadInteger(&format)) return Fail(reader, __LINE__);
  std::unique_ptr<QmProductInformation> made(CreateProductInformationForFormat(format));
  if (made != nullptr) {
    if (!made->Deserialize(reader, state)) return 0;
    out = made.release();
    return 1;
  }
  // A format without a class of its own: a generic information that keeps
  // the index, holding the base record (its writer wrote no generic part).
  std::unique_ptr<QmProductInformationGeneric> kept(new QmProductInformationGeneric);
  if (kept == nullptr) return Fail(reader, __LINE__, kQmgStreamNoMemory);
  kept->SetFormatIndex(format);
  // The qualified call bypasses the generic override, which would go on to read a generic part and
  // so swallow the fields that follow this record.
  if (!kept->QmProductInformation::Deserialize(reader, state)) return 0;
  out = kept.release();
  return 1;
}
