# Holds the tree to the platform's neutral headers: a source outside a linux/ folder includes what
# the platform offers through its neutral header (platform/DeviceProfile.h, base/Folders.h …), and
# only sources inside a linux/ folder include the headers kept there. Fails on an include of a
# header from a linux/ folder ("platform/linux/…", "linux/…") by a source outside one. System
# headers (<linux/fs.h>) are the kernel's and are not checked.
#   cmake -DROOT=<dir> [-DFOLDERS=engine,tests] [-DEXCLUDE=tests/layers] -P CheckPlatformHeaders.cmake
# FOLDERS: the folders of ROOT to check (default: all of ROOT); EXCLUDE: folders of ROOT left out.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/CheckedSources.cmake)
kite_checked_sources(sources)

set(problems "")
set(checked 0)
foreach(source IN LISTS sources)
  if(source MATCHES "(^|/)linux/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?linux/")
  foreach(line IN LISTS includes)
    string(STRIP "${line}" line)
    string(APPEND problems "  ${source}: ${line}\n")
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT} (${FOLDERS})")
endif()
if(problems)
  message(FATAL_ERROR "sources outside a linux/ folder include headers from one; include the neutral "
                      "header instead:\n${problems}  ${checked} sources checked\n")
endif()
message(STATUS "none of ${checked} sources outside a linux/ folder includes a header from one")
