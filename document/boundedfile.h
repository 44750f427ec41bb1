// Reading a whole file from outside with a cap on its size, so a huge file
// is refused before it fills memory.
#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

enum class BoundedRead
{
    Ok,
    Unreadable,
    TooLarge,
};

// Opens the file at path for reading without waiting (a pipe with no writer
// would hold the caller for ever) and keeps it open only when what was
// opened is a regular file: a device such as /dev/ptmx never ends its data.
// The descriptor, or -1; *size, when asked, is the file's size then. With
// followLinks false a link is refused too.
int OpenRegularFile(const wxString& path, bool followLinks = true,
                    unsigned long long* size = nullptr);

// Tests only: called with the path each time OpenRegularFile has accepted
// a file, before the caller reads a byte of it, so that a test can put
// another file in its place and show that what is read is what was
// checked. None by default; null removes it.
void SetRegularFileCheckedHook(std::function<void(const wxString&)> hook);

// Reads the file at path (opened as OpenRegularFile does) into *bytes when
// it holds at most maxBytes bytes; *bytes is empty otherwise.
BoundedRead ReadBoundedFile(const wxString& path, size_t maxBytes, std::string* bytes,
                            bool followLinks = true);

// The same from a descriptor that OpenRegularFile gave (its size already
// known), read from where it stands; the descriptor stays open.
BoundedRead ReadBoundedDescriptor(int fd, unsigned long long size, size_t maxBytes,
                                  std::string* bytes);

// Reads up to size bytes at offset of the open file fd into into, without
// moving its position: how many were read (fewer at the end of the file),
// or -1 when the file cannot be read.
long long ReadAtMost(int fd, unsigned long long offset, void* into, size_t size);

// Whether the files at a and b are both regular files (links followed),
// opened as OpenRegularFile opens them, that hold the same bytes. Their
// sizes are compared before a byte is read.
bool SameFileBytes(const wxString& a, const wxString& b);
