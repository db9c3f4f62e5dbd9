#include <memory>

#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class StreamingRoundTrip : public HeadlessTest {
protected:
    // A form holding every platform class, with values away from their
    // defaults: named and numeric colours and cursors, sets, escaped strings,
    // nested panels, an image list with images, a timer and bound events.
    TTestForm* BuildForm() {
        auto* f = new TTestForm(App.get());
        f->SetName("Form1");
        f->SetBounds(200, 99, 323, 251);
        f->SetCaption("Panel \"Test\" Form\\ \xC3\xA9 \x01\xFF");
        f->Font()->SetName("Arial");
        f->Font()->SetHeight(-13);
        f->Font()->SetStyle(fsBold | fsItalic);
        f->Font()->SetColor(RGB(1, 2, 3));
        f->Font()->SetCharset(ANSI_CHARSET);
        f->SetTextHeight(16);
        f->SetOldCreateOrder(true);
        f->SetTag(-5);
        f->OnShow = MakeEvent(f, &TTestForm::FormShow, "FormShow");

        auto* p = new TPanel(f);
        p->SetName("Panel1");
        p->SetParent(f);
        p->SetBounds(185, 0, 130, 224);
        p->SetAnchors(akRight | akBottom);
        p->SetBevelInner(bvLowered);
        p->SetBevelOuter(bvNone);
        p->SetBevelWidth(3);
        p->SetBorderWidth(2);
        p->SetAlignment(taLeftJustify);
        p->SetCaption("Side");
        p->SetColor(RGB(10, 20, 30));
        p->SetCursor(crHandPoint);
        p->SetHint("line one\nline two");
        p->SetTabOrder(2);
        p->SetTabStop(true);
        p->Font()->SetHeight(-20);
        p->OnClick = MakeEvent(f, &TTestForm::PanelClick, "PanelClick");
        p->OnMouseMove = MakeEvent(f, &TTestForm::MouseMoved, "MouseMoved");

        auto* inner = new TPanel(f);
        inner->SetName("Inner");
        inner->SetParent(p);
        inner->SetAlign(alTop);
        inner->SetParentColor(true);
        inner->SetCursor(static_cast<TCursor>(7));  // a cursor without a name
        inner->SetEnabled(false);
        inner->SetVisible(false);

        auto* other = new TPanel(f);
        other->SetName("Other");
        other->SetParent(f);
        other->SetColor(SysColor(3));  // a system colour without a name
        other->SetAlign(alLeft);

        auto* list = new TImageList(f, 14, 14);
        list->SetName("Images1");
        for (int i = 0; i < 2; ++i) {
            Surface px;
            px.Resize(14, 14);
            std::vector<uint8_t> mask(14 * 14);
            for (int k = 0; k < 14 * 14; ++k) {
                px.Pixels[static_cast<size_t>(k)] = 0xFF000000u | static_cast<uint32_t>(k * 977 + i * 31337);
                mask[static_cast<size_t>(k)] = (k + i) % 3 != 0;
            }
            list->AddImage(px, mask);
        }

        auto* timer = new TTimer(f);
        timer->SetName("Timer1");
        timer->SetEnabled(false);
        timer->SetInterval(250);
        timer->SetOnTimer(MakeEvent(f, &TTestForm::TimerTick, "TimerTick"));
        return f;
    }

    TTestForm* ReadInto(const std::string& text) {
        auto* f = new TTestForm(App.get());
        ReadComponent(text, f);
        return f;
    }
};

TEST_F(StreamingRoundTrip, WriteReadWriteGivesTheSameTextAndValues) {
    TTestForm* original = BuildForm();
    const std::string first = WriteComponent(original);
    TTestForm* copy = ReadInto(first);
    EXPECT_EQ(first, WriteComponent(copy));

    ASSERT_EQ(copy->ComponentCount(), original->ComponentCount());
    ExpectSameValues(*original, *copy, original->ClassInfo(), "Form1");
    for (int i = 0; i < original->ComponentCount(); ++i) {
        const TComponent* a = original->Components(i);
        const TComponent* b = copy->FindComponent(a->Name());
        ASSERT_NE(b, nullptr) << a->Name();
        EXPECT_STREQ(a->ClassName(), b->ClassName());
        ExpectSameValues(*a, *b, a->ClassInfo(), a->Name());
    }
}

