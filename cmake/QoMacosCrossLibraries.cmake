# The macOS bundle built on another system: FreeType and libpng for the Mac are
# built here once (tools/build-macos-libs.sh), under a root that the search
# reaches as a Mac reaches Homebrew's, so the Apple branch finds them unchanged.
set(root ${QO_THIRDPARTY_DIR}/macos)
file(MD5 ${PROJECT_SOURCE_DIR}/tools/build-macos-libs.sh script_hash)
file(MD5 ${CMAKE_TOOLCHAIN_FILE} toolchain_hash)
# The SDK folder itself, not the build folder's view of it: every build folder
# of the tree shares these libraries.
set(stamp "${QO_MACOS_SDK} ${script_hash} ${toolchain_hash}")
set(built "")
if(EXISTS ${root}/.built)
  file(READ ${root}/.built built)
endif()
if(NOT built STREQUAL stamp)
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/tools/build-macos-libs.sh ${CMAKE_TOOLCHAIN_FILE} ${CMAKE_OSX_SYSROOT} ${QO_THIRDPARTY_DIR} ${root}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building FreeType and libpng for macOS failed")
  endif()
  file(WRITE ${root}/.built "${stamp}")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${root})
set(ENV{PKG_CONFIG_LIBDIR} ${root}/usr/local/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${root})
