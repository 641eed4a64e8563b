# Delay-loaded system libraries for a Windows program: each named library is
# loaded at the first call into it rather than when the process starts. A
# screensaver's full-screen start needs none of the common controls, common
# dialogs, DirectDraw, multimedia, shell, certificate or socket libraries, and
# each costs milliseconds to load (tens under Wine).
#
#   zelph_delay_imports(TARGET lib...)
#
# For every lib, a delay-import library of the same name is made from the
# toolchain's import library (its exported names read with nm, written as a
# module definition, turned into a delay library by dlltool) and put in a
# folder the target's linker searches first, so that every -llib on its link
# line, including those its dependencies bring, takes it. The delay-load helper
# comes from the toolchain's delayimp library.
function(zelph_delay_imports target)
  if(NOT MINGW)
    return()
  endif()
  set(folder ${CMAKE_BINARY_DIR}/delay-imports)
  file(MAKE_DIRECTORY ${folder})
  string(REGEX REPLACE "-g\\+\\+(-posix|-win32)?$" "" prefix ${CMAKE_CXX_COMPILER})
  set(nm ${prefix}-nm)
  set(dlltool ${prefix}-dlltool)
  set(made)
  # 32-bit names carry an underscore and stdcall's @N; the DLL exports them bare.
  set(underscored OFF)
  set(kill)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(underscored ON)
    set(kill --kill-at)
  endif()
  foreach(lib IN LISTS ARGN)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${lib}.a
      OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${original}" OR NOT EXISTS "${original}")
      message(FATAL_ERROR "no import library for ${lib} (${original})")
    endif()
    set(def ${folder}/${lib}.def)
    set(delayed ${folder}/lib${lib}.a)
    # The DLL's own name, as the import library records it.
    execute_process(COMMAND ${dlltool} --identify ${original}
      OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR dll STREQUAL "")
      message(FATAL_ERROR "cannot tell which DLL ${original} imports from")
    endif()
    string(REGEX REPLACE "\n.*" "" dll "${dll}")
    add_custom_command(OUTPUT ${delayed}
      COMMAND ${CMAKE_COMMAND} -DNM=${nm} -DLIBRARY=${original} -DDLL=${dll} -DDEF=${def}
        -DUNDERSCORED=${underscored} -P ${CMAKE_SOURCE_DIR}/cmake/import_definitions.cmake
      COMMAND ${dlltool} --input-def ${def} --dllname ${dll} --output-delaylib ${delayed} ${kill}
      DEPENDS ${original} ${CMAKE_SOURCE_DIR}/cmake/import_definitions.cmake
      COMMENT "Delay-import library for ${dll}"
      VERBATIM)
    list(APPEND made ${delayed})
  endforeach()
  add_custom_target(${target}_delay_imports DEPENDS ${made})
  add_dependencies(${target} ${target}_delay_imports)
  target_link_directories(${target} BEFORE PRIVATE ${folder})
  target_link_libraries(${target} PRIVATE delayimp)
endfunction()
