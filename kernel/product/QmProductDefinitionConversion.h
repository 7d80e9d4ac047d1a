#pragma once
// Building the occurrence tree of a model file from the product definitions
// of the older product structure: one root occurrence per root product
// definition, one son occurrence per child link, one prototype occurrence
// per child product definition (shared by every later use of it), one file
// structure per source file, and part definitions that take over the
// representation items, drawings and annotation entities of the product
// definitions.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmGraphicParameters;
class QmFilter;
class QmProductOccurrence;
class QmPartDefinition;
class QmProductDefinition;
class QmMapPtrToPtr;

// Builds the tree from the model's root product definitions (those without
// fathers), in order. A link's graphics overrides (its relationship items
// that are entity references with graphics, or linked items whose data
// carries graphics, aimed at the last target of their chain) go to the occurrences below
// its son: the effective son of a child link, else a new entity reference
// of the son. The new file structures copy the tessellation
// parameters (null: the defaults) into their globals. With
// releaseDefinitions the model's product definitions are released
// afterwards. Returns 0.
QM_KERNEL_API uint32_t BuildRootOccurrencesFromProductDefinitions(QmModelFile& model, bool releaseDefinitions,
                                                                  const QmGraphicParameters* parameters);

// Puts the part definition on the end of the occurrence's prototype chain
// (clearing the own part definitions on the way), moving the part's
// graphics and additional data to that occurrence when it has none.
QM_KERNEL_API void AttachPartDefinitionToPrototypeRoot(QmProductOccurrence& occurrence, QmPartDefinition* part);

// The occurrence's entity filter becomes a copy of the filter in which
// every reference to a product relationship is replaced by a reference to
// the effective son of the occurrence whose graphics carries the same CAD
// identifier as the relationship's (a reference to nothing when no son
// does); other references keep their entity.
QM_KERNEL_API void RebuildFilterFromProductDefinitionFilter(const QmFilter& filter, QmProductOccurrence& occurrence);
