// The reference process for the start-up benchmark: a dynamically linked C++ hello world.
#include <iostream>

int main() {
    std::cout << "Hello, world!" << std::endl;
    return 0;
}
