#pragma once
// The component family: include this to get all four.
#include <panelkit/components/ImButton.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/Registration.h>
#include <panelkit/components/SPanel.h>
#include <panelkit/components/ToolPanel.h>
