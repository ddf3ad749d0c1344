#pragma once
// The conditional moves performed on the CPU's behalf (platform/cpu), where it lacks them: a
// Pentium or a 486 stops at a cmov with an illegal instruction, which the handler here performs
// from the fault's registers before the program goes on after it. A trap-made exe (its cmov
// made faults on every CPU, ConditionalMoveTrapTable.h) is served the same way, and counted.
//
// The handler must see the fault before anything else: it is the top-level filter, and the
// handler of an exception frame of the program's own, pushed around the whole program from its
// entry point and inside every place the system calls the program (CalledBySystem), because a
// system may drop an exception raised inside its callbacks (Wine does, in many) before any
// filter sees it.
#include <cstdint>

namespace platform::win32 {

// Called once, from the program's entry point, before the runtime's start-up code (whose own
// cmov comes first). Where the CPU has the conditional moves and the exe has no trap table it
// does nothing more than ask the CPU: no filter, and the frames below push nothing. Else the
// runtime's hot sites are rewritten first (HotConditionalMoves.h).
void InstallConditionalMoveTraps();

#if defined(__i386__)
struct TrapTableHeader;
// The same, active whatever the CPU, with this table in place of the image's: for a program of
// tests that makes traps of its own code (the table's addresses are in the calling image).
void InstallConditionalMoveTraps(TrapTableHeader& table);
#endif

namespace traps {
extern bool active; // set once by InstallConditionalMoveTraps
} // namespace traps

#if defined(__i386__)
// While it lives, the handler is the first of the thread's exception frames: a record pushed on
// fs:[0], unlinked again by the destructor (an unwinding by the system unlinks it as well).
// Inactive traps push nothing. On the stack only: the system refuses a record elsewhere.
class OwnExceptionFrame {
public:
    OwnExceptionFrame() noexcept
    {
        if (!traps::active)
            return;
        asm volatile("movl %%fs:0, %0" : "=r"(record_.next));
        record_.handler = &Handler;
        asm volatile("movl %0, %%fs:0" : : "r"(&record_) : "memory");
        pushed_ = true;
    }
    ~OwnExceptionFrame()
    {
        if (pushed_)
            asm volatile("movl %0, %%fs:0" : : "r"(record_.next) : "memory");
    }
    OwnExceptionFrame(const OwnExceptionFrame&) = delete;
    OwnExceptionFrame& operator=(const OwnExceptionFrame&) = delete;

private:
    struct Record {
        Record* next;
        int(__cdecl* handler)(void* exception, void* frame, void* context, void* dispatcher);
    };
    static int __cdecl Handler(void* exception, void* frame, void* context, void* dispatcher);

    Record record_{};
    bool pushed_ = false;
};
#else
// Every x86_64 CPU has the conditional moves.
class OwnExceptionFrame {
public:
    OwnExceptionFrame() noexcept = default;
    OwnExceptionFrame(const OwnExceptionFrame&) = delete;
    OwnExceptionFrame& operator=(const OwnExceptionFrame&) = delete;
};
#endif

} // namespace platform::win32
