// Unpacking a downloaded update archive into the local directory.
#include "tests/fuzz/fuzz_support.h"
#include "updates/archive.h"

// Nothing after the extraction is checked, so only a crash or a sanitizer report fails an input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    // Reset rebuilds the scratch tree, so each input starts without what an earlier one extracted.
    fuzz::Reset({"local/resources/icons", "local/profiles/shop", "local/common"});
    const std::string archive = fuzz::ScratchDir() + "/temp_corvale.zip";
    fuzz::WriteArchiveInput(archive, data, size);
    ExtractArchive(wxString::FromUTF8(archive.c_str()),
                   wxString::FromUTF8((fuzz::ScratchDir() + "/local").c_str()),
                   [](const wxString&) {});
    return 0;
}
