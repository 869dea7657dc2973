#include "shell/shell.h"

int main() {
    obrobka::main();
    return 0;
}
