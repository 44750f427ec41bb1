/*
 * Holds what is kept between edits of the style document: cached rules by rank, the pre-edit
 * states of changed selector elements (m_pending), and one step of swapped-out elements per
 * snapshot file. An edit calls BeforeChange before touching an element. Snapshotted then turns
 * m_pending into the step of the new file, but only when the tree equalled the previous newest
 * snapshot. Undo and Redo first swap m_pending back out, then swap the step's elements into their
 * places, and rename the step to the file's new name. Every tree-taking entry checks the document
 * node first, dropping everything kept when it has changed.
 */
#include "document/stylememory.h"

#include <algorithm>
#include <unordered_set>

#include "document/styledocument.h"

namespace
{
// The child of parent at index, and the one before it (null for the first).
wxXmlNode* ChildAt(wxXmlNode* parent, size_t index, wxXmlNode** previous)
{
    *previous = nullptr;
    // Text nodes are counted too, matching the index ForEachStyleSelector passes. Past the end
    // this returns null, with *previous left at the last child.
    wxXmlNode* child = parent->GetChildren();
    for (size_t i = 0; child && i < index; ++i)
    {
        *previous = child;
        child = child->GetNext();
    }
    return child;
}
}

void StyleMemory::Forget()
{
    // Clearing m_tree makes the next Follow adopt whatever tree it is given.
    m_tree = nullptr;
    DropIndex();
    m_rules.clear();
    m_pending.clear();
    m_steps.clear();
    m_stepFrom.clear();
    m_current.clear();
}

std::unique_ptr<StyleMemory> StyleMemory::HandOverKept()
{
    // m_tree and m_current are not handed over; Forget clears them here.
    auto kept = std::make_unique<StyleMemory>();
    kept->m_index.swap(m_index);
    kept->m_rules.swap(m_rules);
    kept->m_pending.swap(m_pending);
    kept->m_steps.swap(m_steps);
    kept->m_stepFrom.swap(m_stepFrom);
    Forget();
    return kept;
}

void StyleMemory::Follow(const wxXmlDocument& document)
{
    const wxXmlNode* tree = document.GetDocumentNode();
    // The same document node means the cached ranks, places and steps still describe this tree.
    if (tree == m_tree)
        return;
    Forget();
    m_tree = tree;
}

const std::vector<StyleMemory::Place>& StyleMemory::PlacesOf(const wxXmlDocument& document,
                                                             const wxString& path)
{
    Follow(document);
    if (!m_indexed)
    {
        // The index is built lazily, once per tree; it is rebuilt after DropIndex or Forget.
        m_indexed = true;
        ForEachStyleSelector(document, [this](wxXmlNode* group, size_t index, size_t rank,
                                              const wxString& prefix, wxXmlNode* selector) {
            m_index[StyleSelectorPath(prefix, selector)].push_back(Place{group, index, rank});
        });
    }
    // A static empty vector, so an unknown path can still be returned by reference.
    static const std::vector<Place> none;
    auto found = m_index.find(path);
    return found == m_index.end() ? none : found->second;
}

void StyleMemory::BeginWalk(const wxXmlDocument& document)
{
    Follow(document);
}

StyleMemory::Rule& StyleMemory::RuleAt(size_t rank, const wxXmlNode* selector)
{
    if (rank >= m_rules.size())
        m_rules.resize(rank + 1);
    Rule& rule = m_rules[rank];
    // A different element at this rank, e.g. after an insertion shifts ranks, makes both cached
    // halves stale.
    if (rule.selector != selector)
    {
        rule.selector = selector;
        rule.cssFresh = false;
        rule.xmlFresh = false;
    }
    return rule;
}

void StyleMemory::EndWalk(size_t count)
{
    // Rules past the walk's count belong to selectors that no longer exist.
    if (m_rules.size() > count)
        m_rules.resize(count);
}

void StyleMemory::BeforeChange(const wxXmlDocument& document, wxXmlNode* group, size_t index,
                               size_t rank, const wxXmlNode* selector)
{
    Follow(document);
    if (rank < m_rules.size() && m_rules[rank].selector == selector)
    {
        m_rules[rank].cssFresh = false;
        m_rules[rank].xmlFresh = false;
    }
    // Only the first change since the snapshot is kept, because undo must return to the snapshot
    // state, not to an intermediate one.
    for (const Slot& slot : m_pending)
        if (slot.group == group && slot.index == index)
            return; // its state at the last snapshot is kept already
    m_pending.push_back(Slot{group, index, std::make_unique<wxXmlNode>(*selector)});
}

void StyleMemory::HistoryCleared()
{
    for (auto& step : m_steps)
        Discard(step.second);
    m_steps.clear();
    m_stepFrom.clear();
    Discard(m_pending);
    m_current.clear();
}

