#pragma once
// The box of a model file's visible geometry in the global frame, by one
// walk with the transformation, colours and materials and bounding-box
// visitors. With a root entity (a view, an occurrence) that entity is the
// walk's root; with revisit, a part definition shared by several
// occurrences counts under each of them. The empty box when nothing
// visible was met.
#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgBox.h"

class QmModelFile;
class QmPRCAllBase;

QM_KERNEL_API QmgBox ComputeModelFileBox(QmModelFile& model, QmCstPtr<QmPRCAllBase> root, bool revisit);
