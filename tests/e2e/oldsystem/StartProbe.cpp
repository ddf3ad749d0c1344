// Planted as vivarium.exe: writes where it lies and the folder it began in (its current folder)
// to the file NW_START_PROBE_LOG names, one line each, then ends.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char log[MAX_PATH] = {}, image[MAX_PATH] = {}, current[MAX_PATH] = {};
    if (!::GetEnvironmentVariableA("NW_START_PROBE_LOG", log, MAX_PATH))
        return 1;
    ::GetModuleFileNameA(nullptr, image, MAX_PATH);
    ::GetCurrentDirectoryA(MAX_PATH, current);
    // Written under another name and renamed, so that a reader never sees half of it.
    char part[MAX_PATH + 8] = {};
    std::snprintf(part, sizeof part, "%s.part", log);
    FILE* file = std::fopen(part, "w");
    if (!file)
        return 1;
    std::fprintf(file, "%s\n%s\n", image, current);
    std::fclose(file);
    return ::MoveFileA(part, log) ? 0 : 1;
}
