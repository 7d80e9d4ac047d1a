#pragma once
// QmPRCEntityFactory: the classes whose entities travel in PRC streams,
// keyed by their PRC type code. Each class's serialization registers one
// row when the library loads (a static registrar in its own file):
//
//   QmPRCEntityFactory::Register(232, {family, create, read, write, prepare});
//
// - family: the family code of the code (140 topology, 170 tessellation,
//   230 representation items, 300 product tree, 500 markups and views,
//   700 graphics ...); DeserializeEntityByCode only makes entities of the
//   family asked for.
// - create: a new entity of the class (count 0).
// - read: the entity's content after its code (the code is read by the
//   caller); non-zero on success.
// - write: the code and the content (1 written, 0 not written).
// - prepare: the entity's pre-pass on the writer's file write data.
//
// Readers find the row of a code they read (Read); writers dispatch on
// the entity's GetPRCType (Write, Prepare). A code without a row is
// skipped through the file's schema when read, and written as code 0.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmSerialization;
class QmDeserialization;

struct QmPRCEntityClass {
  uint32_t m_uiFamily = 0;
  QmPRCAllBase* (*create)() = nullptr;
  uint32_t (*read)(QmPRCAllBase& entity, QmDeserialization& reader) = nullptr;
  uint32_t (*write)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
  uint32_t (*prepare)(QmPRCAllBase& entity, QmSerialization& writer) = nullptr;
};

class QM_KERNEL_API QmPRCEntityFactory {
 public:
  // Sets the row of the code and returns the one it replaces (a default
  // row when there was none).
  static QmPRCEntityClass Register(uint32_t prcCode, const QmPRCEntityClass& entry);
  // The row of the code, or null.
  static const QmPRCEntityClass* Find(uint32_t prcCode);

  // Creates the entity of a code already read and reads its content. A code
  // without a row, or (family not 0) of another family, is skipped through
  // the schema and gives no entity. 0 on failure (stream error 1 set when
  // none is; error 2 when no entity can be made).
  static int Read(QmDeserialization& reader, uint32_t prcCode, uint32_t family, QmCstPtr<QmPRCAllBase>& out);
  // Reads an UnsignedInteger code, then as Read; code 0 is no entity.
  static int ReadWithCode(QmDeserialization& reader, uint32_t family, QmCstPtr<QmPRCAllBase>& out);
  // The entity's code and content by its GetPRCType; without a row
  // (or a null entity) the code 0 is written and 0 returned.
  static uint32_t Write(QmPRCAllBase* entity, QmSerialization& writer);
  // The pre-pass of the entity's row, else its own PrepareSerializationPRC.
  static uint32_t Prepare(QmPRCAllBase* entity, QmSerialization& writer);
};
