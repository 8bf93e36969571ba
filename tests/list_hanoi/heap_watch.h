// A watch over the heap: the unit test executable is linked with
// --wrap=malloc and --wrap=free (heap_watch.cpp), so every malloc and free
// called from its own code, the operations' included, passes through it.
// While it is on, it counts them and can fail one malloc.
#pragma once

struct HeapCount {
    long allocations = 0;  // mallocs that succeeded
    long frees = 0;        // frees of non-null pointers
    long live = 0;         // the live count given at the start, + allocations - frees
    long peak = 0;         // the highest `live` reached
};

// Starts watching with `live_now` records counted as live. With `fail_at` > 0
// the fail_at-th malloc from now returns null with errno ENOMEM.
void heap_watch_start(long live_now = 0, long fail_at = 0);

// Stops watching and returns what was seen.
HeapCount heap_watch_stop();
