/*
 * Gives concrete visitors their do-nothing defaults, so that each overrides only the kinds it
 * cares about. The Enter and Leave bodies are generated from ZRVQVisitorKinds.def, the same list
 * from which the header declares them, which keeps declarations and definitions in step.
 */
#include "accessor/ZRVQVisitor.h"

#include <utility>

#include "core/QmPRCAllBase.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "product/QmStepEntityReference.h"
#include "feature/QmFeatureBasedEntity.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPoint.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmSet.h"
#include "tessellation/Qm3DTessData.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "view/QmAnnotationItem.h"
#include "view/QmAnnotationSet.h"
#include "view/QmAnnotationTolSet.h"
#include "view/QmAnnotationTreeElement.h"
#include "view/QmAnnotationViewSet.h"
#include "view/QmView.h"

// The parent is kept as a plain pointer; the container owns the visitor, not the reverse, so the
// destructor leaves it alone.
ZRVQVisitor::ZRVQVisitor(std::string name, ZRVQVisitorContainer* parent)
    : m_pParent(parent), m_sName(std::move(name)) {}

ZRVQVisitor::~ZRVQVisitor() = default;

// Returns a copy, empty for a visitor built by the default constructor.
std::string ZRVQVisitor::GetName() const { return m_sName; }

// The default bodies: the handle is released when the argument goes out of
// scope; the walk goes on.
#define QM_VISIT_KIND(Kind, Class, Context)                                             \
  uint32_t ZRVQVisitor::Enter##Kind(ZRVQVisitArgument<Class>::Type) { return 0; }     \
  uint32_t ZRVQVisitor::Leave##Kind(ZRVQVisitArgument<Class>::Type) { return 0; }
#include "accessor/ZRVQVisitorKinds.def"
#undef QM_VISIT_KIND
