#pragma once
// QmNativeModelFile: the record of a whole model file in a stream below
// version 6300, after the stream's header:
//   the model's generic product information; from 6131 u32 the number of
//   root occurrences; from 3336 i32 the number of bodies of the file; the
//   global tables (QmNativeGlobalTables); type id 1000047; a QmStep base
//   content; the modeller information; the model name; bool link flag
//   (the entities carry written indexes);
//   then, without root occurrences (always below 6131), the product
//   definitions (u32 count, below 3336 the records in order, from 3336
//   each record after its index) and, with root occurrences, the product
//   structure records (QmNativeProductStructure);
//   then u32 filters and their records (product-definition form only),
//   u32 the written-entity count, and the targets of the filters'
//   entity references.
//
// Below 6131 a model whose tree is held by root occurrences only is
// written through product definitions made for the write (one per
// occurrence met, sharing its part's items; a son is a relationship to
// the definition of the son with the son's location and name), so that
// the tree is not lost; the reader builds the occurrences from the
// product definitions.
//
// Writing answers 0 on success, else the stream's error; reading answers
// 0 on success, else 1 with the stream's error set (1 corrupt, 2 no
// memory). Progress: from 3336 the writer's (reader's) callback table
// hears the start with 2 (3) and 20 steps, the entity total becoming the
// total of the counting progress record, and the end once; the
// cancellation is checked after the tables and after every record.
// Writing from 6003 with a referenced-file list in the options, the
// record holds the definitions that the file writes itself (a definition
// that a referenced file carries whole is left out) and a definition a
// referenced file holds is written as its short record; the pre-pass
// prepares the content of such a definition into the write data the list
// gives for it.
// Reading from 6003, the definitions that the definitions of referenced
// files relate to join the model file; the part definitions read with
// their own product-structure record get their product tessellation
// (product/QmProductTessellationServices.h).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeModelFile {
 public:
  static constexpr uint32_t kTypeId = 1000047;
  static constexpr uint32_t kRootCountVersion = 6131;
  static constexpr uint32_t kEntityTotalVersion = 3336;

  // Runs the pre-pass of the record first, unless the model was prepared
  // for this write data with a referenced-file list (Prepare).
  static uint32_t Write(QmModelFile& model, QmSerialization& writer);
  // The pre-pass of the record over the writer's file write data (and,
  // with a referenced-file list, the write data the list gives for the
  // definitions its files hold). A caller that writes the referenced files
  // runs it before them; the write of this model file then does not run
  // it again. 0; 200 without write data or from version 6300 on; the
  // stream's error when the definitions cannot be ordered.
  static uint32_t Prepare(QmModelFile& model, QmSerialization& writer);
  static uint32_t Read(QmModelFile& model, QmDeserialization& reader);
};
