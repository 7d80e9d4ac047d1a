#pragma once
// QmPRCModelFile: a whole model file in a PRC stream (version 6300 and
// later), with its file structures and their sections.
//
// Write (QmModelFile::Serialize from version 6300, through
// model/QmModelFileStreamServices.h): the writer must be bound to the
// file's write data (QmSerialization::BeginFile) over a data-output layer.
// The model's root occurrences go into one file structure (the model's
// main file structure, made when it has none); its tree is collected and
// pre-passed, then the file header, the file structure (header, schema,
// globals, tree, tessellation, geometry and extra-geometry sections), the
// schema and model file data, and the header again with the end offset.
//
// Read (QmModelFile::Deserialize): the header and table (when not read
// yet), each file structure in the order of the header (the sections at
// their offsets; a section whose reader is not registered is passed over
// and listed in the read data's unread sections), then the model file
// data. A stream below version 6300 answers 22 (its native form is not
// read).
//
// The section entries of model/QmFileStructureSectionServices.h for the
// globals and the tree, and both entries of the model file's stream table,
// are registered when the library loads.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmSerialization;
class QmSerializationHelper;
class QmDeserialization;

class QM_KERNEL_API QmPRCModelFile {
 public:
  // 0 on success; 22 below version 6300 or without write data; else the
  // stream's error (the writer's state tells the rest).
  static uint32_t Write(QmModelFile& model, QmSerialization& writer);
  // 0 on success; 22 below version 6300; 1 on a failed read (stream error
  // set).
  static uint32_t Read(QmModelFile& model, QmDeserialization& reader);
  // The file-structure division of a write on fresh write data: one write
  // data per file structure of the model that holds root occurrences, with
  // its tree collected as the write collects it. A model none of whose
  // file structures holds a root occurrence is left to the write (which
  // makes the model's main structure then): nothing is prepared, and the
  // model is never changed. unplaced: the number of links of the trees'
  // occurrences (prototypes, external data) to occurrences that no
  // prepared structure holds, which a write could not resolve. 0; -1 when
  // the write data already holds file structures.
  static int32_t PrepareFileStructuresForWrite(QmSerializationHelper& top, QmModelFile& model, uint32_t& unplaced);
};
