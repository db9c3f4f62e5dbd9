#pragma once
// Everything a program needs to build forms in code or read them from
// stored descriptions, and run them headless or (with PanelKit::SDL and
// <panelkit/backend/SdlWindow.h>) in a real window.
#include <panelkit/Version.h>
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/components/Components.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/RadioButton.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Screen.h>
#include <panelkit/runtime/Timer.h>
#include <panelkit/streaming/Handlers.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

/// \namespace panelkit
/// Every public name of the library: the component model, the controls, the
/// application and its loop, the backends and the description reader and
/// writer. The reference's main page tells where to start.

/// \namespace panelkit::Checked
/// Integer arithmetic that throws EIntOverflow instead of wrapping, called
/// as Checked::Add and Checked::Mul.
