// Faults on purpose, as a fault in our code would: the way the tests' Wine
// reports it must fail a test, never loop on the fault or hang on it.
//   crash_probe.exe none|access|illegal|breakpoint
#include <cstdio>
#include <cstring>

namespace {

volatile int* volatile nowhere = nullptr;

}  // namespace

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "";
    if (std::strcmp(kind, "none") == 0) return 0;
    if (std::strcmp(kind, "access") == 0) *nowhere = 1;
    if (std::strcmp(kind, "illegal") == 0) __builtin_trap();
    if (std::strcmp(kind, "breakpoint") == 0) __debugbreak();
    std::fprintf(stderr, "crash_probe: %s did not fault\n", kind);
    return 1;
}
