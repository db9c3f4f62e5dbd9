#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/core/Component.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>
#include <panelkit/runtime/TimerQueue.h>

namespace panelkit {

class TControl;
class TForm;
class TTimer;
class TWinControl;
class TAccessibilityService;
class THintWindow;
class THintPanel;

/// The application object and its message loop. One thread runs everything:
/// input and posted work first, then due timer ticks, then painting of dirty
/// areas, then idle work (pointer tracking for enter/leave notifications).
/// It routes the backend's events to the forms whose windows they concern,
/// owns the timers, shows hints, and is the host of every form's window.
class PANELKIT_API TApplication : public TComponent, public IFormHost {
public:
    /// Creates the application on a backend (HeadlessBackend, or CreateSdlBackend for a real window) and
    /// makes it the global Application.
    explicit TApplication(std::unique_ptr<IBackend> backend);
    ~TApplication() override;
    PANELKIT_CLASS_NAME(TApplication);

    /// The backend the application's windows live in.
    IBackend& Backend() { return *FBackend; }

    /// Does nothing; kept so that a program's main reads as the platform's do.
    void Initialize() {}
    template <class T>
    /// Creates a form of class T owned by the application and stores it in ref; the first form made is the
    /// main form.
    /// ref is cleared first, so that a constructor that reads the global sees null rather than a stale form.
    void CreateForm(T*& ref) {
        ref = nullptr;
        ref = new T(this);
    }
    ///@{
    /// Shows the main form and runs the loop until Terminate.
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    ///@}
    /// The first form created; closing it ends Run.
    TForm* MainForm() const { return FMainForm; }
    /// Every form of the application, popups excepted.
    const std::vector<TForm*>& Forms() const { return FForms; }

    ///@{
    /// The program's title, for message boxes.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& t) { FTitle = t; }
    ///@}

    ///@{
    /// Assistive technology: Run starts it once the first frame is out when
    /// it is wanted (Accessible.h); a test or a program with a bridge of its
    /// own sets it. Null when it is off.
    TAccessibilityService* AccessibilityService() const { return FAccessibility.get(); }
    void SetAccessibilityService(std::unique_ptr<TAccessibilityService> service);
    ///@}

    /// Handles everything that is pending now, without waiting.
    void ProcessMessages();
    /// One event from the backend; exceptions go to HandleException.
    void HandleEvent(const BackendEvent& ev);
    /// Runs `work` from the loop after the current message, before timers
    /// and painting; work posted by work runs in the next pass. An exception
    /// it throws goes to HandleException. See \ref lifetime.
    void Post(std::function<void()> work) { FPosted.push_back(std::move(work)); }

    ///@{
    /// The default exception handler: OnException if assigned, otherwise a
    /// message box with the exception's message.
    void HandleException(const std::exception& e) override;
    std::function<void(const std::exception&)> OnException;
    ///@}

    /// Timers (TTimer registers itself).
    void SetTimer(TTimer* t, uint32_t intervalMs);
    /// Stops the timer t.
    void KillTimer(TTimer* t);
    /// When the next timer is due, in the backend's clock; empty without one.
    std::optional<uint64_t> NextTimerDue() const;
    /// Fires every timer that is due now once; true if any fired.
    bool FireDueTimers();

    /// The control the pointer is over, in the form it is over.
    TControl* MouseControl() const;

    ///@{
    /// Hints: the pointer resting HintPause ms on a control whose ShowHint
    /// is on and whose Hint is not empty shows the hint (the part before a
    /// '|') in a popup below the pointer, for HintHidePause ms or until a
    /// click, a key or the pointer leaving the control.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    uint32_t HintPause() const { return FHintPause; }
    void SetHintPause(uint32_t ms) { FHintPause = ms; }
    uint32_t HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(uint32_t ms) { FHintHidePause = ms; }
    ///@}
    /// The window hints show in; null until the first hint.
    THintWindow* HintWindow() const { return FHintWindow; }
    /// The hint inside its form, where the backend has no popups.
    THintPanel* HintPanel() const { return FHintPanel; }
    /// Hides the hint now and forgets the pending one.
    void CancelHint();

    ///@{
    /// IFormHost: what the forms tell their host.
    void FormCreated(TForm* f) override;
    void FormDestroying(TForm* f) override;
    void FormClosed(TForm* f) override;
    void ReleaseForm(TForm* f) override;
    IBackend* WindowBackend() override { return FBackend.get(); }
    void CursorChanged() override;
    void CaptureChanged(TForm* f) override;
    void CaretChanged() override;
    ///@}

private:
    TForm* FormOfWindow(WindowId w) const;
    /// The form that gets a window's keys: a popup's keys go to its form.
    TForm* KeyFormOfWindow(WindowId w) const;
    /// A press in `target`'s window: every other form (but the one a popup
    /// belongs to) ends its modes.
    void CancelModesExcept(TForm* target);
    void HintIdle(TControl* under);
    void ShowHintNow();
    void HideHint();
    TControl* ControlUnderPointer(bool allowDisabled) const;
    void MouseEvent(const BackendEvent& ev);
    void KeyEvent(const BackendEvent& ev);
    void WheelEvent(const BackendEvent& ev);
    void TextEvent(const BackendEvent& ev);
    void RestartCaretBlink();
    void CaretTick();
    bool PaintForms();
    bool MouseIdle();
    void RunPosted();
    bool FreeReleased();
    void SyncPointerGrab();

    std::unique_ptr<IBackend> FBackend;
    std::string FTitle = "Application";
    bool FTerminated = false;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    std::vector<TForm*> FPopups;
    TTimerQueue FTimers;
    std::vector<std::function<void()>> FPosted;
    std::vector<TForm*> FReleased;  ///< forms to free after the current message
    bool FRunning = false;          ///< inside Run
    TForm* FPointerForm = nullptr;
    TForm* FHoverForm = nullptr;  ///< the form whose MouseControl is set
    TPoint FPointerPos;
    uint8_t FButtons = 0;
    bool FPointerGrabbed = false;  ///< the backend holds the pointer for us
    /// Hints.
    bool FShowHint = true;
    uint32_t FHintPause = 500;
    uint32_t FHintHidePause = 2500;
    THintWindow* FHintWindow = nullptr;
    THintPanel* FHintPanel = nullptr;  // owned by FHintPanelForm
    TForm* FHintPanelForm = nullptr;
    TTimer* FHintTimer = nullptr;
    TForm* FHintForm = nullptr;        ///< where the hinted control lies
    TControl* FHintControl = nullptr;  ///< compared with FHintForm's MouseControl, never used after it left
    bool FHintShown = false;
    bool FHintDone = false;  ///< shown or cancelled: not again until the pointer moves on
    ///@{
    /// The caret's blink (Caret.h).
    TTimer* FCaretTimer = nullptr;
    uint64_t FCaretBlinkStarted = 0;
    ///@}
    TCursor FShownCursor = crDefault;
    bool FCursorSet = false;
    /// Assistive technology, once Run found it wanted; null otherwise.
    std::unique_ptr<TAccessibilityService> FAccessibility;
};

/// The application, set by its constructor and cleared by its destructor.
extern PANELKIT_API TApplication* Application;

}  // namespace panelkit
