#pragma once
// The exported B-rep tools answer with a status, never with an exception:
// the body of each runs under this guard, which turns an allocation
// failure into 305 and anything else thrown into 301, both traced with
// the tool's unit. What was done before stays (the tools have no
// rollback).
#include <cstdint>
#include <new>

#include "topology/tools/QmToolStatus.h"

template <class Body>
uint32_t QmToolGuarded(const char16_t* unit, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return QmToolTrace(kQmToolOutOfMemory, unit, 0);
  } catch (...) {
    return QmToolTrace(kQmToolException, unit, 0);
  }
}
