# GoogleTest: none on macOS, whose build makes the bundle alone; elsewhere Debian's
# prebuilt libraries, which are for libstdc++ alone: for mingw and for libc++ it is
# built here from Debian's source.
if(NOT APPLE)
  include(CheckCXXSymbolExists)
  check_cxx_symbol_exists(_LIBCPP_VERSION cstddef QO_LIBCXX)
  if(WIN32 OR QO_LIBCXX)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

# libpng: Debian's on Linux; on macOS Homebrew's or MacPorts' (cmake/QoApple.cmake);
# for mingw, compiled here from Debian's source package (downloaded once into
# build/thirdparty, never committed) against Debian's mingw zlib, linked statically
# as everything in the Windows modules.
# Debian's source package, fetched once into QO_THIRDPARTY_DIR/<package>: its
# folder in the variable named by out.
function(qo_debian_source package out)
  set(dir ${QO_THIRDPARTY_DIR}/${package})
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-debian-source.sh ${package} ${dir} RESULT_VARIABLE fetch)
  if(NOT fetch EQUAL 0)
    message(FATAL_ERROR "fetching Debian's ${package} source failed")
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()
if(WIN32)
  qo_debian_source(libpng1.6 png_src)
  configure_file(${png_src}/scripts/pnglibconf.h.prebuilt ${PROJECT_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
  add_library(qo_png STATIC EXCLUDE_FROM_ALL)
  foreach(f png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset
            pngtrans pngwio pngwrite pngwtran pngwutil)
    target_sources(qo_png PRIVATE ${png_src}/${f}.c)
  endforeach()
  target_include_directories(qo_png SYSTEM PUBLIC ${png_src} ${PROJECT_BINARY_DIR}/libpng)
  target_compile_options(qo_png PRIVATE -w)
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  target_link_libraries(qo_png PUBLIC ZLIB::ZLIB)
  add_library(PNG::PNG ALIAS qo_png)
elseif(NOT APPLE)
  find_package(PNG REQUIRED)
endif()

# libsndfile (qo-host's WAV files): Debian's on Linux; for mingw, built once with its
# own CMake project from Debian's source package (Debian's patches applied, external
# codecs left out) and installed into build/thirdparty; never committed.
if(WIN32)
  set(sndfile_prefix ${QO_THIRDPARTY_DIR}/libsndfile-${QO_MINGW_TRIPLE})
  if(NOT EXISTS ${sndfile_prefix}/lib/libsndfile.a)
    execute_process(
      COMMAND ${PROJECT_SOURCE_DIR}/tools/build-libsndfile-mingw.sh ${QO_MINGW_TRIPLE} ${sndfile_prefix}
      RESULT_VARIABLE sndfile_result)
    if(NOT sndfile_result EQUAL 0)
      message(FATAL_ERROR "building libsndfile for ${QO_MINGW_TRIPLE} failed")
    endif()
  endif()
  add_library(qo_sndfile STATIC IMPORTED GLOBAL)
  set_target_properties(qo_sndfile PROPERTIES
    IMPORTED_LOCATION ${sndfile_prefix}/lib/libsndfile.a
    INTERFACE_INCLUDE_DIRECTORIES ${sndfile_prefix}/include)
elseif(NOT APPLE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QO_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  add_library(qo_sndfile INTERFACE)
  target_link_libraries(qo_sndfile INTERFACE PkgConfig::QO_SNDFILE)
endif()
