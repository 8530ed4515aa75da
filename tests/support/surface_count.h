// Counts the SDL surfaces alive in this process, for the soak test, which links its binary
// with -Wl,--wrap for every surface create and free entry point that the game calls.
#pragma once

// Surfaces created through the wrapped entry points and not yet freed. Surfaces that
// libSDL2 makes and frees inside one of its own calls never pass the wrappers; a surface
// it made for us (a converted copy, say) is counted by the call that returned it.
long liveSurfaces();
