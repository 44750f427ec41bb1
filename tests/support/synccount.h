// Counts the file-system syncs the process asks for (fsync, fdatasync,
// syncfs, sync), whoever calls them: the test binary defines these
// functions itself, counts each call and passes it on to the C library's.
// What a sync costs depends on the machine; how many an operation needs
// does not.
#pragma once

#include <cstddef>

size_t FileSystemSyncs();
