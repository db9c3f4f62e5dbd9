/*
 * Writes forms to text, reads the text into new forms and checks that nothing changed on the way.
 * The first fixture builds one richly filled form and compares text, property values, tree, images
 * and events, with further tests for strings, fonts and colours. The second pushes setters and
 * descriptions to their numeric limits, where values may be clamped or scaled, and requires that
 * the text written afterwards is stable. It also walks the registered classes to check that a
 * default left out of the text is what a new instance really has.
 */
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include <panelkit/components/Components.h>
#include <panelkit/controls/ComboBox.h>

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
        // The application owns the form and the form owns everything created below, so callers may
        // leave the result undeleted. SetParent separately decides the nesting in which the
        // controls are written.
        auto* f = new TTestForm(App.get());
        f->SetName("Form1");
        f->SetBounds(200, 99, 323, 251);
        // Mixes characters that need escaping, a valid two-byte UTF-8 sequence, a control byte and
        // a byte that can't occur in UTF-8.
        f->SetCaption("Panel \"Test\" Form\\ \xC3\xA9 \x01\xFF");
        f->Font()->SetName("Arial");
        f->Font()->SetHeight(-13);
        f->Font()->SetStyle(fsBold | fsItalic);
        f->Font()->SetColor(RGB(1, 2, 3));
        f->Font()->SetCharset(ANSI_CHARSET);
        f->SetTextHeight(16);
        f->SetOldCreateOrder(true);
        f->SetTag(-5);
        // An event carries the method's name beside the bound method. The name is what a
        // description can store; the reader looks it up again among the new root's methods.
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
        // Inner is already parented to Panel1, whose colour was set above, so it takes RGB(10, 20,
        // 30). TreeFieldsAndImagesComeBack relies on that value.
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
                // The largest sum, 195 * 977 + 31337 = 221852, stays below the alpha byte, so the
                // pixels remain opaque while differing from one another and between the two
                // images.
                px.Pixels[static_cast<size_t>(k)] = 0xFF000000u | static_cast<uint32_t>(k * 977 + i * 31337);
                // The pattern is shifted by one between the images: the first has zeros at k = 0,
                // 3, 6 and so on, the second at k = 2, 5, 8. Swapped or repeated masks would
                // therefore be noticed.
                mask[static_cast<size_t>(k)] = (k + i) % 3 != 0;
            }
            list->AddImage(px, mask);
        }

        auto* timer = new TTimer(f);
        timer->SetName("Timer1");
        // Disabled, so that no tick adds entries to Calls beyond those a test makes itself.
        timer->SetEnabled(false);
        timer->SetInterval(250);
        timer->SetOnTimer(MakeEvent(f, &TTestForm::TimerTick, "TimerTick"));
        return f;
    }

    // The returned form belongs to the application; tests that loop over many cases delete it
    // early, the others leave it to its owner.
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
    // Equal text alone isn't enough: a value the writer left out would be missing from both texts.
    // The comparison of live values below covers that.
    EXPECT_EQ(first, WriteComponent(copy));

    ASSERT_EQ(copy->ComponentCount(), original->ComponentCount());
    // ExpectSameValues descends into nested objects such as Font but not into owned components, so
    // those are visited one by one in the loop.
    ExpectSameValues(*original, *copy, original->ClassInfo(), "Form1");
    for (int i = 0; i < original->ComponentCount(); ++i) {
        const TComponent* a = original->Components(i);
        // Matched by name, so the check does not depend on both forms holding their components in
        // the same order.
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
    // The two direct children are Panel1 and Other. Inner counts under Panel1, and the image list
    // and timer are not controls.
    EXPECT_EQ(copy->Controls(0), copy->Panel1);

    // ParentColor: the inner panel took its parent's colour again.
    EXPECT_EQ(copy->Inner->Color(), RGB(10, 20, 30));
    EXPECT_EQ(copy->Inner->Cursor(), 7);
    // Other has no published field in TTestForm and FindComponent returns a plain TComponent, so
    // the colour is fetched through the class's property table, which gives it as a 64-bit
    // integer.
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
    // The original form stays alive with its own Calls. A handler still bound to it would record
    // there and leave the copy's list short.
    TTestForm* copy = ReadInto(WriteComponent(BuildForm()));
    copy->OnShow(copy);
    copy->Panel1->OnClick(copy->Panel1);
    copy->Panel1->OnMouseMove(copy->Panel1, 0, 3, 4);
    copy->Timer1->OnTimer()(copy->Timer1);
    EXPECT_EQ(copy->Calls,
              (std::vector<std::string>{"FormShow:Form1", "PanelClick:Panel1", "MouseMoved:Panel1:3,4",
                                        "TimerTick:Timer1"}));
    EXPECT_EQ(copy->Panel1->OnClick.Name, "PanelClick");
    // Inner had no handler when written, and its event must still be empty after reading.
    EXPECT_FALSE(copy->Inner->OnClick);
}

