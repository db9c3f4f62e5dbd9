#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the desktop says about typing and clicking, read from the X settings
// a settings daemon publishes and from GTK's settings.ini files; for the SDL
// backend and its tests.
namespace panelkit {

// One entry of the X settings (the _XSETTINGS_SETTINGS property).
struct TXSetting {
    enum Kind : uint8_t { Integer, String, Color };
    std::string Name;
    Kind Type = Integer;
    int32_t Int = 0;
    std::string Text;
};

// The entries of an X settings property's bytes, in order; a damaged or cut
// short property yields the entries before the damage.
std::vector<TXSetting> ParseXSettings(const unsigned char* data, size_t size);
const TXSetting* FindXSetting(const std::vector<TXSetting>& settings, std::string_view name);

// The desktop's raw values, each empty while no source has said anything.
// Sources are read strongest first; each fills only what is still empty.
struct TDesktopInputSettings {
    std::optional<bool> CursorBlink;
    std::optional<int> CursorBlinkTime;     // ms of a whole shown-and-hidden cycle
    std::optional<int> CursorBlinkTimeout;  // seconds
    std::optional<int> DoubleClickTime;     // ms
    std::optional<bool> EnableMnemonics;
    std::optional<bool> AutoMnemonics;      // underlines only while Alt is held
};

// Net/CursorBlink, Net/CursorBlinkTime, Gtk/CursorBlinkTimeout,
// Net/DoubleClickTime, Gtk/EnableMnemonics and Gtk/AutoMnemonics.
void AddXSettings(const std::vector<TXSetting>& settings, TDesktopInputSettings& into);
// The [Settings] group of a GTK settings.ini: gtk-cursor-blink,
// gtk-cursor-blink-time, gtk-cursor-blink-timeout, gtk-double-click-time,
// gtk-enable-mnemonics and gtk-auto-mnemonics. Values that do not parse are
// passed over.
void AddGtkSettingsIni(std::string_view text, TDesktopInputSettings& into);
// GTK's settings.ini files, the user's first: $XDG_CONFIG_HOME (else
// ~/.config), then each of $XDG_CONFIG_DIRS (else /etc/xdg), then /etc.
std::vector<std::string> GtkSettingsIniPaths(const char* xdgConfigHome, const char* home, const char* xdgConfigDirs);
// A settings file's text; empty when it is missing, not a regular file or
// implausibly large (nothing here may block the start).
std::string ReadSettingsFile(const std::string& path);

// What the backend answers.
struct TDesktopInput {
    int CaretBlinkTime = 530;       // ms shown, then as long hidden; 0: no blinking
    int CaretBlinkTimeout = 10000;  // ms; 0: blinks for ever
    int DoubleClickTime = 500;
    bool AlwaysShowMnemonics = true;
};

// The values, with the defaults above where nothing (or nothing plausible)
// was said: the blink time is half the cycle, a cycle under 100 ms or over
// 2 minutes counts as unsaid; a timeout over a day means for ever; a double
// click time counts from 1 to 10000 ms. Mnemonics are underlined always
// unless turned off or made automatic.
TDesktopInput ResolveDesktopInput(const TDesktopInputSettings& s);

}  // namespace panelkit
