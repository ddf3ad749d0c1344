// Reaches std::terminate in the way named by its argument, with the program's own terminate
// handler linked in: says so first, and that its exit sequence ran, if it ever does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

#pragma GCC diagnostic ignored "-Wterminate" // that is the point here
void throwsThroughNoexcept() noexcept
{
    throw std::runtime_error("through a noexcept function");
}

} // namespace

int main(int argc, char** argv)
{
    std::atexit([] { std::printf("exit sequence ran\n"); });
    const char* how = argc > 1 ? argv[1] : "";
    std::printf("reaching std::terminate: %s\n", how);
    std::fflush(stdout);
    if (std::strcmp(how, "call") == 0)
        std::terminate();
    if (std::strcmp(how, "noexcept") == 0)
        throwsThroughNoexcept();
    if (std::strcmp(how, "uncaught") == 0)
        throw std::logic_error("uncaught");
    return 0;
}
