/*
 * Keeps a table from modeller type numbers to treatment objects and picks the one that fits a
 * model file. The constructor fills the table, a lookup points the chosen object at the current
 * model file and read parameters, and the destructor deletes whatever the table then holds.
 * Lookups hand out the same object again for the same type, so a later one rebinds what an earlier
 * caller still holds.
 */
#include "readers/QmSpecificTreatementFactory.h"

#include "base/QmStrongAssertFailed.h"
#include "model/QmModelFile.h"
#include "model/QmModellerInformation.h"
#include "readers/Qm3dxmlSpecifictreatement.h"
#include "readers/QmJTSpecifictreatment.h"
#include "readers/QmProESpecifictreatement.h"
#include "readers/QmSeSpecifictreatement.h"
#include "readers/QmSlwSpecifictreatment.h"
#include "readers/QmSpecifictreatement.h"
#include "readers/QmStepXMLSpecifictreatement.h"
#include "readers/QmUgSpecifictreatement.h"
#include "readers/QmV5Specifictreatement.h"

QmSpecificTreatementFactory::QmSpecificTreatementFactory() {
  auto add = [this](int32_t type, QmSpecifictreatement* treatment) { RegisterTreatment(type, treatment); };
  add(3, new QmV5Specifictreatement);
  add(20, new QmJTSpecifictreatment);
  add(29, new Qm3dxmlSpecifictreatement);
  // Types 35, 45 and 55 use the base class unchanged, but each needs its own object: the
  // destructor deletes per entry, and a shared one would be deleted twice.
  add(35, new QmSpecifictreatement);
  add(16, new QmProESpecifictreatement);
  add(22, new QmSlwSpecifictreatment);
  add(5, new QmUgSpecifictreatement);
  add(37, new QmSeSpecifictreatement);
  add(52, new QmStepXMLSpecifictreatement);
  add(45, new QmSpecifictreatement);
  add(55, new QmSpecifictreatement);
}

QmSpecificTreatementFactory::~QmSpecificTreatementFactory() {
  for (auto& [type, treatment] : m_oTreatments) delete treatment;
}

void QmSpecificTreatementFactory::RegisterTreatment(const int32_t& modellerType, QmSpecifictreatement* treatment) {
  m_oTreatments[modellerType] = treatment;
}

QmSpecifictreatement* QmSpecificTreatementFactory::FindTreatment(QmModelFile* modelFile,
                                                                 QmReadParameters* parameters) {
  if (modelFile == nullptr) return nullptr;
  const QmModellerInformation* modeller = modelFile->GetModellerInformation();
  if (modeller == nullptr) ThrowStrongAssertFailed();
  if (modeller->m_aModellerTypes.GetCount() != 1) return nullptr;
  auto found = m_oTreatments.find(static_cast<int32_t>(modeller->m_aModellerTypes[0]));
  // An entry can exist and still be null, because RegisterTreatment accepts a null treatment.
  if (found == m_oTreatments.end() || found->second == nullptr) return nullptr;
  found->second->m_pModelFile = modelFile;
  found->second->m_pReadParameters = parameters;
  return found->second;
}
