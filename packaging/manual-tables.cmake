# The command line's forms, options, --check lines and exit codes are written once, as tables in
# the user's manual (docs/help/command-line.html). The manual page of pixanote-cli takes them
# from there: pixanote_manual_tables() turns each table into the page's tagged paragraphs.
#
# A table is <table id="NAME">, then a header row of <th> cells, then rows of exactly two <td>
# cells: the term and what it means. Inside a cell, <code> and <b> become bold, <var> and <i>
# italic; a link keeps its text (one to another page of the manual says "in the manual"); other
# tags are dropped.

# The roff text of one table cell.
function(pixanote_cell_to_roff html out)
  set(text "${html}")
  # What roff would take for its own: backslashes first, then hyphens (a plain "-" may be broken
  # or shown as a hyphen).
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "<(code|b)>" "\\\\fB" text "${text}")
  string(REGEX REPLACE "<(var|i)>" "\\\\fI" text "${text}")
  string(REGEX REPLACE "</(code|b|var|i)>" "\\\\fR" text "${text}")
  string(REGEX REPLACE "<a href=\"#[^\"]*\">([^<]*)</a>" "\\1" text "${text}")
  string(REGEX REPLACE "<a href=\"[^\":#]*\\.html\">([^<]*)</a>" "\\1 in the manual" text
                       "${text}")
  string(REGEX REPLACE "<[^>]*>" "" text "${text}")
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Sets OUT to the manual page's paragraphs for <table id="ID"> of the HTML text: one .TP each
# row, its term in bold unless the cell chose a face itself.
function(pixanote_table_to_roff html id out)
  string(FIND "${html}" "<table id=\"${id}\">" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "docs/help/command-line.html has no <table id=\"${id}\">")
  endif()
  string(SUBSTRING "${html}" ${start} -1 table)
  string(FIND "${table}" "</table>" end)
  string(SUBSTRING "${table}" 0 ${end} table)
  # One line of text, with no space between tags that only layout put there.
  string(REGEX REPLACE "[ \t\r\n]+" " " table "${table}")
  string(REGEX REPLACE "> <(/?)(tr|td|th)>" "><\\1\\2>" table "${table}")

  set(roff "")
  set(rows 0)
  while(TRUE)
    string(FIND "${table}" "<tr><td>" row_start)
    if(row_start EQUAL -1)
      break()
    endif()
    math(EXPR row_start "${row_start} + 8")
    string(SUBSTRING "${table}" ${row_start} -1 table)
    string(FIND "${table}" "</td></tr>" row_end)
    string(SUBSTRING "${table}" 0 ${row_end} row)
    string(FIND "${row}" "</td><td>" middle)
    if(row_end EQUAL -1 OR middle EQUAL -1)
      message(FATAL_ERROR "a row of <table id=\"${id}\"> is not two <td> cells: ${row}")
    endif()
    string(SUBSTRING "${row}" 0 ${middle} term)
    math(EXPR middle "${middle} + 9")
    string(SUBSTRING "${row}" ${middle} -1 meaning)
    pixanote_cell_to_roff("${term}" term)
    pixanote_cell_to_roff("${meaning}" meaning)
    if(NOT term MATCHES "\\\\f")
      set(term "\\fB${term}\\fR")
    endif()
    # \& keeps a line that starts with a dot or a quote from being read as a request.
    string(APPEND roff ".TP\n\\&${term}\n\\&${meaning}.\n")
    math(EXPR rows "${rows} + 1")
    string(SUBSTRING "${table}" ${row_end} -1 table)
  endwhile()
  if(rows EQUAL 0)
    message(FATAL_ERROR "<table id=\"${id}\"> has no rows")
  endif()
  string(STRIP "${roff}" roff)
  set(${out} "${roff}" PARENT_SCOPE)
endfunction()

# Sets PIXANOTE_CLI_FORMS, PIXANOTE_CLI_OPTIONS, PIXANOTE_CLI_CHECK_LINES and
# PIXANOTE_CLI_EXIT_STATUS for configure_file, from the manual's page HTML_FILE; CMake runs
# again when the page changes.
function(pixanote_manual_tables html_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${html_file}")
  file(READ "${html_file}" html)
  foreach(table forms options check-lines exit-status)
    string(TOUPPER "PIXANOTE_CLI_${table}" variable)
    string(REPLACE "-" "_" variable "${variable}")
    pixanote_table_to_roff("${html}" ${table} roff)
    set(${variable} "${roff}" PARENT_SCOPE)
  endforeach()
endfunction()
