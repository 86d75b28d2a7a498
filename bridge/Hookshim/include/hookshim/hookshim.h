// Hookshim: calls a function given by its address.
//
// Declare Callback with the target's own signature plus the address in front, call it, and
// the target runs with its own arguments and returns straight to the caller:
//
//   using Fn = int32_t (*)(void* target, int32_t a, int32_t b);
//   int32_t r = reinterpret_cast<Fn>(&Callback)(reinterpret_cast<void*>(&add), 2, 3);
//
// On x86-64 (System V) integer and pointer arguments travel in six registers; the address
// takes the first, so the target may have at most five integer or pointer arguments, plus
// any floating-point arguments in vector registers. Arguments passed on the stack (a sixth
// integer argument, structures passed in memory) cannot be moved and are not supported.
// The target's result registers reach the caller untouched.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) void Callback(void);

#ifdef __cplusplus
}
#endif
