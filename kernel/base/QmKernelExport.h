#pragma once
// Marks the kernel's public classes and functions; everything else stays
// inside the library.
#define QM_KERNEL_API __attribute__((visibility("default")))
