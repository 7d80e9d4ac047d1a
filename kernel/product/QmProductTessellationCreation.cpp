// The product tessellation a read asks for, made for a part definition or a
// product definition once it is read. The tessellation itself is the
// standard tessellator's (ComputeProductTessellation and
// ComputeDefinitionProductTessellation); until it is registered the new
// record is dropped and whatever the definition was read with stays.
#include "core/QmStepOnDisk.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "product/QmProductTessellationServices.h"
#include "readers/QmReadParameters.h"
#include "representation/QmBrepModel.h"
#include "representation/QmRepresentationItem.h"

namespace {

// The job the read parameters describe: their request, their two flag
// bytes and their two settings; the stored form is wanted.
QmProductTessellation* NewJob(const QmReadParameters& parameters) {
  auto* job = new QmProductTessellation;
  job->m_oSettings = parameters.m_oTessellation;
  job->m_uiTessellationForm = 0;
  return job;
}

// Read parameters ask for a product tessellation with the low byte of
// their flag word.
bool AsksForTessellation(const QmReadParameters& parameters) {
  return (parameters.m_oTessellation.m_usMode & 0xFFu) != 0;
}

// A job that meshed its items, fully or short of the request (the items
// keep their meshes and the status says so), replaces what the definition
// had; a failed one does not.
bool Keeps(uint32_t status) { return status == 0 || status == kQmTessRequestUnmet; }

// Mode 1 of the read parameters: the items may go to disk once tessellated.
template <class Items>
void OfferItemsToDisk(const QmReadParameters& parameters, const Items& items) {
  if (parameters.m_oTessellation.m_uiOptions != 1) return;
  for (uint32_t i = 0; i < items.GetCount(); ++i)
    if (QmPRCAllBase* item = items.GetAt(i)) QmStepOnDisk::SwapOutTree(item);
}

const bool g_registered = [] {
  ProductTessellationServices().createForPart = [](QmPartDefinition& part, const QmReadParameters& parameters) {
    return part.CreateProductTessellation(parameters);
  };
  ProductTessellationServices().createForDefinition = [](QmProductDefinition& definition,
                                                         const QmReadParameters& parameters) {
    return definition.CreateProductTessellation(parameters);
  };
  return true;
}();

}  // namespace

uint32_t QmPartDefinition::CreateProductTessellation(const QmReadParameters& parameters) {
  if (parameters.m_bConvertBreps) ConvertBreps();
  if (!AsksForTessellation(parameters)) return 0;
  // Held alone while it is computed, so that nothing counting it meanwhile
  // can free it.
  QmExclusivePtr<QmProductTessellation> job;
  job.Adopt(NewJob(parameters));
  const uint32_t status = ComputeProductTessellation(*job.Get(), *this);
  if (Keeps(status)) m_pProductTessellation.Adopt(job.Release());
  OfferItemsToDisk(parameters, m_aRepresentationItems);
  return status;
}

uint32_t QmProductDefinition::CreateProductTessellation(const QmReadParameters& parameters) {
  if (!AsksForTessellation(parameters)) return 0;
  QmExclusivePtr<QmProductTessellation> job;
  job.Adopt(NewJob(parameters));
  const uint32_t status = ComputeDefinitionProductTessellation(*job.Get(), *this, false);
  if (Keeps(status)) m_pProductTessellation.Adopt(job.Release());
  OfferItemsToDisk(parameters, m_aRepresentationItems);
  return status;
}
