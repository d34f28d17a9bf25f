// The floor of a program's start: C++ linked statically, with nothing to
// load, which writes one line. keycmp_start_bench times keycmp beside it.

#include <cstdio>

int main()
{
    std::puts("hello");
    return 0;
}
