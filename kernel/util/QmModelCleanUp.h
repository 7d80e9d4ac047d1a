#pragma once
// Stripping a model down before a writer module exports it into a foreign
// format: hidden items, wire geometry, surfaces, solids, construction
// geometry, markups, attributes and small items go, and the model can be
// centred on the origin. Works in place, part definition by part
// definition; what is removed is kept alive until the clean-up ends, so
// that nothing it still walks is freed under it. When it ends, the links
// to what it removed are cut: the fathers' linked items lose their
// targets, the views' linked items to them leave their views, and the
// occurrences' entity references to them go.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmgObjectWithAdditionalData;

// Option bits of QmCleanUpOptions::m_uiFlags.
enum : uint32_t {
  kQmCleanHidden = 1u << 0,        // items whose graphics hide them
  kQmCleanWires = 1u << 1,         // points, curves, point sets, poly wires,
                                   // and the wire content of geometric sets
  kQmCleanSurfaces = 1u << 2,      // B-rep surface models, faceted surfaces
  kQmCleanConstruction = 1u << 3,  // planes, coordinate systems, directions
  kQmCleanTrailing = 1u << 4,      // the parts' companion entities (emptied)
  kQmCleanMarkups = 1u << 5,       // the parts' markups and views, markup items
  kQmCleanSolids = 1u << 6,        // closed B-rep models, faceted solids
  kQmCleanAttributes = 1u << 7,    // attributes, the reserved ones kept
  kQmCleanCentre = 1u << 8,        // the model's box centred on the origin, the
                                   // scenes of the occurrences' views with it
  kQmCleanConversion = 3u << 9,    // either bit: the B-rep conversion of the
                                   // parts' B-rep models
  kQmCleanMarkupLinks = 1u << 12,  // the links of markups and views to topology
                                   // references are cut
  kQmCleanCurves = 1u << 13,       // curves
};

struct QmCleanUpOptions {
  QmModelFile* m_pModel = nullptr;
  uint32_t m_uiFlags = 0;
  // Items whose box diagonal is below it go (0: no item is too small).
  double m_dMinimumSize = 0.0;
};

// The deepest nesting of sets or product tree the clean-up walks; deeper
// content is left as it is.
inline constexpr uint32_t kQmCleanUpMaxDepth = 4096;

// Cleans the model of the options (nothing with flags 0 or no model).
// Returns 0.
QM_KERNEL_API uint32_t CleanModelFileForExport(const QmCleanUpOptions& options);

// Removes the entity's removable attributes: the additional data of kinds
// 10500 to 10503, and the modeller attributes whose titles do not begin
// with "__PRC_RESERVED_ATTRIBUTE" (their array goes when none is left).
QM_KERNEL_API void StripAttributes(QmgObjectWithAdditionalData* entity);
