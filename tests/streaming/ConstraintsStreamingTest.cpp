// Size limits stored as a property block and read back.
#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>

#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class ConstraintsStreamingTest : public HeadlessTest {};

// Zero stands for no limit. The fields run minimum first, while the writer puts the properties in
// alphabetical order.
struct Limits {
    int MinW, MinH, MaxW, MaxH;
};

// Sets all four limits, zeros included, so an absent limit goes through its setter as well.
void Apply(TControl* c, const Limits& l) {
    c->Constraints()->SetMinWidth(l.MinW);
    c->Constraints()->SetMinHeight(l.MinH);
    c->Constraints()->SetMaxWidth(l.MaxW);
    c->Constraints()->SetMaxHeight(l.MaxH);
}

Limits Read(const TControl* c) {
    const TSizeConstraints* k = c->Constraints();
    return Limits{k->MinWidth(), k->MinHeight(), k->MaxWidth(), k->MaxHeight()};
}

// Lets a whole set of limits be compared in one expectation, so a limit that appears without being
// stored fails as surely as one that is lost.
bool operator==(const Limits& a, const Limits& b) {
    return a.MinW == b.MinW && a.MinH == b.MinH && a.MaxW == b.MaxW && a.MaxH == b.MaxH;
}

TEST_F(ConstraintsStreamingTest, RoundTripOnEveryControlThatPublishesThem) {
    struct Case {
        const char* Class;
        Limits L;
        // Compared with its exact line breaks and indentation: the control sits one level below
        // the form, so the limits are six spaces in. Zeros are left out, so {0, 20, 0, 60} gives
        // only MaxHeight = 60 and MinHeight = 20.
        const char* Block;  // what the writer puts in the control's block; empty: nothing
    };
    const Case cases[] = {
        {"TPanel", {300, 0, 0, 0}, "Constraints {\n      MinWidth = 300\n    }"},
        {"TButton", {0, 20, 0, 60}, "Constraints {\n      MaxHeight = 60\n      MinHeight = 20\n    }"},
        {"TComboBox", {50, 0, 400, 0}, "Constraints {\n      MaxWidth = 400\n      MinWidth = 50\n    }"},
        {"TLabel", {10, 11, 12, 13},
         "Constraints {\n      MaxHeight = 13\n      MaxWidth = 12\n      MinHeight = 11\n      MinWidth = 10\n    }"},
        {"TCheckBox", {0, 0, 200, 0}, "Constraints {\n      MaxWidth = 200\n    }"},
        {"TRadioButton", {20, 0, 0, 0}, "Constraints {\n      MinWidth = 20\n    }"},
        {"TEdit", {0, 21, 0, 0}, "Constraints {\n      MinHeight = 21\n    }"},
        {"TPanel", {0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        auto* f = new TForm(App.get());
        f->SetName("F");
        // The cast is unchecked and holds because every class named in the table is a control.
        // Create makes f the owner; SetParent is still needed to put the control among f's
        // Controls.
        TControl* ctl = static_cast<TControl*>(FindClass(c.Class)->Create(f));
        ctl->SetName("C");
        ctl->SetParent(f);
        // A label sizes itself to its text when loaded; here only the limits count.
        ctl->SetAutoSize(false);
        ctl->SetBounds(10, 10, 100, 40);
        Apply(ctl, c.L);
        const std::string text = WriteComponent(f);
        if (*c.Block)
            EXPECT_NE(text.find(c.Block), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("Constraints"), std::string::npos) << text;

        auto* g = new TForm(App.get());
        ReadComponent(text, g);
        ASSERT_EQ(g->ControlCount(), 1);
        EXPECT_TRUE(Read(g->Controls(0)) == c.L);
        // Compares the whole text, not just the block, so the control's other stored properties
        // must survive the trip too.
        EXPECT_EQ(WriteComponent(g), text);
        delete f;
        delete g;
    }
}

TEST_F(ConstraintsStreamingTest, AFormsLimitsAreReadAndBecomeItsWindowsLimits) {
    ReadComponent("object F : TForm {\n  Width = 400\n  Height = 300\n"
                  "  Constraints { MinWidth = 308 MinHeight = 227 MaxWidth = 608 }\n}\n",
                  Form);
    // MaxHeight is not in the text and stays 0.
    EXPECT_TRUE(Read(Form) == (Limits{308, 227, 608, 0}));
    // The limits are read before the window exists, so they have to reach it when it is created.
    ShowForm();
    // The frame takes 8 from a width and frame and caption 27 from a height: 308 becomes 300, 227
    // becomes 200 and 608 becomes 600. The missing maximum height must stay 0 rather than turn
    // into -27.
    const auto* w = Backend->FindWindow(Form->Window());
    ASSERT_NE(w, nullptr);
    // Client sizes: the frame and caption bar taken off, no height limit.
    EXPECT_EQ(w->SizeLimits, Rect(300, 200, 600, 0));
}

TEST_F(ConstraintsStreamingTest, BadLimitsAreRefusedWithTheLine) {
    try {
        // MinWidth stands on the third line of this text, which is the line the error has to name.
        ReadComponent("object F : TForm {\n  Constraints {\n    MinWidth = -1\n  }\n}\n", Form);
        // Reached only if nothing was thrown. An exception of another type passes the handler
        // below and fails the test as well.
        FAIL() << "a negative limit was read";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("MinWidth"), std::string::npos) << e.what();
    }
}

}  // namespace
