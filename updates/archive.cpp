/*
 * Installs an update archive without any window. ExtractArchive unpacks every entry into a fresh
 * folder under the local directory through zipstage, within the update caps. It then judges each
 * unpacked name with JudgeEntry and with checks on the file system. Only after every entry passes
 * does it hand the planned moves to zipstage::MoveAllIntoPlace. HasExtension is shared by the
 * unpacking filter and by JudgeEntry, so the entries unpacked and the entries written follow one
 * extension rule.
 */
#include "updates/archive.h"

#include <set>
#include <vector>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "document/pathrules.h"

wxString DownloadTarget(const wxString& type, const wxString& documentsDir)
{
    // "extract" gives the archive's name. Any other type, an empty one included, gives the
    // installer's name.
    return documentsDir + (type == "extract" ? "/temp_corvale.zip" : "/setup_corvale.pkg");
}

namespace
{
// Caps on an update archive: an update holds tens of megabytes.
const zipstage::Limits kUpdateLimits{
    20000,             // entries
    64ull << 20,       // unpacked bytes of one entry
    256ull << 20,      // unpacked bytes of the whole archive
};

bool HasExtension(const wxString& name)
{
    // Only the last component counts, so "docs.v2/README" has no extension. "README" has no dot,
    // ".hidden" has its dot at 0 and "name." ends with it, so all three give false. "a/b.txt"
    // gives true.
    const wxString last = name.AfterLast('/');
    const size_t dot = last.rfind('.');
    return dot != wxString::npos && dot != 0 && dot + 1 != last.length();
}
}

const zipstage::Limits& UpdateLimits() { return kUpdateLimits; }

EntryVerdict JudgeEntry(const wxString& localDir, const wxString& entryName, bool isDir,
                        wxString* target, wxString* why)
{
    wxString name = entryName;
    // A folder's trailing slash is dropped first, so "docs/" is judged as "docs" and not as a name
    // whose last component is empty.
    if (isDir && name.EndsWith("/"))
        name.RemoveLast();
    // Refusal is judged before skipping, so a folder or a name without an extension that breaks
    // the rule still refuses the whole archive.
    const wxString refused = pathrules::RefuseRelativeName(name);
    if (!refused.empty())
    {
        if (why)
            *why = refused;
        return EntryVerdict::Refuse;
    }
    if (isDir || !HasExtension(name))
        return EntryVerdict::Skip;

    const wxString path = localDir + "/" + name;
    // A folder that is a link may still lead out of the local directory.
    if (!pathrules::ResolvesInside(localDir, path))
    {
        if (why)
            *why = _("it leads outside the local directory");
        return EntryVerdict::Refuse;
    }
    *target = path;
    return EntryVerdict::Write;
}

bool ExtractArchive(const wxString& archive, const wxString& localDir,
                    const std::function<void(const wxString&)>& trace, wxString* error,
                    const std::function<void(size_t, size_t)>& progress)
{
    auto fail = [&](const wxString& why) {
        trace(why);
        if (error)
            *error = why;
        return false;
    };
    const wxString stage = zipstage::MakeStageFolder(localDir, zipstage::kUpdateStagePrefix);
    if (stage.empty())
        return fail(_("Cannot make a folder to unpack the update into."));
    const zipstage::StageFolderGuard guard{stage};

    // The filter repeats JudgeEntry's skip rule, so folders and names without an extension are not
    // unpacked.
    const zipstage::Result staged = zipstage::StageArchive(
        archive, stage, kUpdateLimits,
        [](const wxString& name, bool isDir) { return !isDir && HasExtension(name); },
        pathrules::Durability::Flushed, progress);
    if (!staged.ok)
        return fail(staged.error);

    // Every entry is judged before the first file is replaced: a refused
    // archive changes nothing.
    std::vector<zipstage::PlannedMove> moves;
    std::set<wxString> seen;
    for (const zipstage::Entry& entry : staged.entries)
    {
        wxString target, why;
        const EntryVerdict verdict = JudgeEntry(localDir, entry.name, entry.isDir, &target, &why);
        if (verdict == EntryVerdict::Refuse)
            return fail(wxString::Format(_("The entry \"%s\" is refused: %s."),
                                         zipstage::Printable(entry.name), why));
        if (verdict == EntryVerdict::Skip)
            continue;
        // A second entry with the same name refuses the archive, so one file cannot silently
        // replace another.
        if (!seen.insert(entry.name).second)
            return fail(wxString::Format(_("The entry \"%s\" appears twice."), entry.name));
        // Folders are never created.
        if (!wxDirExists(wxFileName(target).GetPath()))
        {
            trace("Can not create file '" + target);
            return fail(wxString::Format(_("The folder of \"%s\" does not exist."), entry.name));
        }
        // The target must not already be a link or a folder; only a plain file or nothing may be
        // replaced.
        if (pathrules::IsLink(target) || wxDirExists(target))
            return fail(wxString::Format(_("The entry \"%s\" would replace a link or a folder."),
                                         entry.name));
        const wxString overlong = zipstage::RefuseOverlongTarget(target);
        if (!overlong.empty())
            return fail(wxString::Format(_("The entry \"%s\" is refused: %s."),
                                         zipstage::Printable(entry.name), overlong));
        moves.push_back({entry.staged, target});
    }
    // An archive that holds only folders or names without an extension ends here, before anything
    // is moved.
    if (moves.empty())
        return fail(_("The archive holds no files to install."));
    // All or nothing: a move that fails puts back the ones made before it.
    wxString why, failed;
    if (!zipstage::MoveAllIntoPlace(moves, stage, &why, &failed))
    {
        trace("Can not create file '" + failed);
        return fail(why);
    }
    return true;
}
