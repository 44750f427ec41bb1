// Entry of the headless tests: a toolkit assert fails the test that set it
// off, as in the window tests, instead of being printed and passed over.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "assert in " << func << ": " << cond << " " << msg;
}
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnAssert);
    return RUN_ALL_TESTS();
}
