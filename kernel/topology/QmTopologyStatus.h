#pragma once
// Status codes and type ids shared by the topology classes.
#include <cstdint>

#include "qmkgeom/QmKGeomTrace.h"

inline constexpr uint32_t kQmTopoOk = 0;
// -1: inconsistent input, refused, a broken ring or an unknown orientation.
inline constexpr uint32_t kQmTopoRefused = 0xFFFFFFFFu;
// Not a child, not found, or no body given.
inline constexpr uint32_t kQmTopoNotFound = 20;
// The class has no such operation.
inline constexpr uint32_t kQmTopoNotSupported = 22;
// A missing required element, a bad index or a failed allocation.
inline constexpr uint32_t kQmTopoMissing = 200;

inline constexpr uint32_t kQmTypeTopoVertex = 1000002;
inline constexpr uint32_t kQmTypeTopoEdge = 1000006;
inline constexpr uint32_t kQmTypeTopoCoEdge = 1000007;
inline constexpr uint32_t kQmTypeTopoLoop = 1000008;
inline constexpr uint32_t kQmTypeTopoFace = 1000009;
inline constexpr uint32_t kQmTypeTopoBody = 1000020;

// Traces a failure of a topology unit ("topology/<unit>") and gives the
// status back.
inline uint32_t QmTopoTrace(uint32_t status, const char16_t* unit, int32_t line) {
  QmKGeomTraceError(status, unit, line, 0);
  return status;
}

#include "qmkgeom/QmgCountedObject.h"

// Raises an object's count for the length of a call. An object nobody
// counted yet (count 0) goes back to 0 instead of being deleted by the
// release.
class QmTopoHoldDuringCall {
 public:
  explicit QmTopoHoldDuringCall(QmgCountedObject& object)
      : m_oObject(object), m_bWasUncounted(object.m_uiCount == 0) {
    m_oObject.AddReference();
  }
  QmTopoHoldDuringCall(const QmTopoHoldDuringCall&) = delete;
  QmTopoHoldDuringCall& operator=(const QmTopoHoldDuringCall&) = delete;
  ~QmTopoHoldDuringCall() {
    if (m_bWasUncounted && m_oObject.m_uiCount == 1)
      m_oObject.m_uiCount = 0;
    else
      QmgCountedObject::Release(&m_oObject);
  }

 private:
  QmgCountedObject& m_oObject;
  bool m_bWasUncounted;
};
