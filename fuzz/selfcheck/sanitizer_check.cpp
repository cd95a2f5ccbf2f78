// Checks the fuzz runs themselves: an input that starts with 'o' overflows a signed integer (a
// sanitizer report that must stop the run), one that starts with 'r' prints a report and goes on
// (as code built to recover would). Both runs must fail.
#include <climits>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] == 'o') {
        volatile int big = INT_MAX;
        int sum = big + int(size);
        std::printf("%d\n", sum);
    } else if (data[0] == 'r') {
        std::fprintf(stderr, "sanitizer_check.cpp:1:1: runtime error: a report that did not stop the run\n");
    }
    return 0;
}
