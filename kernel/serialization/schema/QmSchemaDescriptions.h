#pragma once
// QmSchemaDescriptions: the schema descriptions the kernel's classes add
// to the schema written with a file structure (the table is
// QmSchemaDescriptions.def). Describing a type: a record that exists and
// needs no description is left alone; one that needs it is refilled (its
// tokens and versions emptied, its description text kept once); a new
// record is added to the schema. A type described "once" is described
// only when the schema lacks it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"

class QmgSchema;

class QM_KERNEL_API QmSchemaDescriptions {
 public:
  // Whether the table describes the type.
  static bool IsDescribed(uint32_t type);
  // The types of the table, ascending.
  static std::vector<uint32_t> GetTypes();
  // Describes the type in the schema; false for a null schema or a type
  // outside the table.
  static bool Describe(QmgSchema* schema, uint32_t type);
  // The globals of a file structure (type 303): the table's description
  // with one entity of type 801 for each of the physical materials the
  // globals write, after their count.
  static bool DescribeGlobals(QmgSchema* schema, uint32_t physicalMaterials);

 private:
  // The row's description, with the entities inserted after the first
  // three words of the table (a version block's count).
  static bool DescribeRow(QmgSchema* schema, uint32_t type, const std::vector<uint32_t>& entities);
};
