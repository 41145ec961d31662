#pragma once
// Every allocation through operator new in a benchmark program that links
// allocation_count.cpp is counted, so that a loop can report its
// allocations.

namespace Orv::Bench {

long long allocation_count();

} // namespace Orv::Bench
