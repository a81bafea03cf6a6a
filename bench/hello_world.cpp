// The least a C++ program costs to start and print a line: the yardstick for miru's own start
// without a terminal (--version, the exports).
#include <iostream>

int main() { std::cout << "hello, world\n"; }
