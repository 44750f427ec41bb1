// Stylesheet generation: the whole working style document becomes one line
// of CSS in the profile's "css_content.css" (or, for an export, a file of the
// export's own with the background images copied beside it).
#include <filesystem>
#include <system_error>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "document/documentcore.h"
#include "document/pageurl.h"
#include "document/pathrules.h"
#include "document/styledocument.h"
#include "document/stylevalues.h"
#include "export/exportarchive.h"
#include "styling/background/backgroundrules.h"

namespace
{
// Appended once after the last rule when the document rounds the corners of
// "select"; it gives WebKit-based browsers the select box's border styles.
const char* const kClosingBlock =
    " @media screen and (-webkit-min-device-pixel-ratio:0) {    /* CSS Statements that only "
    "apply on webkit-based browsers (Chrome, Safari, etc.) */    select { border-style: solid "
    "none solid solid; }}";

namespace fs = std::filesystem;

const wxString kBackgroundImage(wxS("background-image"));
const wxString kAlternative(wxS("alternative"));
const wxString kVariableName(wxS("variable_name"));
const wxString kVariableValue(wxS("variable_value"));

void AppendPlain(std::string& css, const wxString& name, const wxString& value)
{
    AppendUtf8(css, name);
    css.push_back(':');
    AppendUtf8(css, value);
    css.append("; ");
}

fs::path FsPath(const wxString& path)
{
    return fs::path(path.utf8_string());
}

// True when path, with its "..", "." and links resolved, lies inside folder.
// Compared component by component, so "/a/bc" is not inside "/a/b".
bool LiesInside(const wxString& path, const wxString& folder)
{
    std::error_code error;
    const fs::path file = fs::weakly_canonical(FsPath(path), error);
    if (error)
        return false;
    const fs::path base = fs::weakly_canonical(FsPath(folder), error);
    if (error)
        return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f)
    {
        if (b->empty()) // the trailing "/" of a folder path
            continue;
        if (f == file.end() || *f != *b)
            return false;
    }
    return f != file.end();
}
}

wxString DocumentCore::StylesheetPath()
{
    return m_localDir + wxS("/profiles/") + m_state.config[wxS("profile_folder")] +
           wxS("/css_content.css");
}

wxString DocumentCore::ExportImageName(const wxString& sourcePath)
{
    // Every image goes into one folder under its own name; an image of the
    // same name from another background kind gets the kind in front.
    const wxFileName source(sourcePath);
    const wxString kind = source.GetDirs().empty() ? wxString() : source.GetDirs().Last();
    wxString name = source.GetFullName();
    for (int attempt = 0;; ++attempt)
    {
        auto found = m_exportNames.find(name);
        if (found == m_exportNames.end())
        {
            m_exportNames[name] = sourcePath;
            return name;
        }
        if (found->second == sourcePath)
            return name;
        name = attempt == 0 ? kind + "-" + source.GetFullName()
                            : wxString::Format("%s-%i-%s", kind, attempt, source.GetFullName());
    }
}

wxString DocumentCore::CheckBackgroundImageCss(const wxString& name, const wxString& value,
                                               const wxString& imageCopyDir,
                                               const wxString& imageUrlPrefix)
{
    std::string declaration;
    AppendDeclaration(declaration, name, value, imageCopyDir, imageUrlPrefix);
    return wxString::FromUTF8(declaration.data(), declaration.size());
}