TEST_F(StreamingRoundTrip, TreeFieldsAndImagesComeBack) {
    TTestForm* original = BuildForm();
    TTestForm* copy = ReadInto(WriteComponent(original));

    EXPECT_EQ(copy->Name(), "Form1");
    ASSERT_NE(copy->Panel1, nullptr);
    ASSERT_NE(copy->Inner, nullptr);
    ASSERT_NE(copy->Images1, nullptr);
    ASSERT_NE(copy->Timer1, nullptr);
    EXPECT_EQ(copy->Panel1->Parent(), copy);
    EXPECT_EQ(copy->Inner->Parent(), copy->Panel1);
    EXPECT_EQ(copy->FindComponent("Other")->Owner(), copy);
    // Children keep their order in the parent.
    ASSERT_EQ(copy->ControlCount(), 2);
    EXPECT_EQ(copy->Controls(0), copy->Panel1);

    // ParentColor: the inner panel took its parent's colour again.
    EXPECT_EQ(copy->Inner->Color(), RGB(10, 20, 30));
    EXPECT_EQ(copy->Inner->Cursor(), 7);
    EXPECT_EQ(copy->FindComponent("Other")->ClassInfo().FindProperty("Color")->Get(*copy->FindComponent("Other")),
              TPropValue(int64_t{SysColor(3)}));

    auto* srcList = static_cast<TImageList*>(original->FindComponent("Images1"));
    ASSERT_EQ(copy->Images1->Count(), 2);
    EXPECT_EQ(copy->Images1->Width(), 14);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->Images1->ImagePixels(i).Pixels, srcList->ImagePixels(i).Pixels);
        EXPECT_EQ(copy->Images1->ImageMask(i), srcList->ImageMask(i));
    }
}

TEST_F(StreamingRoundTrip, EventsBindToTheNewRoot) {
    TTestForm* copy = ReadInto(WriteComponent(BuildForm()));
    copy->OnShow(copy);
    copy->Panel1->OnClick(copy->Panel1);
    copy->Panel1->OnMouseMove(copy->Panel1, 0, 3, 4);
    copy->Timer1->OnTimer()(copy->Timer1);
    EXPECT_EQ(copy->Calls,
              (std::vector<std::string>{"FormShow:Form1", "PanelClick:Panel1", "MouseMoved:Panel1:3,4",
                                        "TimerTick:Timer1"}));
    EXPECT_EQ(copy->Panel1->OnClick.Name, "PanelClick");
    EXPECT_FALSE(copy->Inner->OnClick);
}

// Each byte string comes back unchanged through quoting and escapes.
TEST_F(StreamingRoundTrip, StringsKeepEveryByte) {
    const std::string cases[] = {
        "",
        "plain",
        "say \"hi\"",
        "back\\slash",
        "tab\tnew\nline\rreturn",
        std::string("nul\0inside", 10),
        "\x01\x1F\x7F",
        "UTF-8 \xC3\xA9\xE2\x82\xAC",
        "not UTF-8 \xFF\xC3",
        "\xE2\x82",  // cut-off sequence
        "\xF0\x9F\x98",  // cut-off four-byte sequence
        "\xED\xA0\x80",  // an encoded surrogate
        "\xC0\xAF",  // an overlong slash
        "// not a comment",
    };
    for (const std::string& s : cases) {
        auto* f = new TTestForm(App.get());
        f->SetCaption(s);
        f->SetHint(s);
        TTestForm* copy = ReadInto(WriteComponent(f));
        EXPECT_EQ(copy->Caption(), s);
        EXPECT_EQ(copy->Hint(), s);
        delete f;
        delete copy;
    }
}

TEST_F(StreamingRoundTrip, TextInAnyLanguageIsStoredAsItReads) {
    struct Case {
        const char* Caption;
        const char* FontName;
    };
    const Case cases[] = {
        {"Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713", "Droid Sans Fallback"},
        {"\u0645\u0631\u062D\u0628\u0627", "DejaVu Sans"},
        {"\u05E9\u05DC\u05D5\u05DD world", "Lohit \u0926\u0947\u0935\u0928\u093E\u0917\u0930\u0940"},
    };
    for (const Case& c : cases) {
        auto* f = new TTestForm(App.get());
        f->SetCaption(c.Caption);
        f->Font()->SetName(c.FontName);
        const std::string text = WriteComponent(f);
        // Written as readable UTF-8, not as escapes.
        EXPECT_NE(text.find(std::string("Caption = \"") + c.Caption + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("Name = \"") + c.FontName + "\""), std::string::npos) << text;
        TTestForm* copy = ReadInto(text);
        EXPECT_EQ(copy->Caption(), c.Caption);
        EXPECT_EQ(copy->Font()->Name(), c.FontName);
        delete f;
        delete copy;
    }
}

TEST_F(StreamingRoundTrip, ColoursAndCursorsByNameOrNumber) {
    struct Case {
        TColor Color;
        const char* Written;
    };
    const Case cases[] = {
        {clLime, "Color = clLime"},
        {clBtnFace, "Color = clBtnFace"},
        {RGB(89, 125, 251), "Color = 16481625"},
        {SysColor(3), "Color = -16777213"},
    };
    for (const Case& c : cases) {
        auto* f = new TTestForm(App.get());
        f->SetColor(c.Color);
        const std::string text = WriteComponent(f);
        EXPECT_NE(text.find(c.Written), std::string::npos) << text;
        TTestForm* copy = ReadInto(text);
        EXPECT_EQ(copy->Color(), c.Color);
        delete f;
        delete copy;
    }
    // A colour may also be given as its 32-bit pattern.
    TTestForm* hex = ReadInto("object F : TTestForm { Color = 0xFF000003 }");
    EXPECT_EQ(hex->Color(), SysColor(3));
}

}  // namespace
