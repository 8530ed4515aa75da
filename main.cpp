// pebbleclash: two fighters, one keyboard, one arena.
#include "app/startup.h"

int main() { return runGame(); }
