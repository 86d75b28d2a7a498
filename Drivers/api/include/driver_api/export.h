// Marks a function as part of a shared library's exported API (everything else is hidden).
#pragma once

#ifdef __cplusplus
#define DRIVER_EXTERN_C extern "C"
#else
#define DRIVER_EXTERN_C
#endif

#define DRIVER_EXPORT DRIVER_EXTERN_C __attribute__((visibility("default")))
