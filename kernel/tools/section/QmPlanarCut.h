#pragma once
// The planar section of a representation item: the curves along which a
// plane cuts it, as new curve items. A B-rep model is cut exactly, face by
// face, through the NURBS geometry library (each face converted by a face
// map of the bridge), and the pieces found on the faces are joined into as
// few curves as possible; a B-rep model without B-rep data and a poly
// B-rep model are cut through their triangle tessellation. On request the
// curves take the line style of the face they come from, and a second
// output receives the planar faces the closed curves bound.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmgVector3d.h"

class QmBrepModel;
class QmCascadedAttributes;
class QmCartesianTransformation3d;
class QmCurve;
class QmRepresentationItem;

namespace QmKernelTools::Section {

// The status of an exact section some of whose faces could not be cut
// (the curves of the others are given).
inline constexpr uint32_t kQmSectionFacesFailed = static_cast<uint32_t>(-2);

// The plane is six doubles: an origin, then a normal of any nonzero
// length. transformation (null: the item's global placement, except on the
// exact path of a B-rep model, which cuts through the model's own
// placement itself) places the item: the plane is given in the frame it
// maps into, and the results are placed by it. attributes (null: the
// item's own, from empty father attributes) give the faces' line styles
// when withStyles is set. Curves are appended to output (the B-rep paths
// empty it first); faces (may be null) receives the planar B-rep models of
// the closed curves, built before the results are placed. 0; -1 (traced,
// nothing done) for a normal of squared length 1e-24 or less or a missing
// plane; 20 (outputs untouched) for an item that is neither a B-rep model
// nor a poly B-rep model; kQmSectionFacesFailed when a face could not be
// converted or cut twice; the statuses of the tessellated section (200
// when no tessellation can be had).
QM_KERNEL_API uint32_t PlanarCut(QmRepresentationItem& item, const double plane[6], bool withStyles,
                                 const QmCascadedAttributes* attributes,
                                 const QmCartesianTransformation3d* transformation, QmCountedPtrArray<QmCurve>& output,
                                 QmCountedPtrArray<QmRepresentationItem>* faces);

// The exact path for a B-rep model in its own frame (the plane's normal of
// unit length): the faces converted through a face map and cut one by one,
// the pieces joined within the model tolerance. A model without B-rep data
// or without connex goes to the tessellated section. output is emptied
// first. 0, kQmSectionFacesFailed, or the tessellated section's status.
QM_KERNEL_API uint32_t PlanarCutBrepModel(QmBrepModel& model, const QmgVector3d& origin, const QmgVector3d& normal,
                                          bool withStyles, const QmCascadedAttributes& attributes,
                                          QmCountedPtrArray<QmCurve>& output);

}  // namespace QmKernelTools::Section
