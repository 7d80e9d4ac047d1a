#pragma once
// QmSerializationProgress: the counting progress of a PRC writer or reader.
// While a file structure is written, the writer counts the work it expects
// (the faces of its topology contexts and the triangles of its
// tessellations) and the long loops of the coders advance the counter; the
// host's callback table hears a progress of 20 steps: entry 9 announces
// them, entry 10 receives the position each time the counter crosses one
// twentieth of the total.
//
// The record is in counting mode (1) once it is started with a callback
// table and a non-zero total; nested writers share their parent's record.
#include <cstdint>

#include "base/QmKernelExport.h"

class TPrintFunctions;

class QM_KERNEL_API QmSerializationProgress {
 public:
  static constexpr uint8_t kCounting = 1;
  static constexpr uint32_t kSteps = 20;

  // The host's table (not owned; null: no progress is reported).
  void SetCallbacks(TPrintFunctions* table) { m_pCallbacks = table; }
  TPrintFunctions* GetCallbacks() const { return m_pCallbacks; }

  // Counting mode with the total and a counter at 0; the table's entry 9
  // hears the 20 steps. Nothing without a table or with a total of 0 (the
  // mode is then off).
  void Start(uint32_t total);
  // Back to mode 0 (nothing counted).
  void Stop();

  uint8_t GetMode() const { return m_ucMode; }
  uint32_t GetTotal() const { return m_uiTotal; }
  uint32_t GetCounter() const { return m_uiCounter; }
  bool IsCounting() const { return m_ucMode == kCounting && m_uiTotal != 0; }

  // One more item done when the record is in the given mode: entry 10
  // receives (done + 1) * 20 / total whenever that differs from
  // done * 20 / total. The counter also moves without a total.
  void Advance(uint8_t mode = kCounting);

  // The stop flag of the table is set.
  bool IsStopRequested() const;

 private:
  TPrintFunctions* m_pCallbacks = nullptr;
  uint8_t m_ucMode = 0;
  uint32_t m_uiTotal = 0;
  uint32_t m_uiCounter = 0;
};
