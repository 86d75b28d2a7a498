// The trampoline: shifts the integer argument registers down by one and jumps to the
// address that arrived in the first. The return address stays where it is, so the target
// returns straight to the caller; no frame is built and nothing is stored. r11 (scratch,
// never an argument register) carries the address, so %al, which a variadic target reads,
// is preserved.
#if !defined(__x86_64__)
#error "Hookshim's trampoline is written for x86-64"
#endif

asm(R"(
    .text
    .globl  Callback
    .type   Callback, @function
    .p2align 4
Callback:
    .cfi_startproc
    endbr64
    movq    %rdi, %r11
    movq    %rsi, %rdi
    movq    %rdx, %rsi
    movq    %rcx, %rdx
    movq    %r8, %rcx
    movq    %r9, %r8
    jmp     *%r11
    .cfi_endproc
    .size   Callback, .-Callback
)");
