#pragma once
#include <string_view>

#include <panelkit/components/ToolPanel.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/ImageList.h>

using namespace panelkit;

// The test form: one tool panel, and a side panel whose combo boxes show and
// change its CanResize, CanDrag and SlideTo; "Hide" and "Show" roll it up and
// down. Built from the stored description "TFORM1".
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);
    // From another description of the same form (an edited copy of
    // Unit1.form), instead of the built-in one.
    TForm1(TComponent* owner, std::string_view description);
    PANELKIT_CLASS(TForm1);

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TPanel* Panel1 = nullptr;
    TComboBox* cbRes = nullptr;
    TComboBox* cbDr = nullptr;
    TComboBox* cbST = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TImageList* ImageList1 = nullptr;
    TToolPanel* ToolPanel1 = nullptr;
    TImageList* ImageList2 = nullptr;

    void FormDestroy(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void FormShow(TObject* Sender);
    void cbSTChange(TObject* Sender);
    void cbChange(TObject* Sender);

    // Sets the three boxes from the tool panel's current settings.
    void SyncControls();
};

extern TForm1* Form1;

// Makes the components, the demo's form class and its resources (the
// description and the icon) known.
void RegisterDemoClasses();
