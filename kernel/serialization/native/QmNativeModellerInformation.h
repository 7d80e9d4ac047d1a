#pragma once
// QmNativeModellerInformation: the native record of a model file's
// modeller information (no type id is written for it):
//   below 3148  i32 the first modeller type (0 when there is none)
//   from 3148   i32 count, then count i32 modeller types
//   then        the text as a wide string.
// Reading below 3148 makes the type array one long and reads into its
// element. A failed read or a negative count sets the stream's error 1
// (unless one is set) and answers 0; the object keeps what was read.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmModellerInformation;
class QmSerialization;
class QmDeserialization;

class QM_KERNEL_API QmNativeModellerInformation {
 public:
  static constexpr uint32_t kListVersion = 3148;

  // 1 when written, 0 when the writer's stream has failed.
  static uint32_t Write(const QmModellerInformation& information, QmSerialization& writer);
  // 1 on success, 0 on failure (stream error set).
  static int Read(QmModellerInformation& information, QmDeserialization& reader);
};