void DocumentCore::AppendDeclaration(std::string& css, const wxString& name, const wxString& value,
                                     const wxString& imageCopyDir, const wxString& imageUrlPrefix,
                                     std::vector<StyleAddress>* addresses)
{
    // A value out of form never reaches the CSS, whichever road it came by:
    // the loaders refuse such documents, and this keeps any other from
    // leaving its declaration. A value a load checked has its verdict kept.
    if (value.empty() || !stylevalues::ValueVerdicts::OfThisThread().Value(name, value))
        return;
    if (name != kBackgroundImage || imageCopyDir.empty() || imageUrlPrefix.empty() ||
        value == wxS("none"))
    {
        const size_t start = css.size();
        AppendPlain(css, name, value);
        // The address as the image's value holds it, not as the rule text
        // reads: no name can make it more than one address. The page
        // resolves it as a url, so what the url escapes stays escaped.
        wxString path;
        if (addresses && name == kBackgroundImage && background::AddressFromCssUrl(value, &path))
        {
            // "background-image:" value "; "
            const size_t valueStart = start + kBackgroundImage.length() + 1;
            addresses->push_back({valueStart, css.size() - 2 - valueStart,
                                  StyleUrlAddress(path).utf8_string()});
        }
        return;
    }

    wxString imageValue;
    if (!background::ImageValueFromCss(value, &imageValue) ||
        !background::IsBackgroundValueForm(imageValue))
    {
        AppendPlain(css, name, value);
        return;
    }
    const wxString imagePath = m_localDir + imageValue;
    const wxFileName image(imagePath);
    // Only the shared background images travel with an export: a value
    // naming any other file (a theme document can carry any text here) is
    // left as it is and nothing is copied.
    if (image.GetFullName() == wxS("..") ||
        (wxFileExists(imagePath) &&
         !LiesInside(imagePath, m_localDir + wxS("/common/backgrounds"))))
    {
        AppendPlain(css, name, value);
        return;
    }
    // The package's stylesheet names only what the package holds: an image
    // that is missing, that the package refuses or that could not be copied
    // is no image there. One this export copied already is not read again.
    const wxString source = image.GetFullPath();
    wxString copyName;
    for (const auto& [copied, from] : m_exportNames)
        if (from == source)
            copyName = copied;
    // The copy is made from the bytes that were judged.
    if (copyName.empty() && wxFileExists(imagePath))
    {
        const wxString fresh = ExportImageName(source);
        if (themeexport::CopyPackageImage(imagePath, imageCopyDir + fresh))
            copyName = fresh;
        else
            m_exportNames.erase(fresh);
    }
    if (copyName.empty())
    {
        AppendPlain(css, name, wxS("none"));
        return;
    }
    AppendUtf8(css, name);
    css.append(":");
    AppendUtf8(css, background::CssUrl(imageUrlPrefix + copyName));
    css.append("; ");
}

