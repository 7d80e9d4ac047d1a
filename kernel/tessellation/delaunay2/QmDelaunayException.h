#pragma once
// QmDelaunayException: the one exception of the Delaunay triangulator. It
// carries a message (copied; a null message becomes the default text) and
// a flag telling that the run found a triangle folded over in 3D while it
// is oriented correctly in the parameter plane (a 3D/UV crossing).
#include <string>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmDelaunayException {
 public:
  QmDelaunayException(const char16_t* message, bool crossing);
  QmDelaunayException(const QmDelaunayException& other) = default;
  QmDelaunayException& operator=(const QmDelaunayException& other) = default;
  virtual ~QmDelaunayException();

  // Hands the message to the print function of the callback table.
  virtual void Print() const;

  const char16_t* GetMessage() const { return m_message.c_str(); }
  bool IsCrossing() const { return m_bCrossing; }

  static constexpr const char16_t* kDefaultMessage = u"Problem in face triangulation\n";

 private:
  std::u16string m_message;
  bool m_bCrossing = false;
};

// Throws the allocation failure of the triangulator (message "STEP:100").
[[noreturn]] QM_KERNEL_API void ThrowDelaunayAllocationFailure();
// Throws the failure of a geometric step (default message, no crossing).
[[noreturn]] QM_KERNEL_API void ThrowDelaunayFailure();
