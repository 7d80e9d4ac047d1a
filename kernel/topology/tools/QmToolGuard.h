#pragma once
// The boundary of an exported tool: an allocation failure or any other
// exception thrown below it becomes a traced status (305, 301) instead of
// leaving the call. What was done before stays (the tools have no
// rollback).
#include <cstdint>
#include <exception>
#include <new>

#include "base/QmuMallocException.h"
#include "topology/tools/QmToolStatus.h"

template <class F>
uint32_t QmToolGuarded(const char16_t* unit, int32_t line, F&& body) noexcept {
  try {
    return body();
  } catch (const QmuMallocException&) {
    return QmToolTrace(kQmToolOutOfMemory, unit, line);
  } catch (const std::bad_alloc&) {
    return QmToolTrace(kQmToolOutOfMemory, unit, line);
  } catch (...) {
    return QmToolTrace(kQmToolException, unit, line);
  }
}

// The same, traced without a line.
template <class F>
uint32_t QmToolGuarded(const char16_t* unit, F&& body) noexcept {
  return QmToolGuarded(unit, 0, static_cast<F&&>(body));
}
