#pragma once
// QmTopologyNative: the kernel's native records of the B-rep topology: the
// entity's type id, the native base content of a QmStep, then the class's
// fields. Inside a unit (QmTopoContextSerialData) a vertex, curve,
// surface, edge or co-edge that a record refers to is written before it, in
// the lists of its B-rep data, and referred to by its number; loops,
// faces, shells and connexes stand inline the first time and by number
// afterwards (from version 3279; older streams hold them inline every time,
// unnumbered, with the face's orientation in its shell carried by the face
// record, the body's tolerance in the B-rep data record and no known bits
// for surfaces; below 2309 no box). A B-rep data travels compressed inside
// its record when the writer asks for it or its context came compressed
// (the compressed coder, streams below 6300), plain otherwise; a server
// writer writes the client record, a geometry-only writer its mode. Face
// records advance the writer's counting progress.
//
// The topology classes' Serialize and Deserialize forward here (registered
// in the topology item table when the library loads). A record is written
// only when the native base content of a QmStep has its writer (entity root
// table, stepSerializeBaseContent); until then nothing is written and the
// writer answers 22.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmTopoItem;
class QmTopoContext;
class QmBrepData;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmTopologyNative {
 public:
  // The type id and the record. 1; 22 with nothing written when the base
  // content has no writer or the class has no native record.
  static uint32_t Write(QmPRCAllBase& entity, QmSerialization& writer);
  // The record of an entity whose type id the caller read (the context
  // reads its own). Non-zero on success.
  static int Read(QmPRCAllBase& entity, QmDeserialization& reader);
  // The context record (type id 1000014, behaviour, tolerance, from 5272
  // the in-memory flag) and its reader.
  static void WriteContext(QmTopoContext& context, QmSerialization& writer);
  static int ReadContext(QmTopoContext& context, QmDeserialization& reader);
  // The pre-pass of the graphics that the body's curves and surfaces carry
  // (their styles are registered with the file write data).
  static void PrepareGeometryGraphics(QmBrepData& body, QmSerialization& writer);
  // Reads a type id and the entity of that id. Unknown ids fail with the
  // stream error 1.
  static int ReadNativeTopologyEntity(QmDeserialization& reader, QmCstPtr<QmTopoItem>& out);
};
