#pragma once
// Building the items that parameter extraction hands back: every item is
// named with a translated label (a "STEP:n" message id with its English
// default), placed, and appended to the request's result array, which then
// holds the only reference on it.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "qmkgeom/QmgVector3d.h"

class QmCoordinateSystem;
class QmgCurve;
class QmRepresentationItem;

using QmExtractedItems = QmCountedPtrArray<QmRepresentationItem>;

// Status of a request whose result array is missing or whose item has the
// wrong kind, and of a tolerance that is not positive (or not finite).
inline constexpr uint32_t kQmExtractWrongItem = 200;
inline constexpr uint32_t kQmExtractBadTolerance = 20;

// The label's text: the translation of id, else defaultText (null id: the
// default text as it is). counters (up to two) replace the "%i" marks, in
// order (as do "%d" marks); the text is cut at 80 characters.
QM_KERNEL_API void SetExtractedName(QmRepresentationItem& item, const char16_t* id, const char16_t* defaultText,
                                    int counter1 = 0, int counter2 = 0);
// The label's text with each "%lf" mark replaced by the next of count
// values (six decimals); the text is cut at 255 characters.
QM_KERNEL_API void SetExtractedNameWithValues(QmRepresentationItem& item, const char16_t* id,
                                              const char16_t* defaultText, const double* values, int count);
// The same, only when the item has no name yet.
QM_KERNEL_API void NameExtractedIfUnnamed(QmRepresentationItem& item, const char16_t* id,
                                          const char16_t* defaultText, int counter1 = 0, int counter2 = 0);

// Appends item (count 0 before) and answers it (the array's reference).
QM_KERNEL_API QmRepresentationItem* AppendExtracted(QmExtractedItems& out, QmRepresentationItem* item);

// A point item at p, named, with the coordinate system cs (pooled; none
// for the identity). Always 0.
QM_KERNEL_API uint32_t AddExtractedPoint(const QmgVector3d& p, const char16_t* id, const char16_t* defaultText,
                                         const QmCoordinateSystem* cs, QmExtractedItems& out);
// A plane item on the placement, named, with cs. 0, or 200 when no plane
// can be made on the placement.
QM_KERNEL_API uint32_t AddExtractedPlane(const QmgAxis2Placement& placement, const char16_t* id,
                                         const char16_t* defaultText, const QmCoordinateSystem* cs,
                                         QmExtractedItems& out);
// A curve item (no topology context) on curve, sharing the coordinate
// system pointer cs unchecked; null curve: nothing, null answered.
QM_KERNEL_API QmRepresentationItem* AddExtractedCurve(const QmgCountedPtr<QmgCurve>& curve, QmCoordinateSystem* cs,
                                                      QmExtractedItems& out);
// A straight segment from a to b, or a full circle of the radius in the
// placement's xy plane; null when the geometry library refuses it
// (coinciding or non-finite points, a radius that is not positive).
QM_KERNEL_API QmgCountedPtr<QmgCurve> MakeExtractedSegment(const QmgVector3d& a, const QmgVector3d& b);
QM_KERNEL_API QmgCountedPtr<QmgCurve> MakeExtractedCircle(const QmgAxis2Placement& placement, double radius);
// A placement at origin whose z-axis is direction (the library chooses the
// other axes); false for a zero or non-finite direction.
QM_KERNEL_API bool MakePlacementFromDirection(const QmgVector3d& origin, const QmgVector3d& direction,
                                              QmgAxis2Placement& out);

// The eight corners of a box (min x, y, z, max x, y, z): the bottom face
// anticlockwise from the minimum, then the top face. -1 for an invalid box
// (a maximum below its minimum, or NaN), nothing written.
QM_KERNEL_API int32_t ComputeBoxCorners(const double box[6], QmgVector3d corners[8]);
// The projections of the box corners on the line (point, direction) nearest
// to and farthest from the point; the outputs keep their values when no
// corner improves them (an invalid box counts as eight corners at the
// origin).
QM_KERNEL_API void ProjectBoxCornersOnLine(const double box[6], const QmgVector3d& point,
                                           const QmgVector3d& direction, QmgVector3d& nearest,
                                           QmgVector3d& farthest);

// Normalised copy; the zero vector when the squared length is not above
// 1e-24 or the vector is not finite.
QM_KERNEL_API QmgVector3d NormalizedOrZero(const QmgVector3d& v);
QM_KERNEL_API bool IsFiniteVector(const QmgVector3d& v);
