# Writes coutify-page's texts as C++: the runtime that generated files carry,
# and the skeletons that they are filled from.
#
#   cmake -DOUTPUT=<file.cpp> -DRUNTIME=<file=NAME;...> -DSKELETONS=<file;...> -DFILLERS=<file;...> -P embed.cmake
#
# A runtime file is real C++. What is embedded is the file from its first
# line that starts with "#ifndef COUTIFY_" on, its includes above that being
# for the file as itself; the version it names as X_Y becomes the slot @V@,
# and it may hold no other @. A skeleton holds its text as it is, after its
# notes, the lines at its start that begin with "@@"; each @NAME@ in it is a
# slot, a name of capitals, digits and _, which one of the FILLERS, the
# sources that fill slots, names as IsSlot(pName, cb, "NAME") does. A stray
# @ in either, or a slot that no filler fills, is an error, which stops the build.
cmake_minimum_required(VERSION 3.25)

set(filled "")
foreach(file IN LISTS FILLERS)
  file(READ "${file}" text)
  string(REGEX MATCHALL "IsSlot\\(pName, cb, \"[A-Z0-9_]+\"\\)" names "${text}")
  list(APPEND filled ${names})
endforeach()
list(TRANSFORM filled REPLACE "^IsSlot\\(pName, cb, \"([A-Z0-9_]+)\"\\)$" "@\\1@")

function(embed_text name file text)
  if(text MATCHES "\\)coutify\"")
    message(FATAL_ERROR "${file}: holds )coutify\", which ends the literal it is embedded in")
  endif()
  string(REGEX MATCHALL "@[^@]*@" slots "${text}")
  foreach(slot IN LISTS slots)
    if(NOT slot MATCHES "^@[A-Z][A-Z0-9_]*@$")
      message(FATAL_ERROR "${file}: ${slot} is no slot; a slot is @NAME@, a name of capitals, digits and _")
    endif()
    if(NOT slot IN_LIST filled)
      message(FATAL_ERROR "${file}: no filler fills the slot ${slot}")
    endif()
  endforeach()
  string(REGEX REPLACE "@[^@]*@" "" rest "${text}")
  if(rest MATCHES "@")
    message(FATAL_ERROR "${file}: an @ that starts no slot")
  endif()
  string(APPEND out "extern const char ${name}[];\nconst char ${name}[] = R\"coutify(${text})coutify\";\n\n")
  set(out "${out}" PARENT_SCOPE)
endfunction()

set(out "// Made by cmake/embed.cmake from src/runtime and src/skeletons: edit those.\n\n")
foreach(entry IN LISTS RUNTIME)
  string(REGEX MATCH "^([^=]+)=(.+)$" _ "${entry}")
  set(file "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  file(READ "${file}" text)
  if(text MATCHES "@")
    message(FATAL_ERROR "${file}: holds an @, which the files it is embedded in would take for a slot")
  endif()
  string(FIND "${text}" "\n#ifndef COUTIFY_" start)
  if(start LESS 0)
    message(FATAL_ERROR "${file}: no line starts with #ifndef COUTIFY_, where its embedded text begins")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(REPLACE "X_Y" "@V@" text "${text}")
  embed_text(${name} "${file}" "${text}")
endforeach()
foreach(file IN LISTS SKELETONS)
  file(READ "${file}" text)
  while(text MATCHES "^@@[^\n]*\n")
    string(REGEX REPLACE "^@@[^\n]*\n" "" text "${text}")
  endwhile()
  get_filename_component(base "${file}" NAME)
  string(TOUPPER "SZ_${base}" name)
  embed_text(${name} "${file}" "${text}")
endforeach()
file(WRITE "${OUTPUT}.new" "${out}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
