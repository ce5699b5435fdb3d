# Fails when an #include goes against the dependency arrows of docs/architecture.md:
#   farm/     the standard library and nlohmann-json only: nothing of Qt, no other folder
#   shell/    below the game and the host: no farm/, capture/, host/, view/ or ui/
#   capture/  no host/, view/, ui/ or farm/
#   view/     no host/, capture/ or ui/
#   ui/       no host/ or capture/
#   Xlib and its extensions only in the X11 sources of capture/ and host/ (x11_*,
#   global_shortcut_x11.cpp): their macros (None, Bool, Status) break Qt's headers.
#
# cmake -DSOURCE_DIR=<checkout> -P include_arrows.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(forbidden_farm "^(shell|capture|host|view|ui|tools|resources|bench|tests)/")
set(forbidden_shell "^(farm|capture|host|view|ui)/")
set(forbidden_capture "^(farm|host|view|ui)/")
set(forbidden_view "^(capture|host|ui)/")
set(forbidden_ui "^(capture|host)/")

set(violations "")
foreach(folder farm shell capture host view ui)
  # Sub-folders (view/render_cache/) keep their folder's arrows.
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/${folder} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(name IN LISTS files)
    set(file ${SOURCE_DIR}/${folder}/${name})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(bracket "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      set(why "")
      if(DEFINED forbidden_${folder} AND included MATCHES "${forbidden_${folder}}")
        set(why "${folder}/ may not include ${included}")
      elseif(folder STREQUAL "farm" AND bracket STREQUAL "<" AND NOT included MATCHES "^([a-z_]+|nlohmann/.*)$")
        set(why "farm/ uses the standard library and nlohmann-json only, not ${included}")
      elseif(included MATCHES "^X11/" AND NOT (folder MATCHES "^(capture|host)$" AND name MATCHES "x11"))
        set(why "Xlib headers belong in the X11 sources only, not ${folder}/${name}")
      endif()
      if(why)
        string(APPEND violations "  ${folder}/${name}: ${line}\n    (${why})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the dependency arrows (see docs/architecture.md):\n${violations}")
endif()
message(STATUS "Every include follows the dependency arrows")
