# Install rules: libraries, headers under include/panelkit, the CMake package
# (PanelKitConfig.cmake with PanelKit::PanelKit and PanelKit::SDL), the
# resource embedding helper, and panelkit.pc / panelkit-sdl.pc.
include(CMakePackageConfigHelpers)

set(PANELKIT_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/PanelKit")
set(targets panelkit)
if(TARGET panelkit_sdl)
  list(APPEND targets panelkit_sdl)
endif()
install(TARGETS ${targets} EXPORT PanelKitTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# Headers: every public one, which is every header under src/panelkit but
# those in an internal/ folder. The SDL window's header only comes with the
# SDL library. tests/install checks the installed list against the tree.
set(exclude "")
if(NOT TARGET panelkit_sdl)
  set(exclude PATTERN "SdlWindow.h" EXCLUDE)
endif()
# The folders that hold only sources (an implementation, the glyph files) are
# left out too, so that no empty folder is made.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/src/panelkit/"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/panelkit"
        FILES_MATCHING PATTERN "*.h"
        PATTERN "internal" EXCLUDE PATTERN "res" EXCLUDE PATTERN "headless" EXCLUDE PATTERN "sdl" EXCLUDE
        ${exclude})

install(EXPORT PanelKitTargets NAMESPACE PanelKit:: DESTINATION "${PANELKIT_CMAKE_DIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/PanelKitConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/PanelKitConfig.cmake" INSTALL_DESTINATION "${PANELKIT_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/PanelKitConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/PanelKitConfig.cmake" "${PROJECT_BINARY_DIR}/PanelKitConfigVersion.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake" "${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake"
        DESTINATION "${PANELKIT_CMAKE_DIR}")

# pkg-config. A static library's own dependencies go on Libs (Requires of
# the .pc files of freetype2, fontconfig, libpng, harfbuzz, fribidi and icu-uc cover them); the
# --undefined keeps the class registration in a static link.
if(BUILD_SHARED_LIBS)
  set(PANELKIT_PC_REQUIRES_PRIVATE "freetype2 fontconfig libpng harfbuzz fribidi icu-uc")
  set(PANELKIT_PC_REQUIRES "")
  set(PANELKIT_SDL_PC_REQUIRES_PRIVATE "sdl2 x11 dbus-1")
  set(PANELKIT_SDL_PC_REQUIRES "panelkit")
else()
  set(PANELKIT_PC_REQUIRES_PRIVATE "")
  set(PANELKIT_PC_REQUIRES "freetype2 fontconfig libpng harfbuzz fribidi icu-uc")
  set(PANELKIT_SDL_PC_REQUIRES_PRIVATE "")
  set(PANELKIT_SDL_PC_REQUIRES "panelkit sdl2 x11 dbus-1")
endif()
# Relative to the .pc file, so the package works wherever it is installed
# (cmake --install --prefix).
file(RELATIVE_PATH PANELKIT_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" PANELKIT_PC_TO_PREFIX "${PANELKIT_PC_TO_PREFIX}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/panelkit.pc.in" "${PROJECT_BINARY_DIR}/panelkit.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/panelkit.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(TARGET panelkit_sdl)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/panelkit-sdl.pc.in" "${PROJECT_BINARY_DIR}/panelkit-sdl.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/panelkit-sdl.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
