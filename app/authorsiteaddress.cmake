# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The check of the author's web address, the one build setting of the application: an
# absolute https address of at most 2048 characters, with a host that is a DNS name or an IP
# literal and no white space, made of the characters of a URI only (which also keeps it a
# valid C++ string literal in the generated header). Files that hold it in another syntax
# escape it there (the metainfo's XML).
#
# Configuring calls zorvala_check_author_site_address(). For tests: run as a script,
#   ZORVALA_AUTHOR_SITE_ADDRESS=ADDRESS cmake -P authorsiteaddress.cmake
# the file checks the address in that environment variable (which, unlike a -D value on the
# command line, keeps white space at its ends) and fails exactly when configuring would.

# Sets `problem_var` to what makes `host` no host a browser can reach: an IP literal in
# brackets, or a DNS name (an IPv4 address is one too) of at most 253 characters whose labels
# are 1 to 63 letters, digits and inner hyphens, with an optional final dot. Leaves it alone
# when the host is fine.
function(zorvala_check_host host problem_var)
    if(host MATCHES "^\\[")
        return()
    endif()
    string(REGEX REPLACE "[.]$" "" name "${host}")
    string(LENGTH "${name}" length)
    if(length GREATER 253)
        set(${problem_var} "names a host longer than 253 characters" PARENT_SCOPE)
        return()
    endif()
    if(name STREQUAL "" OR name MATCHES "^[.]|[.][.]")
        set(${problem_var} "names no host (an empty label in \"${host}\")" PARENT_SCOPE)
        return()
    endif()
    string(REPLACE "." ";" labels "${name}")
    foreach(label IN LISTS labels)
        string(LENGTH "${label}" label_length)
        if(NOT label MATCHES "^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$" OR label_length GREATER 63)
            set(${problem_var} "names no host (\"${label}\" is no DNS label)" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# Stops with a message naming what is wrong with `address`; returns when it is fine.
function(zorvala_check_author_site_address address)
    string(ASCII 9 10 11 12 13 32 white_space)
    set(problem "")
    string(LENGTH "${address}" length)
    if(address STREQUAL "")
        set(problem "is empty")
    elseif(length GREATER 2048)
        set(problem "is longer than 2048 characters")
    elseif(address MATCHES "[${white_space}]")
        set(problem "holds white space")
    elseif(NOT address MATCHES "^https://")
        set(problem "does not start with https://")
    elseif(NOT address MATCHES "^[]A-Za-z0-9._~:/?#[@!$&'()*+,;=%-]+$")
        set(problem "holds characters that a URI cannot hold (percent-encode them)")
    elseif(address MATCHES "%([^0-9A-Fa-f]|.[^0-9A-Fa-f]|.?$)")
        set(problem "holds a % that does not start a percent-encoded byte")
    else()
        string(REGEX REPLACE "^https://([^/?#]*).*$" "\\1" authority "${address}")
        string(LENGTH "https://${authority}" authority_end)
        string(SUBSTRING "${address}" ${authority_end} -1 path_query_fragment)
        if(path_query_fragment MATCHES "[][]")
            set(problem "holds a bracket outside its host")
        elseif(NOT authority MATCHES "^([^@]*@)?(\\[[0-9A-Fa-f:.]+\\]|[^]:@[]+)(:[0-9]*)?$")
            set(problem "names no host")
        else()
            zorvala_check_host("${CMAKE_MATCH_2}" problem)
        endif()
    endif()
    if(NOT problem STREQUAL "")
        message(FATAL_ERROR "authorSiteAddress \"${address}\" ${problem}. It must be an "
            "absolute https address with a host, without white space, for example "
            "-DauthorSiteAddress=https://quenvald.github.io")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    zorvala_check_author_site_address("$ENV{ZORVALA_AUTHOR_SITE_ADDRESS}")
endif()
