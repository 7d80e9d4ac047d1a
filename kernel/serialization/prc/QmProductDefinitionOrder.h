#pragma once
// QmProductDefinitionOrder: the order in which a list of product
// definitions can be written so that every definition comes after those
// it depends on (the targets of its relationships and the definitions its
// imported solids are linked to), with the largest scale at which each
// definition is instantiated, and the imported solids that make those
// dependencies.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"

class QmImportedSolid;
class QmProductDefinition;
class QmRepresentationItem;
class QmStep;

class QM_KERNEL_API QmProductDefinitionOrder {
 public:
  static constexpr uint32_t kNotPlaced = 0xFFFFFFFFu;

  // The imported solids among the items (geometric sets walked through
  // their children, old CSG solids through both operands of every node of
  // their tree), each once, in the order met.
  static void CollectImportedSolids(const QmCountedPtrArray<QmStep>& items, std::vector<QmImportedSolid*>& out);
  static void CollectImportedSolids(const QmCountedPtrArray<QmRepresentationItem>& items,
                                    std::vector<QmImportedSolid*>& out);
  static void CollectImportedSolids(std::vector<QmStep*> items, std::vector<QmImportedSolid*>& out);
  // The product definitions the imported solids refer to, each once.
  static void CollectImportedSolidDefinitions(const QmCountedPtrArray<QmStep>& items,
                                              std::vector<QmProductDefinition*>& out);
  // The product definitions the imported solids' linked pointer attributes
  // name, each once.
  static void CollectLinkedProductDefinitions(const QmCountedPtrArray<QmStep>& items,
                                              std::vector<QmProductDefinition*>& out);

  // Places the definitions in passes until a pass places nothing: each
  // definition not placed yet is visited, which places the definitions it
  // depends on first (a dependency outside the list is accepted only when
  // its load flags have bit 1 set, an internal product; definitions in a
  // circle stay unplaced). order receives the list indexes. With
  // scales, the instance scales follow once every definition is placed.
  // 0 (or the scales' result) when every definition was placed, else
  // kNotPlaced.
  static uint32_t Order(const QmCountedPtrArray<QmProductDefinition>& list, std::vector<uint32_t>& order,
                        std::vector<double>* scales = nullptr);
  // Walking the order from its last entry: each definition's scale is the
  // largest of 1.0 and, over its users (a relationship that targets it,
  // or an imported solid of the user linked to it), the user's scale times
  // the largest scale factor of the use's placement (the user's scale
  // alone without placement). 0, or -1 when a user's scale is still 0.
  static int32_t ComputeInstanceScales(const QmCountedPtrArray<QmProductDefinition>& list,
                                       const std::vector<uint32_t>& order, std::vector<double>& scales);
};
