/*
 * Runs one walk over the model with three visitors registered in a local container, then returns
 * the box gathered by the last of them.
 */
#include "accessor/visitor/QmModelFileBox.h"

#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorComputeBox.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "core/QmPRCAllBase.h"
#include "model/QmModelFile.h"

QmgBox ComputeModelFileBox(QmModelFile& model, QmCstPtr<QmPRCAllBase> root, bool revisit) {
  ZRVQVisitorContainer container;
  if (root) container.SetRoot(root);
  container.SetRevisitPartDefinitions(revisit);
  container.AddVisitor(new ZRVQVisitorTransfo(&container));
  container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
  // The pointer is kept because the box is read from this visitor after the walk, and copied out
  // while the container still exists.
  auto* box = new ZRVQVisitorComputeBox(&container, true);
  container.AddVisitor(box);
  // The walk's status is not looked at: what was met before a failure
  // counts.
  model.Accept(container);
  return *box->GetBox();
}
