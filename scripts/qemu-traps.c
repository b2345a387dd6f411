/* Preloaded into Wine under qemu-user, which leaves the trap number out of a SIGSEGV's context. Without it Wine
   cannot raise an access violation. No headers are included, since those for i386 need not be installed. */

enum { SegvSignal = 11, SignalCodeIndex = 2, SentByKernel = 128, TrapNumberIndex = 17 };
enum { ProtectionFault = 13, PageFault = 14 };

typedef void (*Handler)(int signal, int* info, int* context);

struct Action {
    Handler handler;
    char rest[136];
};

int __sigaction(int signal, const struct Action* action, struct Action* previous);
int unsetenv(const char* name);

static Handler wineHandler;

static void FillInTrapNumber(int signal, int* info, int* context) {
    if (context[TrapNumberIndex] == -1) {
        context[TrapNumberIndex] = info[SignalCodeIndex] == SentByKernel ? ProtectionFault : PageFault;
    }
    wineHandler(signal, info, context);
}

int sigaction(int signal, const struct Action* action, struct Action* previous) {
    if (signal != SegvSignal || !action || (unsigned)action->handler <= 1) return __sigaction(signal, action, previous);
    struct Action wrapped = *action;
    wineHandler = wrapped.handler;
    wrapped.handler = FillInTrapNumber;
    return __sigaction(signal, &wrapped, previous);
}

__attribute__((constructor)) static void KeepFromChildren(void) {
    unsetenv("LD_PRELOAD");
}
