#pragma once
// The conversion of a radial-edge GxBrep back into kernel topology, the
// reverse of CreateGxBrepFromBrepData (QmCreateGxBrep.h): the grouping of
// shells into connexes is read from the identification records that
// conversion attaches (attribute 111 on the B-rep and on each shell), so
// the B-rep is expected to come from it, possibly changed since by library
// operations. Each library edge becomes one kernel edge, each vertex one
// kernel vertex, each curve and surface one kernel curve and surface
// shared by the entities on it; each recorded shell a kernel shell of the
// face-uses connected to its start face-use; a connex holds the shells met
// in their recorded order (a planned place no library shell fills is left
// out). Graphics, modeller attributes and typed records come back through
// the source links.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class GxBrep;
class QmBrepData;
class QmTopoContext;

// Rebuilds the body by converting it into a GxBrep and back (in a new
// topology context made from the body's, outer loops first): 0 and the
// new body in out (the body it held before is released), or a status and
// out unchanged.
QM_KERNEL_API uint32_t RebuildBrepDataThroughGx(QmBrepData* body, QmCstPtr<QmBrepData>& out);
// A new body in the context filled from the B-rep and checked: 0, or a
// status and null.
QM_KERNEL_API uint32_t CreateBrepDataFromGxBrep(GxBrep* brep, QmTopoContext* context, QmCstPtr<QmBrepData>& out);
// Fills the body, which holds no connex, from the B-rep: 0; 200 for a
// missing argument, a body without topology context, a B-rep without its
// record or a recorded shell without face-uses; the status of a curve or
// surface conversion; -1 when the kernel's invariants break on the way;
// with check set the status of the body's consistency check. A body sharing its context with other bodies is given a private
// one first. The B-rep is read only, but for its tolerance pass.
QM_KERNEL_API uint32_t FillBrepDataFromGxBrep(QmBrepData* body, GxBrep* brep, uint8_t check);
