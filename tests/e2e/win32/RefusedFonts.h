#pragma once
// The backend's font maker as this test program links it: the system's, until a test has it
// refuse every font, as a system out of GDI resources does.
namespace refusedfonts {

// Every font from now on is refused while the object lives.
class Refusing {
public:
    Refusing();
    ~Refusing();
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;
};

// How many fonts were refused since the program started.
int Refused();

} // namespace refusedfonts
