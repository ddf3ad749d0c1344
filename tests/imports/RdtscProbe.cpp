// A program that reads the time-stamp counter, which a 486 lacks, in its own code.
#include <x86intrin.h>

int main()
{
    return static_cast<int>(__rdtsc() & 1);
}
