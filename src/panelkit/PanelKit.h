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
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
