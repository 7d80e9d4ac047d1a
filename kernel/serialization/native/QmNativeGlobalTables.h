#pragma once
// QmNativeGlobalTables: the global tables of a stream below version 6300,
// one block written right before the model file's type id: colours,
// materials (from 5073), line patterns (from 5286), line styles, fill
// patterns (from 5313), coordinate systems, then, unless skipped, the
// topology-context table (from 3279), the leader and text tables (from
// 4028), the dimension format tables (from 4071) and the tessellation
// table (from 4181), and last the drafting standards (from 6005).
//
// Writing takes the file write data's tables, built from what the
// registered entities use; the position of a coordinate system in its list
// is the index that items write for their placement. Reading merges every
// table into the session's (find-or-add) and keeps, per table, the map
// from file index to session index in the file read data; the references
// between the tables (a style's colour, material and line pattern, a
// material's colours) are renumbered on the way.
//
// The markup formatting tables and the topology-context table travel here
// only empty so far: a file that holds entries in them fails to read with
// stream error 1, and a write whose pre-pass registered bodies fails the
// same way, rather than losing them.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeGlobalTables {
 public:
  static constexpr uint32_t kMaterialsVersion = 5073;
  static constexpr uint32_t kLinePatternsVersion = 5286;
  static constexpr uint32_t kFillPatternsVersion = 5313;
  static constexpr uint32_t kTopologyContextsVersion = 3279;
  static constexpr uint32_t kLeaderTextVersion = 4028;
  static constexpr uint32_t kDimensionFormatVersion = 4071;
  static constexpr uint32_t kTessellationVersion = 4181;
  static constexpr uint32_t kStandardsVersion = 6005;

  // The block from the writer's file write data (its graphics tables are
  // built here unless skipping). 1; 0 with the stream error set.
  static uint32_t Write(QmSerialization& writer, bool skip);
  // The block into the session and the reader's file read data. 1; 0 with
  // the stream error set (1 unless one is set).
  static int Read(QmDeserialization& reader, bool skip);
};
