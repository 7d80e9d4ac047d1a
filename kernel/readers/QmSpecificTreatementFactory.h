#pragma once
// QmSpecificTreatementFactory: one treatment per modeller type, made at
// construction and deleted with the factory (in ascending type order).
// FindTreatment binds the treatment of a model file's single modeller type
// to that model file and the read parameters; one factory serves one read
// at a time.
#include <cstdint>
#include <map>

#include "base/QmKernelExport.h"

class QmModelFile;
class QmReadParameters;
class QmSpecifictreatement;

class QM_KERNEL_API QmSpecificTreatementFactory {
 public:
  QmSpecificTreatementFactory();
  QmSpecificTreatementFactory(const QmSpecificTreatementFactory&) = delete;
  QmSpecificTreatementFactory& operator=(const QmSpecificTreatementFactory&) = delete;
  virtual ~QmSpecificTreatementFactory();

  // The entry of the type now points to the treatment (null allowed); the
  // factory owns it. A treatment it replaces is left to the caller.
  void RegisterTreatment(const int32_t& modellerType, QmSpecifictreatement* treatment);
  // The treatment of the model file's only modeller type, bound to the
  // model file and the read parameters (which may be null); null for a
  // null model file, for no or several modeller types and for a type
  // without treatment. The factory keeps ownership.
  QmSpecifictreatement* FindTreatment(QmModelFile* modelFile, QmReadParameters* parameters);

  std::map<int32_t, QmSpecifictreatement*> m_oTreatments;
};
