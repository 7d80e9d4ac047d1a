/*
 * Marks the library's public functions and classes as visible outside the shared object.
 */
#pragma once
#define QMFONTMGR_API __attribute__((visibility("default")))
