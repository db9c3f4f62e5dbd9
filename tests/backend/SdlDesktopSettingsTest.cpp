/*
 * Checks how desktop input settings are gathered from GTK settings.ini text and from an X settings
 * property. Both sources are added to a TDesktopInputSettings, and ResolveDesktopInput turns that
 * into the values compared here, with defaults for what is missing. The property bytes are built
 * by a small writer, so byte order, padding and damage are under the tests' control. The last
 * tests cover where settings files are looked for and how odd paths read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <panelkit/backend/internal/DesktopSettings.h>

using namespace panelkit;

namespace {

TDesktopInput FromIni(const std::string& text) {
    TDesktopInputSettings s;
    AddGtkSettingsIni(text, s);
    return ResolveDesktopInput(s);
}

// An X settings property as a settings daemon writes it, in either byte
// order.
class XSettingsWriter {
public:
    // Lays down the 12-byte header: the byte-order mark with three unused bytes, the serial at
    // offset 4, the count at offset 8. FBig is set before the body runs, as U32 needs it.
    explicit XSettingsWriter(bool bigEndian) : FBig(bigEndian) {
        FBytes = {static_cast<unsigned char>(bigEndian ? 'B' : 'l'), 0, 0, 0};
        U32(7);  // serial
        U32(0);  // count, filled in by Bytes()
    }
    XSettingsWriter& Int(const std::string& name, int32_t v) {
        Head(0, name);
        U32(static_cast<uint32_t>(v));
        return *this;
    }
    XSettingsWriter& String(const std::string& name, const std::string& v) {
        Head(1, name);
        // The length leaves out the padding, so a reader has to round up to find the next entry:
        // "Adwaita" has length 7 but takes 8 bytes.
        U32(static_cast<uint32_t>(v.size()));
        Padded(v);
        return *this;
    }
    XSettingsWriter& Color(const std::string& name) {
        Head(2, name);
        for (int i = 0; i < 8; ++i) FBytes.push_back(0xAB);
        return *this;
    }
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b = FBytes;
        const uint32_t n = FCount;
        // Writes the count over the zero at offsets 8 to 11 of a copy, since it is known only once
        // the entries are in.
        for (int i = 0; i < 4; ++i) b[8 + static_cast<size_t>(i)] = static_cast<unsigned char>(n >> (FBig ? 24 - 8 * i : 8 * i));
        return b;
    }

private:
    void U32(uint32_t v) {
        // 0x01020304 goes out as 01 02 03 04 in big-endian order and as 04 03 02 01 in
        // little-endian.
        for (int i = 0; i < 4; ++i) FBytes.push_back(static_cast<unsigned char>(v >> (FBig ? 24 - 8 * i : 8 * i)));
    }
    // Aligns the whole buffer to four bytes, which equals padding the text because the fields
    // before it end on such a boundary. A 19-byte name grows to 20.
    void Padded(const std::string& s) {
        FBytes.insert(FBytes.end(), s.begin(), s.end());
        while (FBytes.size() % 4) FBytes.push_back(0);
    }
    void Head(unsigned char kind, const std::string& name) {
        // Int, String and Color all start here, so the header's count covers each kind.
        ++FCount;
        FBytes.push_back(kind);
        FBytes.push_back(0);
        const auto len = static_cast<uint16_t>(name.size());
        FBytes.push_back(static_cast<unsigned char>(FBig ? len >> 8 : len & 0xFF));
        FBytes.push_back(static_cast<unsigned char>(FBig ? len & 0xFF : len >> 8));
        Padded(name);
        U32(1);  // last-change serial
    }
    bool FBig;
    uint32_t FCount = 0;
    std::vector<unsigned char> FBytes;
};

void ExpectInput(const TDesktopInput& got, const TDesktopInput& want) {
    EXPECT_EQ(got.CaretBlinkTime, want.CaretBlinkTime);
    EXPECT_EQ(got.CaretBlinkTimeout, want.CaretBlinkTimeout);
    EXPECT_EQ(got.DoubleClickTime, want.DoubleClickTime);
    EXPECT_EQ(got.AlwaysShowMnemonics, want.AlwaysShowMnemonics);
}

}  // namespace

TEST(DesktopSettingsTest, GtkSettingsIniGivesTheTiming) {
    struct Case {
        const char* Name;
        const char* Text;
        TDesktopInput Want;
    };
    // GTK's blink time spans a full on-and-off cycle and the caret's only one phase, so 1000
    // becomes 500. The timeout goes from seconds to milliseconds, so 3 becomes 3000; 2147483647
    // seconds would overflow 32 bits that way and is wanted as 0, no limit. Values that are
    // malformed or implausible leave the default in place.
    const Case cases[] = {
        {"nothing said", "", {530, 10000, 500, true}},
        {"all of it",
         "[Settings]\ngtk-cursor-blink=true\ngtk-cursor-blink-time=1000\ngtk-cursor-blink-timeout=3\n"
         "gtk-double-click-time=320\ngtk-auto-mnemonics=1\n",
         {500, 3000, 320, false}},
        {"no blinking", "[Settings]\ngtk-cursor-blink=false\ngtk-cursor-blink-time=1000\n", {0, 10000, 500, true}},
        {"spaces, comments and line ends",
         "# mine\r\n[Settings]\r\n  gtk-cursor-blink-time = 600 \r\n; old\r\ngtk-double-click-time=\t700\r\n",
         {300, 10000, 700, true}},
        {"another group's keys", "[Other]\ngtk-double-click-time=320\n[Settings]\ngtk-cursor-blink-time=900\n",
         {450, 10000, 500, true}},
        {"the last value of a key counts",
         "[Settings]\ngtk-double-click-time=320\ngtk-double-click-time=410\n", {530, 10000, 410, true}},
        {"values that do not parse", "[Settings]\ngtk-cursor-blink-time=fast\ngtk-double-click-time=12ms\n"
                                     "gtk-cursor-blink=maybe\ngtk-auto-mnemonics=yes\n",
         {530, 10000, 500, true}},
        {"implausible values", "[Settings]\ngtk-cursor-blink-time=40\ngtk-double-click-time=0\n"
                               "gtk-cursor-blink-timeout=-5\n",
         {530, 10000, 500, true}},
        {"a timeout past a day blinks for ever", "[Settings]\ngtk-cursor-blink-timeout=2147483647\n",
         {530, 0, 500, true}},
        {"mnemonics turned off", "[Settings]\ngtk-enable-mnemonics=false\ngtk-auto-mnemonics=false\n",
         {530, 10000, 500, false}},
        {"mnemonics always", "[Settings]\ngtk-auto-mnemonics=False\n", {530, 10000, 500, true}},
        {"a line without a value", "[Settings]\ngtk-double-click-time\ngtk-cursor-blink-time=700", {350, 10000, 500, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectInput(FromIni(c.Text), c.Want);
    }
}

TEST(DesktopSettingsTest, XSettingsAreReadInBothByteOrdersAndWinOverTheFile) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::vector<unsigned char> bytes = XSettingsWriter(big)
                                                     .String("Net/ThemeName", "Adwaita-dark")
                                                     .Color("Gtk/ColorPalette")
                                                     .Int("Net/CursorBlink", 1)
                                                     .Int("Net/CursorBlinkTime", 1400)
                                                     .Int("Gtk/CursorBlinkTimeout", 20)
                                                     .Int("Net/DoubleClickTime", 380)
                                                     .Int("Gtk/AutoMnemonics", 1)
                                                     .Bytes();
        const std::vector<TXSetting> settings = ParseXSettings(bytes.data(), bytes.size());
        // Seven entries come out only if the string and the colour ahead of the integers are
        // stepped over by their exact padded size.
        ASSERT_EQ(settings.size(), 7u);
        const TXSetting* theme = FindXSetting(settings, "Net/ThemeName");
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(theme->Type, TXSetting::String);
        EXPECT_EQ(theme->Text, "Adwaita-dark");
        EXPECT_EQ(FindXSetting(settings, "Gtk/ColorPalette")->Type, TXSetting::Color);

        TDesktopInputSettings s;
        // The file is added second, yet its 600 and 200 must not replace the daemon's 1400 and
        // 380. The blink time is therefore 1400 / 2 = 700, not 300.
        AddXSettings(settings, s);
        AddGtkSettingsIni("[Settings]\ngtk-cursor-blink-time=600\ngtk-double-click-time=200\n"
                          "gtk-enable-mnemonics=false\n",
                          s);
        // The daemon's values win; the file adds what the daemon left unsaid.
        ExpectInput(ResolveDesktopInput(s), {700, 20000, 380, false});
    }
}

TEST(DesktopSettingsTest, DamagedXSettingsKeepTheEntriesBeforeTheDamage) {
    const std::vector<unsigned char> whole =
        XSettingsWriter(false).Int("Net/DoubleClickTime", 380).String("Net/ThemeName", "Adwaita").Bytes();
    // This comes to 44, and the second entry runs from there to the end at 80. Cutting 3 bytes
    // takes its one padding byte and the last two letters of the text.
    const size_t firstEnd = 12 + 4 + 20 + 4 + 4;  // header, entry head, padded name, serial, value
    struct Case {
        const char* Name;
        size_t Size;
        size_t Entries;
    };
    const Case cases[] = {
        {"whole", whole.size(), 2},
        {"cut inside the second string", whole.size() - 3, 1},
        {"cut after the first entry", firstEnd, 1},
        {"cut inside the first value", firstEnd - 2, 0},
        {"only the header", 12, 0},
        {"shorter than a header", 5, 0},
    };
    // The header's count stays 2 while the size shrinks, so the parser has to stop by the size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseXSettings(whole.data(), c.Size).size(), c.Entries);
    }
    // A string whose length runs past the end, and an unknown kind.
    std::vector<unsigned char> bad = whole;
    // Offset 71 is the high byte of the little-endian length at 68, so 7 becomes 0x7F000007, far
    // past the 80 bytes there are.
    bad[firstEnd + 4 + 16 + 4 + 3] = 0x7F;  // the second entry's string length, top byte
    EXPECT_EQ(ParseXSettings(bad.data(), bad.size()).size(), 1u);
    bad = whole;
    // A value's size follows from its kind, so nothing after an unknown kind can be located.
    bad[firstEnd] = 9;
    EXPECT_EQ(ParseXSettings(bad.data(), bad.size()).size(), 1u);
    EXPECT_TRUE(ParseXSettings(nullptr, 0).empty());
}

TEST(DesktopSettingsTest, SettingsFilesAreLookedForTheUsersFirst) {
    struct Case {
        const char* Name;
        const char* ConfigHome;
        const char* Home;
        const char* ConfigDirs;
        std::vector<std::string> Want;
    };
    // The order of the paths is compared too. A config home replaces .config under the home
    // directory. In "rel::/b" the relative and the empty piece drop out, and /b alone is enough to
    // keep /etc/xdg away.
    const Case cases[] = {
        {"defaults", nullptr, "/home/ann", nullptr,
         {"/home/ann/.config/gtk-3.0/settings.ini", "/etc/xdg/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}},
        {"all set", "/cfg", "/home/ann", "/a:/b",
         {"/cfg/gtk-3.0/settings.ini", "/a/gtk-3.0/settings.ini", "/b/gtk-3.0/settings.ini",
          "/etc/gtk-3.0/settings.ini"}},
        {"relative paths are ignored", "cfg", "/home/ann", "rel::/b",
         {"/home/ann/.config/gtk-3.0/settings.ini", "/b/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}},
        {"no home", nullptr, nullptr, "", {"/etc/xdg/gtk-3.0/settings.ini", "/etc/gtk-3.0/settings.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GtkSettingsIniPaths(c.ConfigHome, c.Home, c.ConfigDirs), c.Want);
    }
}

// Whatever sits at the path, reading it never blocks nor reads without end.
TEST(DesktopSettingsTest, SettingsFileThatIsNotARegularFileReadsAsEmpty) {
    // /dev/zero opens and then delivers bytes without end, so a reader waiting for the end of the
    // file would never return.
    EXPECT_EQ(ReadSettingsFile("/dev/zero"), "");
    EXPECT_EQ(ReadSettingsFile("/"), "");
    EXPECT_EQ(ReadSettingsFile("/no/such/settings.ini"), "");
}
