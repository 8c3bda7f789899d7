// stavrix-sim: the logger simulator (filled in with the simulator itself).
#include <cstdio>
int main() {
    std::fprintf(stderr, "stavrix-sim: noch nicht verfügbar\n");
    return 1;
}
