// A picture from outside made into a gallery thumbnail, under each of the
// extensions that ask for one (the decoder goes by the content): whole, and
// on a road whose budget is spent, where only its header is looked at.
#include <string>

#include <wx/gdicmn.h>

#include "app/imagehandlers.h"
#include "styling/background/backgroundrules.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string folder = fuzz::ScratchDir();
    // The extension only chooses the thumbnail's format; one of two is
    // enough to reach both encoders across inputs.
    const char* extension = size > 0 && (data[size - 1] & 1) ? "png" : "gif";
    const std::string source = folder + "/picture." + extension;
    fuzz::WriteBytes(source, data, size);
    const wxString thumbnail = wxString::FromUTF8((folder + "/thumb_picture." + extension).c_str());
    background::MakeThumbnail(wxSize(64, 40), wxString::FromUTF8(source.c_str()), thumbnail);
    {
        DecodeBudget spent(0);
        background::MakeThumbnail(wxSize(64, 40), wxString::FromUTF8(source.c_str()), thumbnail);
    }
    return 0;
}
