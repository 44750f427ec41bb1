// The main window. It carries the member functions of every subsystem and
// holds all editing state; each subsystem defines its members in its own
// folder (app/, document/, styling/..., export/, updates/).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <wx/wx.h>
#include <wx/colordlg.h>
#include <wx/gdicmn.h>
#include <wx/hashmap.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/gallery.h>
#include <wx/ribbon/toolbar.h>
#include <wx/webview.h>
#include <wx/xml/xml.h>

#include "app/identifiers.h"
#include "document/livestyles.h"
#include "document/previewengine.h"
#include "document/snapshots.h"
#include "document/stylememory.h"

class wxFontStyleComboBox;
class actionCss;
namespace themeexport
{
class ArchiveWriter;
}

class MyFrame : public wxFrame
{
public:
    WX_DECLARE_STRING_HASH_MAP(wxString, AppHash);

    MyFrame();
    ~MyFrame() override;

    // ---- Application shell (app/) -------------------------------------
    wxString GetLocalDirUsed();
    void AddText(wxString text);
    void OnStatusBarSize(wxSizeEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    // Refused while the window is closing: a closing window never shows again.
    bool Show(bool show = true) override;
    // True from the accepted close on: the window is hidden, starts no
    // script and no load, and is destroyed once the preview's scripts have
    // answered (or the wait for them has run out).
    bool IsClosing() const { return m_closing; }
    void OnCloseWait(wxTimerEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void BuildToolBar();
    void BuildRibbon();
    wxRibbonPanel* GenerateFontArea(wxWindow* parent, int toolBarId, int fontColorId, int unused,
                                    int alignLeftId, int alignCenterId, int alignRightId,
                                    int justifyId, int boldId, int italicId, int underlineId,
                                    int fontFamilyId, int fontSizeId, wxString label,
                                    bool unusedFlag);
    wxRibbonGallery* PopulateImagesPanel(wxWindow* panel, wxString folder, int galleryId);
    wxRibbonGalleryItem* AddImageToGallery(wxRibbonGallery* gallery, wxString path);
    void AddExtraImagePanel(wxWindow* panel, wxString path, int galleryId);
    // Lays out a gallery that got items appended, and scrolls its last item
    // into view.
    void ShowAppendedGalleryItem(wxWindow* panel, int galleryId);
    // Appends the "no image" item, a gallery's first.
    void AppendNoImage(wxRibbonGallery* gallery);
    // Shows every item's picture as its file now is (a placeholder that
    // became its image's own thumbnail), in the same order.
    void ReloadGalleryPictures(wxRibbonGallery* gallery);
    wxString GetImageUrl(wxRibbonGallery* gallery, wxRibbonGalleryItem* item,
                         wxString* name = nullptr);

    // ---- Document core (document/) ------------------------------------
    wxString GetCurrentPageCode();
    void SetConfigValue(wxString key, wxString value, bool force = false);
    bool CheckConfigValue(wxString key, wxString value);
    void modifyXML(wxString selectors, wxString property, wxString value,
                   bool toggle = false, wxString alternative = wxEmptyString);
    void xmlToStyle(wxString outPath, wxString imageCopyDir, wxString imageUrlPrefix);
    wxString CheckBackgroundImageCss(wxString name, wxString value,
                                     wxString imageCopyDir, wxString imageUrlPrefix);
    void GenerateBackupFile();
    void Undo();
    void Redo();
    void ToolUndo(wxCommandEvent& event);
    void ToolRedo(wxCommandEvent& event);
    void OnUndoUpdateUI(wxUpdateUIEvent& event);
    void OnRedoUpdateUI(wxUpdateUIEvent& event);
    // The snapshot counts, read from the history folder when not known.
    const SnapshotCounts& KnownSnapshotCounts();
    void reloadURI();
    // The unsaved mark and the title's "*": raised by every change of what
    // Save would write (an edit's generation, Undo, Redo, a new logo);
    // lowered when the document is loaded (start, New, a profile version,
    // Open) or saved. Nothing else touches them.
    void MarkUnsaved();
    void MarkUnchanged();
    // Asks question (New's "not saved" question) when the document has
    // unsaved changes; true to go on. ConfirmOpenDiscard asks Open's.
    bool ConfirmDiscard(const wxString& question);
    bool ConfirmOpenDiscard();
    void LoadHtmlPageCurrent();
    void injectJs(bool show);
    // The one road for scripts into the preview: fire-and-forget, never
    // waits for the answer, does nothing while the window is closing.
    void injectJs(const wxString& script);
    void injectJs(const char* script) { injectJs(wxString(script)); }
    // Scripts started through injectJs whose answer has not arrived yet.
    int PreviewScriptsPending() const { return m_previewScripts; }
    // Loads url into the preview and clears its history, unless closing.
    void LoadPreview(const wxString& url);
    void OnPreviewScriptResult(wxWebViewEvent& event);
    // Sends the rules changed since the page last took the stylesheet into
    // the loaded page (nothing when it shows them already); false when only
    // a reload can show the change.
    bool ApplyStylesInPlace();
    wxString DemoPageUrl();
    void OnHelpClick(wxCommandEvent& event);
    void OnLocationLoadedMain(wxWebViewEvent& event);
    // The preview's guard (document/previewguard.cpp): pages load only once
    // the engine's filter stands, only from the local directory, and a web
    // process that died is restarted on the current page.
    void StartPreviewEngine();
    void OnPreviewFilterReady(bool ok);
    void OnPreviewNavigating(wxWebViewEvent& event);
    void OnPreviewProcessGone();
    void RestartPreview();
    // How long a web process lives on after it drew its page for its death
    // to start a new row of restarts.
    static constexpr int kPreviewWorkedMs = 2000;
    // The preview shows a loaded page of a live web process, drawn.
    bool PreviewShowing() const;
    // The preview gave up after its web process died again and again; its
    // place says so until the next edit or page change tries again.
    bool PreviewStopped() const { return m_previewStopped; }
    // Starts a fresh web process on the current page when the preview had
    // stopped; false when it had not.
    bool RetryStoppedPreview();
    // Shown in the preview's place while the preview has stopped.
    wxWindow* m_previewNotice = nullptr;
    // Restarts of the preview after its web process ended, since the start.
    int PreviewRestarts() const { return m_previewRestarts; }
    // Pages the preview's web processes have drawn since the start: a load
    // shows once this has counted its page.
    int PreviewPagesDrawn() const { return m_previewPagesDrawn; }
    PreviewEngine* Engine() const { return m_previewEngine.get(); }
    void SaveAction(wxString path, wxString name);
    void SaveFileAsAction();
    void ToolSaveFile(wxCommandEvent& event);
    void ToolSaveFileAs(wxCommandEvent& event);
    void OnSaveUpdateUI(wxUpdateUIEvent& event);
    void ToolOpenFile(wxCommandEvent& event);
    void OpenFileAction(wxString path);
    // Moves the gauge from 0 to 50 as an archive's entries are read (done of
    // total), repainting it at once, without running the event loop.
    std::function<void(size_t, size_t)> EntryProgress();
    void GetXmlProfileDetails(wxString path);
    void SaveFileHistory(wxString path);
    void OpenTopDialog();
    // Stores the version's folders and the profile folder, reads the
    // profile's details and loads its working style document; only when that
    // loads, resets the custom logo and regenerates the stylesheet. True
    // when it loaded; the caller then shows the preview its own way.
    void RegenerateAfterLoad();
    bool StartNewTheme(wxString folder, wxString demoDir, wxString exportDir,
                       wxString exportProfile, wxString cssContent);
    void ToolNewFile(wxCommandEvent& event);
    void ToolNewFileDropDown(wxCommandEvent& event);
    void ToolOpenFileDropDown(wxCommandEvent& event);
    void GenerateNewFileMenu(wxMenu* menu);
    void GenerateOpenFileMenu(wxMenu* menu);
    void OnMenuProfile(wxCommandEvent& event);
    void OnMenuFileDropdown(wxCommandEvent& event);

    // ---- Background styling (styling/background/) ---------------------
    void OnSelectionBackgroundColorButton(wxRibbonButtonBarEvent& event);
    void OnRemoveButton(wxRibbonButtonBarEvent& event);
    void OnSelectionFileButton(wxRibbonButtonBarEvent& event);
    void OnSelectionFileRibbonButton(wxCommandEvent& event);
    void SelectBackgroundFile();
    void GetBackgroundFiles(wxString kind);
    // Both tell whether the thumbnail was written, so that an upload
    // without one adds no gallery item.
    bool CreateThumb(wxString source, wxString thumbnail, wxString* why = nullptr);
    bool ResizeImage(wxSize size, wxString source, wxString thumbnail, wxString* why = nullptr);
    void OnBackgroundSelect(wxRibbonGalleryEvent& event);
    void OnBackgroundSelectUI(wxUpdateUIEvent& event);
    // The pick of the gallery item at url, a placeholder, makes the own
    // thumbnail (thumbnailName in "temp") of the image at image path; false,
    // after saying why, when the image does not decode.
    bool ShowOwnThumbnail(wxRibbonGallery* gallery, const wxString& url, const wxString& image,
                          const wxString& thumbnailName);
    // Takes the gallery item at url out: its thumbnail (in "temp") goes,
    // and the gallery is made again once the pick has been handled.
    void DropGalleryItem(wxRibbonGallery* gallery, const wxString& url);
    void ReloadGalleryLater(wxRibbonGallery* gallery);
    void OnTileDropdown(wxRibbonButtonBarEvent& event);
    void OnBackgroundAlignDropdown(wxRibbonButtonBarEvent& event);
    void OnMenuTile(wxCommandEvent& event);
    void OnMenuAlign(wxCommandEvent& event);
    void BackgroundTileAction(int code);
    bool GetCurrentRepeatBackground(wxString css);
    bool GetCurrentBackground(wxString css);
    void OnBackgroundRepeatUpdateUI(wxUpdateUIEvent& event);
    void OnBackgroundUpdateUI(wxUpdateUIEvent& event);
    void OnPageChange(wxRibbonBarEvent& event);
    void CheckBackgroundTilePosition();
    wxString RepeatToCss(int code);
    wxString AlignToCss(int code);

    // ---- Box and layout styling (styling/box/) ------------------------
    void GenerateCSSBox(wxString selector, wxString shadow, int size, wxString borderWidth,
                        wxString radius, wxString borderColour, wxString backgroundColour,
                        wxString backgroundImage, int repeatCode, int positionCode, int part);
    wxString ShadowToCss(int code, int size);
    bool GetCurrentShadow(wxString shadow);
    // The region box calls of the active page, from its stored values.
    void WriteRegionBoxes();
    long GetBoxBorder();
    long GetBoxRadius();
    void OnMenuShadow(wxCommandEvent& event);
    void CreateLogo(wxString source, wxString customLogo);
    void CopyLogo(wxString logo);
    void DeleteCustomLogo();
    void OnSelectionFileLogoButton(wxRibbonButtonBarEvent& event);
    void OnWidthButton(wxRibbonButtonBarEvent& event);
    void OnHeightButton(wxRibbonButtonBarEvent& event);
    void OnTopButton(wxRibbonButtonBarEvent& event);
    void OnLogoTop(wxRibbonButtonBarEvent& event);
    void OnLogoLeft(wxRibbonButtonBarEvent& event);
    void OnRadiusButton(wxRibbonButtonBarEvent& event);
    void OnBorderButton(wxRibbonButtonBarEvent& event);
    void OnBorderColorButton(wxRibbonButtonBarEvent& event);
    void OnShadowButton(wxRibbonButtonBarEvent& event);
    void OnBoxColorButton(wxRibbonButtonBarEvent& event);
    void OnBoxColorTitleButton(wxRibbonButtonBarEvent& event);
    void OnShadowUpdateUI(wxUpdateUIEvent& event);

    // ---- Typography styling (styling/typography/) ---------------------
    wxArrayString GetFontList();
    void OnUrlClick(wxCommandEvent& event);
    void OnMenuHighlight(wxCommandEvent& event);
    void OnFormButtonsDropdown(wxRibbonButtonBarEvent& event);
    void OnFormFieldsDropdown(wxRibbonButtonBarEvent& event);
    void OnLinkDropdown(wxRibbonToolBarEvent& event);
    void OnHeadingsDropdown(wxRibbonToolBarEvent& event);
    wxString GetCssForFont(wxString tag);
    bool GetCurrentJustify(wxString word);
    void OnJustify(wxRibbonToolBarEvent& event);
    void OnJustifyUpdateUI(wxUpdateUIEvent& event);
    void OnFontProperty(wxRibbonToolBarEvent& event);
    void OnFontPropertyUpdateUI(wxUpdateUIEvent& event);
    void OnColourFontButton(wxRibbonToolBarEvent& event);
    void OnFontChange(wxCommandEvent& event);
    void OnFontSizeChange(wxCommandEvent& event);
    void OnFontUpdateUI(wxUpdateUIEvent& event);
    void OnFontSizeUpdateUI(wxUpdateUIEvent& event);
    void OnLinkUpdateUI(wxUpdateUIEvent& event);
    void OnHeadersTagUpdateUI(wxUpdateUIEvent& event);
    void OnHeadersFontUpdateUI(wxUpdateUIEvent& event);
    void OnHeadersFontSizeUpdateUI(wxUpdateUIEvent& event);
    void OnMenuFontUpdateUI(wxUpdateUIEvent& event);
    void OnMenuFontSizeUpdateUI(wxUpdateUIEvent& event);
    void OnMenuFontBtUpdateUI(wxUpdateUIEvent& event);
    void OnMenuFontSizeBtUpdateUI(wxUpdateUIEvent& event);
    wxString CheckFontProperty(wxString current, wxString word);
    bool GetCurrentFontProperty(wxString value, wxString word);
    wxMenu* GetFontsAttributes(int colourId, int familyId, int sizeId, int underlineId,
                               int italicId, int boldId);
    wxMenu* getFontMenuEntries();
    wxMenu* getFontSizeEntries();
    wxString BrowseMenu(wxMenu* menu, wxString label, int id, actionCss* record);
    wxString ConstructCssHeaders(int id, wxString label, actionCss* record);
    void SetHeadersConfigValue(int id);
    bool CheckHeadersTag(wxString key, wxString value);
    void UpdateFontSizeHeadings(int id);
    int GetHeadingsId(int level);
    int GetHeadingsColorId(int level);
    int GetHeadingsFontFamilyId(int level);
    int GetHeadingsFontSizeId(int level);
    int GetHeadingsUnderlineId(int level);
    int GetHeadingsItalicId(int level);
    int GetHeadingsBoldId(int level);

    // ---- Theme export (export/) ---------------------------------------
    void OnExportClick(wxCommandEvent& event);
    void ModifyProfileDetails(wxString key, wxString value);
    // Writes the theme package to path; a package that cannot be written
    // completely is reported in a "Message" box and leaves path untouched.
    void ExportAction(wxString path, wxString code);
    // The copies of the export profile's `file_copy` locations; false with
    // the reason in *error when the copy must stop the export.
    bool ProcessExportFileCopy(wxString origin, wxString destination, wxString replace,
                               wxString code, themeexport::ArchiveWriter& zip, wxString* error);
    bool ProcessExportDirectoryCopy(wxString origin, wxString destination, wxString removePath,
                                    wxString base, themeexport::ArchiveWriter& zip,
                                    wxString* error);
    void GenerateScreenshot(long width, long height);

    // ---- Notifications and updates (updates/) -------------------------
    void GetNotifications();
    wxString GetXMLPlatform(wxXmlNode* first, wxString fallback);
    wxString GetXMLTranslation(wxXmlNode* first, wxString fallback);
    bool ExtractToApplication(wxString archive);

    // ---- State, in declaration order ----------------------------------
    int m_language = 0;
    wxLocale m_locale;
    wxGauge* m_gauge = nullptr;
    wxRibbonBar* m_ribbon = nullptr;
    wxFontStyleComboBox* m_fontCombo = nullptr;
    wxComboBox* m_fontSizeCombo = nullptr;
    wxRibbonPanel* m_commonImagePanel = nullptr;
    wxRibbonPanel* m_headerImagePanel = nullptr;
    wxRibbonPanel* m_footerImagePanel = nullptr;
    wxColourData m_colourData;
    wxWebView* m_webView = nullptr;
    wxString m_defaultPageUrl;
    wxMenu* m_headingsMenu = nullptr;
    wxMenu* m_formFieldsMenu = nullptr;
    wxMenu* m_formButtonsMenu = nullptr;
    wxXmlDocument m_styleDocument;
    GeneratedStyles m_generatedStyles;
    StyleMemory m_styleMemory;
    // What the Undo and Redo tools' enabling reads instead of the folder.
    SnapshotCounts m_snapshotCounts;
    wxXmlDocument m_profileDocument;
    wxString m_marginTop;
    bool m_historyReset = true;
    bool m_undoInProgress = false;
    bool m_redoInProgress = false;
    bool m_fontControlsResync = true;
    bool m_useBundleResources = true;
    bool m_checkNotifications = true;
    bool m_helpMode = false;
    int m_pendingChanges = 0;
    wxString m_appTitle;
    double m_version = 0.08;
    wxString m_fileName;
    wxString m_filePath;
    bool m_modified = true;
    bool m_reloadPending = true;
    bool m_regeneratePending = true;
    wxString m_logoTop;
    wxString m_logoLeft;
    wxColourData m_borderColourData;
    wxColourData m_boxColourData;
    wxColourData m_boxTitleColourData;
    wxArrayInt m_pagePositionIds;
    wxArrayInt m_pageRepeatIds;
    wxArrayInt m_pageBorderWidths;
    wxArrayInt m_pageBorderRadii;
    wxColourDatabase m_pageBorderColours;
    wxColourDatabase m_pageBackgroundColours;
    int m_pageIndex = 0;

    wxBitmap m_iconBold;
    wxBitmap m_iconItalic;
    wxBitmap m_iconUnderline;
    wxBitmap m_iconAlignLeft;
    wxBitmap m_iconAlignCenter;
    wxBitmap m_iconAlignRight;
    wxBitmap m_iconAlignJustify;
    wxBitmap m_iconFontColor;
    wxBitmap m_iconHeadings;
    wxBitmap m_iconColours;
    wxBitmap m_iconEmpty;
    wxBitmap m_iconMenuFontSize;
    wxBitmap m_iconMenuFontFamily;
    wxBitmap m_iconHeaderBackgroundColor;
    wxBitmap m_iconBorderWidth;
    wxBitmap m_iconLeft;
    wxBitmap m_iconTop;
    wxBitmap m_iconHeight;
    wxBitmap m_iconWidth;
    wxBitmap m_iconFontUnderline;
    wxBitmap m_iconFontItalic;
    wxBitmap m_iconFontBold;
    wxBitmap m_iconUrl;
    wxBitmap m_iconContentWidth;
    wxBitmap m_iconSelectionPanel;
    wxBitmap m_iconRibbon;
    wxBitmap m_iconEye;
    wxBitmap m_iconCircleSmall;
    // Images that only the ribbon uses.
    wxBitmap m_imageColor;
    wxBitmap m_imageFolderOpen;
    wxBitmap m_imageAlign;
    wxBitmap m_imageHeight;
    wxBitmap m_imageTiles;
    wxBitmap m_imageShadows;

    AppHash m_appHash{100};

private:
    bool PreviewUsable() const;
    // Destroys the closing window when its scripts have all answered.
    void FinishClosing();
    bool m_closing = false;
    int m_previewScripts = 0;
    wxTimer m_closeWait;
    // The preview's engine, its last asked page, and its state after the web
    // process ended: down until a page of the restarted process has loaded.
    std::unique_ptr<PreviewEngine> m_previewEngine;
    wxString m_previewUrl;
    bool m_previewDown = false;
    int m_previewRestarts = 0;
    // Deaths of the web process in a row: none of them after a page drawn
    // and kept for kPreviewWorkedMs.
    int m_previewRestartsInRow = 0;
    bool m_previewStopped = false;
    // The web process has drawn a page since it started, first at this time.
    bool m_previewPainted = false;
    int m_previewPagesDrawn = 0;
    std::chrono::steady_clock::time_point m_previewPaintedSince;
    // Shows the web view, or the notice of a stopped preview in its place.
    void ShowPreviewNotice(bool show);
    // Loads url now if the filter stands; otherwise once it does.
    void ShowPreviewPage(const wxString& url);
    // No page to update in place: the filter is not in place yet, or the
    // web process is gone.
    bool PreviewWaiting() const;
    // The last export's picture was left out: the preview showed no page.
    bool m_screenshotMissing = false;

public:

    wxDECLARE_EVENT_TABLE();
};

// Page code of a ribbon page identifier; "common" for any other.
wxString PageCodeForId(int pageId);
// Canonical name of a stored interface language, for the help script.
wxString HelpLanguageName(int storedLanguage);

// Sent by a pull-down toolbar button just before it pops up its menu.
wxDECLARE_EVENT(wxEVT_FILL_MENU, wxCommandEvent);
