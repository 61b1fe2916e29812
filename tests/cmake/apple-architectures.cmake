# The macOS bundle's architectures (cmake/QoAppleArchitectures.cmake) against a
# stand-in lipo, which answers with the architectures written in each library.
#   cmake -DQO_SOURCE=<source dir> -DQO_WORK=<folder> -P apple-architectures.cmake
# Each case runs in a cmake of its own, as a configure would, so that an error
# stops that case alone; the script then runs itself with QO_LIBRARIES set.
cmake_minimum_required(VERSION 3.24)
if(DEFINED QO_LIBRARIES)
  include(${QO_SOURCE}/cmake/QoAppleArchitectures.cmake)
  qo_apple_architectures(built NATIVE ${QO_NATIVE} ASKED ${QO_ASKED} LIBRARIES ${QO_LIBRARIES})
  message(STATUS "built: ${built}")
  return()
endif()

file(REMOVE_RECURSE ${QO_WORK})
file(WRITE ${QO_WORK}/bin/lipo [[#!/bin/sh
[ "$1" = -archs ] && read -r archs < "$2" && [ "$archs" != unreadable ] ||
  { echo "fatal error: lipo: can't figure out the architecture type of: $2" >&2; exit 1; }
echo "$archs"
]])
file(CHMOD ${QO_WORK}/bin/lipo FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# The same lipo under another name and off PATH, as a toolchain names llvm-lipo.
file(MAKE_DIRECTORY ${QO_WORK}/llvm)
file(COPY_FILE ${QO_WORK}/bin/lipo ${QO_WORK}/llvm/llvm-lipo)
file(MAKE_DIRECTORY ${QO_WORK}/no-lipo)
foreach(library
    "universal/libfreetype.a=x86_64 arm64" "universal/libpng16.a=x86_64 arm64"
    "arm64/libfreetype.a=arm64" "arm64/libpng16.a=arm64" "arm64/libpng16.dylib=arm64"
    "x86_64/libfreetype.a=x86_64" "x86_64/libpng16.a=x86_64"
    "unreadable/libbz2.a=unreadable" "sdk/libz.tbd=unreadable")
  string(REPLACE "=" ";" pair "${library}")
  list(GET pair 0 file)
  list(GET pair 1 archs)
  file(WRITE ${QO_WORK}/${file} "${archs}\n")
endforeach()

# check(<case> NATIVE <arch> [ASKED <arch>...] LIBRARIES <file>... [NO_LIPO] [LIPO <file>]
#       BUILDS <arch>... | FAILS, [SAYS <regex>...] | QUIET)
# LIPO: given as CMAKE_LIPO.
# SAYS: each must be in the output; QUIET: nothing but the result may be.
function(check case)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_LIPO;FAILS;QUIET" "NATIVE;LIPO" "ASKED;LIBRARIES;BUILDS;SAYS")
  list(TRANSFORM arg_LIBRARIES PREPEND ${QO_WORK}/)
  set(path ${QO_WORK}/bin)
  if(arg_NO_LIPO)
    set(path ${QO_WORK}/no-lipo)
  endif()
  set(lipo "")
  if(arg_LIPO)
    set(lipo -DCMAKE_LIPO=${QO_WORK}/${arg_LIPO})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${path}
      ${CMAKE_COMMAND} -DQO_SOURCE=${QO_SOURCE} ${lipo} -DQO_NATIVE=${arg_NATIVE} "-DQO_ASKED=${arg_ASKED}"
      "-DQO_LIBRARIES=${arg_LIBRARIES}" -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(faults "")
  if(arg_FAILS AND result EQUAL 0)
    list(APPEND faults "configured, but should have stopped")
  elseif(NOT arg_FAILS AND NOT output MATCHES "-- built: ${arg_BUILDS}\n")
    list(APPEND faults "should have built ${arg_BUILDS}")
  endif()
  foreach(text IN LISTS arg_SAYS)
    if(NOT output MATCHES "${text}")
      list(APPEND faults "should have said \"${text}\"")
    endif()
  endforeach()
  string(REGEX REPLACE "-- built: [^\n]*\n" "" said "${output}")
  if(arg_QUIET AND said)
    list(APPEND faults "should have said nothing")
  endif()
  if(faults)
    list(JOIN faults "; " faults)
    message(SEND_ERROR "${case}: ${faults}. Output:\n${output}")
  else()
    message(STATUS "${case}: as expected")
  endif()
endfunction()

check("universal archives, nothing asked: both slices"
  NATIVE arm64 LIBRARIES universal/libfreetype.a universal/libpng16.a sdk/libz.tbd
  BUILDS "arm64;x86_64" QUIET)
check("one-slice archives, nothing asked: the Mac's own slice, said in one line"
  NATIVE arm64 LIBRARIES arm64/libfreetype.a universal/libpng16.a
  BUILDS arm64 SAYS "-- Building arm64 alone: [^\n]*/arm64/libfreetype.a holds arm64, not x86_64; [^\n]*[+]universal[^\n]*\n-- built")
check("one-slice archives under an Intel Homebrew on Apple silicon: the slice they hold"
  NATIVE arm64 LIBRARIES x86_64/libfreetype.a x86_64/libpng16.a
  BUILDS x86_64 SAYS "Building x86_64 alone")
check("both asked, a one-slice library: stops, naming it and the slice it lacks"
  NATIVE arm64 ASKED arm64 x86_64 LIBRARIES universal/libfreetype.a arm64/libpng16.dylib
  FAILS SAYS "arm64/libpng16.dylib holds arm64, not x86_64" "[+]universal" "-DCMAKE_OSX_ARCHITECTURES=arm64")
check("the slice the archives hold asked on another Mac: that slice"
  NATIVE x86_64 ASKED arm64 LIBRARIES arm64/libfreetype.a arm64/libpng16.a
  BUILDS arm64 QUIET)
check("lipo fails on a library: the others decide, that one is named"
  NATIVE arm64 LIBRARIES universal/libfreetype.a unreadable/libbz2.a
  BUILDS "arm64;x86_64" SAYS "lipo could not tell the architectures of" "/unreadable/libbz2.a\n")
check("FreeType one slice, libpng the other, nothing asked: stops, naming both"
  NATIVE arm64 LIBRARIES arm64/libfreetype.a x86_64/libpng16.a
  FAILS SAYS "arm64/libfreetype.a holds arm64, not x86_64" "x86_64/libpng16.a holds x86_64, not arm64" "[+]universal")
check("no lipo, nothing asked: the Mac's own slice, and why"
  NATIVE arm64 LIBRARIES arm64/libfreetype.a arm64/libpng16.a NO_LIPO
  BUILDS arm64 SAYS "-- Building arm64 alone: lipo was not found")
check("no lipo: what was asked, unchecked and said"
  NATIVE arm64 ASKED arm64 x86_64 LIBRARIES arm64/libpng16.a NO_LIPO
  BUILDS "arm64;x86_64" SAYS "lipo could not tell the architectures of" "/arm64/libpng16.a\n")
check("CMAKE_LIPO given, no lipo on PATH: the libraries read with it"
  NATIVE arm64 LIBRARIES universal/libfreetype.a universal/libpng16.a NO_LIPO LIPO llvm/llvm-lipo
  BUILDS "arm64;x86_64" QUIET)
