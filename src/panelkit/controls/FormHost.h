#pragma once
#include <exception>

#include <panelkit/backend/Backend.h>
#include <panelkit/core/Export.h>

namespace panelkit {

class TForm;

/// What a form and its controls need from the program around them: a place
/// to register, a backend to make their windows in, cursor and capture
/// bookkeeping and somewhere to report errors. Windows, the desktop's facts
/// and the clock come from the backend itself. The application implements
/// it; a form made while no host is registered uses NullFormHost(), which
/// has no backend, so that no control needs to ask whether there is an
/// application.
class PANELKIT_API IFormHost {
public:
    /// Every form, popups included, tells its host when it comes and goes.
    virtual void FormCreated(TForm* f) = 0;
    /// A form is being destroyed: the host forgets it.
    virtual void FormDestroying(TForm* f) = 0;
    /// The form was closed (by the user or the program).
    virtual void FormClosed(TForm* f) = 0;
    /// Frees the form once the message being handled is done (TForm::Release).
    /// The default, for a host without a message loop, frees it at once.
    virtual void ReleaseForm(TForm* f);

    /// Where the forms' windows are made; null when there is none, and the
    /// forms then have no windows, no screen and no clock. A form destroys
    /// its window here, so the backend lives on until every form is gone or
    /// told HostGone().
    virtual IBackend* WindowBackend() = 0;

    /// Input bookkeeping: the cursor to show may have changed; a form's
    /// mouse capture changed.
    virtual void CursorChanged() = 0;
    /// The form's mouse capture changed; the host takes or lets go of the pointer.
    virtual void CaptureChanged(TForm* f) = 0;
    /// The text caret was made, moved, shown or hidden (Caret.h): its blink
    /// starts again from the shown phase.
    virtual void CaretChanged() {}

    /// An exception that escaped a handler or a paint.
    virtual void HandleException(const std::exception& e) = 0;

protected:
    ~IFormHost() = default;
};

/// The host that has nothing: no backend, errors dropped.
PANELKIT_API IFormHost& NullFormHost();
/// The host new forms attach to: the registered one, else NullFormHost().
PANELKIT_API IFormHost& CurrentFormHost();
/// The application registers itself while it lives (null: none).
PANELKIT_API void SetCurrentFormHost(IFormHost* host);

}  // namespace panelkit
