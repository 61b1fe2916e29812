# qo_add_vst3_module(<target> NAME <name> SOURCES ... LIBS ...)
# Builds a VST 3 module that exports only its entry functions:
#   Linux:   <binary dir>/<name>.vst3/Contents/<processor>-linux/<name>.so
#   macOS:   <binary dir>/<name>.vst3/Contents/MacOS/<name> (a Mach-O bundle; on GNUstep, an ELF module)
#   Windows: <binary dir>/<name>.vst3, a DLL; on 32-bit its stdcall exports lose their decoration.
# The target property QO_VST3_BUNDLE holds the path that a host is given.
function(qo_add_vst3_module target)
  cmake_parse_arguments(M "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  target_link_libraries(${target} PRIVATE ${M_LIBS} qo_warnings)
  set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}.vst3)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${M_NAME} QO_VST3_BUNDLE ${bundle}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${target} PRIVATE -Wl,--kill-at)
    endif()
  elseif(QO_MAC)
    # On macOS a Mach-O bundle, whose linker refuses undefined symbols by default.
    # The generator expression keeps multi-config generators (Xcode) from adding
    # a folder per configuration: every configuration builds the one bundle.
    set_target_properties(${target} PROPERTIES SUFFIX "" LIBRARY_OUTPUT_DIRECTORY $<1:${bundle}/Contents/MacOS>)
    if(NOT APPLE)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so"
      LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${QO_LINUX_BUNDLE_ARCH})
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
