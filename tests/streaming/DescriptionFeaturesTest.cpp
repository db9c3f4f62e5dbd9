// What a description can say that code can: a form's client size, a combo
// box's selection, an image list filled from a picture file beside the
// description, and events bound to handlers the program registered by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/streaming/Handlers.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

#include "Unit1.h"
#include "support/Fixture.h"

using namespace panelkit;
namespace fs = std::filesystem;

namespace {

class DescriptionFeatures : public HeadlessTest {
protected:
    // Reads into a fresh form; the error's text when the reader refuses.
    std::string Read(const std::string& text, TForm*& form, const TReaderOptions& options = {}) {
        // The new form belongs to App, but callers normally delete it themselves. After a refusal
        // form is null, so a caller must look at the returned text before using it. Only
        // EReadError becomes text; other exceptions go on to the test.
        form = new TForm(App.get());
        try {
            ReadComponent(text, form, options);
        } catch (const EReadError& e) {
            delete form;
            form = nullptr;
            return e.what();
        }
        return {};
    }
};

// ------------------------------------------------ client size

struct ClientSizeCase {
    const char* name;
    // Pasted after two spaces of indentation, so further lines bring their own, and the last one
    // ends with a line break before the closing brace.
    const char* props;
    // A clientHeight of -1 means the case says nothing about the height.
    int clientWidth, clientHeight;
};

// Expected sizes that follow from an outer size are computed from TForm's own constants, so the
// table holds if the frame or caption changes. In the last case Width = 316 comes after
// ClientWidth = 120 and replaces it.
const ClientSizeCase kClientSizes[] = {
    {"client size", "ClientWidth = 300\n  ClientHeight = 200\n", 300, 200},
    {"outer size as stored today", "Width = 316\n  Height = 227\n", 316 - 2 * TForm::kFrameWidth,
     227 - TForm::kCaptionHeight - TForm::kFrameWidth},
    // Description order: the later of the two wins.
    {"client size after outer size", "Width = 500\n  ClientWidth = 120\n  Height = 500\n  ClientHeight = 80\n", 120,
     80},
    {"outer size after client size", "ClientWidth = 120\n  Width = 316\n", 316 - 2 * TForm::kFrameWidth, -1},
};

TEST_F(DescriptionFeatures, FormClientSizeReadsAndIsWrittenAsTheOuterSize) {
    for (const ClientSizeCase& c : kClientSizes) {
        SCOPED_TRACE(c.name);
        TForm* form = nullptr;
        ASSERT_EQ(Read(std::string("object F : TForm {\n  ") + c.props + "}\n", form), "");
        EXPECT_EQ(form->ClientWidth(), c.clientWidth);
        if (c.clientHeight >= 0) {
            EXPECT_EQ(form->ClientHeight(), c.clientHeight);
        }
        // Stored as the outer size, as forms always were, and the same again.
        const std::string text = WriteComponent(form);
        EXPECT_EQ(text.find("ClientWidth"), std::string::npos) << text;
        // The leading spaces and the line break pin down a whole line: a ClientWidth line cannot
        // match, nor can a longer number that merely starts the same.
        EXPECT_NE(text.find("  Width = " + std::to_string(form->Width()) + "\n"), std::string::npos) << text;
        TForm* copy = nullptr;
        ASSERT_EQ(Read(text, copy), "");
        EXPECT_EQ(copy->ClientWidth(), form->ClientWidth());
        EXPECT_EQ(copy->ClientHeight(), form->ClientHeight());
        // Writing the copy must give the same text, so repeated loading and saving does not let
        // the size drift.
        EXPECT_EQ(WriteComponent(copy), text);
        delete copy;
        delete form;
    }
}

TEST_F(DescriptionFeatures, ShippedDemoDescriptionKeepsItsOuterSize) {
    RegisterDemoClasses();
    std::ifstream in(std::string(PANELKIT_SOURCE_DIR) + "/app/Unit1.form");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also yields an empty string, so a wrong path stops the test
    // here.
    ASSERT_FALSE(text.empty());
    auto* form = new TForm1(App.get(), text);
    const std::string written = WriteComponent(form);
    // These are the outer sizes in the shipped form; resizing that form means changing them here
    // too.
    EXPECT_NE(written.find("  Width = 323\n  Height = 251\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Client"), std::string::npos) << written;
    auto* copy = new TForm1(App.get(), written);
    EXPECT_EQ(WriteComponent(copy), written);
    delete copy;
    delete form;
}

// ------------------------------------------------ combo box selection

struct ItemIndexCase {
    const char* name;
    const char* props;
    // Not looked at when error is set.
    int itemIndex;
    const char* error;  // nullptr: reads
};

const ItemIndexCase kItemIndexes[] = {
    {"after its items", "Items = [\"a\", \"b\", \"c\"]\n    ItemIndex = 2\n", 2, nullptr},
    {"before its items", "ItemIndex = 1\n    Items = [\"a\", \"b\", \"c\"]\n", 1, nullptr},
    {"none", "Items = [\"a\"]\n    ItemIndex = -1\n", -1, nullptr},
    {"past the list", "Items = [\"a\", \"b\"]\n    ItemIndex = 2\n", -1,
     "line 4: cannot set ItemIndex: item 2 does not exist: the list has 2"},
    {"below none", "ItemIndex = -2\n", -1, "line 3: -2 is out of range for ItemIndex"},
};

// An editable box stores what its field shows, which selects the item.
TEST_F(DescriptionFeatures, AnEditableComboStoresItsTextForTheItemIndex) {
    TForm* form = nullptr;
    // No Style is given, so the box keeps its default, which is editable; the table test below
    // asks for csDropDownList instead.
    ASSERT_EQ(Read("object F : TForm {\n  object C : TComboBox {\n    Items = [\"a\", \"b\"]\n    ItemIndex = 1\n  }\n}\n",
                   form),
              "");
    auto* combo = dynamic_cast<TComboBox*>(form->FindComponent("C"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "b");
    const std::string text = WriteComponent(form);
    EXPECT_EQ(text.find("ItemIndex"), std::string::npos) << text;
    EXPECT_NE(text.find("Text = \"b\""), std::string::npos) << text;
    TForm* copy = nullptr;
    ASSERT_EQ(Read(text, copy), "");
    // The copy's text held no ItemIndex, so the 1 can only come from finding "b" among the items.
    EXPECT_EQ(dynamic_cast<TComboBox*>(copy->FindComponent("C"))->ItemIndex(), 1);
}

TEST_F(DescriptionFeatures, ComboItemIndexIsSetAfterItsItems) {
    for (const ItemIndexCase& c : kItemIndexes) {
        SCOPED_TRACE(c.name);
        TForm* form = nullptr;
        // Style comes last in the text, so the items and the selection must also hold when the
        // style is read after them.
        const std::string error =
            Read(std::string("object F : TForm {\n  object C : TComboBox {\n    ") + c.props +
                     "    Style = csDropDownList\n  }\n}\n",
                 form);
        // After a refusal form is null, so the case ends here. If the reader wrongly accepted the
        // text, error would be empty and the search would fail.
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        auto* combo = dynamic_cast<TComboBox*>(form->FindComponent("C"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->ItemIndex(), c.itemIndex);
        const std::string text = WriteComponent(form);
        // Checks both directions at once: a selection must be written, and -1 must not be.
        EXPECT_EQ(text.find("ItemIndex") != std::string::npos, c.itemIndex >= 0) << text;
        TForm* copy = nullptr;
        ASSERT_EQ(Read(text, copy), "");
        EXPECT_EQ(dynamic_cast<TComboBox*>(copy->FindComponent("C"))->ItemIndex(), c.itemIndex);
        EXPECT_EQ(WriteComponent(copy), text);
        delete copy;
        delete form;
    }
}

// ------------------------------------------------ image list from a file

class DescriptionFiles : public DescriptionFeatures {
protected:
    void SetUp() override {
        DescriptionFeatures::SetUp();
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/panelkit-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        // The two folders are siblings: descriptions are read from forms, and outside can be
        // reached from there only through "..", a link or a full path.
        fs::create_directories(Dir / "forms" / "res");
        fs::create_directories(Dir / "outside");
        Surface strip;
        // Twice as wide as high, so an image list cuts it into two 16 x 16 images.
        strip.Resize(32, 16);
        for (auto& px : strip.Pixels) px = 0xFF00A000u;
        WritePng(strip, (Dir / "forms" / "glyphs.png").string());
        WritePng(strip, (Dir / "forms" / "res" / "inner.png").string());
        WritePng(strip, (Dir / "outside" / "secret.png").string());
        // Both links lie in forms and differ only in where they lead, so the reader must judge a
        // link by its target and not by its own place.
        fs::create_symlink(Dir / "outside" / "secret.png", Dir / "forms" / "escape.png");
        fs::create_symlink(Dir / "forms" / "glyphs.png", Dir / "forms" / "alias.png");
    }
    void TearDown() override {
        // remove_all deletes the links themselves and does not follow them.
        fs::remove_all(Dir);
        DescriptionFeatures::TearDown();
    }
    static std::string FileForm(const std::string& fileName) {
        return "object F : TForm {\n  object L : TImageList {\n    FileName = \"" + fileName + "\"\n  }\n}\n";
    }
    // Writes the description into the forms folder and reads it from there.
    std::string ReadFile(const std::string& text, TForm*& form, TReaderOptions options = {}) {
        const fs::path path = Dir / "forms" / "test.form";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. Each call overwrites the previous description.
        std::ofstream(path) << text;
        form = new TForm(App.get());
        try {
            // No BaseFolder is set for the plain cases; relative names are then looked up from the
            // folder of the description file itself.
            ReadComponentFile(path.string(), form, std::move(options));
        } catch (const EReadError& e) {
            delete form;
            form = nullptr;
            return e.what();
        }
        return {};
    }
    fs::path Dir;
};

struct FileCase {
    const char* name;
    std::string fileName;
    const char* error;  // nullptr: reads two 16 x 16 images
};

TEST_F(DescriptionFiles, ImageListReadsAPictureInsideTheDescriptionsFolderOnly) {
    // Built inside the test because the absolute path needs Dir, which SetUp fills in. That path
    // is refused although its picture lies in the permitted folder, while "res/../glyphs.png" is
    // accepted because it ends up inside. The file "test.form" is the description itself, so it
    // exists but is no picture.
    const FileCase cases[] = {
        {"beside the description", "glyphs.png", nullptr},
        {"in a folder below it", "res/inner.png", nullptr},
        {"through a link that stays inside", "alias.png", nullptr},
        {"up and back in again", "res/../glyphs.png", nullptr},
        {"absolute", (Dir / "forms" / "glyphs.png").string(), "line 3: FileName '/"},
        {"out through ..", "../outside/secret.png", "line 3: FileName '../outside/secret.png' leads out of"},
        {"out through a link", "escape.png", "line 3: FileName 'escape.png' leads out of"},
        {"missing", "nothing.png", "line 3: cannot find FileName 'nothing.png'"},
        {"not a picture", "test.form", "line 3: cannot read FileName 'test.form'"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* form = nullptr;
        const std::string error = ReadFile(FileForm(c.fileName), form);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        auto* list = dynamic_cast<TImageList*>(form->FindComponent("L"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Count(), 2);
        // Image 1 is the right half of the strip, so this shows that the second image was cut out
        // and kept its colour.
        EXPECT_EQ(list->ImagePixels(1).Pixels[0], 0xFF00A000u);
        // Stored by its name, not its pixels, and read back the same.
        const std::string text = WriteComponent(form);
        // The name is stored as it was given: "res/../glyphs.png" is not shortened.
        EXPECT_NE(text.find("FileName = \"" + c.fileName + "\""), std::string::npos) << text;
        EXPECT_EQ(text.find("Images"), std::string::npos) << text;
        TForm* copy = nullptr;
        // Uses ReadFile rather than Read, since the stored relative name needs a folder to start
        // from.
        ASSERT_EQ(ReadFile(text, copy), "");
        EXPECT_EQ(dynamic_cast<TImageList*>(copy->FindComponent("L"))->Count(), 2);
        EXPECT_EQ(WriteComponent(copy), text);
        delete copy;
        delete form;
    }
}

TEST_F(DescriptionFiles, TheProgramMayAllowMoreFolders) {
    TReaderOptions options;
    // The same picture is then reached by its full path, through ".." and through a link, the
    // three ways refused without this entry.
    options.AllowedFolders.push_back((Dir / "outside").string());
    for (const std::string& name : {(Dir / "outside" / "secret.png").string(), std::string("../outside/secret.png"),
                                    std::string("escape.png")}) {
        SCOPED_TRACE(name);
        TForm* form = nullptr;
        // ReadFile takes the options by value, so moving them on to the reader there leaves this
        // object intact for the next name.
        ASSERT_EQ(ReadFile(FileForm(name), form, options), "");
        EXPECT_EQ(dynamic_cast<TImageList*>(form->FindComponent("L"))->Count(), 2);
        delete form;
    }
}

TEST_F(DescriptionFiles, TextWithoutAFolderNamesNoFile) {
    TForm* form = nullptr;
    // Text read from a string has no place on disk, so even a harmless relative name cannot be
    // resolved.
    const std::string error = Read(FileForm("glyphs.png"), form);
    EXPECT_NE(error.find("line 3: FileName names the file 'glyphs.png', but the description has no folder"),
              std::string::npos)
        << error;
    // With the folder given, the same text reads.
    TReaderOptions options;
    options.BaseFolder = (Dir / "forms").string();
    ASSERT_EQ(Read(FileForm("glyphs.png"), form, options), "");
    EXPECT_EQ(dynamic_cast<TImageList*>(form->FindComponent("L"))->Count(), 2);
    delete form;
}

TEST_F(DescriptionFiles, ARefusedFileLeavesTheRootAsItWas) {
    // Caption comes before the refused file in the text, so a reader that set the root's values as
    // it went and did not restore them would leave "after" here.
    Form->SetCaption("before");
    const std::string text = "object F : TForm {\n  Caption = \"after\"\n  object L : TImageList {\n"
                             "    FileName = \"../outside/secret.png\"\n  }\n}\n";
    // Only the base folder is given and no further ones, so "../outside" is refused.
    EXPECT_THROW(ReadComponent(text, Form, TReaderOptions{(Dir / "forms").string(), {}}), EReadError);
    EXPECT_EQ(Form->Caption(), "before");
    // The image list named in the text must be gone too, not just left empty.
    EXPECT_EQ(Form->ComponentCount(), 0);
}

// ------------------------------------------------ handlers registered by name

TEST_F(DescriptionFeatures, EventsBindToHandlersRegisteredByName) {
    // The handler holds a reference to this local, so it must not be called once the test has
    // ended; unregistering it below also keeps it from later tests.
    int applied = 0;
    RegisterHandler("ApplyClick", TNotifyEvent([&applied](TObject*) { ++applied; }));
    // Registered only for its different signature; its body does nothing and it is never called
    // here.
    RegisterHandler("MovedTo", TMouseMoveEvent([](TObject*, TShiftState, int, int) {}));
    const std::string text = "object F : TForm {\n  object B : TButton {\n    OnClick = ApplyClick\n  }\n}\n";
    TForm* form = nullptr;
    ASSERT_EQ(Read(text, form), "");
    auto* button = dynamic_cast<TButton*>(form->FindComponent("B"));
    button->OnClick(button);
    EXPECT_EQ(applied, 1);
    // Written back under its name, and bound again when read back.
    const std::string written = WriteComponent(form);
    EXPECT_NE(written.find("OnClick = ApplyClick"), std::string::npos) << written;
    TForm* copy = nullptr;
    ASSERT_EQ(Read(written, copy), "");
    copy->FindComponent("B") ? dynamic_cast<TButton*>(copy->FindComponent("B"))->OnClick(nullptr) : void();
    // The count goes on from the first form's click: one call through each form makes 2.
    EXPECT_EQ(applied, 2);

    const std::string wrongKind = "object F : TForm {\n  object B : TButton {\n    OnClick = MovedTo\n  }\n}\n";
    // OnClick expects a TNotifyEvent, so a known name with a mouse-move signature must be refused
    // when read, not when the event fires. The refusal also sets form to null.
    EXPECT_NE(Read(wrongKind, form).find("line 3: handler 'MovedTo' does not fit OnClick"), std::string::npos);
    EXPECT_TRUE(UnregisterHandler("ApplyClick"));
    EXPECT_TRUE(UnregisterHandler("MovedTo"));
    // The result tells whether a handler was there to remove, so a second removal gives false.
    EXPECT_FALSE(UnregisterHandler("ApplyClick"));
    // Gone from the registry: the name is unknown again, with the line.
    const std::string error = Read(text, form);
    EXPECT_NE(error.find("line 3: unknown handler 'ApplyClick' for OnClick"), std::string::npos) << error;
    EXPECT_NE(error.find("RegisterHandler"), std::string::npos) << error;
    // What was bound before keeps its handler.
    copy->FindComponent("B") ? dynamic_cast<TButton*>(copy->FindComponent("B"))->OnClick(nullptr) : void();
    // The event in copy holds the handler itself and does not look the name up at each call, so it
    // still counts after the removal.
    EXPECT_EQ(applied, 3);
    delete copy;
    // The last read was refused, so form is null here and the delete does nothing.
    delete form;
}

}  // namespace
