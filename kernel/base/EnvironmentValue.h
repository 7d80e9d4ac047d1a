#pragma once
// Setting and clearing environment variables of the process.
#include "base/QmKernelExport.h"

// Sets name to value; without overwrite nothing happens when the variable
// already has a value. An empty value removes the variable, as a variable
// cannot hold the empty text on the original platform. True on success
// (also when nothing had to be done).
QM_KERNEL_API bool SetEnvironmentValue(const char* name, const char* value, bool overwrite);
// Removes the variable. True on success.
QM_KERNEL_API bool ClearEnvironmentValue(const char* name);
