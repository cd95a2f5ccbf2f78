// Fault injection for the file service, used by tests only.
#pragma once

namespace os::testing {
// The next WriteFileAtomic fails with "no space" after writing this many bytes.
void FailNextWriteAfter(long bytes);
}  // namespace os::testing
