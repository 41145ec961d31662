#pragma once
// Every allocation through operator new in this test program is counted, so
// a test can tell that a stretch of code makes none.

namespace Orv::Testing {

long allocation_count();

} // namespace Orv::Testing
