// How many bytes the calling thread has asked of operator new so far (the
// unit tests replace the global operator new to count them). Work that
// rebuilds a text for each of its pieces allocates the square of the
// text's length; work that gathers the pieces allocates about the text
// once. Frees are not subtracted: the count is work done, not memory held.
#pragma once

#include <functional>

namespace allocatedbytes
{
unsigned long long SoFar();

inline unsigned long long Of(const std::function<void()>& work)
{
    const unsigned long long before = SoFar();
    work();
    return SoFar() - before;
}
} // namespace allocatedbytes
