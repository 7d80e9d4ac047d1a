/*
 * Marks QMOS_API declarations for default symbol visibility, with or without QMOS_BUILDING.
 */
#pragma once

#if defined(QMOS_BUILDING)
#define QMOS_API __attribute__((visibility("default")))
#else
#define QMOS_API __attribute__((visibility("default")))
#endif
