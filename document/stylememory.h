// What the engine keeps of the working style document between edits, so
// that an edit costs what it changed rather than the size of the document:
// - for every selector element, its rule of the live stylesheet and its
//   written form in a snapshot, made again only when the selector changed;
// - for every undo or redo snapshot, the selector elements in which its
//   state differs from the snapshot before it, so that undo and redo swap
//   those few elements instead of reading the whole snapshot back.
// Snapshot files stay what they were: complete documents, read back
// whenever the memory cannot vouch for a step.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "document/livestyles.h"

class StyleMemory
{
public:
    StyleMemory() = default;
    StyleMemory(const StyleMemory&) = delete;
    StyleMemory& operator=(const StyleMemory&) = delete;

    // The tree was replaced (a load): nothing kept applies to it any more.
    void Forget();
    // Forget, handing what was kept over to the caller: freeing it takes
    // long for a large document, and a load need not wait for that.
    std::unique_ptr<StyleMemory> HandOverKept();

    // A variable that a selector's rule binds, in document order.
    struct Variable
    {
        wxString name;
        wxString value;
        bool restores; // not a key that says where the program reads or writes
    };
    // What one selector element gives; each half is fresh until the
    // element changes.
    struct Rule
    {
        const wxXmlNode* selector = nullptr;
        bool cssFresh = false;
        std::string css; // "path { declarations }"
        std::vector<StyleAddress> addresses; // the images it names, in css
        std::vector<Variable> variables;
        bool closingBlock = false; // rounds the corners of "select"
        bool xmlFresh = false;
        std::string xml; // the element as the snapshot writer gives it
    };

    // A walk over the selector elements of the style groups, in document
    // order: BeginWalk, RuleAt for each with its rank (0, 1, ...), EndWalk
    // with their number. A rule kept for another element at that rank is
    // emptied.
    void BeginWalk(const wxXmlDocument& document);
    Rule& RuleAt(size_t rank, const wxXmlNode* selector);
    void EndWalk(size_t count);

    // An edit is about to change the selector element that is child number
    // index of group and has that rank: its rule goes stale, and its present
    // state is kept for undoing back to the last snapshot.
    void BeforeChange(const wxXmlDocument& document, wxXmlNode* group, size_t index, size_t rank,
                      const wxXmlNode* selector);

    // Where the selector elements of one selector path are, in document
    // order; made once for the tree, as walks count ranks and indexes.
    struct Place
    {
        wxXmlNode* group;
        size_t index; // among the group's children
        size_t rank;  // among the selector elements of all groups
    };
    const std::vector<Place>& PlacesOf(const wxXmlDocument& document, const wxString& path);
    // A place did not hold what the index said: it is made again.
    void DropIndex() { m_index.clear(); m_indexed = false; }

    // The history folder was emptied (a fresh document).
    void HistoryCleared();
    // A snapshot of the document was written to path (written false: the
    // write failed). previousNewest: the newest undo snapshot before it, or
    // "". kept: every snapshot file left afterwards; the others are let go.
    void Snapshotted(const wxXmlDocument& document, const wxString& path, bool written,
                     const wxString& previousNewest, const std::vector<wxString>& kept);
    // Undo without reading a file: the newest undo snapshot newest was
    // renamed newestAsRedo and the document must take the state of load
    // (which is newestAsRedo itself when newest was the only one). False
    // when the memory cannot vouch for it; the caller then reads load.
    bool Undo(wxXmlDocument& document, const wxString& newest, const wxString& newestAsRedo,
              const wxString& load);
    // Redo likewise: the oldest redo snapshot oldest was renamed load, and
    // newestUndo was the newest undo snapshot before that ("" for none).
    bool Redo(wxXmlDocument& document, const wxString& oldest, const wxString& load,
              const wxString& newestUndo);
    // The document was read from the snapshot file path.
    void LoadedFrom(const wxXmlDocument& document, const wxString& path);

    // For tests: the snapshot the document is known to equal, and how many
    // steps the memory holds.
    const wxString& CurrentSnapshot() const { return m_current; }
    size_t StepsKept() const { return m_steps.size(); }

private:
    // One selector element's place and the other state of it: before a swap
    // the state to put in, after it the state taken out.
    struct Slot
    {
        wxXmlNode* group;
        size_t index;
        std::unique_ptr<wxXmlNode> other;
    };
    using Step = std::vector<Slot>;

    // The tree is still the one the memory was made for (else forget it).
    void Follow(const wxXmlDocument& document);
    // Swaps every slot of step with the element in its place; false, with
    // nothing changed, when a place does not hold an element of that name.
    bool Swap(Step& step);
    // Takes the edits since the last snapshot back out of the tree.
    bool RevertPending();
    // Frees the elements a step holds, after emptying any rule kept for one
    // of them (their addresses may come back for other elements).
    void Discard(Step& step);
    // Lets go of the step kept for that snapshot file, if any.
    void DropStep(const wxString& path);
    void Rename(const wxString& from, const wxString& to);

    const wxXmlNode* m_tree = nullptr; // the document node the memory is of
    std::unordered_map<wxString, std::vector<Place>, wxStringHash, wxStringEqual> m_index;
    bool m_indexed = false;
    std::vector<Rule> m_rules;
    Step m_pending;                // states at the last snapshot of what changed since
    std::map<wxString, Step> m_steps; // by snapshot file: its difference from the one before
    // By snapshot file: the snapshot its step starts from. A step serves
    // only while that one is still the snapshot before it (a file removed
    // behind the memory's back breaks the chain).
    std::map<wxString, wxString> m_stepFrom;
    wxString m_current;            // the snapshot equal to the tree save m_pending
};
