// The notifications feed: an answer parsed and checked, the local copy
// read back, and the selection of the notification to show.
#include <string>

#include <wx/xml/xml.h>

#include "tests/fuzz/fuzz_support.h"
#include "updates/feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxXmlDocument feed;
    if (ParseFeed(bytes, feed) == FeedRead::Loaded)
    {
        struct Reader
        {
            const char* language;
            double version;
        };
        for (const Reader& reader : {Reader{"fr_FR", 0.08}, Reader{"", 1e300}})
        {
            Notification chosen;
            if (SelectNotification(feed, reader.language, reader.version, "Seen", &chosen))
            {
                IsWebAddress(chosen.downloadUrl);
                IsWebAddress(chosen.onlineUrl);
                IsWebAddress(chosen.demoUrl);
            }
        }
    }

    // The same bytes as the copy an earlier start kept.
    const std::string copy = fuzz::ScratchDir() + "/notifications.xml";
    fuzz::WriteBytes(copy, data, size);
    wxXmlDocument kept;
    LoadLocalCopy(wxString::FromUTF8(copy.c_str()), kept);
    return 0;
}
