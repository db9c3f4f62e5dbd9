#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/core/Component.h>
#include <panelkit/core/Events.h>
#include <panelkit/runtime/TimerQueue.h>

namespace panelkit {

class TControl;
class TForm;
class TTimer;
class TWinControl;
class TAccessibilityService;

// The application object and its message loop. One thread runs everything:
// input and posted work first, then due timer ticks, then painting of dirty
// areas, then idle work (pointer tracking for enter/leave notifications).
class TApplication : public TComponent {
public:
    explicit TApplication(std::unique_ptr<IBackend> backend);
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    IBackend& Backend() { return *FBackend; }

    void Initialize() {}
    template <class T>
    void CreateForm(T*& ref) {
        ref = nullptr;
        ref = new T(this);
    }
    // Shows the main form and runs the loop until Terminate.
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    TForm* MainForm() const { return FMainForm; }
    const std::vector<TForm*>& Forms() const { return FForms; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& t) { FTitle = t; }

    // Handles everything that is pending now, without waiting.
    void ProcessMessages();
    // One event from the backend; exceptions go to HandleException.
    void HandleEvent(const BackendEvent& ev);
    // Runs `work` from the loop, after the current message.
    void Post(std::function<void()> work) { FPosted.push_back(std::move(work)); }

    // The default exception handler: OnException if assigned, otherwise a
    // message box with the exception's message.
    void HandleException(const std::exception& e);
    std::function<void(const std::exception&)> OnException;

    // Timers (TTimer registers itself).
    void SetTimer(TTimer* t, uint32_t intervalMs);
    void KillTimer(TTimer* t);
    std::optional<uint64_t> NextTimerDue() const;
    // Fires every timer that is due now once; true if any fired.
    bool FireDueTimers();

    TControl* CaptureControl() const { return FCaptureControl; }
    void SetCaptureControl(TControl* c);
    TWinControl* FocusedControl() const;
    void SetFocusedControl(TWinControl* c);
    // The control the pointer is over, as the last idle pass saw it.
    TControl* MouseControl() const { return FMouseControl; }

    // Bookkeeping hooks for the control tree.
    void FormCreated(TForm* f);
    void FormDestroying(TForm* f);
    void ControlDestroying(TControl* c);
    void ControlRemoved(TControl* c);
    void CursorChanged();

    // Hook for controls that grab input while open (a dropped-down list):
    // gets mouse and key events first and returns true when it took them.
    std::function<bool(const BackendEvent&)> InputFilter;

private:
    TForm* FormOfWindow(WindowId w) const;
    TControl* ControlUnderPointer(bool allowDisabled) const;
    void MouseEvent(const BackendEvent& ev);
    void KeyEvent(const BackendEvent& ev);
    void WheelEvent(const BackendEvent& ev);
    bool PaintForms();
    bool MouseIdle();
    void RunPosted();
    void SyncPointerGrab();

    std::unique_ptr<IBackend> FBackend;
    std::string FTitle = "Application";
    bool FTerminated = false;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    TTimerQueue FTimers;
    std::vector<std::function<void()>> FPosted;
    TControl* FCaptureControl = nullptr;
    TControl* FMouseControl = nullptr;
    TForm* FPointerForm = nullptr;
    TPoint FPointerPos;
    uint8_t FButtons = 0;
    uint8_t FFilteredButtons = 0;  // pressed while InputFilter took the press
    bool FPointerGrabbed = false;  // the backend holds the pointer for us
    TCursor FShownCursor = crDefault;
    bool FCursorSet = false;
    // Assistive technology, once Run found it wanted; null otherwise.
    std::unique_ptr<TAccessibilityService> FAccessibility;
};

extern TApplication* Application;

}  // namespace panelkit
