# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes a manual page from its template at build time, with the scheme's tables as the engine's
# letter tables give them (scheme_scripts --man-tables) and the project's values passed in:
#
#   cmake -DSCHEME_SCRIPTS=... -DTEMPLATE=... -DOUTPUT=... -Dversion=... -Drelease_date=...
#         -P manpage.cmake
foreach(variable SCHEME_SCRIPTS TEMPLATE OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "manpage.cmake needs -D${variable}=...")
    endif()
endforeach()
set(tables "${OUTPUT}.scheme.cmake")
execute_process(COMMAND "${SCHEME_SCRIPTS}" --man-tables OUTPUT_FILE "${tables}"
    COMMAND_ERROR_IS_FATAL ANY)
include("${tables}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
