// Failure injection for the file-system calls a save makes. The test binary that links
// FaultShim.cpp replaces open, write, fsync, close, rename, link and unlink with versions that
// pass through to the C library, except that while armed they count the calls and make one of
// them fail with EIO, as a failing disk or a full one would.
#pragma once

#include <string>
#include <vector>

namespace fault_shim {

// Starts counting; the call numbered failAt (from 1) fails, none when failAt is 0.
void arm(int failAt);
// Stops counting and answers the calls made since arm, by name, in order.
std::vector<std::string> disarm();

}  // namespace fault_shim
