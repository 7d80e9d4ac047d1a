/*
 * Gives the mapper classes their identities, their destructors and the four template instances
 * that the header declares extern.
 */
#include "topology/QmBrepDataTopoMapper.h"

QM_CHECK_IDENTITY(QmBrepDataTopoMapper, QmMemoryManageableObject);
namespace {
using StepToIntMapper = QmBrepDataTopoMapperTemplate<QmStep*, int>;
using StepToStepMapper = QmBrepDataTopoMapperTemplate<QmStep*, QmStep*>;
}  // namespace
// The alias keeps the comma of the template arguments out of the macro call, where it would split
// the argument.
QM_CHECK_IDENTITY(QmBrepDataTopoMapperQmTopoItemsToPkEntities, StepToIntMapper);
QM_CHECK_IDENTITY(QmBrepDataTopoMapperQmTopoItemsToQmTopoItems, StepToStepMapper);

QmBrepDataTopoMapper::~QmBrepDataTopoMapper() = default;

template <class K, class V>
QmBrepDataTopoMapperTemplate<K, V>::~QmBrepDataTopoMapperTemplate() = default;

// These stand after the destructor's definition so that each instance includes it.
template class QmBrepDataTopoMapperTemplate<QmStep*, QmStep*>;
template class QmBrepDataTopoMapperTemplate<QmStep*, int>;
template class QmBrepDataTopoMapperTemplate<int, QmStep*>;
template class QmBrepDataTopoMapperTemplate<int, int>;

QmBrepDataTopoMapperQmTopoItemsToPkEntities::~QmBrepDataTopoMapperQmTopoItemsToPkEntities() = default;
QmBrepDataTopoMapperQmTopoItemsToQmTopoItems::~QmBrepDataTopoMapperQmTopoItemsToQmTopoItems() = default;
