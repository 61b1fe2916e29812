# GoogleTest: Debian's prebuilt libraries on Linux; built from Debian's source for mingw.
if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# libpng: Debian's on Linux; for Windows, cross-built once from Debian's source package.
if(WIN32)
  set(QO_MINGW_PREFIX ${CMAKE_SOURCE_DIR}/build/thirdparty/${QO_MINGW_TRIPLE})
  if(NOT EXISTS ${QO_MINGW_PREFIX}/lib/libpng16.a)
    execute_process(
      COMMAND ${CMAKE_SOURCE_DIR}/tools/build-libpng-mingw.sh ${QO_MINGW_TRIPLE} ${QO_MINGW_PREFIX}
      RESULT_VARIABLE qo_png_result)
    if(NOT qo_png_result EQUAL 0)
      message(FATAL_ERROR "building libpng for ${QO_MINGW_TRIPLE} failed")
    endif()
  endif()
  add_library(qo_png STATIC IMPORTED GLOBAL)
  set_target_properties(qo_png PROPERTIES
    IMPORTED_LOCATION ${QO_MINGW_PREFIX}/lib/libpng16.a
    INTERFACE_INCLUDE_DIRECTORIES ${QO_MINGW_PREFIX}/include
    INTERFACE_LINK_LIBRARIES /usr/${QO_MINGW_TRIPLE}/lib/libz.a)
  add_library(PNG::PNG ALIAS qo_png)
else()
  find_package(PNG REQUIRED)
endif()
