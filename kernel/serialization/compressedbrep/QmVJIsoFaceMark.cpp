/*
 * Writes and looks up a face's integer attribute, with an optional value that is stored signed and
 * cast back to unsigned on reading.
 */
#include "serialization/compressedbrep/QmVJIsoFaceMark.h"

#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCountedPtr.h"
#include "serialization/compressedbrep/QmVJSharedHelpers.h"
#include "topology/QmFace.h"

int32_t AddVJIsoFaceMark(QmFace& face, const uint32_t* value) {
  const int32_t code = value != nullptr ? static_cast<int32_t>(*value) : 0;
  AddIntegerAttribute(&face, value != nullptr ? &code : nullptr);
  return 0;
}

bool FindVJIsoFaceMark(const QmFace& face, uint32_t* value, bool* hasValue) {
  const QmgCountedPtr<QmgAdditionalData> found = face.FindAdditionalData(kQmVJIntegerAttributeKind);
  const auto* mark = dynamic_cast<const QmgAdditionalDataBaseTypes*>(found.Get());
  // The kind alone is not enough: the first character must also match.
  if (mark == nullptr || mark->m_acCharacters.m_uiCount == 0 || mark->m_acCharacters[0] != 'I') return false;
  if (hasValue != nullptr) *hasValue = mark->m_aiIntegers.m_uiCount > 0;
  // Without a stored integer, value keeps what the caller put there; hasValue tells the two cases
  // apart.
  if (value != nullptr && mark->m_aiIntegers.m_uiCount > 0) *value = static_cast<uint32_t>(mark->m_aiIntegers[0]);
  return true;
}