// Each byte string comes back unchanged through quoting and escapes.
TEST_F(StreamingRoundTrip, StringsKeepEveryByte) {
    // The string with an embedded zero is given its length of 10, because construction from a
    // plain literal would stop after "nul". The malformed UTF-8 cases matter because the writer
    // leaves valid sequences readable and has to treat other bytes differently.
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
        // The same bytes go through two properties, so the check does not rest on Caption alone.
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
    // None of these strings holds a quote, a backslash or a control character, so the written text
    // must contain them exactly as given here.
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
    // RGB puts red in the lowest byte: 89 + 125 * 256 + 251 * 65536 = 16481625. SysColor(3) has
    // the bits 0xFF000003, which read as a signed 32-bit number are 3 - 16777216 = -16777213.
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

// Values at the edges of what the setters take, set in code or read from a
// description, and derived ones (a size a constraint or scaling made): the
// text written from such a form reads back, and writing that gives it again.
class StreamingExtremes : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterComponentClasses();
        // The form's size is not its window's: a small window is enough and
        // keeps the pixels cheap.
        Backend->SetMaxClientSize(Point(320, 240));
    }
};

// Creates a component owned by the form, so deleting the form destroys it too. The parent is set
// under if constexpr because TTimer and TImageList are not controls, and the call would not
// compile for them.
template <class T>
T* Add(TTestForm& f, const char* name) {
    auto* c = new T(&f);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(&f);
    return c;
}

template <class T>
T& Named(TTestForm& f, const char* name) {
    // The cast gives null both for a missing name and for a component of another class. Throwing
    // suits a function that returns a reference, where a fatal ASSERT macro can't be used; the
    // test framework reports the exception as a failure.
    auto* c = dynamic_cast<T*>(f.FindComponent(name));
    if (!c) throw std::runtime_error(std::string("no ") + name);
    return *c;
}

