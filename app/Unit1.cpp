#include "Unit1.h"

#include <panelkit/components/Registration.h>
#include <panelkit/core/Published.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Reader.h>

using namespace panelkit;

TForm1* Form1 = nullptr;

namespace panelkit::embedded {
// The description "TFORM1" and the icon "MAINICON" (generated from this
// folder's files).
void form();
}  // namespace panelkit::embedded

void RegisterDemoClasses() {
    static const bool done = [] {
        // The components the description names, then the form's own class
        // and its resources.
        RegisterComponentClasses();
        panelkit::embedded::form();
        RegisterClass<TForm1>();
        return true;
    }();
    (void)done;
}

TForm1::TForm1(TComponent* owner) : TForm1(owner, std::string_view()) {}

TForm1::TForm1(TComponent* owner, std::string_view description) : TForm(owner) {
    RegisterDemoClasses();
    if (description.empty())
        ReadComponentRes("TFORM1", this);
    else
        ReadComponent(description, this);
    // The layout is designed at its tightest: any smaller and the buttons at
    // the bottom of the side panel meet its boxes, and the side panel covers
    // the tool panel.
    Constraints()->SetMinWidth(Width());
    Constraints()->SetMinHeight(Height());
}

const TClassInfo& TForm1::StaticClassInfo() {
    static const TClassInfo info(TPublished<TForm1>(&TForm::StaticClassInfo())
                                     .Field("Button1", &TForm1::Button1)
                                     .Field("Button2", &TForm1::Button2)
                                     .Field("Panel1", &TForm1::Panel1)
                                     .Field("cbRes", &TForm1::cbRes)
                                     .Field("cbDr", &TForm1::cbDr)
                                     .Field("cbST", &TForm1::cbST)
                                     .Field("Label1", &TForm1::Label1)
                                     .Field("Label2", &TForm1::Label2)
                                     .Field("Label3", &TForm1::Label3)
                                     .Field("ImageList1", &TForm1::ImageList1)
                                     .Field("ToolPanel1", &TForm1::ToolPanel1)
                                     .Field("ImageList2", &TForm1::ImageList2)
                                     .Method("FormDestroy", &TForm1::FormDestroy)
                                     .Method("Button1Click", &TForm1::Button1Click)
                                     .Method("Button2Click", &TForm1::Button2Click)
                                     .Method("FormShow", &TForm1::FormShow)
                                     .Method("cbSTChange", &TForm1::cbSTChange)
                                     .Method("cbChange", &TForm1::cbChange));
    return info;
}

void TForm1::FormDestroy(TObject*) {}

void TForm1::Button1Click(TObject*) { ToolPanel1->Expand(); }

void TForm1::Button2Click(TObject*) { ToolPanel1->Collapse(); }

void TForm1::FormShow(TObject*) { SyncControls(); }

void TForm1::cbSTChange(TObject*) {
    const int i = cbST->ItemIndex();
    if (i >= 0 && i <= 8) ToolPanel1->SetSlideTo(static_cast<TSides>(i));
    SyncControls();
}

void TForm1::cbChange(TObject*) {
    ToolPanel1->SetCanResize(cbRes->ItemIndex() == 1);
    ToolPanel1->SetCanDrag(cbDr->ItemIndex() == 1);
}

void TForm1::SyncControls() {
    // Setting ItemIndex from code raises no OnChange, so this never
    // re-enters the handlers.
    cbRes->SetItemIndex(ToolPanel1->CanResize() ? 1 : 0);
    cbDr->SetItemIndex(ToolPanel1->CanDrag() ? 1 : 0);
    cbST->SetItemIndex(static_cast<int>(ToolPanel1->SlideTo()));
}
