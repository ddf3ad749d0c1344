// The program's own copy of the older, copy-on-write std::string, which the C++ runtime's
// standard exceptions (std::logic_error, std::runtime_error and theirs) hold their messages in.
// As with RuntimeStrings.cpp: without it the link takes the runtime's cow-string-inst.o, built
// for the Pentium Pro, and with it random.o, whose std::random_device asks CPUID and uses
// rdrand and rdseed; the program makes no random_device.
#define _GLIBCXX_USE_CXX11_ABI 0
#include <string>

template class std::basic_string<char>;
template std::string std::operator+(const char*, const std::string&);
template std::string std::operator+(char, const std::string&);
