// Text that does not fit a label (with EllipsisPosition), a button or a
// combo box is drawn cut short with an ellipsis: the control looks exactly
// as it would with some whole-character start of its text and "…" as text.
#include <functional>
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>
#include <panelkit/components/Registration.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Compares controls by their rendered pixels, so the tests need no access to the cut text itself.
class EllipsisTest : public HeadlessTest {
protected:
    // Pending messages are processed first so that a repaint caused by the last text change is
    // already in the window. The control's bounds are used directly as window coordinates, which
    // holds only for a direct child of the form. Pixels come row by row, so two snapshots are
    // comparable when the bounds have not changed between them.
    std::vector<TColor> Snapshot(const TControl* c) {
        App->ProcessMessages();
        std::vector<TColor> px;
        const TRect r = c->BoundsRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) px.push_back(Backend->PixelAt(Form->Window(), x, y));
        return px;
    }
};

struct Subject {
    const char* Name;
    std::function<TControl*(TForm*)> Make;
    std::function<void(TControl*, const std::string&)> SetText;
};

// Built once, on the first call. The label must stay at index 0, because LabelsCutOnlyWhenAsked
// casts that entry's control to TLabel.
const std::vector<Subject>& Subjects() {
    static const std::vector<Subject> subjects = {
        {"label",
         [](TForm* f) -> TControl* {
             auto* l = new TLabel(f);
             l->SetParent(f);
             // An auto-sizing label would take its width from the caption, and nothing would need
             // cutting.
             l->SetAutoSize(false);
             l->SetBounds(10, 10, 90, 17);
             l->SetEllipsisPosition(epEndEllipsis);
             return l;
         },
         [](TControl* c, const std::string& s) { static_cast<TLabel*>(c)->SetCaption(s); }},
        {"button",
         [](TForm* f) -> TControl* {
             auto* b = new TButton(f);
             b->SetParent(f);
             b->SetBounds(10, 40, 90, 25);
             return b;
         },
         [](TControl* c, const std::string& s) { static_cast<TButton*>(c)->SetCaption(s); }},
        {"combo box",
         [](TForm* f) -> TControl* {
             auto* cb = new TComboBox(f);
             cb->SetParent(f);
             cb->SetBounds(10, 80, 105, 19);
             return cb;
         },
         [](TControl* c, const std::string& s) {
             auto* cb = static_cast<TComboBox*>(c);
             // The box shows its selected item, so the list is emptied first to make index 0 the
             // new string.
             cb->Items()->Clear();
             cb->Items()->Add(s);
             cb->SetItemIndex(0);
         }},
    };
    return subjects;
}

}  // namespace

TEST_F(EllipsisTest, TextThatDoesNotFitEndsInAnEllipsis) {
    ShowForm();
    struct Text {
        std::string Long;
        // Byte offsets into the UTF-8 text, ascending. Empty means that every byte ends a
        // character, which is true for ASCII only.
        std::vector<size_t> Bounds;  // where whole characters (clusters) end
    };
    // Each Devanagari code point takes 3 bytes: the first cluster has three (ends at 9), the next
    // four (21), the last letter one (24), and the space ends at 25. The following words repeat
    // this pattern 25 bytes further on.
    const Text texts[] = {
        {"Roll the panel up to its caption", {}},
        // A conjunct, a vowel sign and a cluster with a matra are never split.
        {"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F "
         "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F "
         "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
         {9, 21, 24, 25, 34, 46, 49, 50, 59, 71, 74, 75, 84, 96, 99, 100, 109, 121, 124}},
    };
    for (const Subject& s : Subjects()) {
        SCOPED_TRACE(s.Name);
        TControl* c = s.Make(Form);
        for (const Text& t : texts) {
            SCOPED_TRACE(t.Long);
            s.SetText(c, t.Long);
            const std::vector<TColor> cut = Snapshot(c);
            // Precondition: text that fits would not be shortened, and the comparison below would
            // prove nothing.
            ASSERT_GT(TCanvas().TextWidth(t.Long), c->Width());
            std::vector<size_t> bounds = t.Bounds;
            if (bounds.empty())
                for (size_t i = 1; i < t.Long.size(); ++i) bounds.push_back(i);
            // Stays 0 if no candidate matches; otherwise it holds the last matching bound. A cut
            // inside a cluster would match none of the listed starts.
            size_t kept = 0;
            for (size_t b : bounds) {
                s.SetText(c, t.Long.substr(0, b) + "\u2026");
                if (Snapshot(c) == cut) kept = b;
            }
            EXPECT_GT(kept, 0u);
        }
        delete c;
    }
}

TEST_F(EllipsisTest, LabelsCutOnlyWhenAsked) {
    ShowForm();
    auto* l = static_cast<TLabel*>(Subjects()[0].Make(Form));
    l->SetCaption("Roll the panel up to its caption");
    const std::vector<TColor> cut = Snapshot(l);
    l->SetEllipsisPosition(epNone);
    EXPECT_EQ(l->EllipsisPosition(), epNone);
    // Caption and bounds are the same in both snapshots, so a difference comes from the ellipsis
    // position alone.
    EXPECT_NE(Snapshot(l), cut);
}

TEST_F(EllipsisTest, LabelsStoreTheirEllipsisPosition) {
    // The reader needs the classes registered to create the label from its name in the text.
    RegisterComponentClasses();
    struct Case {
        TEllipsisPosition Position;
        bool Written;
    };
    // epNone is expected to be left out of the text, so reading it back also checks that a new
    // label starts with epNone.
    for (const Case c : {Case{epEndEllipsis, true}, Case{epPathEllipsis, true}, Case{epWordEllipsis, true},
                         Case{epNone, false}}) {
        auto* f = new TForm(App.get());
        f->SetName("F");
        auto* l = new TLabel(f);
        l->SetName("L");
        l->SetParent(f);
        l->SetEllipsisPosition(c.Position);
        const std::string text = WriteComponent(f);
        EXPECT_EQ(text.find("EllipsisPosition") != std::string::npos, c.Written) << text;
        auto* g = new TForm(App.get());
        ReadComponent(text, g);
        // Stops the test before Controls(0) is used on a form that got no label.
        ASSERT_EQ(g->ControlCount(), 1);
        EXPECT_EQ(static_cast<TLabel*>(g->Controls(0))->EllipsisPosition(), c.Position);
        delete f;
        delete g;
    }
}
