/*
 * Keeps one error callback for all threads in an atomic slot; reports pass GxReportError's null
 * checks on their way to it, while GxCallErrorCallback skips them.
 */
#include "geomlib/base/GxErrorReport.h"

#include <atomic>

namespace {
std::atomic<GxErrorCallback> g_errorCallback{nullptr};
}  // namespace

GxErrorCallback GxSetErrorCallback(GxErrorCallback callback) {
  return g_errorCallback.exchange(callback, std::memory_order_acq_rel);
}

void GxCallErrorCallback(uint32_t code, const wchar_t* sourceFile, int32_t line, const wchar_t* message) {
  // Loaded once into a local, so a thread clearing the slot between the test and the call cannot
  // cause a call through null.
  GxErrorCallback callback = g_errorCallback.load(std::memory_order_acquire);
  if (callback != nullptr) callback(code, sourceFile, line, message);
}

void GxReportError(uint32_t code, const wchar_t* sourceFile, int32_t line, const wchar_t* message) {
  if (sourceFile == nullptr || message == nullptr) return;
  GxCallErrorCallback(code, sourceFile, line, message);
}

void GxReportErrorEntry(uint32_t code, const wchar_t* sourceFile, int32_t line, const wchar_t* message) {
  GxReportError(code, sourceFile, line, message);
}
