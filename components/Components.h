#pragma once
// The component family: include this to get all four.
#include "SPanel.h"
#include "Images.h"
#include "ImButton.h"
#include "ToolPanel.h"
