#pragma once
// QmSchemaScratchRead: while it lives, the reader reads into a scratch
// read data of its own, so that an entity a schema asks for is read and
// dropped without leaving anything in the file's read tables (entities
// entered for references, link targets, tree records, pending targets,
// body and tessellation links, sections listed as unread ...).
//
// The scratch data has the options, read flags, file-structure index and
// single-structure flag of the reader's data, and holds the file's schema
// for the time of the read (the schema is moved in and given back, never
// copied), so that the entities read skip their own schema content as
// they would in the file. It has no lookup tables: references to the
// file's graphics, coordinate systems and units read as unresolved, which
// the readers accept, and a picture takes no bytes from the file's
// uncompressed files. It names no file structure either, so the readers of
// a file structure's own records (its sections) cannot change the one
// being read. Without read data nothing changes. The end gives the schema
// back and restores the reader's data, also on failure.
#include <memory>

#include "base/QmKernelExport.h"

class QmDeserialization;
class QmDeserializationHelper;

class QM_KERNEL_API QmSchemaScratchRead {
 public:
  explicit QmSchemaScratchRead(QmDeserialization& reader);
  QmSchemaScratchRead(const QmSchemaScratchRead&) = delete;
  QmSchemaScratchRead& operator=(const QmSchemaScratchRead&) = delete;
  ~QmSchemaScratchRead();

  // The data the reader reads into meanwhile (null without read data).
  QmDeserializationHelper* GetScratchData() const { return m_pScratch.get(); }

 private:
  QmDeserialization& m_rReader;
  QmDeserializationHelper* m_pSaved;
  std::unique_ptr<QmDeserializationHelper> m_pScratch;
};
