// The program's own copy of std::string's code, compiled for the CPUs the program supports.
// Without it the link takes the C++ runtime's string-inst.o, built for the Pentium Pro (its
// cmov), which every string operation of the program runs. The header declares these
// instantiations extern, so only an explicit instantiation makes the compiler emit them here;
// the linker then finds every member defined before it reaches the runtime's library.
#include <string>

template class std::basic_string<char>;
template std::string std::operator+(const char*, const std::string&);
template std::string std::operator+(char, const std::string&);
