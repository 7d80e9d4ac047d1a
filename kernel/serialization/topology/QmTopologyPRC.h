#pragma once
// QmTopologyPRC: the PRC records of the B-rep topology (stream versions
// 6300 and later): topology contexts (code 141), bodies (B-rep data 154,
// single wire bodies 153, wire bodies 157), connexes, shells, faces,
// loops, co-edges, wire edges, edges and vertices (151 down to 143).
//
// Every record starts with its code and the base content of a topology
// item (a bit, then when set the attributes, the name and the CAD
// persistent identifier); bodies add their behaviour. A child that may be
// shared by several parents (an edge of two co-edges, a vertex of several
// edges, a co-edge of a neighbour ring) is a topology reference: a bit
// telling that it was written already, then its 1-based index in the
// current record's reference table A, or its full record (code 0 for
// none). The entity enters the table before its record is written and
// read, so a reference to it from within its own record is an index.
//
// The topology classes' SerializePRC, PrepareSerializationPRC and
// DeserializePRC forward here (registered in the topology item table when
// the library loads). Readers return non-zero on success and 0 on failure
// with the stream error set (1 corrupt data, 2 no memory) when none was
// set; what was read stays in the entity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmPRCAllBase;
class QmTopoItem;
class QmBody;
class QmTopoContext;
class QmSerialization;
class QmDeserialization;
class QmContextSerializationHelper;
class QmgCountedObjectWithType;

class QM_KERNEL_API QmTopologyPRC {
 public:
  // ---- records (the code first) ---------------------------------------------------------
  // The entity's code and record by its class. 1; 0 for a class without a
  // record (nothing written).
  static uint32_t Write(QmPRCAllBase& entity, QmSerialization& writer);
  // The record of an entity whose code the caller read.
  static int Read(QmPRCAllBase& entity, QmDeserialization& reader);
  // The pre-pass of the entity and its children on the writer's write data.
  static uint32_t Prepare(QmPRCAllBase& entity, QmSerialization& writer);

  // ---- base content ------------------------------------------------------------------------
  static void WriteItemBaseContent(QmTopoItem& item, QmSerialization& writer);
  static int ReadItemBaseContent(QmTopoItem& item, QmDeserialization& reader);
  // The item base content, then the behaviour (bounding-box bits). The
  // reader attaches the body to the reader's current context (a new
  // context of the body's behaviour when there is none).
  static void WriteBodyBaseContent(QmBody& body, QmSerialization& writer);
  static int ReadBodyBaseContent(QmBody& body, QmDeserialization& reader);

  // ---- references --------------------------------------------------------------------------
  // One topology reference (index when written already, else the record).
  static void SerializeReference(QmSerialization& writer, QmTopoItem* entity);
  // Reads one topology reference into out (null for none). Codes of other
  // families that the file's schema describes are skipped and still take
  // an index, so that later indexes match the writer's.
  static int ReadTopologyEntity(QmDeserialization& reader, QmCstPtr<QmTopoItem>& out);
  // A new entity of a topology code (143 to 151, 153 to 157), count 0;
  // null for any other code.
  static QmTopoItem* CreateByCode(uint32_t code);

  // ---- registries ----------------------------------------------------------------------------
  // The writer's (reader's) current file write (read) data's registry, or
  // null without one.
  static QmContextSerializationHelper* GetContextHelper(QmSerialization& writer);
  static QmContextSerializationHelper* GetContextHelper(QmDeserialization& reader);
  // The context new bodies join while reading: the current record's.
  static QmTopoContext* GetCurrentTopoContext(QmDeserialization& reader);

  // ---- standard geometry -------------------------------------------------------------------
  // True when every surface and curve of the context's bodies is of a kind
  // that readers of the standard form know (kept on the context once
  // computed).
  static bool HasOnlyStandardGeometry(const QmBody* body);
  static bool HasOnlyStandardGeometry(QmTopoContext& context);
  static bool IsStandardGeometry(const QmgCountedObjectWithType* geometry);
};
