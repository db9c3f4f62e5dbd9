// A form in a real window for the end-to-end test: two coloured panels and a
// recorder panel that prints every press, move and release it receives, and
// from its first press on every character typed, one line each, so the
// driver can follow real X input through the backend.
#include <cstdio>
#include <exception>
#include <memory>

#include <panelkit/backend/internal/SdlBackend.h>
#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Icon.h>
#include <panelkit/graphics/Resources.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

class TRecorder : public TPanel {
public:
    using TPanel::TPanel;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TPanel::MouseDown(button, shift, x, y);
        std::printf("down %d %d %d\n", static_cast<int>(button), x, y);
        if (shift & ssDouble) std::printf("double\n");
        std::fflush(stdout);
        if (TextInputOwner() != this) StartTextInput(this);
    }
    void WndProc(TMessage& msg) override {
        if (msg.Msg == WM_CHAR) {
            std::printf("char %x\n", static_cast<unsigned>(msg.WParam));
            std::fflush(stdout);
            return;
        }
        TPanel::WndProc(msg);
    }

    void MouseMove(TShiftState shift, int x, int y) override {
        TPanel::MouseMove(shift, x, y);
        std::printf("move %d %d\n", x, y);
        std::fflush(stdout);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        TPanel::MouseUp(button, shift, x, y);
        std::printf("up %d %d %d\n", static_cast<int>(button), x, y);
        std::fflush(stdout);
    }
};

TPanel* AddPanel(TForm* form, TPanel* p, int l, int t, int w, int h, TColor c) {
    p->SetParent(form);
    p->SetBounds(l, t, w, h);
    p->SetBevelOuter(bvNone);
    p->SetColor(c);
    return p;
}

}  // namespace

int main() {
    try {
        TApplication app(CreateSdlBackend());
        auto* form = new TForm(&app);
        form->SetCaption("E2E Form");
        // Screen position of the client area: 100, 80.
        form->SetBounds(100 - TForm::kFrameWidth, 80 - TForm::kCaptionHeight, 300 + 2 * TForm::kFrameWidth,
                        200 + TForm::kCaptionHeight + TForm::kFrameWidth);
        AddPanel(form, new TPanel(form), 10, 10, 100, 80, clRed);
        AddPanel(form, new TPanel(form), 120, 10, 100, 80, clBlue);
        AddPanel(form, new TRecorder(form), 10, 110, 280, 80, clLime);
        form->OnShow = [&](TObject*) {
            if (HasResource("MAINICON")) app.Backend().SetWindowIcon(form->Window(), LoadIconResource("MAINICON"));
            const TPoint o = form->ScreenOrigin();
            std::printf("ready %d %d\n", o.x, o.y);
            std::fflush(stdout);
        };
        app.Run();
        std::printf("closed\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