bool DocumentCore::XmlToStyle(const wxString& outPath, const wxString& imageCopyDir,
                              const wxString& imageUrlPrefix, bool* stepped)
{
    if (stepped)
        *stepped = false;
    if (!m_state.regeneratePending)
        return false;
    m_state.pendingChanges = 0;
    m_exportNames.clear();
    m_ui.BeginProgress(_("Processing theme query..."));

    if (!HasStyleRoot(m_state.styleDocument))
    {
        m_ui.Message(_("Your main xml file has been corrupted!"));
        m_ui.EndProgress();
        return true;
    }

    // The profile's stylesheet is kept rule by rule for the preview, each
    // rule made again only when its selector changed; an export's goes into
    // a buffer of its own, kept between calls (see SaveXmlDocument).
    const bool live = outPath.empty();
    thread_local std::string exportCss;
    thread_local std::vector<StyleMemory::Variable> exportVariables;
    exportCss.clear();
    std::string& css = live ? m_state.generatedStyles.Begin() : exportCss;
    StyleMemory& memory = m_state.styleMemory;
    if (live)
        memory.BeginWalk(m_state.styleDocument);
    size_t rank = 0;
    const bool tracing = m_ui.Tracing();
    int progress = 0;
    bool closingBlock = false;
    wxString prefix;
    for (const wxXmlNode* group = m_state.styleDocument.GetRoot()->GetChildren(); group;
         group = group->GetNext())
    {
        if (!StyleGroupPrefix(group, prefix))
            continue;
        progress += 33;
        if (progress >= 99)
            progress = 100;
        m_ui.Progress(progress);

        for (const wxXmlNode* selector = group->GetChildren(); selector;
             selector = selector->GetNext())
        {
            if (selector->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const std::vector<StyleMemory::Variable>* variables = &exportVariables;
            if (live)
            {
                StyleMemory::Rule& rule = memory.RuleAt(rank++, selector);
                if (!rule.cssFresh)
                {
                    rule.css.clear();
                    rule.addresses.clear();
                    rule.variables.clear();
                    rule.closingBlock = false;
                    AppendRule(rule.css, prefix, selector, imageCopyDir, imageUrlPrefix,
                               rule.variables, rule.closingBlock, &rule.addresses);
                    rule.cssFresh = true;
                }
                css.append(rule.css);
                closingBlock = closingBlock || rule.closingBlock;
                variables = &rule.variables;
                m_state.generatedStyles.EndRule(&rule.addresses);
            }
            else
            {
                exportVariables.clear();
                AppendRule(css, prefix, selector, imageCopyDir, imageUrlPrefix, exportVariables,
                           closingBlock);
            }
            // A document may come from anywhere (a theme document, a
            // snapshot): it restores settings, never where the program
            // reads or writes.
            for (const StyleMemory::Variable& variable : *variables)
            {
                if (tracing)
                {
                    m_ui.Trace(wxS("Variable name: ") + variable.name);
                    m_ui.Trace(wxS("Variable value: ") + variable.value);
                }
                if (variable.restores)
                {
                    wxString& stored = m_state.config[variable.name];
                    if (stored != variable.value)
                        stored = variable.value;
                }
            }
        }
    }
    if (live)
        memory.EndWalk(rank);
    if (closingBlock)
        css.append(kClosingBlock);
    css.push_back('\n');

    const wxString target = outPath.empty() ? StylesheetPath() : outPath;
    // An export writes the document as it is: no step of the history. Any
    // state not yet in the history is left for the preview's next
    // generation to compare and keep.
    if (live)
    {
        const bool step = GenerateBackupFile();
        if (stepped)
            *stepped = step;
    }

    wxString error;
    // The profile's stylesheet is made again from the document at every
    // start, so it needs no flush to the disk; an export's does.
    if (!WriteFileBytes(target, css, &error,
                        live ? pathrules::Durability::Scratch : pathrules::Durability::Flushed))
        m_ui.Message(_("Unable to write the style sheet ") + target + "\n" + error);
    if (live)
        m_state.generatedStyles.Finish(closingBlock);
    m_ui.EndProgress();
    return true;
}

void DocumentCore::AppendRule(std::string& css, const wxString& prefix,
                              const wxXmlNode* selector, const wxString& imageCopyDir,
                              const wxString& imageUrlPrefix,
                              std::vector<StyleMemory::Variable>& variables, bool& closingBlock,
                              std::vector<StyleAddress>* addresses)
{
    const wxString path = StyleSelectorPath(prefix, selector);
    const wxString alternative = selector->GetAttribute(kAlternative);
    // A selector out of form would close the rule or open another: the
    // rule is left out whole.
    if (!stylevalues::IsAcceptedSelector(path) ||
        (!alternative.empty() && !stylevalues::IsAcceptedSelector(alternative)))
        return;
    AppendUtf8(css, path);
    if (!alternative.empty())
    {
        css.append(", ");
        AppendUtf8(css, alternative);
    }
    css.append(" {");
    const bool isSelect = selector->GetName() == wxS("select");
    ForEachStyleProperty(selector, [&](const wxXmlNode* property) {
        const wxString text = ElementText(property);
        wxString variable;
        if (property->GetAttribute(kVariableName, &variable) && !variable.empty())
        {
            // The tools write CSS from the settings again: a setting out of
            // form is not restored.
            const wxString bound = property->GetAttribute(kVariableValue);
            variables.push_back(
                {variable, bound,
                 !IsProfileKey(variable) &&
                     stylevalues::ValueVerdicts::OfThisThread().VariableValue(
                         property->GetName(), bound)});
        }
        if (isSelect && property->GetName() == wxS("border-radius") && !text.empty() &&
            text != wxS("0px") && text != wxS("none"))
            closingBlock = true;
        AppendDeclaration(css, property->GetName(), text, imageCopyDir, imageUrlPrefix,
                          addresses);
    });
    css.append(" }");
}

void MyFrame::xmlToStyle(wxString outPath, wxString imageCopyDir, wxString imageUrlPrefix)
{
    // The preview's generation after an edit is what makes the document
    // unsaved, and only when the edit added a step: a tool that applied the
    // value in force again changed nothing Save writes. One after a load,
    // Undo or Redo is not an edit, and an export's changes nothing.
    bool stepped;
    {
        FrameDocumentUi ui(*this);
        DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui)
            .XmlToStyle(outPath, imageCopyDir, imageUrlPrefix, &stepped);
    }
    if (stepped)
        MarkUnsaved();
}

wxString MyFrame::CheckBackgroundImageCss(wxString name, wxString value, wxString imageCopyDir,
                                          wxString imageUrlPrefix)
{
    FrameDocumentUi ui(*this);
    return DocumentCore(FrameDocumentState(*this), GetLocalDirUsed(), ui)
        .CheckBackgroundImageCss(name, value, imageCopyDir, imageUrlPrefix);
}
