#include <panelkit/controls/FormHost.h>

#include <panelkit/controls/Form.h>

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

// Handlers survive their form going at once, so waiting is a courtesy a
// host without a loop can skip.
void IFormHost::ReleaseForm(TForm* f) { f->Free(); }

IFormHost& NullFormHost() { return gNullHost; }

IFormHost& CurrentFormHost() { return gCurrentHost ? *gCurrentHost : gNullHost; }

void SetCurrentFormHost(IFormHost* host) { gCurrentHost = host; }

}  // namespace panelkit
