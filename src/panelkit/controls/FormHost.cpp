#include <panelkit/controls/FormHost.h>

namespace panelkit {

namespace {

class TNullFormHost final : public IFormHost {
public:
    void FormCreated(TForm*) override {}
    void FormDestroying(TForm*) override {}
    void FormClosed(TForm*) override {}
    WindowId CreateWindow(const WindowParams&) override { return kNoWindow; }
    void DestroyWindow(WindowId) override {}
    void ShowWindow(WindowId, bool) override {}
    void SetWindowTitle(WindowId, const std::string&) override {}
    void ResizeWindow(WindowId, int, int) override {}
    void MoveWindow(WindowId, TPoint) override {}
    void SetWindowSizeLimits(WindowId, int, int, int, int) override {}
    TPoint WindowPosition(WindowId) override { return TPoint{}; }
    Surface* WindowSurface(WindowId) override { return nullptr; }
    void Present(WindowId, const TRect*, int) override {}
    bool PopupsSupported() override { return false; }
    int ScreenDpi() override { return 0; }
    TRect WorkArea() override { return TRect{}; }
    uint64_t NowMs() override { return 0; }
    void CursorChanged() override {}
    void CaptureChanged(TForm*) override {}
    // Without an application nobody could be shown the error; painting and
    // handlers go on as they did.
    void HandleException(const std::exception&) override {}
};

TNullFormHost gNullHost;
IFormHost* gCurrentHost = nullptr;

}  // namespace

IFormHost& NullFormHost() { return gNullHost; }

IFormHost& CurrentFormHost() { return gCurrentHost ? *gCurrentHost : gNullHost; }

void SetCurrentFormHost(IFormHost* host) { gCurrentHost = host; }

}  // namespace panelkit
