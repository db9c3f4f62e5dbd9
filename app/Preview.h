#pragma once
#include <string>
#include <string_view>

#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/runtime/Application.h>

// The heart of panel_preview, without a window system or a file watcher of
// its own, so that the tests drive it headless: it reads a description into
// a new form and, when that works, puts the new form where the old one was
// and frees the old one. A description that does not read leaves the last
// good form on screen, with the reader's error in a strip along its bottom.
class TPreview {
public:
    explicit TPreview(panelkit::TApplication& app) : FApp(app) {}
    ~TPreview();
    TPreview(const TPreview&) = delete;
    TPreview& operator=(const TPreview&) = delete;

    // Reads `text`, whose file names are relative to `folder`; true when the
    // form on screen is now the one it describes.
    bool Show(std::string_view text, const std::string& folder);
    // The same from a file (its folder is the one its names are relative to).
    bool ShowFile(const std::string& path);

    // The form on screen: the last good one, or a small form holding only the
    // error when no description has read yet; null before the first Show.
    panelkit::TForm* Form() const { return FForm; }
    // Whether Form() is a description's form rather than the error form.
    bool ShowsDescription() const { return FForm && !FErrorOnly; }
    // The last reader error, empty after a description read, and its line
    // (0 when the error names none).
    const std::string& Error() const { return FError; }
    int ErrorLine() const { return FErrorLine; }
    // The strip that shows the error; null while there is none.
    panelkit::TPanel* ErrorStrip() const { return FStrip; }

    // The error strip's colours.
    static constexpr panelkit::TColor kStripColor = 0x000000B4;  // dark red (0x00BBGGRR)
    static constexpr panelkit::TColor kStripTextColor = 0x00FFFFFF;

private:
    panelkit::TForm* Build(std::string_view text, const std::string& folder);
    void Replace(panelkit::TForm* form, bool errorOnly);
    void ShowError(const std::string& error);

    panelkit::TApplication& FApp;
    panelkit::TForm* FForm = nullptr;
    panelkit::TPanel* FStrip = nullptr;
    bool FErrorOnly = false;
    std::string FError;
    int FErrorLine = 0;
};
