// pebbleclash: two fighters, one keyboard, one arena.
#include "app/startup.h"

int main(int argc, char** argv) { return runGame(argc, argv); }