TEST_F(StreamingExtremes, WhatIsWrittenReadsBackAndWritesTheSame) {
    // Static, so the lambdas below can use it without a capture, even where EXPECT_EQ binds it to
    // a reference.
    static constexpr int kMax = kMaxControlExtent;
    struct Case {
        const char* Name;
        // Applied before either form is created, so writing and reading back happen at the same
        // screen resolution.
        int ScreenDpi;
        // Sets the extreme on a new form, in code or by reading a description.
        std::function<void(TTestForm&)> Set;
        // What the form read back from the written text holds.
        std::function<void(TTestForm&)> Expect;
    };
    const Case cases[] = {
        {"a minimum width beyond the widths a description holds", 96,
         [](TTestForm& f) {
             ReadComponent("object F : TTestForm {\n  Constraints {\n    MinWidth = 2147483647\n  }\n}\n", &f);
         },
         [](TTestForm& f) {
             // The limit is brought down to kMax, and the form's width then follows its minimum.
             EXPECT_EQ(f.Width(), kMax);
             EXPECT_EQ(f.Constraints()->MinWidth(), kMax);
         }},
        {"limits at the 32-bit edges", 96,
         [](TTestForm& f) {
             auto* p = Add<TPanel>(f, "P");
             p->Constraints()->SetMaxWidth(INT_MAX);
             p->Constraints()->SetMinWidth(INT_MIN);
             p->Constraints()->SetMaxHeight(INT_MIN);
             p->Constraints()->SetMinHeight(INT_MAX);
         },
         [](TTestForm& f) {
             // Limits end up between 0 and kMax. The Height check shows that a maximum of 0 does
             // not restrict: the panel still grows to its minimum height of kMax.
             const TSizeConstraints& c = *Named<TPanel>(f, "P").Constraints();
             EXPECT_EQ(c.MaxWidth(), kMax);
             EXPECT_EQ(c.MinWidth(), 0);
             EXPECT_EQ(c.MaxHeight(), 0);
             EXPECT_EQ(c.MinHeight(), kMax);
             EXPECT_EQ(Named<TPanel>(f, "P").Height(), kMax);
         }},
        {"bounds at the 32-bit edges", 96,
         [](TTestForm& f) { Add<TPanel>(f, "P")->SetBounds(INT_MIN, INT_MAX, INT_MAX, INT_MIN); },
         [](TTestForm& f) {
             // Positions are held between -kMax and kMax and sizes between 0 and kMax, so INT_MIN
             // becomes -kMax as a left edge but 0 as a height.
             EXPECT_EQ(Named<TPanel>(f, "P").BoundsRect(), Bounds(-kMax, kMax, kMax, 0));
         }},
        {"a client size at the 32-bit edges", 96,
         [](TTestForm& f) {
             f.SetClientWidth(INT_MAX);
             f.SetClientHeight(INT_MIN);
         },
         [](TTestForm& f) {
             EXPECT_EQ(f.Width(), kMax);
             EXPECT_EQ(f.Height(), 0);
         }},
        {"a resolution below any display's", 96,
         [](TTestForm& f) {
             // With scaling off the form keeps the resolution set on the next line instead of
             // being adapted to the screen's 96.
             f.SetScaled(false);
             f.SetPixelsPerInch(1);
         },
         [](TTestForm& f) { EXPECT_EQ(f.PixelsPerInch(), TForm::kMinPixelsPerInch); }},
        {"a resolution beyond any display's", 96,
         [](TTestForm& f) {
             f.SetScaled(false);
             f.SetPixelsPerInch(INT_MAX);
         },
         [](TTestForm& f) { EXPECT_EQ(f.PixelsPerInch(), TForm::kMaxPixelsPerInch); }},
        {"sizes and limits scaled past the stored range", TForm::kMaxPixelsPerInch,
         [](TTestForm& f) {
             // The form is described at 24 pixels per inch and read on a screen at the highest
             // resolution, so its sizes grow by kMaxPixelsPerInch / 24. Values that a description
             // may hold are thereby carried past the range and have to be clamped after scaling,
             // -999999 to -kMax included.
             ReadComponent("object F : TTestForm {\n  PixelsPerInch = 24\n  Width = 1000000\n"
                           "  Constraints {\n    MaxWidth = 999999\n  }\n"
                           "  object P : TPanel {\n    Left = -999999\n    Height = 999999\n  }\n"
                           "  object C : TComboBox {\n    ItemHeight = 1000\n  }\n}\n",
                           &f);
         },
         [](TTestForm& f) {
             EXPECT_EQ(f.Width(), kMax);
             EXPECT_EQ(f.Constraints()->MaxWidth(), kMax);
             EXPECT_EQ(Named<TPanel>(f, "P").Left(), -kMax);
             EXPECT_EQ(Named<TPanel>(f, "P").Height(), kMax);
             EXPECT_EQ(Named<TComboBox>(f, "C").ItemHeight(), TComboBox::kMaxItemHeight);
         }},
        {"list sizes at the 32-bit edges", 96,
         [](TTestForm& f) {
             auto* c = Add<TComboBox>(f, "C");
             c->SetItemHeight(INT_MAX);
             c->SetDropDownCount(INT_MIN);
             Add<TImageList>(f, "L")->SetAllocBy(INT_MIN);
         },
         [](TTestForm& f) {
             // These setters clamp to ranges of their own: the item height has an upper bound,
             // while the drop-down count and AllocBy go no lower than 1.
             EXPECT_EQ(Named<TComboBox>(f, "C").ItemHeight(), TComboBox::kMaxItemHeight);
             EXPECT_EQ(Named<TComboBox>(f, "C").DropDownCount(), 1);
             EXPECT_EQ(Named<TImageList>(f, "L").AllocBy(), 1);
         }},
        {"picture frames at the 32-bit edges", 96,
         [](TTestForm& f) {
             Add<TImages>(f, "I")->SetBorderWidth(INT32_MIN);
             Add<TImButton>(f, "B")->SetBorderWidth(INT32_MAX);
         },
         [](TTestForm& f) {
             // Unlike the control sizes above, these widths are not clamped, so the full 32-bit
             // values must survive.
             EXPECT_EQ(Named<TImages>(f, "I").BorderWidth(), INT32_MIN);
             EXPECT_EQ(Named<TImButton>(f, "B").BorderWidth(), INT32_MAX);
         }},
        {"integers at their types' edges", 96,
         [](TTestForm& f) {
             // The setters in this case take the extremes of types of different width and sign,
             // and each value must come back exactly. The minimums are the harder half: the
             // magnitude of INTPTR_MIN is one more than INTPTR_MAX, so digits parsed as a positive
             // number of the same type would overflow before the sign is applied.
             f.SetTag(INTPTR_MIN);
             f.SetTextHeight(INT_MAX);
             f.Font()->SetHeight(INT_MIN);
             f.Font()->SetColor(static_cast<TColor>(0xFFFFFFFFu));
             auto* t = Add<TToolPanel>(f, "T");
             t->SetTag(INTPTR_MAX);
             t->SetCapHeight(INT32_MIN);
             t->SetColor_Hi(INT32_MIN);
             t->SetSlideSpeed(UINT16_MAX);
             t->SetSlideSteps(UINT16_MAX);
             t->SetCursor(INT16_MIN);
             t->SetTabOrder(INT_MIN);
             auto* b = Add<TImButton>(f, "B");
             b->SetOffset(UINT16_MAX);
             b->SetColorHi(INT32_MAX);
             Add<TTimer>(f, "Tm")->SetInterval(UINT32_MAX);
         },
         [](TTestForm& f) {
             EXPECT_EQ(f.Tag(), INTPTR_MIN);
             EXPECT_EQ(f.TextHeight(), INT_MAX);
             EXPECT_EQ(f.Font()->Height(), INT_MIN);
             // All 32 bits set is -1 as a signed number, so this colour also tests the step
             // between the two readings.
             EXPECT_EQ(f.Font()->Color(), static_cast<TColor>(0xFFFFFFFFu));
             auto& t = Named<TToolPanel>(f, "T");
             EXPECT_EQ(t.Tag(), INTPTR_MAX);
             EXPECT_EQ(t.CapHeight(), INT32_MIN);
             EXPECT_EQ(t.Color_Hi(), INT32_MIN);
             EXPECT_EQ(t.SlideSpeed(), UINT16_MAX);
             EXPECT_EQ(t.SlideSteps(), UINT16_MAX);
             EXPECT_EQ(t.Cursor(), INT16_MIN);
             EXPECT_EQ(t.TabOrder(), INT_MIN);
             EXPECT_EQ(Named<TImButton>(f, "B").Offset(), UINT16_MAX);
             EXPECT_EQ(Named<TImButton>(f, "B").ColorHi(), INT32_MAX);
             EXPECT_EQ(Named<TTimer>(f, "Tm").Interval(), UINT32_MAX);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set anew for each case, so the high resolution of the scaling case does not carry over
        // into the ones after it.
        Backend->SetDpi(c.ScreenDpi);
        auto* original = new TTestForm(App.get());
        original->SetName("F");
        c.Set(*original);
        // Shown before writing, so the text holds the sizes the form has once it is on screen and
        // not just the numbers passed to the setters.
        original->ShowForm();
        const std::string first = WriteComponent(original);
        // Gone before the copy is made, so the text is the only thing that links the two.
        delete original;

        auto* copy = new TTestForm(App.get());
        try {
            ReadComponent(first, copy);
        } catch (const EReadError& e) {
            delete copy;
            ADD_FAILURE() << "the written text does not read back: " << e.what() << "\n" << first;
            // Moves on to the next case, so one unreadable text does not hide the results of the
            // rest.
            continue;
        }
        // Brings the copy to the state the original was in when written; otherwise the two texts
        // would not be comparable.
        copy->ShowForm();
        EXPECT_EQ(WriteComponent(copy), first);
        c.Expect(*copy);
        delete copy;
    }
}

// A value equal to its property's declared default is not written, so a new
// instance must have it: otherwise it reads back as the constructor's value.
TEST_F(StreamingExtremes, EveryDeclaredDefaultReadsBackAsItself) {
    for (const TRegisteredClass* rc : RegisteredClasses()) {
        // A program's form class (the demo's, once registered) reads its own
        // description, handlers and all: not one to nest in a test form.
        if (rc->Info().InheritsFrom("TForm") && rc->Name != "TForm") continue;
        for (const TPropInfo* p : rc->Info().Properties()) {
            // Skipped are properties without a declared default and those that can't be set, along
            // with references and events.
            if (!p->Default || p->ReadOnly() || p->Kind == TPropKind::Component || p->Kind == TPropKind::Event)
                continue;
            SCOPED_TRACE(rc->Name + "." + p->Name);
            auto* f = new TTestForm(App.get());
            f->SetName("F");
            TComponent* c = rc->Create(f);
            c->SetName("C");
            // Only controls can have a parent; other components are tied to the form by ownership
            // alone.
            if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(f);
            // Set explicitly because the constructor may have left something else. If a property
            // declared 1 as its default but the constructor stored 0, setting 1 would write
            // nothing, the copy would hold 0, and the comparison below would fail.
            p->Set(*c, *p->Default);
            const std::string text = WriteComponent(f);
            delete f;
            auto* copy = new TTestForm(App.get());
            ReadComponent(text, copy);
            // Found by the name given above and compared as a TPropValue, so one check serves
            // properties of different kinds; the written text is printed on failure to show
            // whether the value was stored.
            EXPECT_TRUE(p->Get(*copy->FindComponent("C")) == *p->Default) << text;
            delete copy;
        }
    }
}

}  // namespace
