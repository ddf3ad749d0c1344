#pragma once
// Where the build put the programs under test and where a test keeps what it leaves for
// people to look at. The test target defines NW_E2E_NESTWATCH, NW_E2E_VIVARIUM and
// NW_E2E_ARTIFACTS (paths as the build knows them; Unix paths under Wine). Another build that
// runs this program names its own exe under test and artifacts folder in the environment
// variables NW_E2E_NESTWATCH and NW_E2E_BUILD_ARTIFACTS; a run beside another of the same
// build (another Wine) names its own artifacts folder in NW_E2E_ARTIFACTS.
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "Paths.h"

namespace e2e {

// The first of these environment variables that is set and not empty, else the fallback.
inline std::string chosenPath(std::initializer_list<const char*> variables, const char* fallback)
{
    for (const char* variable : variables) {
        const char* chosen = std::getenv(variable);
        if (chosen && *chosen) {
            return chosen;
        }
    }
    return fallback;
}

inline std::string nestwatchExe()
{
    return windowsPath(chosenPath({"NW_E2E_NESTWATCH"}, NW_E2E_NESTWATCH));
}

inline std::string vivariumExe()
{
    return windowsPath(NW_E2E_VIVARIUM);
}

inline std::string artifactsFolder()
{
    return chosenPath({"NW_E2E_ARTIFACTS", "NW_E2E_BUILD_ARTIFACTS"}, NW_E2E_ARTIFACTS);
}

// A file in the test's artifacts folder (made on first use), as Windows programs take it.
inline std::string artifact(const std::string& suite, const std::string& name)
{
    std::string folder = windowsPath(artifactsFolder() + "/" + suite);
    makeDirectories(folder);
    return joinPath(folder, name);
}

// The same file as the build's user finds it.
inline std::string artifactShownPath(const std::string& suite, const std::string& name)
{
    return artifactsFolder() + "/" + suite + "/" + name;
}

} // namespace e2e
