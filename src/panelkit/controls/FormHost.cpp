#include <panelkit/controls/FormHost.h>

namespace panelkit {

namespace {

class TNullFormHost final : public IFormHost {
public:
    void FormCreated(TForm*) override {}
    void FormDestroying(TForm*) override {}
    void FormClosed(TForm*) override {}
    IBackend* WindowBackend() override { return nullptr; }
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
