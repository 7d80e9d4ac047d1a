/*
 * Holds two per-thread switches, handed out by reference so callers can read and set them.
 */
#include "geomlib/topology/GxLoopClassifyFallback.h"

namespace {

thread_local uint8_t tlFallback = 0;
thread_local uint8_t tlFallbackUsed = 0;

}  // namespace

uint8_t& GxLoopClassifyFallback() { return tlFallback; }
uint8_t& GxLoopClassifyFallbackUsed() { return tlFallbackUsed; }
