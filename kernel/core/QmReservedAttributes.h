#pragma once
// Reserved attributes: modeller attributes whose titles are reserved words
// carry typed data through PRC files. After a read they become typed
// additional data; before a write the typed data becomes attributes again.
//
//   "__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS"     1 integer      kind 10505
//   "Inertia Moments"                         3 reals        kind 10503
//   "Inertia Products"                        3 reals        kind 10502
//   "Centroid"                                3 reals        kind 10501
//   "Physical Properties"                     3 reals        kind 10500
//   "__PRC_RESERVED_ATTRIBUTE_PersistentID"   1 string       kind 202
//   "__PRC_RESERVED_ATTRIBUTE_CADColorIndex"  1 integer      kind 10600
//   "__PRC_RESERVED_ATTRIBUTE_ParsedData"     integer, integer, string,
//                                             integer, real  kind 2013
#include <cstdint>

#include "base/QmKernelExport.h"

class QmArrayOfModellerAttributes;
class QmgAdditionalData;
class QmgArrayOfAdditionalData;

inline constexpr uint32_t kQmKindPhysicalProperties = 10500;
inline constexpr uint32_t kQmKindCentroid = 10501;
inline constexpr uint32_t kQmKindInertiaProducts = 10502;
inline constexpr uint32_t kQmKindInertiaMoments = 10503;
inline constexpr uint32_t kQmKindViewFlags = 10505;
inline constexpr uint32_t kQmKindCADColourIndex = 10600;

// Every attribute read whose text title is reserved and whose values have
// exactly the count and types of its row becomes a typed entry appended to
// target; the others are appended, in order, to target's modeller
// attributes (an existing kind-11000 entry, else a new one).
QM_KERNEL_API void ConvertReservedAttributes(const QmArrayOfModellerAttributes& read,
                                             QmgArrayOfAdditionalData& target);
// Turns a typed entry (kinds 10500 to 10503, 10505, 10600, 202, 2013) into
// the reserved attribute appended to target, or appends copies of every
// attribute of a kind-11000 entry. 1 when the entry was handled, 0 for
// any other kind or an entry whose class or values do not fit. Parsed data
// travels as a text with a 32-bit size and position: a buffer that holds
// a 0 byte, or whose size or read position is above 2^31 - 1, would lose
// data and is refused (0, traced).
QM_KERNEL_API int ExportReservedAttribute(QmArrayOfModellerAttributes& target, const QmgAdditionalData* entry);
