#pragma once
// The program's entry routine. The platform calls it once it has set itself up (the
// application object, its window, the DDE manager) and runs the exit sequence after it.
int EntryRoutine();
