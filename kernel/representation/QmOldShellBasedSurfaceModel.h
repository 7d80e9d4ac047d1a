#pragma once
// QmOldShellBasedSurfaceModel: a legacy surface model made of one shell, a
// legacy pure B-rep (type id 1000028, PRC type 232). The shell is held by
// a counted reference and is the model's exact part.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmOldBrep.h"
#include "representation/QmOldSurfaceModel.h"

class QM_KERNEL_API QmOldShellBasedSurfaceModel : public QmOldSurfaceModel {
  QM_IDENTITY(QmOldShellBasedSurfaceModel)

 public:
  // No shell.
  QmOldShellBasedSurfaceModel() = default;
  // The representation-item copy; the shell a new QmOldBrep copied from
  // the source's (its own body, wrappers rebuilt); no shell when the source
  // has none.
  QmOldShellBasedSurfaceModel(const QmOldShellBasedSurfaceModel& other);
  QmOldShellBasedSurfaceModel& operator=(const QmOldShellBasedSurfaceModel&) = delete;
  // Releases the shell, then the base.
  ~QmOldShellBasedSurfaceModel() override;

  QmOldShellBasedSurfaceModel* Clone() const override { return new QmOldShellBasedSurfaceModel(*this); }
  // A new item that shares the source's shell (one more reference), with
  // the source's graphics, attributes and placement.
  QmOldShellBasedSurfaceModel* DeepClone() const override;
  // The shell, not counted; null without shell.
  QmRepresentationItem* GetOldBrep() const override { return m_pShell.Get(); }

  QmCstPtr<QmOldBrep> m_pShell;
};
