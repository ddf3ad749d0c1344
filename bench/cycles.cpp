// Heap and DDE handles of the program over many sit cycles, on the test backends: the whole
// main window and About box, the game's fake server always up, Start pressed once. Prints one
// line after 10 cycles and one after the last:
//   cycles=<n> heap_bytes=<n> heap_blocks=<n> strings=<n> data=<n> accesses=<n> conversations=<n> pokes=<n> us_per_cycle=<x>
//   bench_cycles [CYCLES]     (default 100000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "platform/Ddeml.h"
#include "platform/testing/TestPlatform.h"
#include "tests/unit/soak/HeapCounter.h"
#include "ui/About.h"
#include "ui/MainWindow.h"

namespace {

using platform::Application;

constexpr uint64_t kSitPeriodMs = 30000;

void Report(unsigned long cycles, const platform::testing::FakeDdeml& fake, unsigned long pokes, double usPerCycle)
{
    const heap::InUse h = heap::Now();
    std::printf("cycles=%lu heap_bytes=%zu heap_blocks=%zu strings=%zu data=%zu accesses=%zu conversations=%zu "
                "pokes=%lu us_per_cycle=%.2f\n",
                cycles, h.bytes, h.blocks, fake.LiveStringHandles(), fake.LiveDataHandles(), fake.LiveAccesses(),
                fake.LiveConversations(), pokes, usPerCycle);
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long total = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    if (total < 10) {
        std::fprintf(stderr, "usage: bench_cycles [CYCLES >= 10]\n");
        return 2;
    }
    unsigned long pokes = 0;
    {
        platform::testing::TestPlatform platform;
        platform.dde.keepRecords = false;
        platform.dde.onTransaction = [&](const platform::testing::FakeDdeTransaction& t) {
            pokes += t.type == platform::dde::kXtypPoke;
        };
        Application->SetTitle("Nestwatch");
        Application->CreateForm(frmNestwatch);
        Application->CreateForm(frmAbout);
        frmNestwatch->Show(); // returns once the About box has closed itself
        platform.ws.Advance(1000); // the first probe finds the game: Ready
        frmNestwatch->cmdToggle->UserClick();
        if (frmNestwatch->cmdToggle->Caption() != "Stop") {
            std::fprintf(stderr, "bench_cycles: Start did not start\n");
            return 1;
        }

        // Each step ends between two cycles: the last one's conversation is closed.
        const auto run = [&](unsigned long cycles) {
            const auto start = std::chrono::steady_clock::now();
            for (unsigned long i = 0; i < cycles; ++i)
                platform.ws.Advance(kSitPeriodMs);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            return took.count() / static_cast<double>(cycles);
        };
        Report(10, platform.dde, pokes, run(10));
        Report(total, platform.dde, pokes, run(total - 10));
        if (pokes != total || !platform.ws.messageBoxes.empty()) {
            std::fprintf(stderr, "bench_cycles: %lu pokes in %lu cycles, %zu message boxes\n", pokes, total,
                         platform.ws.messageBoxes.size());
            return 1;
        }
        platform.Exit();
        if (!platform.dde.Problems().empty()) {
            std::fprintf(stderr, "bench_cycles: %s\n", platform.dde.Problems().c_str());
            return 1;
        }
    }
    frmNestwatch = nullptr;
    frmAbout = nullptr;
    return 0;
}
