# Writes the module definition of an import library: every name it imports
# from DLL, as nm lists them (__imp_NAME; on 32-bit targets, UNDERSCORED,
# __imp__NAME or __imp__NAME@N, whose decoration the definition keeps).
#   cmake -DNM=... -DLIBRARY=... -DDLL=... -DDEF=... [-DUNDERSCORED=ON] -P import_definitions.cmake
execute_process(COMMAND ${NM} -g --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[ \t]I __imp_[^\r\n]+" imports "${listing}")
set(names)
foreach(entry IN LISTS imports)
  string(REGEX REPLACE "^[ \t]I __imp_" "" name "${entry}")
  if(UNDERSCORED)
    string(REGEX REPLACE "^_" "" name "${name}")
  endif()
  list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "${LIBRARY} imports nothing")
endif()
string(REPLACE ";" "\n  " body "${names}")
file(WRITE ${DEF} "LIBRARY \"${DLL}\"\nEXPORTS\n  ${body}\n")
