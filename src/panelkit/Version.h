#pragma once
// The one place the version is written: the build reads it from here.

#define PANELKIT_VERSION_MAJOR 0
#define PANELKIT_VERSION_MINOR 2
#define PANELKIT_VERSION_PATCH 0
#define PANELKIT_VERSION_STRING "0.2.0"
