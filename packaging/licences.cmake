# The LICENSE.txt that goes with a copy of Pixanote the user is handed whole (the Windows
# packages, the browser edition's site): the terms of use, then what the copy contains of
# others' work, then each library's licence as its copyright file states it, under its name.
#
#   pixanote_licence_text(<variable> CONTENTS <text> MISSING_HINT <text>
#                         NOTICES <name> <file> [<name> <file>...])
#
# sets <variable> to that text, with LF line ends. CONTENTS names the libraries; each NOTICES
# file is read whole (the copyright files of their Debian source packages, which the
# scripts/*-deps.sh scripts keep under share/doc of their prefix), and a missing one stops the
# configuration with MISSING_HINT. Each file is a configure dependency of the calling folder.
set(PIXANOTE_TERMS_OF_USE ${CMAKE_CURRENT_LIST_DIR}/copyright)

function(pixanote_licence_text variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONTENTS;MISSING_HINT" "NOTICES")
  file(READ ${PIXANOTE_TERMS_OF_USE} text)
  string(APPEND text "\n${arg_CONTENTS}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PIXANOTE_TERMS_OF_USE})
  list(LENGTH arg_NOTICES count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "pixanote_licence_text: NOTICES takes pairs of a name and a file")
  endif()
  while(arg_NOTICES)
    list(POP_FRONT arg_NOTICES name notice)
    if(NOT EXISTS ${notice})
      message(FATAL_ERROR "${notice} is missing: ${arg_MISSING_HINT}")
    endif()
    file(READ ${notice} notice_text)
    string(REGEX REPLACE "." "-" underline ${name})
    string(APPEND text "\n\n${name}\n${underline}\n\n${notice_text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notice})
  endwhile()
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Writes <text> to <file> only when it changes, so a new configure run leaves the file and its
# time alone (and what is built from it is not made again). The two are compared as bytes: a
# file(READ) as text drops each line's CR.
function(pixanote_write_if_changed file text)
  string(HEX "${text}" new_bytes)
  set(old_bytes)
  if(EXISTS ${file})
    file(READ ${file} old_bytes HEX)
  endif()
  if(NOT old_bytes STREQUAL new_bytes)
    file(WRITE ${file} "${text}")
  endif()
endfunction()
