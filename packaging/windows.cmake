# The Windows packages, each from its own build (see the windows-portable and windows-installer
# presets, which put the programs at the top of the installed folder):
# - a build that keeps its settings beside the executable makes the portable .zip, to unpack
#   anywhere the user can write;
# - a build that keeps them in %APPDATA%\Pixanote makes the installer (NSIS), which puts the
#   programs under Program Files, where its users cannot write.
# cpack, run in the build folder, makes whichever the build is for.
#
# Both hold README.txt, written for the Windows user and naming only files the package holds
# (the repository's README.md points at its scripts, sources and pictures), and the terms of
# use as LICENSE.txt, followed by the licences of the libraries linked into the programs, as
# the copyright files of their Debian source packages give them (scripts/windows-deps.sh keeps
# those under share/doc of its prefix; licences.cmake makes the text, as for the browser
# edition's site); both with CR LF line ends, which every Windows editor shows as lines.
configure_file(windows-readme.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
include(${CMAKE_CURRENT_SOURCE_DIR}/licences.cmake)
get_filename_component(windows_deps_doc ${PIXANOTE_SPNG_INCLUDE_DIR}/../share/doc ABSOLUTE)
pixanote_licence_text(license_text
  CONTENTS "The programs contain these libraries, each under its own licence, given below as its copyright
file states it:
- libjpeg-turbo, which reads JPEG images. This software is based in part on the work of the
  Independent JPEG Group.
- zlib, which decompresses the image data of PNG images.
- libspng, which reads PNG images.
"
  MISSING_HINT "run scripts/windows-deps.sh"
  NOTICES libjpeg-turbo ${windows_deps_doc}/libjpeg-turbo/copyright
          zlib ${windows_deps_doc}/zlib/copyright
          libspng ${windows_deps_doc}/libspng/copyright)
string(REPLACE "\n" "\r\n" license_text "${license_text}")
pixanote_write_if_changed(${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt "${license_text}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME pixanote)
set(CPACK_PACKAGE_VENDOR "Pixanote")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trainz texture descriptors for BMP, JPG, TGA and PNG images")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Pixanote)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
# The NSIS lines below hold quotes and backslashes: hand every value to cpack as written.
set(CPACK_VERBATIM_VARIABLES ON)

if(NOT PIXANOTE_USER_SETTINGS)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME pixanote-${PROJECT_VERSION}-windows-x64-portable)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME pixanote-${PROJECT_VERSION}-windows-x64-setup)
# A 64-bit installer, into the 64-bit Program Files: the 32-bit default would land in
# "Program Files (x86)" and look for its registry entries in the 32-bit view.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# One key for every version, HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pixanote
# (and HKLM\Software\Pixanote\Pixanote for the install folder), so that installing a new
# version finds and runs the old one's uninstaller instead of adding a second entry.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Pixanote)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME "Pixanote")
set(CPACK_NSIS_DISPLAY_NAME "Pixanote")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/app/win32/pixanote.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/app/win32/pixanote.ico)
# Apps & features shows the program's own icon beside its uninstaller.
set(CPACK_NSIS_INSTALLED_ICON_NAME pixanote.exe)
# The Start menu entry: pixanote.exe, named Pixanote, with the icon of its resources.
set(CPACK_PACKAGE_EXECUTABLES pixanote Pixanote)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The line at the foot of every page of the wizard, where NSIS would name itself. Written as a
# define: CPack's CPACK_NSIS_BRANDING_TEXT always adds a /TRIM option, which makensis refuses
# everywhere but on Windows.
string(APPEND CPACK_NSIS_DEFINES "\nBrandingText \"Pixanote ${PROJECT_VERSION}\"")
# The licence page wraps its text to its own width, so a line broken by hand shows as a short
# line: it gets LICENSE.txt as it is packaged with each paragraph on one line, made here, at
# every configure, from that file.
file(READ ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REGEX REPLACE "[ \t]*\n[ \t]*" "\n" licence "${licence}")
string(STRIP "${licence}" licence)
string(ASCII 30 paragraph_break)  # stands in no text file
string(REGEX REPLACE "\n\n+" "${paragraph_break}" licence "${licence}")
string(REPLACE "\n" " " licence "${licence}")
string(REPLACE "${paragraph_break}" "\r\n\r\n" licence "${licence}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/installer-licence.txt "${licence}\r\n")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/installer-licence.txt)
# The rest of the Apps & features entry (the quiet uninstall, the folder, the size, NoModify and
# NoRepair as DWORDs), and an uninstall that leaves no empty HKLM\Software\Pixanote behind.
configure_file(windows-installer.nsh.in pixanote-installer.nsh @ONLY)
string(APPEND CPACK_NSIS_DEFINES "\n!include \"${CMAKE_CURRENT_BINARY_DIR}/pixanote-installer.nsh\"")
# The Explorer context menu on folders and images, added with the install and taken away with
# the uninstall; the portable zip adds nothing to the registry.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "!insertmacro PixanoteCompleteUninstallEntry\n!insertmacro PixanoteAddContextMenus")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "!insertmacro PixanoteRemoveContextMenus\n!insertmacro PixanoteRemoveVendorKey")
include(CPack)
