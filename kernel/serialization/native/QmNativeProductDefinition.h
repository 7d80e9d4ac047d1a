#pragma once
// QmNativeProductDefinition: the native record of a product definition
// (1000045), the product structure of streams below version 6131: type
// id, QmStep base content, from 5355 the CAD identifier when the graphics
// have no persistent one, from 4195 the product information and bool
// stream mode, from 6003 bool full record, the representation items, the
// relationships, the sub-products by index in the model file, the box,
// from 2302 the features, the references on topology items (from 5122
// here, from 3336 to 5121 after the markups), the markups (from 3101),
// below 4071 the end; the views, below 4181 the end; above 6004 bool
// drafting standards, the further entities (from 5341 here, from 5071 to
// 5340 after the filters), bool product tessellation and from 4203 the
// filters.
//
// A stream-mode writer puts the definition's children cache into its base
// content and ends the record after the stream-mode bool below 5314, above
// 5339, and from 5326 to 5339 when bit 0 of the product information's
// flags is clear; its pre-pass then stops after the base content.
//
// The markups: from 4191 the markups block (QmNativeMarkupsBlock: the
// markups and the annotation entities); from 3101 to 4190 UnsignedInteger
// count and each markup's native record, read back as one annotation item
// per markup, so a definition whose annotation entities are not items of
// distinct markups is refused there, as any annotation entity below 3101.
// Views are not carried: a definition that holds any fails to write and a
// record that lists any fails to read (stream error 1), rather than losing
// them.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmProductDefinition;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeProductDefinition {
 public:
  static constexpr uint32_t kTypeId = 1000045;

  // The record with its type id; sub-products and relationships name
  // their definitions by index in model. scale is the largest scale at
  // which the definition is used (QmProductDefinitionOrder): with the
  // definition's unit it is what the items are compressed with.
  static uint32_t Write(QmProductDefinition& definition, QmModelFile& model, QmSerialization& writer,
                        double scale = 1.0);
  // The content after the type id. 1; 0 with the stream error set.
  static int Read(QmProductDefinition& definition, QmModelFile& model, QmDeserialization& reader);
  static void Prepare(QmProductDefinition& definition, QmSerialization& writer, double scale = 1.0);
};