void StyleMemory::Snapshotted(const wxXmlDocument& document, const wxString& path, bool written,
                              const wxString& previousNewest, const std::vector<wxString>& kept)
{
    Follow(document);
    if (!written)
    {
        // The file may be missing or hold an older state: nothing is known
        // of it, and steps from it would lead astray.
        DropStep(path);
        Discard(m_pending);
        m_current.clear();
    }
    else if (!m_current.empty() && m_current == path)
    {
        // The same second's snapshot written again: its step from the one
        // before now also covers the elements changed since.
        auto found = m_steps.find(path);
        if (found == m_steps.end())
            Discard(m_pending);
        else
        {
            Step& step = found->second;
            for (Slot& slot : m_pending)
            {
                const bool known = std::any_of(step.begin(), step.end(), [&](const Slot& s) {
                    return s.group == slot.group && s.index == slot.index;
                });
                if (!known)
                    step.push_back(std::move(slot));
            }
            Discard(m_pending);
        }
        m_current = path;
    }
    else
    {
        DropStep(path);
        // A step is only valid from the snapshot the tree equalled; otherwise swapping it would
        // not reach previousNewest.
        if (!m_current.empty() && m_current == previousNewest)
        {
            m_steps[path] = std::move(m_pending);
            m_stepFrom[path] = previousNewest;
        }
        else
            Discard(m_pending);
        // Leaves m_pending in a known empty state after its contents were moved.
        m_pending.clear();
        m_current = path;
    }

    // Steps for files no longer in kept are freed together with their start links.
    for (auto it = m_steps.begin(); it != m_steps.end();)
    {
        if (std::find(kept.begin(), kept.end(), it->first) != kept.end())
        {
            ++it;
            continue;
        }
        Discard(it->second);
        m_stepFrom.erase(it->first);
        it = m_steps.erase(it);
    }
}

bool StyleMemory::Undo(wxXmlDocument& document, const wxString& newest,
                       const wxString& newestAsRedo, const wxString& load)
{
    if (document.GetDocumentNode() != m_tree || m_tree == nullptr || m_current.empty() ||
        m_current != newest)
        return false;
    // With no older snapshot, reverting the pending edits already makes the tree equal load, so no
    // step is needed.
    const bool onlyOne = load == newestAsRedo;
    auto found = m_steps.find(newest);
    if (!onlyOne && (found == m_steps.end() || m_stepFrom[newest] != load))
        return false;
    // Pending edits go first, so the tree equals newest before the step takes it back to load. The
    // step then holds newest's elements and, renamed, serves redo.
    if (!RevertPending())
        return false;
    if (!onlyOne && !Swap(found->second))
        return false;
    Rename(newest, newestAsRedo);
    m_current = load;
    return true;
}

bool StyleMemory::Redo(wxXmlDocument& document, const wxString& oldest, const wxString& load,
                       const wxString& newestUndo)
{
    if (document.GetDocumentNode() != m_tree || m_tree == nullptr || m_current.empty())
        return false;
    if (m_current == oldest)
    {
        // Undone from the only snapshot: the document already is its state.
        if (!RevertPending())
            return false;
    }
    else
    {
        // After the swap the step holds the elements of newestUndo's state. Renamed to load with
        // its start unchanged, it serves the next undo.
        auto found = m_steps.find(oldest);
        if (m_current != newestUndo || found == m_steps.end() ||
            m_stepFrom[oldest] != newestUndo || !RevertPending() ||
            !Swap(found->second))
            return false;
    }
    Rename(oldest, load);
    m_current = load;
    return true;
}

void StyleMemory::LoadedFrom(const wxXmlDocument& document, const wxString& path)
{
    Forget();
    m_tree = document.GetDocumentNode();
    // A freshly read tree equals that file exactly and has no pending edits.
    m_current = path;
}

bool StyleMemory::Swap(Step& step)
{
    // Every place is checked before any is changed, so a failure leaves the tree untouched.
    for (const Slot& slot : step)
    {
        wxXmlNode* previous;
        const wxXmlNode* in = ChildAt(slot.group, slot.index, &previous);
        if (!in || in->GetType() != wxXML_ELEMENT_NODE || in->GetName() != slot.other->GetName())
            return false;
    }
    for (Slot& slot : step)
    {
        wxXmlNode* previous;
        wxXmlNode* in = ChildAt(slot.group, slot.index, &previous);
        // The kept element takes the live one's place in the sibling list. Example: children
        // [text, A, text, B], index 3 gives previous = the second text node. The live element is
        // unlinked and stored, so swapping again restores it.
        wxXmlNode* out = slot.other.release();
        out->SetParent(slot.group);
        out->SetNext(in->GetNext());
        if (previous)
            previous->SetNext(out);
        else
            slot.group->SetChildren(out);
        in->SetNext(nullptr);
        in->SetParent(nullptr);
        slot.other.reset(in);
    }
    return true;
}

bool StyleMemory::RevertPending()
{
    if (m_pending.empty())
        return true;
    if (!Swap(m_pending))
        return false;
    Discard(m_pending);
    return true;
}

void StyleMemory::Discard(Step& step)
{
    if (step.empty())
        return;
    // Rules cached for elements about to be freed are reset. An element allocated later at the
    // same address could otherwise match a stale cache.
    std::unordered_set<const wxXmlNode*> doomed;
    for (const Slot& slot : step)
        doomed.insert(slot.other.get());
    for (Rule& rule : m_rules)
        if (doomed.count(rule.selector))
            rule = Rule();
    step.clear();
}

void StyleMemory::DropStep(const wxString& path)
{
    auto found = m_steps.find(path);
    if (found == m_steps.end())
        return;
    Discard(found->second);
    m_steps.erase(found);
    m_stepFrom.erase(path);
}

void StyleMemory::Rename(const wxString& from, const wxString& to)
{
    if (from == to)
        return;
    auto found = m_steps.find(from);
    if (found == m_steps.end())
        return;
    Step step = std::move(found->second);
    // Read before the erase below removes the entry.
    const wxString stepFrom = m_stepFrom[from];
    m_steps.erase(found);
    m_stepFrom.erase(from);
    // Any step already kept under the new name is freed rather than overwritten.
    DropStep(to);
    m_steps[to] = std::move(step);
    m_stepFrom[to] = stepFrom;
}
