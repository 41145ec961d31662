// Counts every allocation of this test program (see allocation_count.h).
#include "scene/allocation_count.cpp"
